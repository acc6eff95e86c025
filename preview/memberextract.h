#pragma once

#include "archive/cKRarchiveEvents.h"

#include <QString>

#include <functional>

namespace velmor {

class RarPreviewTarget;
struct SearchRunControl;

// The cells of an archive member's row the extraction reads and writes.
struct MemberRow
{
    QString dupname;
    QString pathA; // folder inside the archive, "" at its root
    QString path; // the archive file
    qint64 size = 0;
    int archiv = 0;
    QString tmppath; // the cached copy's prefix, "" for none
    bool cancelled = false; // out: the user stopped the extraction (ESC, stop)
};

// What the extraction needs of the result and preview windows.
class MemberExtractHost
{
public:
    virtual ~MemberExtractHost() = default;
    virtual QString m_ZipTempPath() const = 0; // ends with "/"
    virtual QString Search_GetArchiveTempFileName() = 0; // "7_"
    virtual bool m_ZipSizeFilter() const = 0;
    virtual qint64 m_ZipSizeFilterSize() const = 0;
    virtual void setZipTempFileName(const QString &name) = 0;
    virtual void setPanelText(int panel, const QString &text) = 0;
    virtual void DisableControls() = 0;
    virtual void EnableControls() = 0;
    // The run state of the result window: ESC or stop there set it, the
    // extraction reads and resets it.
    virtual SearchRunControl &runControl() = 0;
    // The preview's Progress handler (percent in panel 2, ESC); may be null.
    virtual cKRarchiveEvents *extractEvents() { return nullptr; }
    // The RAR callback's progress bar and pump; may be null.
    virtual RarPreviewTarget *rarTarget() { return nullptr; }
    virtual void DoEvents() { }
    virtual void DoEventsIfInput() { }
};

// x7zipExtractFilePreview_Progress: the preview's handler of an extraction's
// Progress event. It stops the extraction once the run state is above 0 (the
// result window sets it on ESC or stop), shows the percent in panel 2 at most
// once a second and lets pending messages through then, else only when input
// is waiting, so that the key or the stop button is seen at all.
class PreviewExtractProgress final : public cKRarchiveEvents
{
public:
    // now: the current OLE date; empty for the clock.
    explicit PreviewExtractProgress(MemberExtractHost &host, std::function<double()> now = {});
    void Progress(int FileIdx, double Current, double Total, bool &Cancel) override;

    double m_LastProgressTime = 0;

private:
    MemberExtractHost &m_host;
    std::function<double()> m_now;
};

// A name for the temporary folder: "/" and control characters become "_",
// so a forged row cannot reach outside the folder.
QString MemberTempName(const QString &prefix, const QString &dupname);

// The member's path inside the archive ("/"-separated).
QString MemberInnerPath(const MemberRow &row);

// File_CreateTempFileFrom7ZipByNode: the copy's path, or "" (failure with
// error set, cancel, size limit, busy). Reuses a copy that still exists.
QString File_CreateTempFileFrom7ZipByNode(
    MemberExtractHost &host, MemberRow &row, bool quiet, QString &error);

// File_CreateTempFileFromRarByNode: the same through the UnRAR layer; a
// member that no header names gives "" without an error.
QString File_CreateTempFileFromRarByNode(MemberExtractHost &host, MemberRow &row, bool quiet, QString &error);

} // namespace velmor
