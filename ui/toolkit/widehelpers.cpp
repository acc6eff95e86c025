/*
 * Provides independent helpers for captions, the clipboard, text widths, dropped files and tree
 * view columns, none of which keeps state between calls. For a drop, GetDroppedFileNames splits
 * the URI list into lines and passes each entry to FileNameFromUri, which works on bytes until
 * FileNameFromBytes makes the final string.
 */
#include "ui/toolkit/widehelpers.h"

#include "platform/compat/errortrap.h"
#include "platform/files/filename.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMimeData>
#include <QTreeView>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace velmor {

void SetFormCaptionW(QWidget *window, const QString &caption, bool store)
{
    if (!window)
        return;
    window->setWindowTitle(caption);
    if (store)
        window->setProperty("m_sCaption", caption);
}

bool SetClipboardTextW(const QString &text, bool emptyFirst)
{
    // The cast gives null without an application object and also with a plain QCoreApplication,
    // which has no clipboard.
    QClipboard *clipboard = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::clipboard()
        : nullptr;
    if (!clipboard)
        return false;
    if (emptyFirst)
        clipboard->clear();
    clipboard->setText(text);
    return true;
}

qint32 GetTextWidthW(const QString &text, const QFont &font)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

QString FileNameFromUri(const QByteArray &uri)
{
    QByteArray u = uri.trimmed();
    if (!u.startsWith("file:"))
        return {};
    u = u.mid(5);
    if (u.startsWith("//")) {
        // An authority: empty or "localhost" stand for this machine.
        const qsizetype slash = u.indexOf('/', 2);
        if (slash < 0)
            return {};
        // For "//localhost/tmp/a" the slash is at 11, so the host is the 9 bytes from 2 and
        // "/tmp/a" remains. For "///tmp/a" the slash is at 2 and the host is empty.
        const QByteArray host = u.mid(2, slash - 2);
        if (!host.isEmpty() && host != "localhost")
            return {};
        u = u.mid(slash);
    }
    // The fragment is cut before decoding, so an escaped "%23" stays part of the name: "/a%23b#x"
    // gives "/a#b".
    const qsizetype cut = u.indexOf('#');
    if (cut >= 0)
        u.truncate(cut);
    return FileNameFromBytes(QByteArray::fromPercentEncoding(u));
}

bool GetDroppedFileNames(const QMimeData *data, QStringList &names)
{
    if (!data || !data->hasFormat(u"text/uri-list"_s))
        return false;
    const QByteArray list = data->data(u"text/uri-list"_s);
    QStringList found;
    for (const QByteArray &line : list.split('\n')) {
        // Lines end in CR LF; trimming removes the CR that the split leaves.
        const QByteArray entry = line.trimmed();
        if (entry.isEmpty() || entry.startsWith('#'))
            continue;
        const QString name = FileNameFromUri(entry);
        if (!name.isEmpty())
            found.append(name);
    }
    if (found.isEmpty())
        return false;
    // Assigned only on success, so the caller's list stays as it was when the result is false.
    names = found;
    return true;
}

void ListView_AutosizeColumns(QTreeView *list, bool suspendRedraw)
{
    if (!list)
        return;
    ErrorTrap trap(u"ListView_AutosizeColumns"_s, u"modMain"_s);
    trap.run([&] {
        if (suspendRedraw)
            list->setUpdatesEnabled(false);
        QHeaderView *header = list->header();
        const int count = header->count();
        const bool source = list->objectName() == u"lvwSource"_s;
        for (int i = 0; i < count; ++i) {
            const int column = i + 1;
            // Shown again first, because an earlier call under the "lvwSource" plan may have
            // hidden it.
            list->setColumnHidden(i, false);
            if (!source || column == 1) {
                list->resizeColumnToContents(i);
                // Keeps the header text readable over short contents: contents of 40 and a header
                // of 60 pixels give 60.
                header->resizeSection(i, qMax(header->sectionSize(i), header->sectionSizeHint(i)));
            } else if (column == 2 || column == 5) {
                header->resizeSection(i, 27);
            } else if (column == 6) {
                list->resizeColumnToContents(i);
            } else {
                list->setColumnHidden(i, true);
            }
        }
        if (suspendRedraw)
            list->setUpdatesEnabled(true);
    });
}

} // namespace velmor
