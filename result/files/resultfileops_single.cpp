/*
 * Carries out the result list's commands that start from one row, two highlighted rows or an
 * opened file: renaming, swapping names, comparing, opening and filtering. A command finds its
 * rows through commandRow, twoRows or the highlighted list, turns them into paths and either
 * renames on disk or starts a program. Renames go ahead only while checkRow still reports the row
 * as unchanged, and setRowName brings the row up to date afterwards. External programs are
 * described by user templates, which ExpandCommandTemplate turns into an argument list for
 * startCommand. Where a Desktop function is set it replaces the platform call.
 */
#include "result/files/resultfileops.h"

#include "platform/compat/tl.h"
#include "platform/files/fileprimitives.h"
#include "platform/files/filename.h"
#include "platform/desktop/desktopapps.h"
#include "platform/desktop/filecontextmenu.h"
#include "platform/globals.h"
#include "platform/files/pathhelpers.h"
#include "platform/desktop/processes.h"
#include "platform/desktop/shellops.h"
#include "result/files/fileopshost.h"
#include "result/marking/rowpaths.h"
#include "result/view/resultpreview.h"
#include "result/view/resultview.h"
#include "result/view/resultwindowhost.h"
#include "search/compare/resultcounters.h"
#include "platform/encoding/rtfescape.h"
#include "search/compare/searchlog.h"

#include <QCursor>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

// Gives the number and the system's text, so error 13 reads "#13 - Permission denied" in an
// English locale. Callers must save errno right after the failing call, before another call can
// change it.
QString errnoText(int error)
{
    return u"#"_s + QString::number(error) + u" - "_s + QString::fromLocal8Bit(strerror(error));
}

// One pass over an argument: "%n" with a value is replaced, anything else kept.
QString replacePlaceholders(const QString &arg, const QHash<QString, QString> &values)
{
    QString out;
    out.reserve(arg.size());
    for (qsizetype i = 0; i < arg.size(); ++i) {
        // A key is "%" and exactly one digit, so "%12" is read as "%1" followed by a literal "2".
        // A "%" at the end, or a key with no value, falls through and is copied as it stands.
        if (arg[i] == u'%' && i + 1 < arg.size() && arg[i + 1].isDigit()) {
            const QString key = arg.mid(i, 2);
            const auto it = values.constFind(key);
            if (it != values.constEnd()) {
                out += *it;
                // Skips the digit as well. The scan runs over arg and not over out, which is why
                // inserted text is never searched for placeholders.
                ++i;
                continue;
            }
        }
        out += arg[i];
    }
    return out;
}

} // namespace

// Splits first and replaces afterwards, and this order must stay: quotes and spaces in a file name
// then arrive too late to shape the arguments. The template xdg-open "%2" with the folder /my
// files gives two arguments, xdg-open and /my files. An argument equal to listKey vanishes when
// list is empty.
QStringList ExpandCommandTemplate(const QString &commandTemplate, const QHash<QString, QString> &values,
    const QString &listKey, const QStringList &list)
{
    QStringList out;
    for (const QString &arg : QProcess::splitCommand(commandTemplate)) {
        if (!listKey.isEmpty() && arg == listKey)
            out += list;
        else
            out << replacePlaceholders(arg, values);
    }
    return out;
}

// A slash would turn a rename into a move to another folder, and a NUL would cut the name short in
// the C calls that receive it.
bool IsPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != u"."_s && name != u".."_s && !name.contains(u'/')
        && !name.contains(QChar(0));
}

// Success means a process ID above 0. An empty command returns false and leaves error untouched,
// so a caller that shows the text has to tell this case apart, as OpenFolder does.
bool FileOps::startCommand(const QStringList &command, QString *error)
{
    if (command.isEmpty() || command.first().isEmpty())
        return false;
    const auto start
        = m_Desktop.start ? m_Desktop.start : [](const QString &program, const QStringList &args) {
              return ShellAndGetProcessIDwide(program, 1, args);
          };
    if (start(command.first(), command.mid(1)) > 0)
        return true;
    if (error)
        *error = TL(9233, u"Das Programm '%1' konnte nicht gestartet werden."_s, command.first());
    return false;
}

