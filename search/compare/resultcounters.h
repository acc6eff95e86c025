#pragma once

#include <QtGlobal>

namespace velmor {

// The result totals: one store that the search, marking and the result view
// share. File-row creation raises DupCount and FilesizeAll; marking and
// pruning keep all four exact; the view only shows them.
struct ResultCounters
{
    qint64 DupCount = 0; // file rows
    qint64 DupCountSelected = 0; // checked file rows
    qint64 FilesizeAll = 0; // bytes of all file rows
    qint64 FilesizeSelected = 0; // bytes of the checked file rows
};

} // namespace velmor
