#include "dialogs/export/exportwriters.h"

#include "platform/apierror.h"
#include "platform/compat/oledate.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbdateformat.h"
#include "platform/filename.h"
#include "platform/lazylibrary.h"

#include <xlsxwriter.h>

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <fcntl.h>
#include <unistd.h>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

constexpr int ProgressIntervalMs = 1000;
const QString SizeKey = u"size"_s;

// The grid rules shared by the three writers: exported groups and files,
// group label, the two column lists and the value of a column in a row.
class ExportGrid
{
public:
    ExportGrid(const ExportSource &source, const ExportOptions &options)
        : m_src(source)
        , m_grid(*source.grid)
        , m_scope(options.scope)
    {
        m_rows = m_grid.rowCount();
        m_columnCount = std::max(0, m_grid.columnCount());
        m_dupname = m_grid.findKey(u"dupname");
        m_size = m_grid.findKey(SizeKey);
        m_plainKeys.assign(size_t(m_columnCount), NoKey);
        m_rtf.assign(size_t(m_columnCount), false);
        m_sizeColumn.assign(size_t(m_columnCount), false);
        m_memo.assign(size_t(m_columnCount), MemoRef());
        const bool memoOn = m_grid.displayTextCount() == 0;
        for (int c = 0; c < m_columnCount; ++c) {
            const QString &k = m_grid.column(c).key;
            const TreeListColumn &col = m_grid.column(c);
            m_sizeColumn[size_t(c)] = k == SizeKey;
            if (!col.tree && !col.style.numberFormat.isEmpty() && memoOn) {
                m_memo[size_t(c)].key = m_grid.findKey(k);
                if (m_memo[size_t(c)].key != NoKey)
                    m_memo[size_t(c)].texts = formatMemo(col.style.numberFormat);
            }
            if (isRtfKey(k)) {
                m_rtf[size_t(c)] = true;
                m_plainKeys[size_t(c)] = m_grid.findKey(QStringView(k).mid(3));
            }
        }
        if (m_columnCount > 1) {
            m_col1Caption = m_grid.column(1).caption;
            // Group labels of kind 3 are the tree column's caption in the group level's format.
            const QString &labelFormat = m_grid.levelSettings(1).style.numberFormat;
            m_labelMemo.key = TreeListModel::CaptionKey;
            if (m_grid.column(1).tree && memoOn && !labelFormat.isEmpty())
                m_labelMemo.texts = formatMemo(labelFormat);
        }
        TreeListRowId firstFile = 0;
        for (int r = 1; r < m_rows && !firstFile; ++r) {
            const TreeListRowId row = m_grid.rowAt(r);
            if (m_grid.level(row) >= 2)
                firstFile = row;
        }
        const TreeListRowId firstGroup = m_rows > 1 ? m_grid.rowAt(1) : 0;
        for (int c = 2; c < m_columnCount; ++c) {
            if (!m_grid.column(c).visible)
                continue;
            if (firstGroup && showsText(firstGroup, c))
                groupColumns.push_back(c);
            if (firstFile && showsText(firstFile, c))
                fileColumns.push_back(c);
        }
    }

    int rows() const { return m_rows; }

    // The rows in position order after the first, one step each: finding each
    // row by its position searched the tree from its top every time.
    class Rows
    {
    public:
        explicit Rows(const TreeListModel &grid)
            : m_grid(grid)
        {
            m_path.push_back({ 0, 0 });
            next(); // the first row, which the writers pass over
        }
        TreeListRowId next()
        {
            while (!m_path.empty()) {
                Step &top = m_path.back();
                const TreeListRowId row = m_grid.child(top.parent, top.index++);
                if (row) {
                    m_path.push_back({ row, 0 });
                    return row;
                }
                m_path.pop_back();
            }
            return 0;
        }

    private:
        struct Step
        {
            TreeListRowId parent;
            int index;
        };
        const TreeListModel &m_grid;
        std::vector<Step> m_path;
    };
    Rows walk() const { return Rows(m_grid); }
    int level(TreeListRowId row) const { return m_grid.level(row); }
    int checkState(TreeListRowId row) const { return m_grid.checkState(row); }
    const QString &col1Caption() const { return m_col1Caption; }
    QString caption(int c) const { return m_grid.column(c).caption; }
    QString key(int c) const { return m_grid.column(c).key; }

