#pragma once

#include <QString>

#include <array>

namespace velmor {

class CommandBar;
class CommandBarControl;
class ErrorTrap;

// Adds a builder's controls depth first: a control of depth d goes to the
// list last opened at depth d, and a popup opens the list for depth d + 1.
// Each add is one labelled statement of the builder's trap; adding below a
// control that opened no list fails like a missing object.
class BarBuilder
{
public:
    explicit BarBuilder(ErrorTrap &trap)
        : m_trap(trap)
    { }

    void setRoot(CommandBar *bar);
    // The next statement label of the trap.
    void step();
    CommandBarControl *add(int depth, qint32 type, qint32 id, const QString &caption, qint32 icon, bool group,
        const QString &description, bool describeByCaption, bool enabled, bool visible, bool checked,
        bool closeOnClick);

private:
    ErrorTrap &m_trap;
    qint16 m_line = 0;
    std::array<CommandBar *, 5> m_lists {};
};

} // namespace velmor
