#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace velmor {

// What the start command reads from the set-up pages.
struct StartCheckInput
{
    struct Source
    {
        QString path; // as listed
        bool ticked = false;
        bool subfolders = true;
    };
    qint32 method = 0; // cboCompareMethod list index, -1 none
    std::array<qint32, 7> criteria {}; // chkSuchKriterien values
    qint32 contentCompare = 2; // cboContentCompare list index
    qint32 pictureAlgo = 2; // item data of the chosen cboSimiliarImagesAlgo entry
    qint32 sourceMode = 0; // the chosen optSourceFolderCompareMethod
    QString sourceMode2Caption; // caption of optSourceFolderCompareMethod(2) as shown
    QList<Source> sources;
};

// The outcome: textId 0 means the search may start; otherwise the message
// (text id, its parameters, icon) and the page to show first (-1 none).
struct StartVerdict
{
    qint32 textId = 0;
    QStringList params;
    qint32 icon = 0; // MsgBoxW icon style
    qint32 page = -1;
    bool ok() const { return textId == 0; }
};

// Two ticked sources overlap when one is the other or lies inside the other
// that includes its sub-folders, their places keyed as SourcePlaceOf does, so
// a link, a bind mount, an overlay's layer, another spelling or a trailing
// "/" does not hide the overlap.
bool SourcesOverlap(const QString &a, bool aSubfolders, const QString &b, bool bSubfolders);

// Whether a source path is a folder to search: ok when it is one (or a link
// to one); else message 3681 when nothing is there, 9961 when it is a file,
// 9962 when it is a link to nothing, the path as given its parameter.
StartVerdict SourceFolderVerdict(const QString &path);

// The checks of the start command in their order. initCrypto starts the
// checksum provider when the comparison needs one (false and its error text
// when it fails); by default InitCryptoProvider.
StartVerdict CheckSearchStart(
    const StartCheckInput &in, const std::function<bool(QString &)> &initCrypto = {});

// The message text of a verdict, translated.
QString StartVerdictText(const StartVerdict &v);

} // namespace velmor