    bool pictureShown(TreeListRowId group) const { return !m_grid.isPictureHidden(m_grid.picture(group)); }
    bool groupExported(TreeListRowId group) const
    {
        if (!pictureShown(group))
            return false;
        const int state = m_grid.checkState(group);
        if (m_scope == ExportScope::Checked)
            return state != 0;
        if (m_scope == ExportScope::Unchecked)
            return state != 1;
        return true;
    }
    bool fileExported(TreeListRowId file) const
    {
        const int state = m_grid.checkState(file);
        if (m_scope == ExportScope::Checked)
            return state == 1;
        if (m_scope == ExportScope::Unchecked)
            return state != 1;
        return true;
    }

    QString groupLabel(TreeListRowId group) const
    {
        switch (m_src.groupKind) {
        case 3:
            return m_labelMemo.texts ? m_labelMemo.text(m_grid, group, 1) : m_grid.displayText(group, 1);
        case 4:
        case 5:
            return VbFormatDate(
                m_grid.cellNumber(group, m_grid.findKey(u"dateG")), m_src.dateFormat, m_src.locale);
        default:
            return m_grid.cellText(group, m_dupname);
        }
    }
    QString fileName(TreeListRowId file) const { return m_grid.cellText(file, m_dupname); }

    // "RTF" columns show rich text: their value is the plain cell beside them.
    static bool isRtfKey(const QString &key) { return key.startsWith(u"RTF", Qt::CaseInsensitive); }
    QString value(TreeListRowId row, int c) const
    {
        if (m_rtf[size_t(c)]) {
            const TreeListModel::KeyId plain = m_plainKeys[size_t(c)];
            return plain == NoKey ? QString() : m_grid.cellText(row, plain);
        }
        // Formatting a number is the costly part of a row, and values repeat
        // (the files of a group share their size): recent ones are kept.
        if (const MemoRef &memo = m_memo[size_t(c)]; memo.texts)
            return memo.text(m_grid, row, c);
        return m_grid.displayText(row, c);
    }
    bool showsText(TreeListRowId row, int c) const { return !value(row, c).isEmpty(); }
    // Whether a size cell shows text, without formatting it where that is sure.
    bool sizeShowsText(TreeListRowId row, int c) const
    {
        if (const MemoRef &memo = m_memo[size_t(c)]; memo.texts && memo.texts->digitsAlways) {
            const double x = m_grid.cellNumber(row, memo.key);
            const QVariant raw = m_grid.cell(row, memo.key);
            const int t = raw.typeId();
            if ((t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double) && x >= 1
                && std::isfinite(x) && x == std::trunc(x))
                return true;
        }
        return showsText(row, c);
    }
    bool isSizeColumn(int c) const { return m_sizeColumn[size_t(c)]; }
    double storedSize(TreeListRowId row) const { return m_grid.cellNumber(row, m_size); }

    std::vector<int> groupColumns, fileColumns;

private:
    const ExportSource &m_src;
    const TreeListModel &m_grid;
    ExportScope m_scope;
    int m_rows = 0;
    int m_columnCount = 0;
    QString m_col1Caption;
    static constexpr TreeListModel::KeyId NoKey = 0xffff;
    TreeListModel::KeyId m_dupname = NoKey, m_size = NoKey;
    std::vector<TreeListModel::KeyId> m_plainKeys; // per column: the plain cell of an "RTF" column
    std::vector<bool> m_rtf;
    std::vector<bool> m_sizeColumn;
    // Recent shown texts of one number format by raw value; columns (and the
    // group label) of one format share it. Valid while no cell has a display
    // text of its own, so the text follows from value and format alone.
    struct FormatMemo
    {
        static constexpr int Slots = 8;
        QVariant values[Slots];
        QString texts[Slots];
        int used = 0, next = 0;
        // A number of 1 or more always shows digits: the first section has a
        // digit place and no quotes or escapes to hide it.
        bool digitsAlways = false;
    };
    // Numbers by their bits, the usual cell values, without the variant's general comparison.
    static bool sameValue(const QVariant &a, const QVariant &b)
    {
        const int type = a.typeId();
        if (type != b.typeId())
            return false;
        if (type == QMetaType::Double)
            return std::memcmp(a.constData(), b.constData(), sizeof(double)) == 0;
        if (type == QMetaType::LongLong)
            return std::memcmp(a.constData(), b.constData(), sizeof(qlonglong)) == 0;
        return a == b;
    }
    struct MemoRef
    {
        TreeListModel::KeyId key = NoKey;
        FormatMemo *texts = nullptr;
        QString text(const TreeListModel &grid, TreeListRowId row, int c) const
        {
            const QVariant raw = grid.cell(row, key);
            FormatMemo &m = *texts;
            for (int i = 0; i < m.used; ++i)
                if (sameValue(m.values[i], raw))
                    return m.texts[i];
            const int slot = m.next;
            m.next = (m.next + 1) % FormatMemo::Slots;
            m.used = std::max(m.used, slot + 1);
            m.values[slot] = raw;
            m.texts[slot] = grid.displayText(row, c);
            return m.texts[slot];
        }
    };
    FormatMemo *formatMemo(const QString &format)
    {
        std::unique_ptr<FormatMemo> &m = m_formatMemos[format];
        if (!m) {
            m = std::make_unique<FormatMemo>();
            const QStringView first = QStringView(format).left(format.indexOf(u';'));
            m->digitsAlways = !format.contains(u'"') && !format.contains(u'\\')
                && (first.contains(u'0') || first.contains(u'#'));
        }
        return m.get();
    }
    std::map<QString, std::unique_ptr<FormatMemo>> m_formatMemos;
    std::vector<MemoRef> m_memo;
    MemoRef m_labelMemo;
};

