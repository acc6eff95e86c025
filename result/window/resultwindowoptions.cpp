/*
 * Moves the result window's options between a ResultWindowOptions record and the "Optionen"
 * section of an ini file. Most flags run through tables that pair a key name with a record member
 * or an array slot, and reading and saving loop over these same tables. Reading treats each key by
 * itself: text that fails its check falls back without touching the other keys. Saving puts its
 * writes into one batch, carries on after an error and reports the first one. The thumbnail size
 * passes through both ways as plain text; its limits are applied only by the separate clamp
 * function.
 */
#include "result/window/resultwindowoptions.h"

#include "app/base/logs.h"
#include "platform/compat/vbval.h"
#include "platform/formats/inifile.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

const QString kSection = u"Optionen"_s;

// The two written flag forms stay distinct per key; both read back alike.
enum class FlagForm { OneZero, MinusOneZero };

// The pointer to member lets one loop read or write the flag in whichever record it is given.
struct FlagMember
{
    const char16_t *key;
    bool ResultWindowOptions::*member;
    FlagForm form;
};

// Rows 2 to 5 and 7 to 10 of the key order; SelectionMode stands between.
const std::array<FlagMember, 4> kPreviewFlags { {
    { u"DateivorschauAktiv", &ResultWindowOptions::dateivorschauAktiv, FlagForm::OneZero },
    { u"PreviewWindow", &ResultWindowOptions::previewWindow, FlagForm::MinusOneZero },
    { u"PreviewWindowTopMost", &ResultWindowOptions::previewWindowTopMost, FlagForm::MinusOneZero },
    { u"PreviewWindowTaskBar", &ResultWindowOptions::previewWindowTaskBar, FlagForm::MinusOneZero },
} };
const std::array<FlagMember, 4> kConfirmFlags { {
    { u"LoeschenBestaetigen", &ResultWindowOptions::loeschenBestaetigen, FlagForm::MinusOneZero },
    { u"BeendenBestaetigen", &ResultWindowOptions::beendenBestaetigen, FlagForm::MinusOneZero },
    { u"ShowSystray", &ResultWindowOptions::showSystray, FlagForm::MinusOneZero },
    { u"ShowFilePropsInOneColumn", &ResultWindowOptions::showFilePropsInOneColumn, FlagForm::MinusOneZero },
} };
const std::array<FlagMember, 6> kBarFlags { {
    { u"BigToolbarIcons", &ResultWindowOptions::bigToolbarIcons, FlagForm::MinusOneZero },
    { u"HideToolbars", &ResultWindowOptions::hideToolbars, FlagForm::MinusOneZero },
    { u"AutoColResize", &ResultWindowOptions::autoColResize, FlagForm::MinusOneZero },
    { u"AutoColResizeType", &ResultWindowOptions::autoColResizeType, FlagForm::MinusOneZero },
    { u"AutoColResizeIgnoreHeader", &ResultWindowOptions::autoColResizeIgnoreHeader, FlagForm::MinusOneZero },
    { u"ShowInfoSymbols", &ResultWindowOptions::showInfoSymbols, FlagForm::MinusOneZero },
} };

// Off is "0" in both forms; only the text for on differs.
QString flagText(bool on, FlagForm form)
{
    if (!on)
        return u"0"_s;
    return form == FlagForm::OneZero ? u"1"_s : u"-1"_s;
}

// A whole number, or nothing for a text that is not one.
std::optional<qint64> readWhole(const QString &text)
{
    if (!IsNumeric(text))
        return std::nullopt;
    const double v = Val(text);
    // An infinite or huge value must not reach the cast below, where a number outside the qint64
    // range is undefined behaviour.
    if (!std::isfinite(v) || std::abs(v) > 1e15)
        return std::nullopt;
    // Cuts toward zero, so "2.9" gives 2 and "-0.5" gives 0.
    return qint64(std::trunc(v));
}

} // namespace

