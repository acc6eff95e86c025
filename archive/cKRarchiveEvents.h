#pragma once

#include <QString>

namespace velmor {

// Events of cKRarchive, always raised on the thread that created the object,
// also while the engine works on its worker thread. Answers go back through
// the reference arguments.
class cKRarchiveEvents
{
public:
    virtual ~cKRarchiveEvents() = default;
    // FileIdx -1: bytes of the whole run; else the item's own bytes. Cancel ends the run.
    virtual void Progress(int FileIdx, double Current, double Total, bool &Cancel)
    {
        Q_UNUSED(FileIdx);
        Q_UNUSED(Current);
        Q_UNUSED(Total);
        Q_UNUSED(Cancel);
    }
    virtual void Error(QString &Description, QString &Source, bool &Cancel)
    {
        Q_UNUSED(Description);
        Q_UNUSED(Source);
        Q_UNUSED(Cancel);
    }
    virtual void NewVolume(QString &FileName) { Q_UNUSED(FileName); }
    // FileName is the output path and may be changed; SkipFile passes the item over.
    virtual void BeforeExtract(int FileIdx, QString &FileName, bool &SkipFile, bool &Cancel,
        const QString &FileNameOnly, const QString &FilePathOnly)
    {
        Q_UNUSED(FileIdx);
        Q_UNUSED(FileName);
        Q_UNUSED(SkipFile);
        Q_UNUSED(Cancel);
        Q_UNUSED(FileNameOnly);
        Q_UNUSED(FilePathOnly);
    }
};

} // namespace velmor
