/*
 * Plays the result window for the preview window, with a real TreeListModel behind it instead of
 * canned answers. A test builds the tree with addGroup() and then addFile(), sets current to a
 * row, and the preview code reads names and folders back from the cells. Calls that would reach
 * the shell, the log or the commands are kept as text. For extraction from archives it offers a
 * temporary folder and its own run control.
 */
#pragma once

#include "preview/previewhost.h"
#include "records/searchstate.h"

#include <QStringList>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace velmor::previewfakes {

// A result window as the preview window sees it: a grid with a root, groups
// and file rows whose "path" cells hold folders.
class FakePreviewHost : public PreviewResultHost
{
public:
    // The root must exist before the first addGroup(), which hangs its row below it.
    FakePreviewHost() { root = grid.addRow(u"root"_s); }

    TreeListRowId addGroup(const QString &name)
    {
        const TreeListRowId g = grid.addChild(root);
        grid.setCell(g, u"dupname", name);
        return g;
    }
    // "/t/a/b.png" is split into dupname "b.png" and path "/t/a", so the path needs a slash. The
    // size is that of the file on disk at this moment, and 0 if there is none; write the file
    // first.
    TreeListRowId addFile(TreeListRowId group, const QString &path)
    {
        const TreeListRowId f = grid.addChild(group);
        const int slash = path.lastIndexOf(u'/');
        grid.setCell(f, u"dupname", path.mid(slash + 1));
        grid.setCell(f, u"path", path.left(slash));
        grid.setCell(f, u"size", QString::number(QFileInfo(path).size()));
        return f;
    }

    TreeListModel &tvwPL() override { return grid; }
    std::optional<TreeListRowId> previewRow() override { return current; }
    // Joins the two cells again and so reverses the split in addFile().
    QString File_GetPathFromNode(TreeListRowId row) override
    {
        return grid.cell(row, u"path").toString() + u'/' + grid.cell(row, u"dupname").toString();
    }
    PreviewExtensionLists *extensionLists() override { return &lists; }
    int checkedViewerCommand() override { return checkedCommand; }
    bool showFilePropsInOneColumn() override { return compact; }
    QString thumbnailSizeText() override { return bound; }
    // Disabling command 12 adds "12 0", enabling it "12 1".
    void setCommandEnabled(int id, bool on) override { commands << u"%1 %2"_s.arg(id).arg(on); }
    void setLastVorschauDatei(const QString &p) override { lastVorschauDatei = p; }
    QString previewLogFile() override { return logFile; }
    void LogProtokoll(const QString &line) override { log << line; }
    QString statusPane1() override { return u"Gruppe 1"_s; }
    // Does not convert: 1536.7 with unit 1 gives "1536 u1", so a test sees both the size and the
    // unit that were asked for.
    QString FormatFileSizeB(int unit, double size) override
    {
        return u"%1 u%2"_s.arg(qint64(size)).arg(unit);
    }
    // Ignores the flag and flips the row: any state but 0 becomes 0, and 0 becomes 1.
    void Report_ChangeCheckboxStatus(TreeListRowId row, bool) override
    {
        grid.setCheckState(row, grid.checkState(row) ? 0 : 1);
        ++checkToggles;
    }
    void xShellOpen(const QString &file) override { shell << u"open "_s + file; }
    void OpenFolder(const QString &file, bool) override { shell << u"folder "_s + file; }
    void xShowFileAttributesWide(const QString &file) override { shell << u"props "_s + file; }
    bool m_FilePreview_Visible() override { return previewShown; }
    void previewClosed() override { ++closes; }

    // MemberExtractHost
    QString m_ZipTempPath() const override { return temp.path() + u'/'; }
    // Gives "1_", "2_" and so on, a new text for each call, so names built from it differ within
    // one fake.
    QString Search_GetArchiveTempFileName() override { return QString::number(++m_number) + u'_'; }
    bool m_ZipSizeFilter() const override { return false; }
    qint64 m_ZipSizeFilterSize() const override { return 0; }
    void setZipTempFileName(const QString &) override { }
    void setPanelText(int, const QString &) override { }
    // Counts up here and down in EnableControls(); busy is 0 again when the calls were paired.
    void DisableControls() override { ++busy; }
    void EnableControls() override { --busy; }
    SearchRunControl &runControl() override { return run; }

    TreeListModel grid;
    TreeListRowId root = 0;
    std::optional<TreeListRowId> current;
    PreviewExtensionLists lists;
    // Deleted with its content when the fake goes, so extracted files must not be used after that.
    QTemporaryDir temp;
    int checkedCommand = -1;
    bool compact = false;
    bool previewShown = true;
    QString bound = u"200"_s;
    QString lastVorschauDatei, logFile;
    QStringList commands, log, shell;
    int checkToggles = 0, busy = 0, closes = 0;
    SearchRunControl run;

private:
    int m_number = 0;
};

} // namespace velmor::previewfakes
