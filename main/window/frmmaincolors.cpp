// The main window's colour modes, colour boxes and command-bar themes.
#include "main/window/frmmain.h"

#include "ui/runtime/controls/controlnames.h"

#include "main/window/themes.h"
#include "platform/compat/errortrap.h"
#include "platform/gui/olecolor.h"
#include "platform/compat/tl.h"
#include "platform/globals.h"
#include "ui/runtime/commandbars/commandbarsview.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/commandbuttonw.h"
#include "ui/runtime/controls/framew.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/optionbuttonw.h"
#include "ui/runtime/controls/textboxw.h"
#include "ui/runtime/controls/vbcontrol.h"
#include "ui/runtime/treelist/treelistview.h"
#include "ui/toolkit/commondialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QMenuBar>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

// The button of each colour: box and side (0 back, 1 text).
struct ButtonTarget
{
    // Index into txtColorMode, 0 to 6, and also what the button's grid row is worked out from.
    qint32 box;
    qint32 side;
};
// Position in this table is the button's number. Button 4 is { 3, 0 }, the background of box 3,
// and button 5 is { 3, 1 }, its text. Boxes 0 and 3 have two entries, the other boxes one. A
// change here also needs the column rule in BuildDesignFrame and the index limit in
// cmdColorModeFont_Click to be kept in step.
constexpr ButtonTarget kButtons[9]
    = { { 0, 1 }, { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 3, 1 }, { 4, 1 }, { 5, 1 }, { 6, 1 } };

// Changes two roles in a copy of the widget's palette, so the other roles keep their colours. The
// fill flag is needed because a child widget does not paint its own Window colour by default.
void setPageBack(QWidget *w, quint32 back, quint32 text)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, OleColorToQColor(back));
    pal.setColor(QPalette::WindowText, OleColorToQColor(text));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace

// Builds the colour and update-check controls in code and hangs them into the General page. It can
// return before anything is created, which is why other methods test these control pointers for
// null before they use them.
void frmMain::BuildDesignFrame()
{
    QWidget *page = m_pages->pageWidget(SetupPageId::General);
    auto *layout = qobject_cast<QBoxLayout *>(page->layout());
    // The cast also gives null when the page has no layout at all. A box layout is required
    // because the frames are put in by position at the end.
    if (!layout)
        return;
    // The pages may bring these controls themselves one day; then they are used.
    cboTheme = m_pages->findChild<ComboBoxW *>(u"cboTheme"_s);
    // When the page has its own list, none of the other members are filled in here and no click is
    // connected here.
    if (cboTheme)
        return;
    auto *frame = Named(new FrameW(TL(5612, u"Schrift- und Hintergrundfarbe"_s)), Indexed("krFrame", 10));
    auto *g = new QGridLayout(frame);
    g->addWidget(Named(new LabelW, u"lblToolbarTheme"_s), 0, 0);
    static_cast<LabelW *>(g->itemAtPosition(0, 0)->widget())->setCaption(TL(5130, u"Symbolleisten"_s));
    cboTheme = Named(ComboBoxW::NewList(), u"cboTheme"_s);
    cboToolbarFontSize = Named(ComboBoxW::NewList(), u"cboToolbarFontSize"_s);
    g->addWidget(cboTheme, 0, 1);
    g->addWidget(cboToolbarFontSize, 0, 2);
    const std::pair<qint32, const char *> modes[3]
        = { { 5613, "Standard" }, { 5608, "Dunkelmodus" }, { 5252, "Benutzerdefiniert" } };
    // The option's index is the mode number that colorMode() returns, so the order of this table
    // matters: the third entry, index 2, is the user-defined mode.
    for (qint32 i = 0; i < 3; ++i) {
        optColorMode[i] = Named(new OptionButtonW(TL(modes[i].first, QString::fromUtf8(modes[i].second))),
            Indexed("optColorMode", i));
        vb::setIndex(optColorMode[i], i);
        g->addWidget(optColorMode[i], 1 + i, 0);
        // The mode is not passed on, because Init_ColorScheme reads it from the option buttons.
        connect(optColorMode[i], &OptionButtonW::Click, this, [this] { Init_ColorScheme(); });
    }
    // The text boxes are made further down. Code that runs on a click copes with that, since
    // colorBoxes() and Init_ColorScheme() skip null boxes.
    optColorMode[0]->setValue(true);
    const std::pair<qint32, const char *> labels[7] = { { 0, "" }, { 5242, "Ausgewählte Dateien" },
        { 5614, "Vom Anwender ausgewählte Dateien" }, { 3797, "Gruppen" }, { 5615, "Komprimierte Dateien" },
        { 5616, "Referenzdateien" }, { 4070, "Hardlinks" } };
    auto *heading = Named(new LabelW, u"lblSuchergebnis"_s);
    heading->setCaption(TL(3559, u"Suchergebnis"_s));
    g->addWidget(heading, 4, 0);
    for (qint32 i = 0; i < 7; ++i) {
        txtColorMode[i] = Named(new TextBoxW, Indexed("txtColorMode", i));
        // The box is a sample that shows a colour pair on fixed text, so the user must not type
        // into it.
        txtColorMode[i]->setLocked(true);
        txtColorMode[i]->setText(u"Velmor_Color-Test+123"_s);
        // Box 0 stands in row 3 beside the user-defined option. The others start below the heading
        // in row 4: box 1 goes to row 5 and box 6 to row 10.
        const qint32 row = i == 0 ? 3 : 4 + i;
        // Box 0 has the option button to its left and needs no label. The empty first entry of the
        // table just keeps label and box numbers equal.
        if (i > 0) {
            auto *l = Named(new LabelW, Indexed("lblColorMode", i));
            l->setCaption(TL(labels[i].first, QString::fromUtf8(labels[i].second)));
            g->addWidget(l, row, 0);
        }
        g->addWidget(txtColorMode[i], row, 1);
    }
    auto *buttons = new QHBoxLayout;
    for (qint32 i = 0; i < 9; ++i) {
        cmdColorModeFont[i] = Named(new CommandButtonW(u"..."_s), Indexed("cmdColorModeFont", i));
        cmdColorModeFont[i]->setToolTip(
            kButtons[i].side == 1 ? TL(5610, u"Schriftfarbe"_s) : TL(5611, u"Hintergrundfarbe"_s));
        // Stays hidden until Init_ColorScheme finds the user-defined mode chosen.
        cmdColorModeFont[i]->setVisible(false);
        // The number is captured by value, so each button keeps its own after the loop has moved
        // on.
        connect(cmdColorModeFont[i], &CommandButtonW::Click, this, [this, i] { cmdColorModeFont_Click(i); });
        const qint32 box = kButtons[i].box;
        const qint32 row = box == 0 ? 3 : 4 + box;
        // The second button of a box moves one column to the right. Buttons 4 and 5 both belong to
        // box 3 in row 7, so 4 goes to column 2 and 5 to column 3; without the shift they would
        // lie on top of each other.
        g->addWidget(cmdColorModeFont[i], row, 2 + (i == 1 || i == 5 ? 1 : 0));
    }
    Q_UNUSED(buttons)
    delete buttons;
    // Defaults before any settings load: the stored keys' defaults.
    const quint32 defaults[7][2] = { { 0xFFFFFF, 0 }, { 0xFFFFFF, 0 }, { 0xFFFFFF, 0 }, { 16316644, 0 },
        { 0xFFFFFF, 13579779 }, { 0xFFFFFF, 4297405 }, { 0xFFFFFF, 10053222 } };
    // The controls themselves hold the colours: colorBoxes() reads them from here, so they need
    // sensible values before the first scheme is worked out.
    for (qint32 i = 0; i < 7; ++i) {
        txtColorMode[i]->setBackColor(defaults[i][0]);
        txtColorMode[i]->setForeColor(defaults[i][1]);
    }
    // The captions count from 1 but the list from 0. "Design 1" is position 0, and that position
    // is what Change_Theme stores in g_ThemeIndex.
    for (qint32 i = 1; i <= 22; ++i)
        cboTheme->AddItem(TL(5015, u"Design %1"_s, i));
    for (qint32 i = 8; i <= 12; ++i)
        cboToolbarFontSize->AddItem(TL(5617, u"Schriftgröße: %1"_s, i));
    // Position 2 is the entry for size 10, as the list starts at 8. It is chosen before the click
    // is connected below, so this selection does not reach the handler.
    cboToolbarFontSize->setListIndex(2);
    connect(cboTheme, &ComboBoxW::Click, this, &frmMain::cboTheme_Click);
    connect(cboToolbarFontSize, &ComboBoxW::Click, this, &frmMain::cboToolbarFontSize_Click);

    auto *general = Named(new FrameW(TL(3913, u"Allgemein"_s)), u"fraUpdateChecks"_s);
    auto *gl = new QVBoxLayout(general);
    chkUnicodeSupport = Named(new CheckBoxW(u"Unicode-Text Support"_s), u"chkUnicodeSupport"_s);
    chkPrgStartVersionPruefen = Named(
        new CheckBoxW(
            TL(5190, u"Einmal täglich beim Start prüfen ob einen neues Updates zur Verfügung steht"_s)),
        u"chkPrgStartVersionPruefen"_s);
    chkCheckForBetaVersion = Named(
        new CheckBoxW(TL(5319, u"Einmal täglich beim Start prüfen ob eine neue Betaversion vorhanden ist"_s)),
        u"chkCheckForBetaVersion"_s);
    gl->addWidget(chkUnicodeSupport);
    gl->addWidget(chkPrgStartVersionPruefen);
    gl->addWidget(chkCheckForBetaVersion);
    // Before the page's closing stretch.
    const qint32 at = qMax(0, layout->count() - 1);
    // With five items in the layout the stretch is item 4: the two frames take places 4 and 5 and
    // the stretch moves to 6. For an empty layout qMax turns -1 into 0.
    layout->insertWidget(at, frame);
    layout->insertWidget(at + 1, general);
}

