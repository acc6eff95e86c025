#include "ui/toolkit/windowhelpers.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/twips.h"
#include "platform/formats/inifile.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <vector>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

struct LoadedForm
{
    QPointer<QWidget> form;
    QMetaObject::Connection destroyed;
};

std::vector<LoadedForm> &loadedForms()
{
    static std::vector<LoadedForm> forms;
    return forms;
}

void dropDeadForms()
{
    std::erase_if(loadedForms(), [](const LoadedForm &f) { return f.form.isNull(); });
}

const QString kInitMarker = u"1-2"_s;

qint32 readInt(const QString &section, const QString &key, qint32 def, const QString &file)
{
    bool ok = false;
    const qint32 v = ProfileGetItemWide(section, key, QString::number(def), file).trimmed().toInt(&ok);
    return ok ? v : def;
}

void writeInt(const QString &section, const QString &key, qint32 value, const QString &file)
{
    ProfileWriteItemWide(section, key, QString::number(value), file, true, false);
}

// The window manager's frame around a top-level window. The window's own
// record of it is read once and kept, so ask the native window, which reads
// it again when the window manager changes it.
QMargins frameMargins(const QWidget *form)
{
    if (!form->isWindow())
        return {};
    if (const QWindow *native = form->windowHandle(); native && form->isVisible())
        return native->frameMargins();
    const QRect outer = form->frameGeometry();
    const QRect inner = form->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
        outer.bottom() - inner.bottom());
}

// A top-level window's frame is known only once the window manager has
// framed it: until then the outer and inner sizes are equal. A window placed
// before that gets its outer rectangle once more when the frame shows up, so
// that saving and restoring it gives back the same rectangle.
class FrameFit final : public QObject
{
public:
    FrameFit(QWidget *form, const QRect &outer, bool withPosition)
        : QObject(form)
        , m_form(form)
        , m_outer(outer)
        , m_withPosition(withPosition)
    {
        setObjectName(u"velmorFrameFit"_s);
        form->installEventFilter(this);
        // The frame may come without an event that says so: look again for a
        // while the window shows (it may be hidden again before it is framed).
        m_poll.setInterval(50);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] {
            if (!m_form->isVisible() || notNormal())
                m_poll.stop();
            else if (++m_polls > 100)
                finish();
            else
                check();
        });
    }

    bool pending() const { return !m_done; }
    // The outer rectangle the window is to get once it shows normally.
    QRect outerFor(const QRect &current) const
    {
        return m_withPosition ? m_outer : QRect(current.topLeft(), m_outer.size());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_form)
            return false;
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::WindowStateChange) && !m_poll.isActive() && !notNormal())
            m_poll.start();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show
            || type == QEvent::WindowStateChange)
            check();
        return false;
    }

private:
    bool notNormal() const
    {
        return m_form->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen);
    }
    void check()
    {
        // A maximised window keeps what the window manager gave it; its
        // normal size is put right when it is restored.
        if (m_done || !m_form->isVisible() || notNormal())
            return;
        const QMargins m = frameMargins(m_form);
        if (m.isNull())
            return;
        finish();
        m_form->resize(qMax(1, m_outer.width() - m.left() - m.right()),
            qMax(1, m_outer.height() - m.top() - m.bottom()));
        if (m_withPosition)
            m_form->move(m_outer.topLeft());
    }
    void finish()
    {
        m_done = true;
        m_poll.stop();
        m_form->removeEventFilter(this);
        deleteLater();
    }

    QWidget *m_form;
    QRect m_outer;
    bool m_withPosition;
    QTimer m_poll;
    int m_polls = 0;
    bool m_done = false;
};

// Gives a window this outer rectangle (frame included); move() places a
// top-level window's frame, resize() its inner area.
void applyOuterRect(QWidget *form, const QRect &outer, bool withPosition)
{
    for (QObject *old : form->children()) {
        if (old->objectName() == u"velmorFrameFit"_s)
            delete old;
    }
    if (withPosition)
        form->move(outer.topLeft());
    const QMargins m = frameMargins(form);
    form->resize(
        qMax(1, outer.width() - m.left() - m.right()), qMax(1, outer.height() - m.top() - m.bottom()));
    if (form->isWindow() && m.isNull())
        new FrameFit(form, outer, withPosition);
}