// Progress and stop before each row: the percentage at most once a second,
// events otherwise only when input waits.
class ProgressStep
{
public:
    ProgressStep(ExportProgress *progress, int rows)
        : m_progress(progress)
        , m_rows(std::max(1, rows))
    {
        m_clock.start();
    }
    bool stop(int r)
    {
        if (!m_progress)
            return false;
        if (m_clock.elapsed() > ProgressIntervalMs) {
            m_progress->showPercent(int(std::lround(double(r) * 100.0 / m_rows)));
            m_progress->pumpEvents(false);
            m_clock.restart();
        } else {
            m_progress->pumpEvents(true);
        }
        return m_progress->cancelRequested();
    }

private:
    ExportProgress *m_progress;
    int m_rows;
    QElapsedTimer m_clock;
};

QString WriteErrorText(const QString &path, int code)
{
    return u"\"%1\"\r\n\r\n#%2 - %3"_s.arg(path).arg(code).arg(ErrnoText(code));
}

// A temporary file beside the target; renamed onto it by commit(), removed otherwise.
class TempTarget
{
public:
    explicit TempTarget(const QString &path)
        : m_path(path)
    {
        QByteArray name = FileNameToBytes(path);
        const qsizetype slash = name.lastIndexOf('/');
        m_target = name;
        // Not mkostemp: its file is 0600, and the export must get the mode any
        // new file gets (0666 less the umask).
        const QByteArray stem = name.left(slash + 1) + '.' + name.mid(slash + 1) + '.';
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            const QByteArray tmpl = stem + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            m_fd = ::open(tmpl.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0)
                m_temp = tmpl;
            else if (errno != EEXIST)
                break;
        }
        if (m_fd < 0)
            m_error = WriteErrorText(path, errno);
    }
    ~TempTarget()
    {
        closeFd();
        if (!m_temp.isEmpty() && !m_committed)
            ::unlink(m_temp.constData());
    }
    Q_DISABLE_COPY_MOVE(TempTarget)

    int fd() const { return m_fd; }
    const QByteArray &tempName() const { return m_temp; }
    const QString &error() const { return m_error; }
    void fail(int code)
    {
        if (m_error.isEmpty())
            m_error = WriteErrorText(m_path, code);
    }
    void fail(const QString &text)
    {
        if (m_error.isEmpty())
            m_error = text;
    }
    bool closeFd()
    {
        if (m_fd < 0)
            return true;
        const int rc = ::close(m_fd);
        m_fd = -1;
        if (rc != 0) {
            fail(errno);
            return false;
        }
        return true;
    }
    bool commit()
    {
        if (!closeFd() || !m_error.isEmpty())
            return false;
        if (::rename(m_temp.constData(), m_target.constData()) != 0) {
            fail(errno);
            return false;
        }
        m_committed = true;
        return true;
    }

private:
    QString m_path;
    QByteArray m_target, m_temp;
    int m_fd = -1;
    bool m_committed = false;
    QString m_error;
};