// Takes a snapshot of the colours now shown in the sample boxes. A box that does not exist leaves
// its pair at zero, so the result has a defined value for all seven.
ColorBoxes frmMain::colorBoxes() const
{
    ColorBoxes b {};
    for (qint32 i = 0; i < 7; ++i)
        if (txtColorMode[i])
            b[i] = { quint32(txtColorMode[i]->BackColor()), quint32(txtColorMode[i]->ForeColor()) };
    return b;
}

// Gives the first option that is set. Mode 0 is also the answer when none is set or the options
// were not built.
qint32 frmMain::colorMode() const
{
    for (qint32 i = 0; i < 3; ++i)
        if (optColorMode[i] && optColorMode[i]->Value())
            return i;
    return 0;
}

// Runs a round trip: colours and mode are read from the controls, passed through the scheme
// function, and the pairs are written back to the same controls. Calling it again is the way to
// make a changed box or option take effect.
void frmMain::Init_ColorScheme()
{
    ErrorTrap trap(u"Init_ColorScheme"_s, u"frmMain"_s);
    trap.run([&] {
        ColorBoxes boxes = colorBoxes();
        const qint32 mode = colorMode();
        // The namespace is needed. Without it the name would find this member function, which
        // takes no arguments.
        const bool repaint = velmor::Init_ColorScheme(mode, boxes);
        TreeListView::SetTooltipColors(
            OleColorToQColor(g_GridTipBackColor), OleColorToQColor(g_GridTipTextColor));
        for (qint32 i = 0; i < 7; ++i) {
            if (!txtColorMode[i])
                continue;
            txtColorMode[i]->setBackColor(boxes[i].back);
            txtColorMode[i]->setForeColor(boxes[i].text);
        }
        // Own colours can be picked in the user-defined mode alone; in the other modes the buttons
        // disappear again.
        for (CommandButtonW *b : cmdColorModeFont)
            if (b)
                b->setVisible(mode == ColorModeUser);
        // Init_DarkMode walks through every child widget, so it is left out when the scheme
        // function reports no need for it.
        if (repaint)
            Init_DarkMode();
    });
}