// The rectangle moved (and if need be shrunk) into the work area of the
// screen it overlaps most, the primary screen when it overlaps none.
QRect keptOnScreen(QRect rect)
{
    const QScreen *best = nullptr;
    qint64 bestArea = 0;
    for (const QScreen *s : QGuiApplication::screens()) {
        const QRect common = s->availableGeometry().intersected(rect);
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = s;
        }
    }
    if (!best)
        best = QGuiApplication::primaryScreen();
    if (!best)
        return rect;
    const QRect area = best->availableGeometry();
    if (area.contains(rect))
        return rect;
    rect.setSize(rect.size().boundedTo(area.size()));
    if (bestArea == 0) {
        rect.moveTopLeft(
            area.topLeft() + QPoint((area.width() - rect.width()) / 2, (area.height() - rect.height()) / 2));
        return rect;
    }
    rect.moveLeft(qBound(area.left(), rect.left(), area.left() + area.width() - rect.width()));
    rect.moveTop(qBound(area.top(), rect.top(), area.top() + area.height() - rect.height()));
    return rect;
}

} // namespace

void RegisterLoadedForm(QWidget *form)
{
    if (!form)
        return;
    dropDeadForms();
    auto &forms = loadedForms();
    for (const LoadedForm &f : forms) {
        if (f.form == form)
            return;
    }
    LoadedForm entry;
    entry.form = form;
    entry.destroyed = QObject::connect(form, &QObject::destroyed, [form] {
        std::erase_if(
            loadedForms(), [form](const LoadedForm &f) { return f.form.data() == form || f.form.isNull(); });
    });
    forms.push_back(std::move(entry));
}

void UnregisterLoadedForm(QWidget *form)
{
    auto &forms = loadedForms();
    for (auto it = forms.begin(); it != forms.end(); ++it) {
        if (it->form == form) {
            QObject::disconnect(it->destroyed);
            forms.erase(it);
            break;
        }
    }
    dropDeadForms();
}

QStringList LoadedFormNames()
{
    dropDeadForms();
    QStringList names;
    for (const LoadedForm &f : loadedForms())
        names.append(f.form->objectName());
    return names;
}

qint32 FormCount(const QString &name)
{
    qint32 count = 0;
    for (const QString &n : LoadedFormNames()) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
}

bool IsFormLoaded(const QWidget *form)
{
    dropDeadForms();
    for (const LoadedForm &f : loadedForms()) {
        if (f.form == form)
            return true;
    }
    return false;
}

void Load_Form_Position(QWidget *form, const QString &section, qint32 &left, qint32 &top, qint32 right,
    qint32 bottom, bool sizeOnly, bool positionOnly, const QString &iniFile)
{
    if (!form)
        return;
    const QString name = form->objectName();
    ErrorTrap trap(u"Load_Form_Position"_s, u"z_Window"_s,
        { debugRef(name), debugRef(section), debugRef(left), debugRef(top), debugRef(right), debugRef(bottom),
            debugRef(iniFile) });
    trap.run([&] {
        if (ProfileGetItemWide(section, name + u"_Init"_s, QString(), iniFile) != kInitMarker)
            return;
        const QScreen *primary = QGuiApplication::primaryScreen();
        const QRect screen = primary ? primary->geometry() : QRect(0, 0, 1024, 768);
        const QSize frame = form->frameGeometry().size();
        if (left == -1 || top == -1) {
            left = qMax(0, (screen.width() - frame.width()) / 2);
            top = qMax(0, (screen.height() - frame.height()) / 2);
        }
        const qint32 l = readInt(section, name + u"_Left"_s, left, iniFile);
        const qint32 t = readInt(section, name + u"_Top"_s, top, iniFile);
        const qint32 r = readInt(section, name + u"_Right"_s, right, iniFile);
        const qint32 b = readInt(section, name + u"_Bottom"_s, bottom, iniFile);
        const QSize outer(qMax(1, r - l), qMax(1, b - t));
        if (sizeOnly) {
            applyOuterRect(form, QRect(QPoint(), outer), false);
            return;
        }
        if (positionOnly) {
            form->move(l, t);
            return;
        }
        const QRect rect = keptOnScreen(QRect(QPoint(l, t), outer));
        left = rect.left();
        top = rect.top();
        applyOuterRect(form, rect, true);
    });
}

void FitWindowToScreen(QWidget *window)
{
    if (!window || !window->isWindow())
        return;
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return;
    default:
        break;
    }
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Before the window manager framed the window its frame is unknown: a title bar's height
    // above it and a border around it are kept free so that the frame does not push it past
    // the area.
    QMargins m = frameMargins(window);
    if (m.isNull())
        m = QMargins(4, window->fontMetrics().height() + 12, 4, 4);
    const QSize room(
        qMax(1, area.width() - m.left() - m.right()), qMax(1, area.height() - m.top() - m.bottom()));
    const QSize minimum = window->minimumSize();
    if (minimum.width() > room.width() || minimum.height() > room.height())
        window->setMinimumSize(minimum.boundedTo(room));
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QSize size = window->size();
    if (size.width() > room.width() || size.height() > room.height())
        window->resize(size.boundedTo(room));
    const QRect outer = QRect(window->pos(), window->size())
                            .marginsAdded(QMargins(0, 0, m.left() + m.right(), m.top() + m.bottom()));
    const int left = qBound(area.left(), outer.left(), area.left() + area.width() - outer.width());
    const int top = qBound(area.top(), outer.top(), area.top() + area.height() - outer.height());
    if (left != outer.left() || top != outer.top())
        window->move(left, top);
}