namespace {

// Runs the compare script to its end: it waits for the office itself and ends
// it past the limit, so the grace here only covers a script that hangs.
int RunCompareCommand(const QStringList &command, int timeLimitSeconds, QString &reason)
{
    // Blocks the caller until the script ends. Returns -1 when it did not start, 2 when it ran
    // past the limit, 128 when it crashed, else its own exit code. The reason is filled in for
    // every result but 0.
    QProcess process;
    process.setProgram(command.first());
    process.setArguments(PassableArguments(command.mid(1)));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted()) {
        reason = process.errorString();
        return -1;
    }
    // With a limit of 60 the script is given 65 seconds, which lets its own timeout come first and
    // report a better reason.
    if (!process.waitForFinished((timeLimitSeconds + 5) * 1000)) {
        process.kill();
        // Waits for the killed process to be gone before the QProcess object is destroyed.
        process.waitForFinished();
        reason = u"LibreOffice did not answer within "_s + QString::number(timeLimitSeconds) + u" seconds"_s;
        return 2;
    }
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 128;
    if (code != 0) {
        // The script's last line says why; anything before it is the interpreter's.
        const QStringList lines
            = QString::fromLocal8Bit(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        reason = lines.isEmpty() ? process.errorString() : lines.last().trimmed();
    }
    return code;
}

} // namespace

// Opening commands need something that exists on disk. A row with a nonzero archiv cell has no
// file of its own there, so its path cell is used instead.
QString FileOps::targetOf(TreeListRowId row) const
{
    return m_Grid.cell(row, u"archiv").toInt() != 0 ? m_Grid.cell(row, u"path").toString()
                                                    : File_GetPathFromNode(m_Grid, row);
}

// Call this only once the rename on disk has succeeded, because the identity is read again from
// the file. The dupname cell keeps the plain name; only the caption gets the RTF escapes.
void FileOps::setRowName(TreeListRowId row, const QString &name)
{
    m_Grid.setCell(row, u"dupname"_s, name);
    m_Grid.setCaption(row, m_View.m_bUnicodeSupport ? GetRtfUnicodeEscapedString2(name, true) : name);
    // A rename gives the file a new change time; the row follows its own change.
    RefreshRowIdentity(m_Grid, row, File_GetPathFromNode(m_Grid, row));
}

// --- single-file commands ---------------------------------------------------------------

void FileOps::File_Rename()
{
    // Clears the counts and skipped paths of the previous command, so that they cannot mix with a
    // skip noted here.
    m_Outcome = {};
    const TreeListRowId row = commandRow();
    if (!row || m_Grid.level(row) != 2 || m_Grid.cell(row, u"archiv").toInt() != 0)
        return;
    const QString oldPath = File_GetPathFromNode(m_Grid, row);
    if (isProtected(row)) {
        m_Host.MsgBoxW(
            TL(5376,
                u"Die Datei '%1' befindet sich in einem geschützten Quellordner und kann nicht umbenannt werden!"_s,
                oldPath),
            48);
        return;
    }
    const QString oldName = m_Grid.cell(row, u"dupname").toString();
    const QString title = TL(5139, u"Datei umbenennen"_s);
    QString newName, newPath;
    bool sameInode = false;
    for (;;) {
        const auto answer = m_Files.InputBoxWide(QString(), title, oldName, true);
        // Cancelling, a blank answer and the unchanged name all end the command without a message.
        // A refused name instead goes round the loop, and the box opens again with the old name.
        if (!answer || answer->trimmed().isEmpty() || answer->trimmed() == oldName)
            return;
        newName = answer->trimmed();
        if (!IsPlainFileName(newName)) {
            m_Host.MsgBoxW(TL(9220, u"Der Name '%1' ist als Dateiname nicht erlaubt."_s, newName), 48);
            continue;
        }
        newPath = File_GetPathOnlyFromNode(m_Grid, row) + u'/' + newName;
        // Also a case-only change is checked: only the file itself may bear the name.
        std::optional<FileIdentity> self;
        // Checked on each round, after the input box has closed, since the file may change while
        // the box is open. It also fills self, which the comparison below needs.
        if (const RowState state = checkRow(row, &self); state != RowState::Unchanged) {
            noteSkip(state, oldPath);
            reportSkips();
            return;
        }
        const auto there = LstatIdentity(newPath);
        struct stat st;
        // The plain lstat also catches an entry for which LstatIdentity returns nothing. As lstat
        // does not follow links, a symlink with a missing target still occupies the name.
        const bool taken = there || ::lstat(FileNameToBytes(newPath).constData(), &st) == 0;
        // The same inode alone is not enough: with two or more links the new name may be another
        // hard link to the file, a separate entry. With one link it can only be this file, as when
        // Foo.txt becomes foo.txt on a case-insensitive file system.
        sameInode = there && there->sameFile(*self) && there->links <= 1;
        if (taken && !sameInode) {
            m_Host.MsgBoxW(
                TL(5210, u"Es ist schon eine Datei mit dem Namen '%1' vorhanden!"_s, newName), 48, title);
            m_Host.DoEvents();
            continue;
        }
        break;
    }
    bool released = false;
    // Makes the preview let go of the file before it is renamed. It is shown again below whether
    // or not the rename worked.
    if (oldPath == m_sLastVorschauDatei && m_Preview) {
        m_Preview->Report_FilePreview_Reset();
        released = true;
    }
    // A case-insensitive file system names the file itself under the new name.
    int rc = 0;
    // RenameNoReplace would refuse here because the new name already exists as the file itself, so
    // plain rename is used. In every other case a file that appears after the check above must not
    // be overwritten.
    if (sameInode)
        rc = ::rename(FileNameToBytes(oldPath).constData(), FileNameToBytes(newPath).constData()) == 0
            ? 0
            : errno;
    else
        rc = RenameNoReplace(oldPath, newPath);
    if (rc != 0)
        m_Host.MsgBoxW(errnoText(rc), 48, title);
    else
        setRowName(row, newName);
    if (released) {
        m_View.Report_ShowFilePathAtStatusbar(m_Grid.listIndex(row));
        m_View.Report_FilePreview_Show(false, false, true, 1);
    }
}

