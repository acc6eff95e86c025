// Size units: the formatters and the pass that reformats the size column.
#include "result/view/resultview.h"
#include "result/view/resultviewbusy.h"

#include "platform/compat/errortrap.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbformat.h"
#include "platform/formats/formatting.h"
#include "records/searchstate.h"
#include "result/view/resultpreview.h"
#include "result/view/resultwindowhost.h"

#include <cmath>
#include <optional>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

const QString kModule = u"frmDupSearch"_s;
const QString kWhole = u"###,###,##0"_s;

double divisor(int code)
{
    switch (code) {
    case 1:
        return 1024.0;
    case 2:
        return 1048576.0;
    case 3:
        return 1073741824.0;
    case 5:
        return 1099511627776.0;
    default:
        return 0;
    }
}

int nameIndex(int code)
{
    return code == 5 ? 4 : code;
}

QString hms(qint64 seconds)
{
    return QString::number(seconds / 3600) + u':' + QString::number(seconds / 60 % 60).rightJustified(2, u'0')
        + u':' + QString::number(seconds % 60).rightJustified(2, u'0');
}

// value / divisor with the digits the two size patterns show, rounded half
// away from zero, with the locale's separators. Whole byte counts divided by
// a power of two up to GB never come close enough to a tie for the runtime's
// 15-digit rounding to decide otherwise, so integer arithmetic gives its text
// exactly; the general formatter costs a big-number conversion per row.
std::optional<QString> fastSize(
    double bytes, qint64 unitDivisor, const QString &pattern, const QLocale &locale)
{
    int decimals = -1;
    if (pattern == u"###,##0.00"_s)
        decimals = 2;
    else if (pattern == kWhole)
        decimals = 0;
    if (decimals < 0 || !(bytes >= 0) || bytes > 9007199254740992.0 || bytes != std::floor(bytes)
        || unitDivisor > 1073741824)
        return std::nullopt;
    // Asking a system locale for its separators costs more than the rest.
    struct Separators
    {
        QLocale locale;
        QString group, point;
    };
    thread_local std::optional<Separators> cached;
    if (!cached || !(cached->locale == locale))
        cached = Separators { locale, locale.groupSeparator(), locale.decimalPoint() };
    const qint64 scale = decimals == 2 ? 100 : 1;
    const qint64 scaled = qint64(bytes) * scale;
    qint64 q = scaled / unitDivisor;
    if (2 * (scaled % unitDivisor) >= unitDivisor)
        ++q;
    // Built back to front in one buffer: one allocation per row.
    const QString &group = cached->group;
    const QString &point = cached->point;
    char16_t buffer[96];
    qsizetype at = std::size(buffer);
    const auto put = [&](QStringView piece) {
        for (qsizetype k = piece.size() - 1; k >= 0; --k)
            buffer[--at] = piece[k].unicode();
    };
    if (decimals == 2) {
        const qint64 cents = q % scale;
        buffer[--at] = char16_t(u'0' + cents % 10);
        buffer[--at] = char16_t(u'0' + cents / 10);
        put(point);
    }
    qint64 whole = q / scale;
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0)
            put(group);
        buffer[--at] = char16_t(u'0' + whole % 10);
        whole /= 10;
        ++digits;
    } while (whole > 0 && at > 8);
    return QString(reinterpret_cast<const QChar *>(buffer + at), std::size(buffer) - at);
}

} // namespace

QString ResultView::FormatFileSizeA(
    int FormatType, double FileSize, const QString &sFormatString, const QLocale &locale)
{
    if (FormatType == 0) {
        if (const auto text = fastSize(FileSize, 1, kWhole, locale))
            return *text;
        return VbFormatNumber(FileSize, kWhole, locale);
    }
    const double d = divisor(FormatType);
    if (d <= 0)
        return QString();
    if (const auto text = fastSize(FileSize, qint64(d), sFormatString, locale))
        return *text;
    return VbFormatNumber(FileSize / d, sFormatString, locale);
}

