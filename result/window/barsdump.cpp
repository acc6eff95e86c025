/*
 * Flattens the command bar model into tab-separated lines. DumpCommandBars walks the numbered bars
 * and then the context menus, dumpBar writes a bar's own line, and dumpControls follows with its
 * controls. They append to one shared list, so line order is walk order.
 */
#include "result/window/barsdump.h"

#include "ui/runtime/commandbars/commandbars.h"

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

void dumpControls(const CommandBar &bar, int depth, QStringList &out)
{
    for (const CommandBarControl *c : bar.controls()) {
        const QString flags = QString(c->Visible() ? u'V' : u'-') + (c->Checked() ? u'C' : u'-')
            + (c->Enabled() ? u'E' : u'-') + (c->BeginGroup() ? u'G' : u'-');
        out.append(QString::number(depth) + u'\t' + QString::number(c->Type()) + u'\t'
            + QString::number(c->Id()) + u'\t' + QString::number(c->IconId()) + u'\t' + flags + u'\t'
            + c->Caption() + u'\t' + c->DescriptionText());
        // A control's popup is written right after the control itself, one level deeper: the
        // entries under a control at depth 1 get depth 2.
        if (const CommandBar *popup = c->PopupBar())
            dumpControls(*popup, depth + 1, out);
    }
}

void dumpBar(const QString &number, const CommandBar &bar, QStringList &out)
{
    out.append(
        number + u'\t' + bar.objectName() + u'\t' + bar.Title() + u'\t' + (bar.Visible() ? u"1"_s : u"0"_s));
    dumpControls(bar, 1, out);
}

} // namespace

QStringList DumpCommandBars(const CommandBars &bars)
{
    QStringList out;
    for (qint32 n = 1; n <= bars.Count(); ++n)
        dumpBar(QString::number(n), *bars.Item(n), out);
    for (qint32 n = 1; n <= bars.ContextMenuCount(); ++n) {
        const CommandBar *menu = bars.ContextMenu(n);
        dumpBar(u"ctx"_s + QString::number(menu->BarId()), *menu, out);
    }
    return out;
}

} // namespace velmor