// Puts the row at the head of its group. Nothing happens if it is the group's only file or already
// the first.
void FileOps::File_Move_First_Child()
{
    const TreeListRowId row = commandRow();
    if (!row || m_Grid.level(row) != 2)
        return;
    const TreeListRowId group = m_Grid.parentRow(row);
    const TreeListRowId first = m_Grid.firstChild(group);
    if (m_Grid.childCount(group) == 1 || first == row)
        return;
    // Highlighting goes by list index, and the move changes that index while the row ID stays the
    // same. This is why listIndex is asked again after the move and not kept in a variable.
    m_Grid.setHighlighted(m_Grid.listIndex(row), false);
    m_Grid.moveRow(m_Grid.listIndex(row), m_Grid.listIndex(first), TreeListModel::Previous);
    m_Grid.setHighlighted(m_Grid.listIndex(row), true);
}

void FileOps::File_Show_Properties()
{
    const TreeListRowId row = commandRow();
    if (!row || m_Grid.level(row) != 2)
        return;
    const QString path = targetOf(row);
    if (m_Desktop.properties)
        m_Desktop.properties(path);
    else
        xShowFileAttributesWide(path);
}

// Offers the file's name or its folder as an editable proposal. What is stored is the user's
// answer, and cancelling or emptying the box adds nothing.
void FileOps::addFilter(bool file)
{
    const TreeListRowId row = commandRow();
    if (!row || m_Grid.level(row) != 2)
        return;
    const QString path = File_GetPathFromNode(m_Grid, row);
    const QString proposal = file ? xGetFileName(path) : xGetPath(path);
    const auto answer = m_Files.InputBoxWide(file ? TL(3701, u"Zur Filterliste für Dateien hinzufügen?"_s)
                                                  : TL(3702, u"Zur Filterliste für Ordner hinzufügen?"_s),
        QString(), proposal, false);
    if (!answer || answer->isEmpty())
        return;
    m_Files.addToFilterList(file ? 1 : 0, *answer);
}

void FileOps::FileManager_Show()
{
    if (m_Grid.rowCount() < 2 || m_Counters.DupCountSelected == 0) {
        m_Host.MsgBoxW(TL(3713, u"Es sind keine Dateien ausgewählt!"_s), 64);
        return;
    }
    QStringList serials;
    // Passes the source folders as one comma-separated text: the serials 1 and 3 become "1,3".
    for (const qint32 serial : m_Files.sourceFolders().serials)
        serials << QString::number(serial);
    m_Files.showFileManager(serials.join(u','));
}

