#include "result/window/barbuilder.h"

#include "platform/compat/errortrap.h"
#include "ui/runtime/commandbars/commandbars.h"
#include "ui/toolkit/addcontrol.h"

using namespace Qt::StringLiterals;

namespace velmor {

void BarBuilder::setRoot(CommandBar *bar)
{
    m_lists = {};
    m_lists[0] = bar;
}

void BarBuilder::step()
{
    m_trap.at(++m_line);
}

CommandBarControl *BarBuilder::add(int depth, qint32 type, qint32 id, const QString &caption, qint32 icon,
    bool group, const QString &description, bool describeByCaption, bool enabled, bool visible, bool checked,
    bool closeOnClick)
{
    step();
    CommandBar *target = depth >= 0 && size_t(depth) + 1 < m_lists.size() ? m_lists[size_t(depth)] : nullptr;
    if (!target)
        throw RuntimeError(91, u"Object variable or With block variable not set"_s);
    CommandBarControl *c = AddControl(target, type, id, caption, icon, group, description, 0, u"Controls"_s,
        describeByCaption, 0, nullptr, enabled, visible, checked, closeOnClick);
    m_lists[size_t(depth) + 1] = c ? c->PopupBar() : nullptr;
    return c;
}

} // namespace velmor