QString ResultView::FormatFileSizeB(int FormatType, double FileSize, const QLocale &locale)
{
    if (FormatType == 0)
        return VbFormatNumber(FileSize, kWhole, locale);
    const double d = divisor(FormatType);
    if (d <= 0)
        return QString();
    return VbFormatNumber(FileSize / d, u"###,##0.00 "_s, locale) + SizeUnitName(nameIndex(FormatType));
}

void ResultView::ToggleFormatSizeDecimal()
{
    const bool on = !m_Host.isChecked(40);
    m_Host.setChecked(40, on);
    m_sFormatSize = on ? u"###,##0.00"_s : kWhole;
    if (m_FormatSizeType != 0) {
        const int unit = m_FormatSizeType;
        m_FormatSizeType = 0;
        Report_ChangeFileSize(unit, false, false);
    }
}

void ResultView::Report_ChangeFileSize(int unit, bool force, bool details)
{
    // A stored unit the commands cannot choose (edited by hand) counts as bytes.
    if (unit < 0 || unit > 3)
        unit = 0;
    for (int id = 34; id <= 37; ++id)
        m_Host.setChecked(id, id == 34 + unit);
    if (!force && unit == m_FormatSizeType)
        return;
    const int previous = m_FormatSizeType;
    ErrorTrap trap(
        u"Report_ChangeFileSize"_s, kModule, { debugRef(unit), debugRef(force), debugRef(details) });
    {
        m_FormatSizeType = unit;
        m_Host.setPaneText(1,
            TL(3891, u"Bitte warten, das Größenformat wird geändert..."_s)
                + TL(3840, u"(Drücke ESC zum Abbrechen)"_s));
        Busy busy(m_Host, true);
        trap.run([&] {
            trap.at(10);
            if (!changeFileSizePass(unit, details, true)) {
                // ESC: every row shows the previous unit again, not a mix.
                trap.at(20);
                m_FormatSizeType = previous;
                changeFileSizePass(previous, false, false);
                for (int id = 34; id <= 37; ++id)
                    m_Host.setChecked(id, id == 34 + previous);
            }
            trap.at(30);
            ShowDupCount();
        });
    }
    trap.run([&] {
        trap.at(40);
        Report_Resize_Columns(false, sizeColumn());
        if (m_FilePreview_Visible && m_Preview)
            m_Preview->Thumbview_Change_FileSize(m_FormatSizeType);
    });
    m_Host.setPaneText(1, QString());
    QString none;
    SetAppTitle(none);
}