// --- opening --------------------------------------------------------------------------------

void FileOps::File_OpenWithAssosiatedProgram(bool bOpenWith)
{
    const TreeListRowId row = commandRow();
    if (!row || m_Grid.level(row) != 2)
        return;
    const QString target = targetOf(row);
    if (m_Desktop.open)
        m_Desktop.open(target, bOpenWith);
    else
        xShellOpen(target, {}, bOpenWith);
}

void FileOps::File_OpenFolderWithExplorer()
{
    const TreeListRowId row = commandRow();
    if (!row || m_Grid.level(row) != 2)
        return;
    const QString target = targetOf(row);
    if (LstatIdentity(target))
        OpenFolder(target, m_Grid.cell(row, u"archiv").toInt() == 0);
}

// Without the external program the desktop selects the path itself. With it, "%1" stands for the
// whole path and "%2" for the folder part when IsFile is set, else for the path unchanged. A
// template with neither placeholder starts nothing.
void FileOps::OpenFolder(const QString &sPath, bool IsFile)
{
    if (!m_bExternalPrgOpenFolder) {
        if (m_Desktop.openFolderAndSelect)
            m_Desktop.openFolderAndSelect(sPath);
        else
            xOpenFolderAndSelect(sPath);
        return;
    }
    const QString &t = m_sExternalPrgOpenFolder;
    if (!t.contains(u"%1"_s) && !t.contains(u"%2"_s))
        return;
    const QStringList command
        = ExpandCommandTemplate(t, { { u"%1"_s, sPath }, { u"%2"_s, IsFile ? xGetPath(sPath) : sPath } });
    QString error;
    // An empty command comes from a template that splits into nothing; it has no program to name
    // and no error text, so no message is shown.
    if (!startCommand(command, &error) && !command.isEmpty())
        m_Host.MsgBoxW(command.join(u' ') + u"\n\n"_s + error, 48);
}

// On a group row all files of the group are opened, highlighted or not. On any other row the
// highlighted file rows count, even if the current row is not among them.
void FileOps::File_OpenFileWithExternalApp()
{
    if (m_sExternalAppForOpenFiles.isEmpty() || m_Grid.currentIndex() < 0)
        return;
    QStringList files;
    const TreeListRowId current = m_Grid.rowAt(m_Grid.currentIndex());
    if (m_Grid.level(current) == 1) {
        for (int k = 0; k < m_Grid.childCount(current); ++k)
            files << targetOf(m_Grid.child(current, k));
    } else {
        for (int i = 0; i < m_Grid.highlightedCount(); ++i) {
            const TreeListRowId row = m_Grid.rowAt(m_Grid.highlightedAt(i));
            if (m_Grid.level(row) == 2)
                files << targetOf(row);
        }
    }
    if (files.isEmpty())
        return;
    // Decides between one program start per file and a single start with all of them: three files
    // mean three processes or one process with three arguments.
    if (m_bExternalPrgOpenFiles) {
        for (const QString &f : files)
            File_OpenWithExternalApp({ f });
    } else {
        File_OpenWithExternalApp(files);
    }
}

// "%1" standing alone becomes one argument per file, which keeps names with spaces whole. Inside a
// longer argument such as --files=%1 it becomes all the paths joined by spaces, still within that
// one argument.
void FileOps::File_OpenWithExternalApp(const QStringList &files)
{
    if (!m_sExternalAppForOpenFiles.contains(u"%1"_s))
        return;
    const QStringList command = ExpandCommandTemplate(
        m_sExternalAppForOpenFiles, { { u"%1"_s, files.join(u' ') } }, u"%1"_s, files);
    QString error;
    if (!startCommand(command, &error) && m_Log)
        m_Log->LogProtokoll(u"File_OpenWithExternalApp: "_s + error, true, false, true);
}

void FileOps::File_ShowExplorerContextMenu()
{
    const TreeListRowId row = commandRow();
    if (!row || m_Grid.level(row) != 2)
        return;
    const QString target = targetOf(row);
    if (target.isEmpty())
        return;
    if (m_Desktop.contextMenu) {
        m_Desktop.contextMenu(target);
        return;
    }
    const QPoint at = QCursor::pos();
    ShowShellContextMenu(target, at.x(), at.y());
}