// UTF-16 LE lines with CR LF through a buffer; the first failed write ends the export.
class LineWriter
{
public:
    static constexpr qsizetype BufferBytes = 1 << 18;
    explicit LineWriter(TempTarget &target)
        : m_target(target)
    {
        m_buf.reserve(BufferBytes * 2);
    }
    bool writeMark()
    {
        m_buf.append('\xff').append('\xfe');
        return true;
    }
    bool writeLine(QStringView text)
    {
        if (failed())
            return false;
        const qsizetype at = m_buf.size();
        m_buf.resize(at + (text.size() + 2) * 2);
        char *p = m_buf.data() + at;
        auto put = [&p](char16_t u) {
            *p++ = char(u & 0xff);
            *p++ = char(u >> 8);
        };
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        std::memcpy(p, text.utf16(), size_t(text.size()) * 2);
        p += text.size() * 2;
#else
        for (QChar ch : text)
            put(ch.unicode());
#endif
        put(u'\r');
        put(u'\n');
        return m_buf.size() < BufferBytes || flush();
    }
    bool failed() const
    {
        return !m_target.error().isEmpty();
    }
    bool flush()
    {
        if (failed())
            return false;
        const char *p = m_buf.constData();
        qsizetype left = m_buf.size();
        while (left > 0) {
            const ssize_t n = ::write(m_target.fd(), p, size_t(left));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                m_target.fail(errno);
                return false;
            }
            p += n;
            left -= n;
        }
        m_buf.resize(0);
        return true;
    }

private:
    TempTarget &m_target;
    QByteArray m_buf;
};

// A line of the text listing is one line: breaks inside a value become their symbols.
QString OneLine(QString value)
{
    for (QChar &ch : value) {
        if (ch == u'\r')
            ch = QChar(0x240D);
        else if (ch == u'\n')
            ch = QChar(0x240A);
    }
    return value;
}

QString LeftTrimmed(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i);
}

QString Bracketed(const QString &delimiter, const QString &value)
{
    return delimiter + u'[' + OneLine(value) + u']';
}

QString PlainInteger(double value)
{
    if (std::isfinite(value) && std::fabs(value) < 9.0e18 && value == std::trunc(value))
        return QString::number(qint64(value));
    return QString::number(value, 'g', 17);
}

bool SaveTXT(const ExportSource &src, const ExportOptions &opt, LineWriter &out, ExportProgress *progress,
    ExportOutcome &outcome)
{
    const ExportGrid grid(src, opt);
    const QString &d = opt.delimiter;
    ProgressStep step(progress, grid.rows());
    bool result = false;

    if (!opt.fileList) {
        const QString rule(80, u'-');
        const double now = opt.now != 0 ? opt.now : OleNow();
        QStringList head;
        head << TL(3965, u"Suchergebnis"_s) + u" '"_s + src.searchDescription + u'\''
             << LeftTrimmed(src.paneGroups) << LeftTrimmed(src.paneFiles) << LeftTrimmed(src.paneSizes)
             << TL(5254, u"Speichertyp: %1"_s, opt.scopeCaption)
             << TL(5255, u"Datum: %1"_s, VbFormatDate(now, src.dateFormat, src.locale)) << u"\r\n"_s + rule;
        QString groupHead = u"\r\n"_s + TL(5256, u"Gruppenspalten:"_s) + u"\r\n"_s + grid.col1Caption();
        for (int c : grid.groupColumns)
            groupHead += Bracketed(d, grid.caption(c));
        QString fileHead = u"\r\n"_s + TL(5257, u"Dateispalten:"_s) + u"\r\n"_s + TL(5258, u"Datei"_s);
        for (int c : grid.fileColumns)
            fileHead += Bracketed(d, grid.caption(c));
        head << groupHead << fileHead << u"\r\n"_s + rule;
        for (const QString &line : head)
            if (!out.writeLine(line))
                return false;
    }

    bool groupExported = false;
    bool groupWritten = false;
    QString groupLine;
    auto rows = grid.walk();
    for (int r = 1; r < grid.rows(); ++r) {
        if (step.stop(r))
            break;
        const TreeListRowId row = rows.next();
        const int level = grid.level(row);
        if (level == 1) {
            groupExported = opt.fileList ? grid.pictureShown(row) : grid.groupExported(row);
            if (groupExported) {
                ++outcome.groups;
                if (!opt.fileList) {
                    groupLine = u"\r\n"_s + OneLine(grid.groupLabel(row));
                    for (int c : grid.groupColumns)
                        if (grid.showsText(row, c))
                            groupLine += Bracketed(d, grid.value(row, c));
                    groupWritten = false;
                }
            }
            continue;
        }
        if (level < 2 || !groupExported || !grid.fileExported(row))
            continue;
        QString line;
        if (opt.fileList) {
            line = OneLine(src.rowPath ? src.rowPath(row) : grid.fileName(row));
        } else {
            line = u"\t"_s;
            if (opt.scope == ExportScope::All)
                line += (grid.checkState(row) == 1 ? u"[x]"_s : u"[ ]"_s) + u'\t';
            line += OneLine(grid.fileName(row));
            for (int c : grid.fileColumns)
                if (grid.showsText(row, c))
                    line += Bracketed(d, grid.value(row, c));
            if (!groupWritten) {
                if (!out.writeLine(groupLine))
                    return false;
                groupWritten = true;
            }
        }
        if (!out.writeLine(line))
            return false;
        ++outcome.fileRows;
        result = true;
    }
    return result;
}