namespace {

class ScreenFit final : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow())
                FitWindowToScreen(widget);
        }
        return false;
    }
};

} // namespace

void InstallScreenFit()
{
    static QPointer<ScreenFit> installed;
    if (installed || !QCoreApplication::instance())
        return;
    installed = new ScreenFit(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

void Save_Form_Position(QWidget *form, const QString &section, const QString &iniFile)
{
    if (!form)
        return;
    const QString name = form->objectName();
    ErrorTrap trap(
        u"Save_Form_Position"_s, u"z_Window"_s, { debugRef(name), debugRef(section), debugRef(iniFile) });
    const auto writeAll = [&] {
        ProfileWriteItemWide(section, name + u"_Init"_s, kInitMarker, iniFile, true, false);
        const Qt::WindowStates state = form->windowState();
        const qint32 stateCode = state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0;
        writeInt(section, name + u"_Flags"_s, 0, iniFile);
        writeInt(section, name + u"_MinX"_s, -1, iniFile);
        writeInt(section, name + u"_MinY"_s, -1, iniFile);
        writeInt(section, name + u"_MaxX"_s, -1, iniFile);
        writeInt(section, name + u"_MaxY"_s, -1, iniFile);
        writeInt(section, name + u"_ShowCmd"_s, stateCode == 1 ? 2 : stateCode == 2 ? 3 : 1, iniFile);
        // The outer rectangle; a minimised or maximised window keeps its normal one.
        const QMargins margins = frameMargins(form);
        QRect rect = form->normalGeometry();
        if (stateCode == 0 || !rect.isValid())
            rect = form->geometry();
        rect = rect.marginsAdded(margins);
        // Shown maximised before it was ever framed: its normal size is still the one it was given.
        if (stateCode != 0) {
            for (const QObject *child : form->children()) {
                const auto *fit = dynamic_cast<const FrameFit *>(child);
                if (fit && fit->pending())
                    rect = fit->outerFor(rect);
            }
        }
        writeInt(section, name + u"_Left"_s, rect.left(), iniFile);
        writeInt(section, name + u"_Top"_s, rect.top(), iniFile);
        writeInt(section, name + u"_Right"_s, rect.left() + rect.width(), iniFile);
        writeInt(section, name + u"_Bottom"_s, rect.top() + rect.height(), iniFile);
        writeInt(section, name + u"_WindowState"_s, stateCode, iniFile);
    };
    trap.run([&] {
        // One safe replace of the file for all the keys, not one each (each
        // flushes the file to disk). Should that fail, the keys are written
        // one by one again, so each failure is logged as a single write's is.
        QString error;
        {
            IniFile::WriteBatch batch;
            writeAll();
            error = batch.commit();
        }
        if (!error.isEmpty())
            writeAll();
    });
}

void SetRedrawOff(QWidget *window)
{
    if (window)
        window->setUpdatesEnabled(false);
}

void SetRedrawOn(QWidget *window)
{
    if (!window)
        return;
    window->setUpdatesEnabled(true);
    window->repaint();
}

void MakeWindowTopMost(QWidget *window)
{
    if (!window || window->windowFlags() & Qt::WindowStaysOnTopHint)
        return;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (visible)
        window->show();
}

void MakeWindowNOTTopMost(QWidget *window)
{
    if (!window || !(window->windowFlags() & Qt::WindowStaysOnTopHint))
        return;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (visible)
        window->show();
}

void Get_XY_Position(const QWidget *window, qint32 &x, qint32 &y, bool twips)
{
    if (!window)
        return;
    const QPoint p = window->mapFromGlobal(QCursor::pos());
    x = p.x();
    y = p.y();
    if (twips) {
        x *= 15;
        y *= 15;
    }
}

qint16 GetListboxItem(const QListWidget *list)
{
    if (!list || list->count() == 0)
        return -1;
    const QPoint p = list->viewport()->mapFromGlobal(QCursor::pos());
    const QListWidgetItem *item = list->itemAt(p);
    if (item)
        return qint16(list->row(item));
    // The nearest item, as the list box reports it below the last one.
    return qint16(p.y() < 0 ? 0 : list->count() - 1);
}

qint16 GetOptionButtonSelectedIndex(const QList<QAbstractButton *> &buttons)
{
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i) && buttons.at(i)->isChecked())
            return qint16(i);
    }
    return 0;
}

} // namespace velmor