// --- two files ---------------------------------------------------------------------------------

std::optional<std::pair<TreeListRowId, TreeListRowId>> FileOps::twoRows()
{
    // Runs backwards because taking a highlight away shortens the list being read. Group rows and
    // archive members lose their highlight for good, even when the command then finds other than
    // two rows and does nothing.
    for (int i = m_Grid.highlightedCount() - 1; i >= 0; --i) {
        const int index = m_Grid.highlightedAt(i);
        const TreeListRowId row = m_Grid.rowAt(index);
        if (m_Grid.level(row) != 2 || m_Grid.cell(row, u"archiv").toInt() > 0)
            m_Grid.setHighlighted(index, false);
    }
    if (m_Grid.highlightedCount() != 2)
        return std::nullopt;
    return std::make_pair(m_Grid.rowAt(m_Grid.highlightedAt(0)), m_Grid.rowAt(m_Grid.highlightedAt(1)));
}

// Exchanges the names while each file stays in its folder. If the extensions differ, each file
// also keeps its own: a.txt and b.pdf become b.txt and a.pdf. Extensions that differ only in case
// count as equal, and the whole names are swapped.
void FileOps::File_Swap_FileNames()
{
    m_Outcome = {};
    const auto rows = twoRows();
    if (!rows)
        return;
    const auto [row1, row2] = *rows;
    const QString name1 = m_Grid.cell(row1, u"dupname").toString();
    const QString name2 = m_Grid.cell(row2, u"dupname").toString();
    if (name1 == name2)
        return;
    const QString ext1 = xGetExtension(name1), ext2 = xGetExtension(name2);
    QString new1 = name2, new2 = name1;
    if (ext1.compare(ext2, Qt::CaseInsensitive) != 0) {
        const auto stem = [](const QString &name, const QString &ext) {
            // The extra 1 is the dot: photo.jpg has 9 characters, less 3 and 1 leaves the 5 of
            // "photo".
            return ext.isEmpty() ? name : name.left(name.size() - ext.size() - 1);
        };
        new1 = stem(name2, ext2) + (ext1.isEmpty() ? QString() : u'.' + ext1);
        new2 = stem(name1, ext1) + (ext2.isEmpty() ? QString() : u'.' + ext2);
    }
    const QString path1 = File_GetPathFromNode(m_Grid, row1), path2 = File_GetPathFromNode(m_Grid, row2);
    // Both files must pass before the first rename, so that a changed second file cannot leave the
    // swap half done.
    for (const auto &[row, path] : { std::pair { row1, path1 }, std::pair { row2, path2 } }) {
        if (const RowState state = checkRow(row); state != RowState::Unchanged) {
            noteSkip(state, path);
            reportSkips();
            return;
        }
    }
    const QString target1 = File_GetPathOnlyFromNode(m_Grid, row1) + u'/' + new1;
    const QString target2 = File_GetPathOnlyFromNode(m_Grid, row2) + u'/' + new2;
    // Both files step aside under temporary names first, because in a shared folder each target is
    // still held by the other file. Each temporary name lies in its file's own folder, so no step
    // moves data between folders.
    const QString temp1 = target1 + u".temp"_s, temp2 = target2 + u".temp"_s;
    bool released = false;
    if ((path1 == m_sLastVorschauDatei || path2 == m_sLastVorschauDatei) && m_Preview) {
        m_Preview->Report_FilePreview_Reset();
        released = true;
    }
    struct Step
    {
        QString from, to;
        // The renames that restore the old names if this step fails, given the steps already done.
        // When the last step fails, file 1 already bears its new name and file 2 its temporary
        // one, hence target1 and temp2 as sources.
        std::vector<std::pair<QString, QString>> putBack;
    };
    // With a.txt and b.txt in one folder: a.txt to b.txt.temp, b.txt to a.txt.temp, then each
    // drops its .temp. A changed order needs changed putBack lists too.
    const Step steps[] = {
        { path1, temp1, {} },
        { path2, temp2, { { temp1, path1 } } },
        { temp1, target1, { { temp1, path1 }, { temp2, path2 } } },
        { temp2, target2, { { target1, path1 }, { temp2, path2 } } },
    };
    for (const Step &step : steps) {
        const int rc = RenameNoReplace(step.from, step.to);
        if (rc == 0)
            continue;
        for (const auto &[from, to] : step.putBack)
            RenameNoReplace(from, to);
        m_Host.MsgBoxW(errnoText(rc) + u"\r\n\r\n"_s + step.from + u"\r\n-->>\r\n"_s + step.to, 48);
        return;
    }
    setRowName(row1, new1);
    setRowName(row2, new2);
    if (released) {
        m_View.Report_ShowFilePathAtStatusbar(m_Grid.listIndex(row2));
        m_View.Report_FilePreview_Show(false, false, true, 1);
    }
}