bool SaveCSV(const ExportSource &src, const ExportOptions &opt, LineWriter &out, ExportProgress *progress,
    ExportOutcome &outcome)
{
    const ExportGrid grid(src, opt);
    const QString &d = opt.delimiter;
    ProgressStep step(progress, grid.rows());
    const bool all = opt.scope == ExportScope::All;

    QString header = CsvField(TL(4123, u"Gruppen-Nr."_s)) + d + CsvField(grid.col1Caption());
    const QString groupPrefix = TL(5016, u"Gruppe"_s) + u" - "_s;
    for (int c : grid.groupColumns)
        header += d + CsvField(groupPrefix + grid.caption(c));
    if (all)
        header += d + CsvField(TL(5260, u"Selektiert"_s));
    header += d + CsvField(TL(4122, u"Datei"_s));
    for (int c : grid.fileColumns)
        header += d + CsvField(grid.caption(c));
    if (!out.writeLine(header))
        return false;

    bool result = false;
    bool groupExported = false;
    QString groupPart, line;
    auto rows = grid.walk();
    for (int r = 1; r < grid.rows(); ++r) {
        if (step.stop(r))
            break;
        const TreeListRowId row = rows.next();
        const int level = grid.level(row);
        if (level == 1) {
            groupExported = grid.groupExported(row);
            if (groupExported) {
                ++outcome.groups;
                groupPart.resize(0);
                AppendCsvField(groupPart, QString::number(outcome.groups));
                groupPart += d;
                AppendCsvField(groupPart, grid.groupLabel(row));
                for (int c : grid.groupColumns) {
                    QString v;
                    if (!grid.isSizeColumn(c))
                        v = grid.value(row, c);
                    else if (grid.sizeShowsText(row, c))
                        v = PlainInteger(grid.storedSize(row));
                    groupPart += d;
                    AppendCsvField(groupPart, v);
                }
            }
            continue;
        }
        if (level < 2 || !groupExported || !grid.fileExported(row))
            continue;
        line.resize(0);
        line += groupPart;
        if (all) {
            line += d;
            AppendCsvField(line, grid.checkState(row) == 1 ? u"1" : u"0");
        }
        line += d;
        AppendCsvField(line, grid.fileName(row));
        for (int c : grid.fileColumns) {
            line += d;
            AppendCsvField(line, grid.value(row, c));
        }
        if (!out.writeLine(line))
            return false;
        ++outcome.fileRows;
        result = true;
    }
    return result;
}

// Text for a sheet cell: valid XML whatever the name. A lone surrogate (a byte
// of a name that is not UTF-8) becomes U+FFFD; control characters and a
// literal "_xHHHH_" take the spreadsheet's escaped form.
QByteArray SheetText(const QString &text)
{
    QString s;
    s.reserve(text.size());
    auto isHex = [](QChar c) { return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const char16_t u = ch.unicode();
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            s += ch;
            s += text[++i];
        } else if (ch.isSurrogate()) {
            s += QChar(0xFFFD);
        } else if ((u < 0x20 && u != u'\t' && u != u'\n') || u == 0xFFFE || u == 0xFFFF) {
            s += u"_x%1_"_s.arg(uint(u), 4, 16, QLatin1Char('0')).toUpper().replace(u"_X"_s, u"_x"_s);
        } else if (u == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && isHex(text[i + 2])
            && isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5]) && text[i + 6] == u'_') {
            s += u"_x005F_"_s;
        } else {
            s += ch;
        }
    }
    return s.toUtf8();
}