// A row's position is also the index into ResultWindowOptions::columns, so rows can't be moved
// without moving the record's initial values too: rows 4, 5 and 6 are on in both places.
const std::array<OptionFlagKey, 15> &ResultWindowColumnKeys()
{
    static const std::array<OptionFlagKey, 15> keys { {
        { u"ColumnDateM", 62, false },
        { u"ColumnDateC", 63, false },
        { u"ColumnAttr", 64, false },
        { u"ColumnOwner", 65, false },
        { u"ColumnFilePath", 66, true },
        { u"ColumnZipPath", 67, true },
        { u"ColumnSize", 68, true },
        { u"ColumnHardlinks", 69, false },
        { u"ColumnHardlinkID", 413, false },
        { u"ColumnSimilar", 10, false },
        { u"ColumnPicWidth", 17, false },
        { u"ColumnPicHeight", 19, false },
        { u"ColumnAudioDuration", 415, false },
        { u"ColumnAudioBitRate", 416, false },
        { u"ColumnAudioSamplingRate", 417, false },
    } };
    return keys;
}

// Position again equals the index, here into ResultWindowOptions::find; row 5 is the one that is
// on by default.
const std::array<OptionFlagKey, 8> &ResultWindowFindKeys()
{
    static const std::array<OptionFlagKey, 8> keys { {
        { u"SearchCaseSensitive", 93, false },
        { u"SearchUseWildcards", 94, false },
        { u"SearchAllColumns", 95, false },
        { u"SearchExcludeSelectedFiles", 242, false },
        { u"SearchWrap", 96, false },
        { u"SearchTextGroupFiles", 255, true },
        { u"SearchTextGroupOnly", 256, false },
        { u"SearchTextFilesOnly", 257, false },
    } };
    return keys;
}

bool ReadOptionFlag(const QString &text, bool defaultOn)
{
    // Only the surrounding blanks go; the words are then tried before the number, in any letter
    // case.
    const QString t = text.trimmed();
    if (t.compare(u"True"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"False"_s, Qt::CaseInsensitive) == 0)
        return false;
    if (!IsNumeric(t))
        return defaultOn;
    return Val(t) != 0;
}

// Starts from a fresh record and overwrites it key by key, so whatever the file doesn't supply
// keeps the record's initial value or the fallback named at that key.
ResultWindowOptions ReadResultWindowOptions(const QString &iniFile, qint32 formatSizeInForce)
{
    ResultWindowOptions o;
    const auto value
        = [&](const QString &key) { return ProfileGetItemWide(kSection, key, QString(), iniFile); };
    // The lookup passes an empty default, so a missing key and an empty value look the same here
    // and both give defaultOn.
    const auto flag = [&](const QString &key, bool defaultOn) {
        const QString text = value(key);
        return text.isEmpty() ? defaultOn : ReadOptionFlag(text, defaultOn);
    };
    const auto flags = [&](const auto &table) {
        // The member hasn't been read yet, so its present value is the record's initial one and
        // serves as the default.
        for (const FlagMember &f : table)
            o.*f.member = flag(QString::fromUtf16(f.key), o.*f.member);
    };

    // The first number that is missing, unreadable, 0 or -1 ends the list, so a gap hides what
    // follows: with entries 1 and 3 stored, only entry 1 is read.
    for (qint32 n = 1;; ++n) {
        const auto index = readWhole(value(u"FolderColumnIndex"_s + QString::number(n)));
        if (!index || *index == 0 || *index == -1)
            break;
        // The sign is dropped: "-3" is taken as position 3, while -1 has already ended the loop.
        o.columnIndex.append(qint32(std::abs(*index)));
        // Bounds the loop at 64 entries, however many the file holds.
        if (n >= 64)
            break;
    }
    flags(kPreviewFlags);
    // Outside 0..7 the rules have no scope to apply: back to the first one.
    const auto mode = readWhole(value(u"SelectionMode"_s));
    o.selectionMode = mode && *mode >= 0 && *mode <= 7 ? qint32(*mode) : 0;
    flags(kConfirmFlags);
    const auto lines = readWhole(value(u"ReportGridLines"_s));
    // A stored 3 needs no case of its own, because it equals the fallback: "2" gives 2, while "3",
    // "9" and a missing key give 3.
    o.reportGridLines = lines && *lines >= 0 && *lines <= 2 ? qint32(*lines) : 3;
    flags(kBarFlags);
    const QString size = value(u"Fontsize"_s);
    // Reading keeps a fraction, so a hand-edited "9.99" stays 9.99 until the next save cuts it to
    // 9.
    if (IsNumeric(size) && std::isfinite(Val(size)))
        o.fontSize = Val(size);
    const QString name = value(u"FontName"_s);
    if (!name.isEmpty())
        o.fontName = name;
    // The record's array and the key table both have 15 elements by type, so one index serves
    // both.
    for (size_t i = 0; i < o.columns.size(); ++i)
        o.columns[i] = flag(
            QString::fromUtf16(ResultWindowColumnKeys()[i].key), ResultWindowColumnKeys()[i].defaultOn);
    const auto unit = readWhole(value(u"FormatSize"_s));
    o.formatSize = unit && *unit >= 0 && *unit <= 5 ? qint32(*unit) : formatSizeInForce;
    // Any non-zero number means decimals, "-1" as much as "1".
    o.formatSizeDecimal = flag(u"FormatSizeDecimal"_s, true);
    for (size_t i = 0; i < o.find.size(); ++i)
        o.find[i]
            = flag(QString::fromUtf16(ResultWindowFindKeys()[i].key), ResultWindowFindKeys()[i].defaultOn);
    const QString thumbs = value(u"ThumbnailSize"_s);
    // Only an empty value is replaced; any other text, even "abc", is passed on as stored.
    o.thumbnailSize = thumbs.isEmpty() ? u"200"_s : thumbs;
    return o;
}

