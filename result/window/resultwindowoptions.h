#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace velmor {

using namespace Qt::StringLiterals;

// The result window's options in section "Optionen" of config4.ini. While the
// window is open its check marks and members hold them; the close gathers
// them into this record and writes them once, and the next window's set-up
// reads them back, each key with its own default.
struct ResultWindowOptions
{
    // Display position of result column n (n from 1), written as the result
    // view reads it back: "FolderColumnIndex" followed by n.
    QList<qint32> columnIndex;

    bool dateivorschauAktiv = true;
    bool previewWindow = false;
    bool previewWindowTopMost = false;
    bool previewWindowTaskBar = false;
    qint32 selectionMode = 0; // 0..7
    bool loeschenBestaetigen = true;
    bool beendenBestaetigen = true;
    bool showSystray = false;
    bool showFilePropsInOneColumn = false;
    // 0 none, 1 horizontal, 2 vertical, 3 both; unset when no entry is checked.
    std::optional<qint32> reportGridLines = 3;
    bool bigToolbarIcons = true;
    bool hideToolbars = false;
    bool autoColResize = true;
    bool autoColResizeType = false;
    bool autoColResizeIgnoreHeader = false;
    bool showInfoSymbols = true;
    double fontSize = 9;
    QString fontName = u"Segoe UI"_s;
    // In the order of ResultWindowColumnKeys().
    std::array<bool, 15> columns { false, false, false, false, true, true, true, false, false, false, false,
        false, false, false, false };
    qint32 formatSize = 0;
    bool formatSizeDecimal = true;
    // In the order of ResultWindowFindKeys().
    std::array<bool, 8> find { false, false, false, false, false, true, false, false };
    QString thumbnailSize = u"200"_s;
};

struct OptionFlagKey
{
    const char16_t *key;
    qint32 command; // the command whose check mark holds it
    bool defaultOn;
};
// The column keys and the find-bar keys, in writing order.
const std::array<OptionFlagKey, 15> &ResultWindowColumnKeys();
const std::array<OptionFlagKey, 8> &ResultWindowFindKeys();

// A stored flag: "True"/"False", else any non-zero number is on; a value that
// is neither (a damaged file) gives the default.
bool ReadOptionFlag(const QString &text, bool defaultOn);

// Reads every key from iniFile; a missing or unreadable value takes its
// default, so a damaged file opens with defaults and never stops the set-up.
// formatSize has no default of its own: the unit in force is passed in.
ResultWindowOptions ReadResultWindowOptions(const QString &iniFile, qint32 formatSizeInForce = 0);

// Writes every key in one batch. A failed write logs one line and returns
// false; the caller's close goes on.
bool SaveResultWindowOptions(const ResultWindowOptions &options, const QString &iniFile);

// The thumbnail size edit box's rule: a text that is not a number gives
// "200", values below 8 give "8", above 500 give "500", others stay.
QString ClampThumbnailSizeText(const QString &text);

} // namespace velmor
