#include "ui/runtime/treelist/treelistrecords.h"

#include <QHash>
#include <QIODevice>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace velmor {

namespace {

constexpr char Magic[4] = { 'V', 'T', 'L', 'R' };
constexpr qsizetype HeaderSize = 10;
constexpr int MaxDepth = 250;

enum : quint8 { FlagExpanded = 1, FlagHidden = 2, FlagBold = 4 };
enum : quint8 { TypeEmpty = 0, TypeBool = 1, TypeInt = 2, TypeDouble = 3, TypeString = 4 };

class Writer
{
public:
    QByteArray data;
    template<class T> void put(T v)
    {
        char buf[sizeof(T)];
        qToLittleEndian(v, buf);
        data.append(buf, sizeof(T));
    }
    void putString(const QString &s)
    {
        put<quint32>(quint32(s.size()));
        for (QChar c : s)
            put<quint16>(c.unicode());
    }
};

class Reader
{
public:
    explicit Reader(QByteArrayView d)
        : m_data(d)
    { }
    bool ok() const { return m_ok; }
    qsizetype remaining() const { return m_data.size() - m_pos; }
    template<class T> T get()
    {
        if (!need(sizeof(T)))
            return T {};
        const T v = qFromLittleEndian<T>(m_data.data() + m_pos);
        m_pos += sizeof(T);
        return v;
    }
    QString getString(quint32 length)
    {
        if (!need(qsizetype(length) * 2))
            return QString();
        QString s(qsizetype(length), Qt::Uninitialized);
        for (qsizetype i = 0; i < qsizetype(length); ++i)
            s[i] = QChar(qFromLittleEndian<quint16>(m_data.data() + m_pos + 2 * i));
        m_pos += qsizetype(length) * 2;
        return s;
    }
    bool need(qsizetype n)
    {
        if (!m_ok || n < 0 || n > remaining())
            m_ok = false;
        return m_ok;
    }
    void fail() { m_ok = false; }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

struct ParsedRow
{
    quint8 flags;
    quint8 check;
    qint32 picture;
    qint32 back;
    qint32 text;
    std::vector<std::pair<quint16, QVariant>> cells;
    quint32 children;
};

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

QByteArray TreeListRecords::encode(const TreeListModel &model, TreeListRowId row)
{
    if (!model.isValid(row))
        return QByteArray();
    std::vector<TreeListRowId> rows;
    std::vector<TreeListRowId> stack { row };
    while (!stack.empty()) {
        const TreeListRowId r = stack.back();
        stack.pop_back();
        rows.push_back(r);
        for (int k = model.childCount(r); k-- > 0;)
            stack.push_back(model.child(r, k));
    }
    QHash<TreeListModel::KeyId, quint16> keyIndex;
    std::vector<TreeListModel::KeyId> keys;
    Writer body;
    for (TreeListRowId r : rows) {
        quint8 flags = 0;
        if (model.isExpanded(r))
            flags |= FlagExpanded;
        if (model.isHidden(r))
            flags |= FlagHidden;
        if (model.isBold(r))
            flags |= FlagBold;
        body.put<quint8>(flags);
        body.put<quint8>(quint8(model.checkState(r)));
        body.put<qint32>(model.picture(r));
        body.put<qint32>(model.backColour(r));
        body.put<qint32>(model.textColour(r));
        const auto cells = model.cells(r);
        body.put<quint16>(quint16(cells.size()));
        for (const auto &[key, value] : cells) {
            auto it = keyIndex.find(key);
            if (it == keyIndex.end()) {
                it = keyIndex.insert(key, quint16(keys.size()));
                keys.push_back(key);
            }
            body.put<quint16>(it.value());
            switch (value.typeId()) {
            case QMetaType::UnknownType:
                body.put<quint8>(TypeEmpty);
                break;
            case QMetaType::Bool:
                body.put<quint8>(TypeBool);
                body.put<quint8>(value.toBool() ? 1 : 0);
                break;
            case QMetaType::LongLong:
                body.put<quint8>(TypeInt);
                body.put<qint64>(value.toLongLong());
                break;
            case QMetaType::Double: {
                body.put<quint8>(TypeDouble);
                const double d = value.toDouble();
                quint64 bits;
                std::memcpy(&bits, &d, sizeof bits);
                body.put<quint64>(bits);
                break;
            }
            default:
                body.put<quint8>(TypeString);
                body.putString(value.toString());
                break;
            }
        }
        body.put<quint32>(quint32(model.childCount(r)));
    }
    Writer out;
    out.data.append(Magic, 4);
    out.put<quint16>(Version);
    out.put<quint32>(0); // payload length, filled in below
    out.put<quint16>(quint16(keys.size()));
    for (TreeListModel::KeyId key : keys) {
        const QString name = model.keyName(key);
        out.put<quint16>(quint16(name.size()));
        for (QChar c : name)
            out.put<quint16>(c.unicode());
    }
    out.put<quint32>(quint32(rows.size()));
    out.data.append(body.data);
    qToLittleEndian<quint32>(quint32(out.data.size() - HeaderSize), out.data.data() + 6);
    return out.data;
}

bool TreeListRecords::write(const TreeListModel &model, TreeListRowId row, QIODevice &out, QString *error)
{
    const QByteArray data = encode(model, row);
    if (data.isEmpty()) {
        setError(error, QStringLiteral("no such row"));
        return false;
    }
    if (out.write(data) != data.size()) {
        setError(error, out.errorString());
        return false;
    }
    return true;
}

TreeListRowId TreeListRecords::read(TreeListModel &model, TreeListRowId parent, QIODevice &in, QString *error)
{
    const QByteArray header = in.read(HeaderSize);
    if (header.size() != HeaderSize) {
        setError(error, QStringLiteral("record header cut short"));
        return 0;
    }
    if (std::memcmp(header.constData(), Magic, 4) != 0) {
        setError(error, QStringLiteral("not a row record"));
        return 0;
    }
    const quint32 length = qFromLittleEndian<quint32>(header.constData() + 6);
    // Never allocate more than the file holds.
    if (!in.isSequential() && qint64(length) > in.size() - in.pos()) {
        setError(error, QStringLiteral("row record longer than the file"));
        return 0;
    }
    QByteArray record = header;
    record.append(in.read(length));
    return decode(model, parent, record, error);
}

TreeListRowId TreeListRecords::decode(
    TreeListModel &model, TreeListRowId parent, QByteArrayView record, QString *error)
{
    if (record.size() < HeaderSize || std::memcmp(record.data(), Magic, 4) != 0) {
        setError(error, QStringLiteral("not a row record"));
        return 0;
    }
    const quint16 version = qFromLittleEndian<quint16>(record.data() + 4);
    if (version != Version) {
        setError(error, QStringLiteral("row record version %1 is not supported").arg(version));
        return 0;
    }
    const quint32 length = qFromLittleEndian<quint32>(record.data() + 6);
    if (qint64(length) != record.size() - HeaderSize) {
        setError(error, QStringLiteral("row record cut short"));
        return 0;
    }
    if (parent != 0 && !model.isValid(parent)) {
        setError(error, QStringLiteral("no such parent row"));
        return 0;
    }
    Reader in(record.sliced(HeaderSize));
    const quint16 keyCount = in.get<quint16>();
    in.need(qsizetype(keyCount) * 2);
    std::vector<QString> keyNames;
    keyNames.reserve(keyCount);
    for (quint16 k = 0; k < keyCount && in.ok(); ++k)
        keyNames.push_back(in.getString(in.get<quint16>()));
    const quint32 rowCount = in.get<quint32>();
    constexpr qsizetype MinRowBytes = 1 + 1 + 4 + 4 + 4 + 2 + 4;
    if (rowCount == 0 || !in.need(qsizetype(rowCount) * MinRowBytes)) {
        setError(error, QStringLiteral("row record damaged"));
        return 0;
    }
    std::vector<ParsedRow> rows;
    rows.reserve(rowCount);
    // Child counts must describe exactly rowCount rows in pre-order.
    std::vector<quint32> open; // children still expected per open ancestor
    for (quint32 i = 0; i < rowCount && in.ok(); ++i) {
        if (i > 0) {
            while (!open.empty() && open.back() == 0)
                open.pop_back();
            if (open.empty()) {
                in.fail();
                break;
            }
            --open.back();
        }
        ParsedRow r;
        r.flags = in.get<quint8>();
        r.check = in.get<quint8>();
        r.picture = in.get<qint32>();
        r.back = in.get<qint32>();
        r.text = in.get<qint32>();
        const quint16 cellCount = in.get<quint16>();
        in.need(qsizetype(cellCount) * 3);
        for (quint16 c = 0; c < cellCount && in.ok(); ++c) {
            const quint16 key = in.get<quint16>();
            if (key >= keyNames.size())
                in.fail();
            QVariant value;
            switch (in.get<quint8>()) {
            case TypeEmpty:
                break;
            case TypeBool:
                value = in.get<quint8>() != 0;
                break;
            case TypeInt:
                value = qlonglong(in.get<qint64>());
                break;
            case TypeDouble: {
                const quint64 bits = in.get<quint64>();
                double d;
                std::memcpy(&d, &bits, sizeof d);
                value = d;
                break;
            }
            case TypeString:
                value = in.getString(in.get<quint32>());
                break;
            default:
                in.fail();
                break;
            }
            r.cells.emplace_back(key, std::move(value));
        }
        r.children = in.get<quint32>();
        if (r.children > rowCount || open.size() >= MaxDepth)
            in.fail();
        open.push_back(r.children);
        rows.push_back(std::move(r));
    }
    while (!open.empty() && open.back() == 0)
        open.pop_back();
    if (!in.ok() || !open.empty() || in.remaining() != 0 || rows.size() != rowCount) {
        setError(error, QStringLiteral("row record damaged"));
        return 0;
    }

    std::vector<TreeListModel::KeyId> keyIds;
    keyIds.reserve(keyNames.size());
    for (const QString &name : keyNames)
        keyIds.push_back(model.keyId(name));
    std::vector<std::pair<TreeListRowId, quint32>> parents; // row, children still to add
    TreeListRowId top = 0;
    for (const ParsedRow &r : rows) {
        while (!parents.empty() && parents.back().second == 0)
            parents.pop_back();
        TreeListRowId row;
        if (parents.empty()) {
            row = parent ? model.addChild(parent) : model.addRow(QVariant());
            top = row;
        } else {
            --parents.back().second;
            row = model.addChild(parents.back().first);
        }
        for (const auto &[key, value] : r.cells)
            model.setCell(row, keyIds[key], value);
        model.setCheckState(row, r.check);
        model.setPicture(row, r.picture);
        model.setBackColour(row, r.back);
        model.setTextColour(row, r.text);
        model.setBold(row, r.flags & FlagBold);
        model.setHidden(row, r.flags & FlagHidden);
        model.setExpanded(row, r.flags & FlagExpanded);
        parents.emplace_back(row, r.children);
    }
    return top;
}

} // namespace velmor
