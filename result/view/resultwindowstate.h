#pragma once

#include <QByteArray>
#include <QString>

namespace velmor {

using namespace Qt::StringLiterals;

// The result window's view and marking state that its commands change: one
// value that the view (size unit and format, column fit scope), marking
// (selection mode) and the command dispatcher all read and write.
struct ResultWindowState
{
    qint32 SelectionMode = 0;
    QString m_sFormatSize = u"###,##0.00"_s;
    qint32 m_FormatSizeType = 0;
    qint32 m_ColumnFitFlags = 32; // the view's m_AutoColResizeScope
    bool m_bShowInfoSymbols = false;
    bool m_bVelmorBeenden = false;
    // One byte per source folder, 1 = protected; grown on demand.
    QByteArray ProtectedSourceFlags;
};

} // namespace velmor
