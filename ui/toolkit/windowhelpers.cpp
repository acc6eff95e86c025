#include "ui/toolkit/windowhelpers.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/twips.h"
#include "platform/inifile.h"

#include <QAbstractButton>
#include <QCursor>
#include <QGuiApplication>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <vector>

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

const QString kInitMarker = QStringLiteral("1-2");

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
    ErrorTrap trap(QStringLiteral("Load_Form_Position"), QStringLiteral("z_Window"),
        { debugRef(name), debugRef(section), debugRef(left), debugRef(top), debugRef(right), debugRef(bottom),
            debugRef(iniFile) });
    trap.run([&] {
        if (ProfileGetItemWide(section, name + QStringLiteral("_Init"), QString(), iniFile) != kInitMarker)
            return;
        const QScreen *primary = QGuiApplication::primaryScreen();
        const QRect screen = primary ? primary->geometry() : QRect(0, 0, 1024, 768);
        const QSize frame = form->frameGeometry().size();
        if (left == -1 || top == -1) {
            left = qMax(0, (screen.width() - frame.width()) / 2);
            top = qMax(0, (screen.height() - frame.height()) / 2);
        }
        const qint32 l = readInt(section, name + QStringLiteral("_Left"), left, iniFile);
        const qint32 t = readInt(section, name + QStringLiteral("_Top"), top, iniFile);
        const qint32 r = readInt(section, name + QStringLiteral("_Right"), right, iniFile);
        const qint32 b = readInt(section, name + QStringLiteral("_Bottom"), bottom, iniFile);
        // The frame's extra size beside the client area.
        const QSize extra = frame - form->size();
        if (sizeOnly) {
            form->resize(qMax(1, r - l - extra.width()), qMax(1, b - t - extra.height()));
            return;
        }
        if (positionOnly) {
            form->move(l, t);
            return;
        }
        QRect rect(QPoint(l, t), QSize(qMax(1, r - l), qMax(1, b - t)));
        // A rectangle left on a screen that is gone comes back on the primary one.
        bool onScreen = false;
        for (const QScreen *s : QGuiApplication::screens())
            onScreen = onScreen || s->availableGeometry().intersects(rect);
        if (!onScreen && primary) {
            const QRect area = primary->availableGeometry();
            rect.setSize(rect.size().boundedTo(area.size()));
            rect.moveTopLeft(area.topLeft()
                + QPoint((area.width() - rect.width()) / 2, (area.height() - rect.height()) / 2));
        }
        left = rect.left();
        top = rect.top();
        form->move(rect.topLeft());
        form->resize(qMax(1, rect.width() - extra.width()), qMax(1, rect.height() - extra.height()));
    });
}

void Save_Form_Position(QWidget *form, const QString &section, const QString &iniFile)
{
    if (!form)
        return;
    const QString name = form->objectName();
    ErrorTrap trap(QStringLiteral("Save_Form_Position"), QStringLiteral("z_Window"),
        { debugRef(name), debugRef(section), debugRef(iniFile) });
    trap.run([&] {
        ProfileWriteItemWide(section, name + QStringLiteral("_Init"), kInitMarker, iniFile, true, false);
        const Qt::WindowStates state = form->windowState();
        const qint32 stateCode = state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0;
        writeInt(section, name + QStringLiteral("_Flags"), 0, iniFile);
        writeInt(section, name + QStringLiteral("_MinX"), -1, iniFile);
        writeInt(section, name + QStringLiteral("_MinY"), -1, iniFile);
        writeInt(section, name + QStringLiteral("_MaxX"), -1, iniFile);
        writeInt(section, name + QStringLiteral("_MaxY"), -1, iniFile);
        writeInt(section, name + QStringLiteral("_ShowCmd"),
            stateCode == 1       ? 2
                : stateCode == 2 ? 3
                                 : 1,
            iniFile);
        // The restored rectangle; a minimised or maximised window keeps its normal one.
        QRect rect = form->normalGeometry();
        const QSize extra = form->frameGeometry().size() - form->size();
        if (stateCode == 0 || !rect.isValid()) {
            rect = QRect(form->frameGeometry().topLeft(), form->frameGeometry().size());
        } else {
            rect = QRect(rect.topLeft() - (form->geometry().topLeft() - form->frameGeometry().topLeft()),
                rect.size() + extra);
        }
        writeInt(section, name + QStringLiteral("_Left"), rect.left(), iniFile);
        writeInt(section, name + QStringLiteral("_Top"), rect.top(), iniFile);
        writeInt(section, name + QStringLiteral("_Right"), rect.left() + rect.width(), iniFile);
        writeInt(section, name + QStringLiteral("_Bottom"), rect.top() + rect.height(), iniFile);
        writeInt(section, name + QStringLiteral("_WindowState"), stateCode, iniFile);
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