// Paints the window and its controls in the current global colours. It also has to run when dark
// mode has just been left: g_bDarkMode is then false but g_bDarkModeBefore true, and the walk puts
// the normal colours back. When both are false there is nothing to undo.
void frmMain::Init_DarkMode()
{
    if (!g_bDarkMode && !g_bDarkModeBefore)
        return;
    // Declared ahead of the trap because its debug list refers to both. The walk keeps them up to
    // date, so they tell which control it had reached.
    qint32 position = 0;
    QString typeName;
    ErrorTrap trap(u"Init_DarkMode"_s, u"frmMain"_s, { debugRef(position), debugRef(typeName) });
    // One repaint for the whole walk.
    setUpdatesEnabled(false);
    // Turns painting back on however the function is left; otherwise the window would stay frozen.
    // The guard ends after ApplyBarPalette, so the bars fall into the same repaint.
    const auto unlock = qScopeGuard([this] { setUpdatesEnabled(true); });
    trap.run([&] {
        const qint64 back = g_BackColor, text = g_TextColor;
        setPageBack(this, g_BackColor, g_TextColor);
        setPageBack(m_pages->scMain->viewport(), g_BackColor, g_TextColor);
        for (QWidget *page : m_pages->picOptionen)
            if (page)
                setPageBack(page, g_BackColor, g_TextColor);
        if (QWidget *stack = m_pages->scMain->widget())
            setPageBack(stack, g_BackColor, g_TextColor);
        if (QWidget *log = findChild<QWidget *>(u"rtfLog"_s))
            vb::setBackColor(log, back);
        const QList<QWidget *> all = findChildren<QWidget *>();
        for (QWidget *w : all) {
            // Counted before the control is touched, so the first one is number 1.
            ++position;
            typeName = ControlTypeName(w);
            // The txtColorMode boxes are left out on purpose. Their colours are the stored choice
            // that colorBoxes() reads back, and painting them here would replace it with the
            // window's colours.
            if (typeName == u"Frame"_s || typeName == u"FrameW"_s || typeName == u"LabelW"_s
                || typeName == u"ListView"_s || typeName == u"ListBoxW"_s
                || (typeName == u"TextBoxW"_s && !w->objectName().startsWith(u"txtColorMode("_s))) {
                // Colours are set by property name, so no cast to each control class is needed. A
                // name that the class does not declare merely becomes a dynamic property without
                // effect on the painting, so spelling mistakes go unnoticed.
                w->setProperty("BackColor", back);
                w->setProperty("ForeColor", text);
            } else if (typeName == u"CheckBoxW"_s || typeName == u"OptionButtonW"_s) {
                w->setProperty("BackColor", back);
                w->setProperty("ForeColor", text);
                // Switched off in dark mode and on again by the walk that follows leaving it.
                w->setProperty("VisualStyles", !g_bDarkMode);
            } else if (typeName == u"krFrame"_s) {
                w->setProperty("BackColor", back);
                w->setProperty("FillColor", back);
                w->setProperty("TextColor", text);
                w->setProperty("FrameColor", qint64(g_FrameColor));
            } else if (typeName == u"ComboBoxW"_s) {
                // The drop-down list has colours of its own, so both pairs are set.
                w->setProperty("BackColor", back);
                w->setProperty("ListBackColor", back);
                w->setProperty("ForeColor", text);
                w->setProperty("ListForeColor", text);
            } else if (typeName == u"DTPicker"_s) {
                w->setProperty("CalendarBackColor", back);
                w->setProperty("CalendarForeColor", text);
            }
        }
    });
    ApplyBarPalette();
}

// Lets the user pick one colour of one box. The result is stored in the box and nowhere else here;
// Init_ColorScheme then picks it up from there.
void frmMain::cmdColorModeFont_Click(qint32 index)
{
    ErrorTrap trap(u"cmdColorModeFont_Click"_s, u"frmMain"_s);
    trap.run([&] {
        if (index < 0 || index > 8)
            return;
        const ButtonTarget t = kButtons[index];
        TextBoxW *box = txtColorMode[t.box];
        // The dialog opens with the present colour, and the same variable holds the choice
        // afterwards. On cancel the function returns before anything is written.
        QColor color = OleColorToQColor(quint32(t.side == 0 ? box->BackColor() : box->ForeColor()));
        cCommonDialog dialog;
        if (!dialog.VBChooseColor(color, true, true, false, this))
            return;
        if (t.side == 0)
            box->setBackColor(QColorToOleColor(color));
        else
            box->setForeColor(QColorToOleColor(color));
        Init_ColorScheme();
    });
}