// libxlsxwriter is opened at the first XLSX export, by soname from the
// loader's own folders only: a start or a search never loads it.
#define VELMOR_XLSX_FUNCTIONS(X)                                                                             \
    X(workbook_new_opt)                                                                                      \
    X(workbook_add_worksheet)                                                                                \
    X(workbook_close)                                                                                        \
    X(worksheet_write_string)                                                                                \
    X(worksheet_write_number)                                                                                \
    X(worksheet_freeze_panes)                                                                                \
    X(lxw_strerror)

VELMOR_LAZY_LIBRARY(XlsxLibrary, "libxlsxwriter.so.4", VELMOR_XLSX_FUNCTIONS)

const XlsxLibrary &xlsxLibrary()
{
    static const XlsxLibrary library;
    return library;
}

#undef VELMOR_XLSX_FUNCTIONS

class Sheet
{
public:
    Sheet(lxw_worksheet *ws)
        : m_ws(ws)
    { }
    void text(lxw_row_t row, lxw_col_t col, const QString &value)
    {
        if (value.isEmpty())
            return;
        const QByteArray bytes = SheetText(value);
        check(xlsxLibrary().worksheet_write_string(m_ws, row, col, bytes.constData(), nullptr));
    }
    void number(lxw_row_t row, lxw_col_t col, double value)
    {
        check(xlsxLibrary().worksheet_write_number(m_ws, row, col, value, nullptr));
    }
    lxw_error error = LXW_NO_ERROR;

private:
    void check(lxw_error e)
    {
        if (e != LXW_NO_ERROR && error == LXW_NO_ERROR)
            error = e;
    }
    lxw_worksheet *m_ws;
};

QString LxwErrorText(lxw_error e)
{
    return u"%1 - %2"_s.arg(int(e)).arg(QString::fromUtf8(xlsxLibrary().lxw_strerror(e)));
}

bool SaveXLS(const ExportSource &src, const ExportOptions &opt, TempTarget &target, ExportProgress *progress,
    ExportOutcome &outcome)
{
    const ExportGrid grid(src, opt);
    ProgressStep step(progress, grid.rows());
    const bool all = opt.scope == ExportScope::All;

    target.closeFd(); // the library writes the file itself
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    // No workbook without the library: the export fails as when none can be made.
    const XlsxLibrary &xlsx = xlsxLibrary();
    lxw_workbook *wb = xlsx.loaded ? xlsx.workbook_new_opt(target.tempName().constData(), &options) : nullptr;
    lxw_worksheet *ws = wb ? xlsx.workbook_add_worksheet(wb, "Velmor") : nullptr;
    if (!ws) {
        if (wb)
            xlsx.workbook_close(wb);
        target.fail(TL(5253, u"Es konnte keine Verbindung mit Microsoft Excel hergestellt werden!"_s));
        return false;
    }
    Sheet sheet(ws);
    xlsx.worksheet_freeze_panes(ws, 1, 0);

    lxw_col_t col = 0;
    sheet.text(0, col++, TL(4123, u"Gruppen-Nr."_s));
    sheet.text(0, col++, grid.col1Caption());
    const QString groupPrefix = TL(5016, u"Gruppe"_s) + u" - "_s;
    for (int c : grid.groupColumns)
        sheet.text(0, col++, groupPrefix + grid.caption(c));
    if (all)
        sheet.text(0, col++, TL(5260, u"Selektiert"_s));
    sheet.text(0, col++, TL(4122, u"Datei"_s));
    for (int c : grid.fileColumns)
        sheet.text(0, col++, grid.caption(c));

    struct GroupValue
    {
        QString text;
        double number = 0;
        bool isNumber = false;
    };
    std::vector<GroupValue> groupValues;
    QString label;
    bool result = false;
    bool groupExported = false;
    lxw_row_t sheetRow = 0;
    auto rows = grid.walk();
    for (int r = 1; r < grid.rows() && sheet.error == LXW_NO_ERROR; ++r) {
        if (step.stop(r))
            break;
        const TreeListRowId row = rows.next();
        const int level = grid.level(row);
        if (level == 1) {
            groupExported = grid.groupExported(row);
            if (groupExported) {
                ++outcome.groups;
                label = grid.groupLabel(row);
                groupValues.clear();
                for (int c : grid.groupColumns) {
                    GroupValue v;
                    if (grid.showsText(row, c)) {
                        if (grid.isSizeColumn(c)) {
                            v.isNumber = true;
                            v.number = grid.storedSize(row);
                        } else {
                            v.text = grid.value(row, c);
                        }
                    }
                    groupValues.push_back(std::move(v));
                }
            }
            continue;
        }
        if (level < 2 || !groupExported || !grid.fileExported(row))
            continue;
        if (qint64(sheetRow) >= opt.sheetRowLimit) {
            ++outcome.rowsLeftOut;
            continue;
        }
        ++sheetRow;
        col = 0;
        sheet.number(sheetRow, col++, outcome.groups);
        sheet.text(sheetRow, col++, label);
        for (const GroupValue &v : groupValues) {
            if (v.isNumber)
                sheet.number(sheetRow, col, v.number);
            else
                sheet.text(sheetRow, col, v.text);
            ++col;
        }
        if (all)
            sheet.text(sheetRow, col++, grid.checkState(row) == 1 ? u"1"_s : u"0"_s);
        sheet.text(sheetRow, col++, grid.fileName(row));
        for (int c : grid.fileColumns) {
            if (grid.showsText(row, c)) {
                if (grid.isSizeColumn(c))
                    sheet.number(sheetRow, col, grid.storedSize(row));
                else
                    sheet.text(sheetRow, col, grid.value(row, c));
            }
            ++col;
        }
        ++outcome.fileRows;
        result = true;
    }
    const lxw_error closed = xlsx.workbook_close(wb);
    if (sheet.error != LXW_NO_ERROR)
        target.fail(LxwErrorText(sheet.error));
    else if (closed != LXW_NO_ERROR)
        target.fail(LxwErrorText(closed));
    return result;
}

} // namespace