bool SaveResultWindowOptions(const ResultWindowOptions &o, const QString &iniFile)
{
    // Opened ahead of the first write so that the writes below belong to it; commit() near the end
    // finishes it.
    IniFile::WriteBatch batch;
    QString firstError;
    const auto write = [&](const QString &key, const QString &text) {
        const QString error = ProfileWriteItemWide(kSection, key, text, iniFile, false, false);
        // Later errors are dropped, so the log line names the first cause.
        if (firstError.isEmpty())
            firstError = error;
    };
    const auto flags = [&](const auto &table) {
        for (const FlagMember &f : table)
            write(QString::fromUtf16(f.key), flagText(o.*f.member, f.form));
    };

    // Keys count from 1 but the list from 0: { 1, 3, 2 } is written as FolderColumnIndex1=1,
    // FolderColumnIndex2=3 and FolderColumnIndex3=2.
    for (qsizetype n = 0; n < o.columnIndex.size(); ++n)
        write(u"FolderColumnIndex"_s + QString::number(n + 1), QString::number(o.columnIndex[n]));
    flags(kPreviewFlags);
    write(u"SelectionMode"_s, QString::number(o.selectionMode));
    flags(kConfirmFlags);
    // An unset value writes nothing, which leaves the number already in the file in force.
    if (o.reportGridLines)
        write(u"ReportGridLines"_s, QString::number(*o.reportGridLines));
    flags(kBarFlags);
    // The fraction is dropped, not rounded: 10.5 points are stored as 10.
    write(u"Fontsize"_s, QString::number(qint64(std::trunc(o.fontSize))));
    write(u"FontName"_s, o.fontName);
    for (size_t i = 0; i < o.columns.size(); ++i)
        write(QString::fromUtf16(ResultWindowColumnKeys()[i].key), flagText(o.columns[i], FlagForm::OneZero));
    write(u"FormatSize"_s, QString::number(o.formatSize));
    write(u"FormatSizeDecimal"_s, flagText(o.formatSizeDecimal, FlagForm::OneZero));
    for (size_t i = 0; i < o.find.size(); ++i)
        write(QString::fromUtf16(ResultWindowFindKeys()[i].key), flagText(o.find[i], FlagForm::OneZero));
    write(u"ThumbnailSize"_s, o.thumbnailSize);

    // The commit runs even after a failed write, and its own error counts only when no earlier one
    // was kept.
    const QString commitError = batch.commit();
    if (firstError.isEmpty())
        firstError = commitError;
    if (firstError.isEmpty())
        return true;
    LogProtokoll(u"Save_Options: "_s + iniFile + u": "_s + firstError, true);
    return false;
}

QString ClampThumbnailSizeText(const QString &text)
{
    if (!IsNumeric(text))
        return u"200"_s;
    // The limits compare the number, not the text: "7.5" becomes "8" and "1e3" becomes "500".
    const double v = Val(text);
    if (v < 8)
        return u"8"_s;
    if (v > 500)
        return u"500"_s;
    // Gives back the text itself rather than the number formatted anew, so an accepted entry keeps
    // the form it was typed in.
    return text;
}

} // namespace velmor