bool ResultView::changeFileSizePass(int unit, bool details, bool cancellable)
{
    const QString name = unit >= 0 && unit <= 3 ? SizeUnitName(unit) : QString();
    const int pos = sizeColumn();
    const TreeListModel::KeyId sizeKey = m_Grid.keyId(u"size");
    const TreeListModel::KeyId sizeGKey = m_Grid.keyId(u"sizeG");
    const TreeListModel::KeyId dupnameKey = m_Grid.keyId(u"dupname");
    TreeListColumn &col = m_Grid.columnRef(pos);
    QElapsedTimer started;
    started.start();
    const std::atomic<qint32> &runState = m_Host.runControl().State;

    // Progress and cancel after row i; false when the loop must end.
    const auto step = [&](int i, int n, bool titleEachRefresh) {
        // The clock and the input queue are asked every 64 rows: far below
        // the refresh interval, and the pass stays cheap per row.
        if ((i & 63) != 0)
            return !(cancellable && runState.load(std::memory_order_relaxed) > 0 && cancelRequested());
        if (refreshDue()) {
            const double p = (double(i) + 1) * 100.0 / std::max(1, n);
            const int percent = int(std::lround(p));
            m_Host.setProgress(percent);
            if (titleEachRefresh)
                m_Host.setCaption(QString::number(percent) + u"% ( "_s + QString::number(i) + u" / "_s
                    + QString::number(n) + u" )"_s);
            if (details) {
                m_Host.setTaskbarProgress(percent);
                const qint64 e = started.elapsed() / 1000;
                const QString remaining
                    = e < 1 || i == 0 ? u"?"_s : hms(std::llround(double(e) / i * (n - i)));
                const QString progress = QString::number(percent) + u"% ("_s + QString::number(i) + u" / "_s
                    + QString::number(n) + u')';
                m_Host.setCaption(progress);
                m_Host.setLoadPanelLabel(21, progress);
                m_Host.setLoadPanelLabel(29, hms(e));
                m_Host.setLoadPanelLabel(31, remaining);
            }
            pumped();
        } else if (m_Host.inputWaiting()) {
            m_Host.DoEvents();
        }
        return !(cancellable && cancelRequested());
    };

    // The unit texts are made from the size cells when drawn or asked: the
    // pass itself touches only the group captions.
    m_Grid.clearDisplayTexts(pos);
    const auto unitRule = [&](const QString &format, uint32_t levels) {
        const QLocale locale = m_Locale;
        m_Grid.setDisplayRule(
            pos, sizeKey,
            [unit, format, locale](double bytes) { return FormatFileSizeA(unit, bytes, format, locale); },
            levels);
    };
    if (m_GruppenID == 3) {
        const int tree = List_Folder_GetColIndexByID(1);
        setTitle(tree, TL(3892, u"Gruppe - Dateigröße (%1)"_s, name));
        setTitle(pos, TL(3893, u"Größe (%1)"_s, name));
        const QString number = u"*###,###,##0*;;;"_s;
        m_Grid.levelRef(1).style.numberFormat = unit != 0 ? QString() : kSizeGroupCaptionFormat;
        col.key = unit != 0 ? u"T"_s + QString::number(pos) : u"size"_s;
        col.style.numberFormat = unit != 0 ? QString() : number;
        // Every row below the root when file rows carry sizes, else the groups.
        if (unit != 0)
            unitRule(m_bFileRowsHaveSize ? u"###,##0.00"_s : m_sFormatSize, m_bFileRowsHaveSize ? ~1u : 2u);
        m_LastRefresh = m_Clock.elapsed();
        // Rows in list order for the progress: the groups get their captions.
        const int n = m_Grid.rowCount();
        int i = 0;
        for (int t = 0; t < m_Grid.topLevelCount(); ++t) {
            const TreeListRowId top = m_Grid.topLevelRow(t);
            ++i;
            for (TreeListRowId row = m_Grid.firstChild(top); row; row = m_Grid.nextSibling(row)) {
                const double g = m_Grid.cellNumber(row, sizeGKey);
                const QVariant caption
                    = unit != 0 ? QVariant(FormatFileSizeB(unit, g, m_Locale)) : QVariant(g);
                m_Grid.setCaption(row, caption);
                m_Grid.setCell(row, dupnameKey, caption);
                if (!step(i, n, !m_bFileRowsHaveSize))
                    return false;
                const int files = m_Grid.childCount(row);
                ++i;
                for (int k = 0; k < files && m_bFileRowsHaveSize; ++k, ++i) {
                    if (!step(i, n, false))
                        return false;
                }
                if (!m_bFileRowsHaveSize)
                    i += files;
            }
        }
    } else {
        setTitle(pos, TL(3893, u"Größe (%1)"_s, name));
        if (unit != 0) {
            col.key = u"T"_s + QString::number(pos);
            col.style.numberFormat.clear();
            unitRule(m_sFormatSize, ~0u);
            // Progress and ESC go row by row as before; the rows need no work.
            const int n = m_Grid.rowCount();
            for (int i = 0; i < n; ++i) {
                if (!step(i, n, false))
                    return false;
            }
        } else {
            col.key = u"size"_s;
            col.style.numberFormat = u"*###,###,###,##0*;;;"_s;
        }
    }
    return true;
}

} // namespace velmor
