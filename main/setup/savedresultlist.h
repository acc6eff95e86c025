#pragma once

#include "platform/files/finddata.h"

#include <QList>
#include <QString>

namespace velmor {

struct SavedResultRow
{
    QString name; // the base name shared by the three files
    QString dupCount; // [General] DupCount as stored
    qint64 size = 0; // of the body
    FileTime created; // of the body
    QString comment; // [General] SearchCriteriaDesc
};

// The saved results of one folder (the data folder's "data" sub-folder): a
// body ".vsr4a", a header ".ini4a" and the search log ".txt" per name. A
// typed name must pass the file-name check, so every path stays inside the
// folder.
class SavedResultList
{
public:
    explicit SavedResultList(QString folder);

    const QString &Folder() const { return m_folder; }
    // The file of a name with one of the extensions; empty when the name fails the check.
    QString PathOf(const QString &name, const QString &extension) const;
    // Every body with a header beside it (no folders), by name without regard to case.
    QList<SavedResultRow> List() const;

    // Why the result cannot be opened ("" when it can); unicode tells whether it
    // was saved with Unicode text.
    QString LoadCheck(const QString &name, bool &unicode) const;
    // Renames the three files together: every target is checked first, no
    // file is ever replaced, and a move that fails undoes the ones before it.
    // Returns "" or why not.
    QString Rename(const QString &oldName, const QString &newName) const;
    // Deletes body, header and log in that order; "" once all are gone, else
    // why not and which file stayed (a body that stays keeps the rest).
    QString Delete(const QString &name, QString &failedPath) const;
    // Writes [General] SearchCriteriaDesc of the header.
    QString SetComment(const QString &name, const QString &comment) const;

private:
    QString m_folder;
};

// The list's column texts.
QString DupCountText(const QString &stored);
QString ResultSizeText(qint64 bytes);
QString CreatedText(const FileTime &time);

} // namespace velmor