// Returns only the start of the command; File_Compare_Files appends the caption, time limit and
// paths.
std::optional<QStringList> FileOps::GetWordObject(const QString &FileExtension) const
{
    const FileOpsHost::CompareProgram settings = m_Files.compareProgram();
    if (!settings.useWordProcessor || settings.wordProcessorTypes.isEmpty())
        return std::nullopt;
    // The commas at both ends make the match cover whole entries: in ",docx,rtf," the search for
    // ",doc," finds nothing. Entries must therefore be separated by a comma alone, with no space.
    const QString list = u',' + settings.wordProcessorTypes.toLower() + u',';
    if (!list.contains(u',' + FileExtension.toLower() + u','))
        return std::nullopt;
    const QString office
        = m_Desktop.officeProgram ? m_Desktop.officeProgram() : QStandardPaths::findExecutable(u"soffice"_s);
    const QString script
        = m_Desktop.compareScript ? m_Desktop.compareScript() : g_AppPath + u"/compare_documents.py"_s;
    if (office.isEmpty() || script.isEmpty() || !QFileInfo::exists(script))
        return std::nullopt;
    return QStringList { u"python3"_s, script, u"--office"_s, office };
}

// The extension of the first file alone chooses the way. Once the word processor has been chosen,
// a failure is reported and the compare template is not tried.
void FileOps::File_Compare_Files()
{
    const auto rows = twoRows();
    if (!rows)
        return;
    const auto [row1, row2] = *rows;
    const QString path1 = File_GetPathFromNode(m_Grid, row1), path2 = File_GetPathFromNode(m_Grid, row2);
    if (auto office = GetWordObject(xGetExtension(path1))) {
        const int limit = m_Desktop.officeTimeLimitSeconds;
        *office << u"--caption"_s
                << TL(4045, u"Inhaltsvergleich von %1"_s, m_Grid.cell(row1, u"dupname").toString())
                << u"--timeout"_s << QString::number(limit) << u"--"_s << path1 << path2;
        // Waits as for the word processor's answer; a document it cannot open,
        // or an office that never answers, is told with the reason.
        QString reason;
        const int code = m_Desktop.runCompare ? m_Desktop.runCompare(*office, limit, reason)
                                              : RunCompareCommand(*office, limit, reason);
        if (code == 0)
            return;
        // A negative code means that nothing ran, so the message names the program and leaves out
        // the number; other codes are shown as number and reason.
        if (code < 0)
            reason = TL(9233, u"Das Programm '%1' konnte nicht gestartet werden."_s, office->first());
        m_Host.MsgBoxW(
            (code < 0 ? reason : QString::number(code) + u" - "_s + reason) + u"\n\n("_s + path1 + u")"_s,
            48);
        return;
    }
    const QString t = m_Files.compareProgram().compareTemplate;
    if (t.trimmed().isEmpty())
        return;
    // Odd placeholders belong to the first file and even ones to the second: full path, folder,
    // then name.
    const QStringList command = ExpandCommandTemplate(t,
        { { u"%1"_s, path1 }, { u"%2"_s, path2 }, { u"%3"_s, xGetPath(path1) }, { u"%4"_s, xGetPath(path2) },
            { u"%5"_s, xGetFileName(path1) }, { u"%6"_s, xGetFileName(path2) } });
    QString error;
    if (!startCommand(command, &error) && m_Log)
        m_Log->LogProtokoll(u"File_Compare_Files: "_s + error, true, false, true);
}

} // namespace velmor
