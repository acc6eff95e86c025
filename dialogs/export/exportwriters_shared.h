#pragma once

// What the three export writers share: the grid rules, progress, the temporary target and the
// line buffer. Only the writers' own files include it.

#include "dialogs/export/exportwriters.h"

#include "platform/apierror.h"
#include "platform/compat/oledate.h"
#include "platform/compat/tl.h"
#include "platform/compat/vbdateformat.h"
#include "platform/files/filename.h"
#include "platform/lazylibrary.h"
#include "ui/runtime/treelist/treelisttext.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

namespace velmor::exportwriters {

using namespace Qt::StringLiterals;

inline constexpr int ProgressIntervalMs = 1000;
inline const QString SizeKey = u"size"_s;

// The units of text written at p; the end of them.
inline char16_t *PutUnits(char16_t *p, QStringView text)
{
    if (!text.isEmpty())
        std::memcpy(p, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return p + text.size();
}

// A CSV field (quoted, inner quotes doubled) written at p, which has
// CsvFieldRoom(value) units of room; the end of the field.
inline qsizetype CsvFieldRoom(QStringView value)
{
    return value.size() * 2 + 2;
}
bool HasQuote(QStringView value);
inline char16_t *PutCsvField(char16_t *p, QStringView value)
{
    *p++ = u'"';
    if (!HasQuote(value)) {
        p = PutUnits(p, value);
    } else {
        for (const QChar ch : value) {
            *p++ = ch.unicode();
            if (ch.unicode() == u'"')
                *p++ = u'"';
        }
    }
    *p++ = u'"';
    return p;
}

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
        m_textKeys.assign(size_t(m_columnCount), NoKey);
        m_textColumn.assign(size_t(m_columnCount), false);
        const bool memoOn = m_grid.displayTextCount() == 0;
        for (int c = 0; c < m_columnCount; ++c) {
            const QString &k = m_grid.column(c).key;
            const TreeListColumn &col = m_grid.column(c);
            m_sizeColumn[size_t(c)] = k == SizeKey;
            if (!col.tree && !col.style.numberFormat.isEmpty() && memoOn) {
                m_memo[size_t(c)].key = m_grid.findKey(k);
                m_memo[size_t(c)].format = &col.style.numberFormat;
                if (m_memo[size_t(c)].key != NoKey)
                    m_memo[size_t(c)].texts = formatMemo(col.style.numberFormat);
            }
            // Without a format or texts of its own a cell shows its value's text.
            if (!col.tree && col.style.numberFormat.isEmpty() && memoOn && !isRtfKey(k)) {
                m_textColumn[size_t(c)] = true;
                m_textKeys[size_t(c)] = m_grid.findKey(k);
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
            m_labelMemo.format = &labelFormat;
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
            return m_labelMemo.texts ? m_labelMemo.text(m_grid, group) : m_grid.displayText(group, 1);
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
            return memo.text(m_grid, row);
        if (m_textColumn[size_t(c)]) {
            const TreeListModel::KeyId key = m_textKeys[size_t(c)];
            return key == NoKey ? QString() : PlainShown(m_grid.cellText(row, key));
        }
        return m_grid.displayText(row, c);
    }
    // What value() and fileName() give, as a view: into the grid, a kept
    // text or the scratch, valid until the next call with that scratch.
    struct Scratch
    {
        std::vector<char16_t> units;
        QString held;
    };
    QStringView valueView(TreeListRowId row, int c, Scratch &s) const
    {
        if (m_rtf[size_t(c)]) {
            const TreeListModel::KeyId plain = m_plainKeys[size_t(c)];
            s.units.clear();
            return plain == NoKey ? QStringView() : m_grid.cellTextView(row, plain, s.units);
        }
        {
            if (const MemoRef &memo = m_memo[size_t(c)]; memo.texts)
                return memo.textRef(m_grid, row);
            if (m_textColumn[size_t(c)]) {
                const TreeListModel::KeyId key = m_textKeys[size_t(c)];
                if (key == NoKey)
                    return {};
                s.units.clear();
                const QStringView text = m_grid.cellTextView(row, key, s.units);
                if (!IsRichText(text))
                    return text;
            }
        }
        s.held = value(row, c);
        return s.held;
    }
    QStringView fileNameView(TreeListRowId file, Scratch &s) const
    {
        s.units.clear();
        return m_grid.cellTextView(file, m_dupname, s.units);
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
    // Whether every value read comes of the cells and the number formats
    // alone, not of a view's display texts or rules (which other threads
    // must not run).
    bool valuesFromCellsOnly() const
    {
        auto plain = [this](int c) {
            return m_rtf[size_t(c)] || m_memo[size_t(c)].texts || m_textColumn[size_t(c)];
        };
        return std::all_of(groupColumns.begin(), groupColumns.end(), plain)
            && std::all_of(fileColumns.begin(), fileColumns.end(), plain)
            && (m_src.groupKind != 3 || m_labelMemo.texts);
    }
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
    std::vector<bool> m_textColumn; // per column: shows its cell's text as it is
    std::vector<TreeListModel::KeyId> m_textKeys;
    // A shown text in rich text shows as its plain text.
    static bool IsRichText(QStringView text)
    {
        return text.size() >= 5 && text[0] == u'{' && text.startsWith(QLatin1String("{\\rtf"));
    }
    static QString PlainShown(QString text)
    {
        if (IsRichText(text))
            return RichTextToPlain(text);
        return text;
    }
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
        // The grid's default locale as the export began, made once: a
        // default QLocale per formatted cell costs a look-up each time.
        QLocale locale;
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
        const QString *format = nullptr;
        FormatMemo *texts = nullptr;
        QString text(const TreeListModel &grid, TreeListRowId row) const { return textRef(grid, row); }
        // Valid until the memo formats another value.
        const QString &textRef(const TreeListModel &grid, TreeListRowId row) const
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
            // As the grid shows it, without looking the cell up again: no cell has a text of its own.
            m.texts[slot] = PlainShown(FormatCellNumber(raw, *format, m.locale));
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

inline QString WriteErrorText(const QString &path, int code)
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
// A full buffer is written on a thread of its own while the next one fills, so
// the disk's time is not added to the rows' formatting. Writers build a line in
// place (room, then used) and end it with endLine: no text is made per cell.
class LineWriter
{
public:
    static constexpr qsizetype BufferBytes = 1 << 20;
    explicit LineWriter(TempTarget &target);
    ~LineWriter();
    Q_DISABLE_COPY_MOVE(LineWriter)

    bool writeMark()
    {
        *room(1) = u'\xfeff';
        ++m_buf.size;
        return true;
    }
    bool writeLine(QStringView text)
    {
        if (failed())
            return false;
        used(PutUnits(room(text.size()), text));
        return endLine();
    }
    // Space for n more units of the line being built; valid until the next room.
    char16_t *room(qsizetype n)
    {
        if (m_buf.capacity - m_buf.size < n)
            grow(n);
        return m_buf.data.get() + m_buf.size;
    }
    // The line now ends at p, a place in the last room.
    void used(const char16_t *p) { m_buf.size = p - m_buf.data.get(); }
    bool endLine()
    {
        char16_t *p = room(2);
        p[0] = u'\r';
        p[1] = u'\n';
        m_buf.size += 2;
        return m_buf.size * qsizetype(sizeof(char16_t)) < BufferBytes || handOff();
    }
    // Lines made elsewhere, as they are.
    bool writeUnits(QStringView units)
    {
        if (failed())
            return false;
        used(PutUnits(room(units.size()), units));
        return m_buf.size * qsizetype(sizeof(char16_t)) < BufferBytes || handOff();
    }
    bool failed() const
    {
        return m_writeError.load(std::memory_order_relaxed) != 0 || !m_target.error().isEmpty();
    }
    // Writes what is buffered and waits for the writing thread.
    bool flush();

    struct Units
    {
        std::unique_ptr<char16_t[]> data;
        qsizetype size = 0, capacity = 0;
    };

private:
    void grow(qsizetype n);
    bool handOff();
    bool waitWritten();
    void writeLoop();

    TempTarget &m_target;
    Units m_buf, m_writing;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_pending = false, m_quit = false;
    std::atomic<int> m_writeError { 0 };
    std::thread m_thread;
};

bool SaveTXT(const ExportSource &src, const ExportOptions &opt, LineWriter &out, ExportProgress *progress,
    ExportOutcome &outcome);
bool SaveCSV(const ExportSource &src, const ExportOptions &opt, LineWriter &out, ExportProgress *progress,
    ExportOutcome &outcome);
bool SaveXLS(const ExportSource &src, const ExportOptions &opt, TempTarget &target, ExportProgress *progress,
    ExportOutcome &outcome);

} // namespace velmor::exportwriters
