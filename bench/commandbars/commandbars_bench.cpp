// commandbars_bench: builds bars the size of the result window's (menu bar,
// 7 toolbars, 8 context menus, 99 source folders in 8 popups each) on a
// QMainWindow and prints one "name: value" line per figure.
// commandbars_bench --keys: reads key texts, one a line, from standard input
// and prints "modifiers key_code text" (the text as written back) or "invalid".
#include "bench/support/benchprint.h"
#include "ui/runtime/commandbars/commandbarsview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>

using namespace velmor;
using namespace Qt::StringLiterals;
using velmor::bench::print;
using velmor::bench::printCount;

namespace {

// Each input line gives exactly one output line, an unreadable key included, so the output can be
// matched to the input line by line. The loop ends at the end of the input.
int runKeys()
{
    QTextStream in(stdin);
    QTextStream out(stdout);
    QString line;
    while (in.readLineInto(&line)) {
        const KeyChord chord = ParseKeyText(line);
        if (chord.isValid())
            out << chord.modifiers << ' ' << chord.keyCode << ' ' << KeyTextOf(chord) << '\n';
        else
            out << "invalid\n";
    }
    return 0;
}

qint32 g_nextId = 10;

// The buttons take the ids firstId to firstId + count - 1 without a gap; callers that want
// distinct ids must move firstId on by count themselves.
void addButtons(CommandBar *bar, int count, qint32 firstId)
{
    for (int i = 0; i < count; ++i) {
        CommandBarControl *c
            = bar->Add(controltype::Button, firstId + i, u"Befehl "_s + QString::number(firstId + i));
        // Buttons 0, 3, 6 and so on get icon 9999, the rest one from 24 to 43: i = 4 gives 28.
        c->setIconId(i % 3 == 0 ? 9999 : 24 + (i % 20));
        c->setDescriptionText(c->Caption());
        c->setBeginGroup(i % 5 == 0);
    }
}

// The menu bar's nine submenus, some with submenus of their own; the per-folder
// families 600 … 1899 (base + source number) in eight popups.
qint32 build(CommandBars &bars)
{
    bars.ActiveMenuBar()->setTitle(u"Menubar"_s);
    // Each of the nine menus uses 18 + 8 = 26 ids, so the first takes 1 to 26 and the last 209 to
    // 234, below the toolbars' ids.
    qint32 id = 1;
    for (int m = 0; m < 9; ++m) {
        CommandBarControl *menu
            = bars.ActiveMenuBar()->Add(controltype::Popup, 0, u"Menü "_s + QString::number(m));
        addButtons(menu->PopupBar(), 18, id);
        id += 18;
        CommandBarControl *sub = menu->PopupBar()->Add(controltype::Popup, 0, u"Untermenü"_s);
        addButtons(sub->PopupBar(), 8, id);
        id += 8;
    }
    // Per-source-folder entries: eight popups of 99 folders each.
    CommandBarControl *folders = bars.ActiveMenuBar()->Add(controltype::Popup, 0, u"Ordner"_s);
    for (int family = 0; family < 8; ++family) {
        CommandBarControl *popup = folders->PopupBar()->Add(
            controltype::Popup, family == 7 ? 1600 : 0, u"Familie "_s + QString::number(family));
        // Each family has its own block of a hundred ids: family 0 uses 600 to 698, while family 7
        // counts from one and uses 1301 to 1399.
        for (int n = 0; n < 99; ++n)
            popup->PopupBar()->Add(controltype::Button, 600 + family * 100 + n + (family == 7 ? 1 : 0),
                u"/home/user/Quelle "_s + QString::number(n) + u"/a&b"_s);
    }
    for (int t = 0; t < 7; ++t) {
        CommandBar *tb = bars.Add(u"Symbolleiste "_s + QString::number(t));
        addButtons(tb, 12, 300 + t * 20);
        CommandBarControl *drop = tb->Add(controltype::SplitButtonPopup, 290 + t, u"Mehr"_s);
        addButtons(drop->PopupBar(), 6, 300 + t * 20); // twins of the toolbar's ids
        // The first toolbar has none before it to dock to. Item counts from one, so with the menu
        // bar as item 1, t = 1 docks to item 2, the toolbar added just before.
        if (t > 0)
            bars.DockRightOf(tb, bars.Item(t + 1));
    }
    // The menus themselves are numbered 200, 225 up to 375; their buttons run on from 1900 to
    // 2059.
    for (int c = 0; c < 8; ++c) {
        CommandBar *menu = bars.AddContextMenu(200 + c * 25, u"Kontext "_s + QString::number(c));
        addButtons(menu, 20, 1900 + c * 20);
    }
    bars.RecalcLayout();
    (void)id;
    (void)g_nextId;
    qint32 count = 0;
    // A std::function because the lambda calls itself by name. A popup control counts once itself
    // and then for its contents, so a menu from the first loop adds 1 + 18 + 1 + 8 = 28 and a
    // toolbar 12 + 1 + 6 = 19.
    const std::function<void(CommandBar *)> countAll = [&](CommandBar *bar) {
        for (CommandBarControl *c : bar->controls()) {
            ++count;
            if (c->PopupBar())
                countAll(c->PopupBar());
        }
    };
    for (qint32 n = 1; n <= bars.Count(); ++n)
        countAll(bars.Item(n));
    for (qint32 n = 1; n <= bars.ContextMenuCount(); ++n)
        countAll(bars.ContextMenu(n));
    return count;
}

// Sets the control that opens a popup as well as everything inside it, at any depth; the recursion
// ends at bars without popups.
void setAccess(CommandBar *bar, bool on)
{
    for (CommandBarControl *c : bar->controls()) {
        c->setEnabled(on);
        if (CommandBar *popup = c->PopupBar())
            setAccess(popup, on);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Key texts need no window, so this mode runs on a QCoreApplication and starts no platform
    // plugin. It has to branch off here, since a process may hold only one application object.
    if (argc > 1 && std::strcmp(argv[1], "--keys") == 0) {
        QCoreApplication app(argc, argv);
        return runKeys();
    }
    // Must come before QApplication, which picks its platform when it is constructed. The final 0
    // keeps a value the caller has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QMainWindow window;
    CommandBars bars;
    QElapsedTimer timer;
    timer.start();
    // Created before the bars are filled, so build_ms includes whatever the view does in response
    // to the additions.
    auto *view = new CommandBarsView(&bars, &window);
    const qint32 controls = build(bars);
    // Every menu once, as the user opening them would.
    for (qint32 n = 1; n <= bars.Count(); ++n) {
        for (CommandBarControl *c : bars.Item(n)->controls()) {
            if (c->PopupBar())
                view->menuOf(c->PopupBar());
        }
    }
    const double buildMs = timer.nsecsElapsed() / 1e6;
    window.show();
    QCoreApplication::processEvents();

    // The fixed seed repeats the same ids on each run, which keeps find_us and found comparable.
    // The range 0 to 2000 also covers unused ids such as 235 to 289, so failed look-ups are timed
    // too.
    std::mt19937 random(7);
    std::uniform_int_distribution<qint32> pick(0, 2000);
    const int finds = 20000;
    qint64 found = 0;
    timer.restart();
    for (int i = 0; i < finds; ++i)
        found += bars.FindControl(controltype::Any, pick(random)) != nullptr;
    const double findUs = timer.nsecsElapsed() / 1e3 / finds;

    const int walks = 20;
    timer.restart();
    // One walk is a full switch off followed by a full switch on, so busy_walk_ms is the cost of
    // the pair. Alternating makes each pass change the state, and the controls end up enabled.
    for (int w = 0; w < walks; ++w) {
        for (qint32 n = 1; n <= bars.Count(); ++n)
            setAccess(bars.Item(n), false);
        for (qint32 n = 1; n <= bars.Count(); ++n)
            setAccess(bars.Item(n), true);
    }
    const double walkMs = timer.nsecsElapsed() / 1e6 / walks;

    printCount("controls", controls);
    print("build_ms", buildMs);
    print("find_us", findUs);
    print("busy_walk_ms", walkMs);
    printCount("found", found);
    return 0;
}
