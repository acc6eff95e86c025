#include "platform/formats/inifile.h"

#include "platform/apierror.h"
#include "platform/compat/errortrap.h"
#include "platform/files/filename.h"
#include "platform/files/openforreading.h"
#include "platform/encoding/filebytes.h"
#include "platform/encoding/textencoding.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <memory>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

struct Item
{
    bool isEntry = false;
    QString key; // as written in the file
    QString folded; // for lookups
    QString value; // without surrounding blanks
    QString raw; // the line as read; rebuilt when the value changes
};

struct Section
{
    QString name;
    QString folded;
    QString header;
    QList<Item> items;
    QHash<QString, qsizetype> keyIndex; // first item of each key
    bool indexValid = false;

    void buildIndex()
    {
        keyIndex.clear();
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items[i].isEntry && !keyIndex.contains(items[i].folded))
                keyIndex.insert(items[i].folded, i);
        }
        indexValid = true;
    }

    qsizetype find(const QString &foldedKey)
    {
        if (!indexValid)
            buildIndex();
        return keyIndex.value(foldedKey, -1);
    }
};

struct Signature
{
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;

    bool operator==(const Signature &) const = default;
};

struct Document
{
    Signature signature;
    QString loadError; // a file that exists but cannot be read must not be overwritten
    bool dirty = false;
    QStringList preamble;
    QList<Section> sections;
    QHash<QString, qsizetype> sectionIndex; // first section of each name

    void buildSectionIndex()
    {
        sectionIndex.clear();
        for (qsizetype i = 0; i < sections.size(); ++i) {
            if (!sectionIndex.contains(sections[i].folded))
                sectionIndex.insert(sections[i].folded, i);
        }
    }

    Section *findSection(const QString &name)
    {
        const qsizetype i = sectionIndex.value(name.trimmed().toCaseFolded(), -1);
        return i < 0 ? nullptr : &sections[i];
    }
};

QMutex g_lock;
QString g_defaultIniFile;
IniFailureLog g_failureLog;
QHash<QString, std::shared_ptr<Document>> g_cache;
int g_batchDepth = 0;
QHash<QString, int> g_held; // per file, the HeldCommits alive for it
QSet<QString> g_batchDirty;
quint64 g_parseCount = 0;
// Per file, the value of each key as this process last read or wrote it (section and key
// folded, joined by a tab). A key another program (a second instance) changed since is not
// taken back by a write of the value this process saw: only what this process changed is.
QHash<QString, QHash<QString, QString>> g_seen;
constexpr QChar kSeenMissing = u'\x01'; // before the default given for a key the file lacked
constexpr qsizetype kCacheLimit = 64;
// Settings, profiles and saved-result headers are far smaller; a larger file is not one of them.
constexpr qint64 kIniFileLimit = qint64(32) << 20;
QStringList g_pendingLog; // load failures, handed to the log once the lock is free

// Holds g_lock; on release hands the lines of failed loads to the failure log.
class Locked
{
public:
    Locked() { g_lock.lock(); }
    ~Locked()
    {
        const QStringList lines = std::exchange(g_pendingLog, {});
        const IniFailureLog log = lines.isEmpty() ? IniFailureLog() : g_failureLog;
        g_lock.unlock();
        if (log) {
            for (const QString &line : lines)
                log(line);
        }
    }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;
};

Signature signatureOf(const QString &path)
{
    Signature sig;
    struct stat st;
    if (::stat(FileNameToBytes(path).constData(), &st) != 0)
        return sig;
    sig.exists = true;
    sig.dev = st.st_dev;
    sig.ino = st.st_ino;
    sig.size = st.st_size;
    sig.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    sig.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return sig;
}

Item parseItem(const QString &line)
{
    Item item;
    item.raw = line;
    const QStringView trimmed = QStringView(line).trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';'))
        return item;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return item;
    item.key = QStringView(line).left(eq).trimmed().toString();
    if (item.key.isEmpty())
        return item;
    item.isEntry = true;
    item.folded = item.key.toCaseFolded();
    item.value = QStringView(line).mid(eq + 1).trimmed().toString();
    return item;
}