void frmMain::cboTheme_Click()
{
    // The settings load sets the list before the bars are filled: safe then too.
    Init_Commandbar();
    // Comes after Init_Commandbar, which brings g_ThemeIndex up to date. The direct call to
    // Init_DarkMode below is there because this one repaints just when a change is reported.
    Init_ColorScheme();
    Init_DarkMode();
}

// With nothing selected the list position is -1, which counts here as the first entry.
void frmMain::cboToolbarFontSize_Click()
{
    ErrorTrap trap(u"cboToolbarFontSize_Click"_s, u"frmMain"_s);
    trap.run([&] { m_bars.setFontSize(ToolbarFontPoints(qMax(0, cboToolbarFontSize->ListIndex()))); });
}

// Applies the selected theme to any window's bars: Init_Commandbar passes the main window's, and
// the result window comes in through ResultLink::Change_Theme. The selection is read afresh from
// the list and left in g_ThemeIndex for ApplyBarPalette.
void frmMain::Change_Theme(CommandBars &bars)
{
    g_ThemeIndex = cboTheme ? cboTheme->ListIndex() : 0;
    if (g_ThemeIndex < 0)
        g_ThemeIndex = 0;
    const CommandBarTheme &theme = CommandBarThemeOf(g_ThemeIndex);
    // Compared by address, so that theming another window's bars does not touch the value kept for
    // the main window.
    if (&bars == &m_bars)
        m_themeValue = theme.value;
    bars.setTheme(theme.value);
    // Every window's bars take the theme's colours, as the main window's do.
    const ColorBox colors = ThemeColorsOf(g_ThemeIndex);
    bars.SetThemeColors(colors.back, colors.text);
    bars.RecalcLayout();
}

void frmMain::Init_Commandbar()
{
    ErrorTrap trap(u"Init_Commandbar"_s, u"frmMain"_s);
    trap.run([&] {
        if (g_LanguageId == 1)
            m_bars.setRightToLeft(true);
        m_bars.SetIconSize(true, 32, 32);
        Change_Theme(m_bars);
        m_bars.setFontName(QApplication::font().family());
        m_bars.setFontSize(
            ToolbarFontPoints(cboToolbarFontSize ? qMax(0, cboToolbarFontSize->ListIndex()) : 1));
        // Must follow Change_Theme, since it takes its colours from g_ThemeIndex.
        ApplyBarPalette();
    });
}

// Colours the menu bar and toolbars through their palettes. Before the bars are built it does
// nothing, as menuBar() would create an empty menu bar just by being asked.
void frmMain::ApplyBarPalette()
{
    if (!m_barsBuilt)
        return;
    // No style libraries here: the bars take the theme's own colours.
    const ColorBox colors = ThemeColorsOf(g_ThemeIndex);
    QList<QWidget *> bars { menuBar() };
    for (QToolBar *tb : findChildren<QToolBar *>())
        bars.append(tb);
    // The quick start's toolbars are looked up separately. Should a bar be listed twice, it simply
    // gets the same palette again.
    if (m_quickStart)
        for (QToolBar *tb : m_quickStart->findChildren<QToolBar *>())
            bars.append(tb);
    const QColor back = OleColorToQColor(colors.back), text = OleColorToQColor(colors.text);
    // Disabled commands keep a text between the two, so that they read as greyed.
    const QColor greyed = QColor::fromRgbF((text.redF() + back.redF()) / 2,
        (text.greenF() + back.greenF()) / 2, (text.blueF() + back.blueF()) / 2);
    for (QWidget *w : bars) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, back);
        pal.setColor(QPalette::Button, back);
        for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::ButtonText }) {
            pal.setColor(QPalette::Active, role, text);
            pal.setColor(QPalette::Inactive, role, text);
            // Black text on a white bar gives 0.5 in each channel, a middle grey. The colour
            // groups are set one by one because a call without a group would give disabled
            // commands the full text colour too.
            pal.setColor(QPalette::Disabled, role, greyed);
        }
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    }
}

} // namespace velmor
