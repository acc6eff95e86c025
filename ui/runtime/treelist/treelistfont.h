#pragma once

#include <QString>

namespace velmor {

// A font as plain values, so the model stays free of QtGui. An empty name or a
// size of 0 means "the grid's font".
struct TreeListFont
{
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const TreeListFont &) const = default;
};

} // namespace velmor