void parseText(Document &doc, const QString &text)
{
    ++g_parseCount;
    const qsizetype n = text.size();
    qsizetype start = 0;
    Section *current = nullptr;
    while (start < n) {
        qsizetype end = start;
        while (end < n && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        const QString line = text.mid(start, end - start);
        // CR LF, LF or a lone CR ends a line.
        start = end + 1;
        if (end + 1 < n && text.at(end) == u'\r' && text.at(end + 1) == u'\n')
            start = end + 2;

        const QStringView trimmed = QStringView(line).trimmed();
        const qsizetype close = trimmed.lastIndexOf(u']');
        if (trimmed.startsWith(u'[') && close > 0) {
            Section section;
            section.name = trimmed.mid(1, close - 1).trimmed().toString();
            section.folded = section.name.toCaseFolded();
            section.header = line;
            doc.sections.append(std::move(section));
            current = &doc.sections.last();
            continue;
        }
        if (current)
            current->items.append(parseItem(line));
        else
            doc.preamble.append(line);
    }
    doc.buildSectionIndex();
}

std::shared_ptr<Document> loadDocument(const QString &path, const Signature &sig)
{
    auto doc = std::make_shared<Document>();
    doc->signature = sig;
    if (!sig.exists)
        return doc;
    QByteArray bytes;
    // A link to a device or a FIFO in a file's place is refused, never read.
    QString why;
    if (ReadRegularFile(FileNameToBytes(path), LinkRule::Follow, kIniFileLimit, bytes, why) != 0) {
        doc->loadError = why;
        g_pendingLog.append(u"ERROR: "_s + why);
        g_pendingLog.append(u"READW: "_s + path);
        return doc;
    }
    parseText(*doc, DecodeTextBytes(bytes, EightBitCodePage::Windows1252));
    return doc;
}

// The parsed copy of the file, read again when the file changed on disk.
// Called with g_lock held.
std::shared_ptr<Document> document(const QString &path)
{
    auto it = g_cache.find(path);
    if (it != g_cache.end() && it.value()->dirty)
        return it.value(); // held by a batch: the memory copy is the newer one
    const Signature sig = signatureOf(path);
    // A file that could not be read is not tried again (nor logged again) until it changes.
    if (it != g_cache.end() && it.value()->signature == sig)
        return it.value();
    auto doc = loadDocument(path, sig);
    if (g_cache.size() >= kCacheLimit && !g_cache.contains(path)) {
        for (auto old = g_cache.begin(); old != g_cache.end(); ++old) {
            if (!old.value()->dirty) {
                g_cache.erase(old);
                break;
            }
        }
    }
    g_cache.insert(path, doc);
    return doc;
}

QString serialize(const Document &doc)
{
    QString out;
    auto line = [&out](const QString &text) {
        out += text;
        out += QLatin1String("\r\n");
    };
    for (const QString &text : doc.preamble)
        line(text);
    for (const Section &section : doc.sections) {
        line(section.header);
        for (const Item &item : section.items)
            line(item.raw);
    }
    return out;
}

QString writeNow(const QString &path, Document &doc);

// Writes the document back, or marks it for the running batch or hold.
QString store(const QString &path, Document &doc)
{
    doc.dirty = true;
    if (g_batchDepth > 0 || g_held.contains(path)) {
        g_batchDirty.insert(path);
        return QString();
    }
    return writeNow(path, doc);
}

QString writeNow(const QString &path, Document &doc)
{
    const QByteArray bytes = QByteArrayView("\xFF\xFE", 2) + StringToUtf16LEBytes(serialize(doc));
    const QString error = ReplaceFileContent(path, bytes);
    if (!error.isEmpty()) {
        g_cache.remove(path); // the memory copy holds a change the file does not have
        return error;
    }
    doc.dirty = false;
    doc.signature = signatureOf(path);
    return QString();
}

// Writes the changed files, those of a hold too when the hold itself asks
// (only: the one file of the hold).
QString flushBatch(const QString *only = nullptr)
{
    QString first;
    const QSet<QString> paths = std::exchange(g_batchDirty, {});
    for (const QString &path : paths) {
        if (only ? path != *only : g_held.contains(path)) {
            g_batchDirty.insert(path);
            continue;
        }
        auto it = g_cache.find(path);
        if (it == g_cache.end())
            continue;
        const std::shared_ptr<Document> doc = it.value();
        const QString error = writeNow(path, *doc);
        if (first.isEmpty())
            first = error;
    }
    return first;
}

QString withoutLineBreaks(const QString &text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    out.replace(u'\r', u' ');
    out.replace(u'\n', u' ');
    return out;
}

QString stripQuotePair(const QString &value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

QString trailingBlanksRemoved(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

// Applies a change to the file's parsed copy and writes it back when the
// change says it changed something.
template<class Change> QString modify(const QString &path, Change change)
{
    if (path.isEmpty())
        return ErrnoText(ENOENT);
    Locked lock;
    const std::shared_ptr<Document> doc = document(path);
    if (!doc->loadError.isEmpty())
        return doc->loadError;
    if (!change(*doc))
        return QString();
    return store(path, *doc);
}

} // namespace

void SetDefaultIniFile(const QString &path)
{
    QMutexLocker lock(&g_lock);
    g_defaultIniFile = path;
}

QString DefaultIniFile()
{
    QMutexLocker lock(&g_lock);
    return g_defaultIniFile;
}

IniFailureLog SetIniFailureLog(IniFailureLog log)
{
    QMutexLocker lock(&g_lock);
    return std::exchange(g_failureLog, std::move(log));
}

QString IniFile::readString(const QString &path, const QString &section, const QString &key,
    const QString &defaultValue, qsizetype bufferChars)
{
    const qsizetype room = qMax<qsizetype>(bufferChars - 1, 0);
    Locked lock;
    const std::shared_ptr<Document> doc = document(path);
    const QString folded = key.trimmed().toCaseFolded();
    const QString seenKey = section.trimmed().toCaseFolded() + u'\t' + folded;
    if (Section *s = doc->findSection(section)) {
        const qsizetype i = s->find(folded);
        if (i >= 0) {
            g_seen[path].insert(seenKey, s->items[i].value);
            return stripQuotePair(s->items[i].value).left(room);
        }
    }
    // Missing: the default given stands for it (marked so).
    const QString given = trailingBlanksRemoved(defaultValue);
    g_seen[path].insert(seenKey, kSeenMissing + given);
    return given.left(room);
}

QString IniFile::writeString(
    const QString &path, const QString &section, const QString &key, const QString &value)
{
    const QString sectionName = withoutLineBreaks(section).trimmed();
    const QString keyName = withoutLineBreaks(key).trimmed();
    const QString text = withoutLineBreaks(value);
    return modify(path, [&](Document &doc) {
        Section *s = doc.findSection(sectionName);
        if (!s) {
            Section added;
            added.name = sectionName;
            added.folded = sectionName.toCaseFolded();
            added.header = u'[' + sectionName + u']';
            doc.sections.append(std::move(added));
            doc.buildSectionIndex();
            s = &doc.sections.last();
        }
        const QString folded = keyName.toCaseFolded();
        const qsizetype i = s->find(folded);
        QHash<QString, QString> &seen = g_seen[path];
        const QString seenKey = sectionName.toCaseFolded() + u'\t' + folded;
        if (i >= 0) {
            Item &item = s->items[i];
            // Written back as this process saw it (or, for a key it found missing, as the
            // default it got), while the file holds another value: the other writer's stays.
            if (const auto was = seen.constFind(seenKey); was != seen.cend()) {
                const bool missing = was->startsWith(kSeenMissing);
                const bool asSeen = missing ? stripQuotePair(text.trimmed()) == was->mid(1)
                                            : text.trimmed() == *was && item.value != *was;
                if (asSeen)
                    return false;
            }
            seen.insert(seenKey, text.trimmed());
            QString raw = item.key + u'=' + text;
            if (raw == item.raw)
                return false; // saving unchanged settings costs no write
            item.value = text.trimmed();
            item.raw = std::move(raw);
        } else {
            seen.insert(seenKey, text.trimmed());
            Item item;
            item.isEntry = true;
            item.key = keyName;
            item.folded = folded;
            item.value = text.trimmed();
            item.raw = keyName + u'=' + text;
            // After the section's last line that is not blank, so blank lines
            // before the next section stay where they are.
            qsizetype at = s->items.size();
            while (at > 0 && QStringView(s->items[at - 1].raw).trimmed().isEmpty())
                --at;
            s->items.insert(at, std::move(item));
            // Only blank lines follow the new key, so every indexed position still
            // holds: keep the index instead of rebuilding it for each new key.
            if (s->indexValid)
                s->keyIndex.insert(folded, at);
        }
        return true;
    });
}

QString IniFile::deleteKey(const QString &path, const QString &section, const QString &key)
{
    return modify(path, [&](Document &doc) {
        Section *s = doc.findSection(section);
        const qsizetype i = s ? s->find(key.trimmed().toCaseFolded()) : -1;
        if (i < 0)
            return false;
        s->items.removeAt(i);
        s->indexValid = false;
        return true;
    });
}

QString IniFile::deleteSection(const QString &path, const QString &section)
{
    const QString folded = section.trimmed().toCaseFolded();
    return modify(path, [&](Document &doc) {
        if (doc.sections.removeIf([&](const Section &s) { return s.folded == folded; }) == 0)
            return false;
        doc.buildSectionIndex();
        return true;
    });
}

QStringList IniFile::sectionNames(const QString &path)
{
    Locked lock;
    const std::shared_ptr<Document> doc = document(path);
    QStringList names;
    QSet<QString> seen;
    for (const Section &s : doc->sections) {
        if (!seen.contains(s.folded)) {
            seen.insert(s.folded);
            names.append(s.name);
        }
    }
    return names;
}

QStringList IniFile::keyNames(const QString &path, const QString &section)
{
    Locked lock;
    const std::shared_ptr<Document> doc = document(path);
    QStringList names;
    if (Section *s = doc->findSection(section)) {
        QSet<QString> seen;
        for (const Item &item : s->items) {
            if (item.isEntry && !seen.contains(item.folded)) {
                seen.insert(item.folded);
                names.append(item.key);
            }
        }
    }
    return names;
}

QString IniFile::readError(const QString &path)
{
    Locked lock;
    return document(path)->loadError;
}

quint64 IniFile::parseCount()
{
    QMutexLocker lock(&g_lock);
    return g_parseCount;
}

IniFile::WriteBatch::WriteBatch()
{
    QMutexLocker lock(&g_lock);
    ++g_batchDepth;
}

IniFile::WriteBatch::~WriteBatch()
{
    QMutexLocker lock(&g_lock);
    if (--g_batchDepth == 0)
        flushBatch();
}

QString IniFile::WriteBatch::commit()
{
    QMutexLocker lock(&g_lock);
    const int depth = std::exchange(g_batchDepth, 0);
    const QString error = flushBatch();
    g_batchDepth = depth;
    return error;
}

IniFile::HeldCommits::HeldCommits(const QString &path)
    : m_path(path)
{
    QMutexLocker lock(&g_lock);
    ++g_held[m_path];
}

IniFile::HeldCommits::~HeldCommits()
{
    QMutexLocker lock(&g_lock);
    if (--g_held[m_path] > 0)
        return;
    g_held.remove(m_path);
    if (g_batchDepth == 0)
        flushBatch(&m_path);
}

QString IniFile::HeldCommits::commit()
{
    QMutexLocker lock(&g_lock);
    return flushBatch(&m_path);
}

QString ProfileWriteItemWide(const QString &section, const QString &key, const QString &value,
    const QString &file, bool logOnFailure, bool trimValue)
{
    QString quoted = trimValue ? value.trimmed() : value;
    if (quoted.size() >= 1 && quoted.front() == u'"' && quoted.back() == u'"')
        quoted = u'"' + quoted + u'"';
    quoted = u'"' + quoted + u'"';
    const QString path = file.isEmpty() ? DefaultIniFile() : file;
    const QString error = IniFile::writeString(path, section, key, quoted);
    if (!error.isEmpty() && logOnFailure) {
        IniFailureLog log;
        {
            QMutexLocker lock(&g_lock);
            log = g_failureLog;
        }
        if (log) {
            log(u"ERROR: "_s + error);
            log(u"WRITEW: "_s + section + u" , "_s + key + u" , "_s + quoted + u" , "_s + path);
        }
    }
    return error;
}

QString ProfileGetItemWide(
    const QString &section, const QString &key, const QString &defaultValue, const QString &file)
{
    constexpr qsizetype kBuffer = 4096;
    QString path;
    QString buffer;
    ErrorTrap trap(u"ProfileGetItemWide"_s, u"z_ini"_s,
        { debugRef(section), debugRef(key), debugRef(defaultValue), debugRef(path),
            [&buffer] { return QVariant(qint64(buffer.size())); }, [] { return QVariant(qint64(kBuffer)); },
            debugRef(buffer), [&buffer] { return QVariant(qint64(buffer.size())); } });
    return trap.run(
        [&] {
            path = file.isEmpty() ? DefaultIniFile() : file;
            buffer = IniFile::readString(path, section, key, defaultValue, kBuffer);
            if (buffer.isEmpty())
                return defaultValue;
            if (buffer.size() >= 2 && buffer.front() == u'"' && buffer.back() == u'"')
                return buffer.mid(1, buffer.size() - 2);
            return buffer;
        },
        QString());
}

void ProfileDeleteSectionWide(const QString &section, const QString &file)
{
    if (file.isEmpty())
        return;
    IniFile::deleteSection(file, section);
}

void StoreSettings(const QString &section, const QString &key, const QString &value, QString &file)
{
    ErrorTrap trap(u"StoreSettings"_s, u"modMainAll"_s);
    trap.run([&] {
        if (file.isEmpty())
            file = DefaultIniFile();
        ProfileWriteItemWide(section, key, value, file, false, false);
    });
}

} // namespace velmor
