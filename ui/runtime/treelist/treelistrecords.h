#pragma once

#include "ui/runtime/treelist/treelistmodel.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace velmor {

// The grid's own serialisation of a row with all its child rows, the body of
// saved results. A record is "VTLR", a 16-bit version, a 32-bit payload length
// and the payload (little endian): a key table, then the rows in pre-order,
// each with flags, check state, picture, colours, cells and its child count.
// Every length is checked against the bytes that are there, so a truncated or
// damaged file gives an error and adds no row; it never crashes.
class TreeListRecords
{
public:
    static constexpr quint16 Version = 1;

    static QByteArray encode(const TreeListModel &model, TreeListRowId row);
    static bool write(
        const TreeListModel &model, TreeListRowId row, QIODevice &out, QString *error = nullptr);

    // Reads the next record and adds its rows below parent (0: as a top-level
    // row). Returns the record's top row, or 0 with an error text.
    static TreeListRowId read(
        TreeListModel &model, TreeListRowId parent, QIODevice &in, QString *error = nullptr);
    static TreeListRowId decode(
        TreeListModel &model, TreeListRowId parent, QByteArrayView record, QString *error = nullptr);

private:
    // The record of row from the start of buffer (which keeps its room); its
    // length in size. False for no such row.
    static bool encodeInto(
        const TreeListModel &model, TreeListRowId row, QByteArray &buffer, qsizetype &size);
};

} // namespace velmor