void AppendCsvField(QString &line, QStringView value)
{
    // One resize per field: appending character by character cost more than the rest of the row.
    const qsizetype first = value.indexOf(QChar(u'"'));
    const qsizetype quotes = first < 0 ? 0 : value.mid(first).count(QChar(u'"'));
    const qsizetype at = line.size();
    line.resize(at + value.size() + quotes + 2);
    char16_t *p = reinterpret_cast<char16_t *>(line.data()) + at;
    *p++ = u'"';
    if (quotes == 0 && !value.isEmpty()) {
        std::memcpy(p, value.utf16(), size_t(value.size()) * sizeof(char16_t));
        p += value.size();
    } else if (quotes != 0) {
        for (const QChar ch : value) {
            *p++ = ch.unicode();
            if (ch == u'"')
                *p++ = u'"';
        }
    }
    *p = u'"';
}

QString CsvField(const QString &value)
{
    QString field;
    field.reserve(value.size() + 2);
    AppendCsvField(field, value);
    return field;
}

QString ExportDelimiter(int choice, const QString &custom)
{
    switch (choice) {
    case 0:
        return u","_s;
    case 1:
        return u";"_s;
    case 2:
        return u"\t"_s;
    case 3:
        return u" "_s;
    default:
        return custom;
    }
}

ExportOutcome RunExport(ExportFormat format, const ExportSource &source, const ExportOptions &options,
    const QString &path, ExportProgress *progress)
{
    ExportOutcome outcome;
    if (!source.grid)
        return outcome;
    TempTarget target(path);
    if (!target.error().isEmpty()) {
        outcome.error = target.error();
        return outcome;
    }
    if (format == ExportFormat::Xlsx) {
        outcome.wrote = SaveXLS(source, options, target, progress, outcome);
    } else {
        LineWriter out(target);
        if (out.writeMark())
            outcome.wrote = format == ExportFormat::Txt ? SaveTXT(source, options, out, progress, outcome)
                                                        : SaveCSV(source, options, out, progress, outcome);
        out.flush();
    }
    if (target.error().isEmpty() && outcome.wrote)
        target.commit();
    outcome.error = target.error();
    if (!outcome.error.isEmpty())
        outcome.wrote = false;
    return outcome;
}

} // namespace velmor
