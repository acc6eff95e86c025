#pragma once

#include <QString>

#include <array>
#include <functional>

namespace velmor {

class CommandBars;

// Which of the grid's own keys a shortcut took over: 0 Del, 1 F2, 2 Space
// (the key text exactly, without a modifier).
using ShortcutKeyFlags = std::array<bool, 3>;

// Puts the section "Shortcuts" of iniFile in force: every binding of the bars
// goes, then each "ID"n / "Key"n pair binds its key text to each listed id,
// until the first missing, empty or "stop" ID. An entry with an id that is no
// 32-bit number or a key text the grammar does not know is skipped with one
// log line; the entries after it still load.
ShortcutKeyFlags LoadShortcuts(
    CommandBars &bars, const QString &iniFile, const std::function<void(const QString &line)> &logError = {});

} // namespace velmor
