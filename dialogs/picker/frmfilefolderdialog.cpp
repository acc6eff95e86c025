/*
 * Lets the user pick folders, files or a computer from a tree, with an optional path box below it.
 * The constructor builds, wires, translates and places the controls, but the caller's wishes are
 * set as members afterwards and are applied once by Form_Activate at the first showing. A click on
 * a node passes through SetTextBoxPath and GetSelectedPath into the path box. OK then fills
 * m_Items from that box or from the tree, while Cancel and closing empty it. InstallFolderPicker
 * connects all this to the program's picker requests through runPicker.
 */
#include "dialogs/picker/frmfilefolderdialog.h"

#include "app/ui/translate.h"
#include "platform/compat/errortrap.h"
#include "platform/compat/msgboxhook.h"
#include "platform/compat/tl.h"
#include "platform/files/filename.h"
#include "platform/files/filequeries.h"
#include "platform/globals.h"
#include "platform/files/pathhelpers.h"
#include "platform/desktop/shellops.h"
#include "platform/files/volumes.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/textboxw.h"
#include "ui/runtime/controls/vbcontrol.h"
#include "ui/runtime/folderview/folderview.h"
#include "ui/toolkit/windowhelpers.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {
// The path the tree gives its network node; underNetwork compares a parent's path with it.
const QString NetworkPath = u"::network"_s;
const QString PlacementSection = u"WindowPos"_s;
const QString FormName = u"frmFileFolderDialog"_s;
} // namespace

frmFileFolderDialog::frmFileFolderDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmFileFolderDialog"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // At 15 twips to the pixel: 7245 / 15 = 483 and 5685 / 15 = 379. Load_Form_Position runs later
    // and may replace this size.
    resize(483, 379); // 7245 x 5685 twips

    fvwOrdner = new FolderView(this);
    fvwOrdner->setObjectName(u"fvwOrdner"_s);
    // The tree's top nodes are named as the desktop would name them in the program's language
    // (7: German).
    fvwOrdner->treeModel()->setVirtualFolderNames(
        u"Computer"_s, g_LanguageId == 7 ? u"Netzwerk"_s : u"Network"_s);
    txtPath = new TextBoxW(this);
    txtPath->setObjectName(u"txtPath"_s);
    cboPath = new ComboBoxW(this);
    cboPath->setObjectName(u"cboPath"_s);
    cboPath->setEditable(true);
    // German captions and tooltips; TranslateAllObjects puts in the language's from the Tags.
    chkUseLocalizedNames = new CheckBoxW(u"Lokalisierte Ordnernamen verwenden"_s, this);
    chkUseLocalizedNames->setObjectName(u"chkUseLocalizedNames"_s);
    // The number before the T is for the caption and the one after it for the tooltip; a dash
    // means there is none. So "400T-" translates a caption and "-T5512" a tooltip.
    vb::setTag(chkUseLocalizedNames, u"1T-"_s);
    chkSymbolicLinks = new CheckBoxW(u"Bei symbolischen Links den verknüpften Ordner verwenden"_s, this);
    chkSymbolicLinks->setObjectName(u"chkSymbolicLinks"_s);
    vb::setTag(chkSymbolicLinks, u"5488T-"_s);
    lblTasteSTRG = new LabelW(this);
    lblTasteSTRG->setObjectName(u"lblTasteSTRG"_s);
    lblTasteSTRG->setText(u"Taste STRG = Auswahl aller Unterordner oder Dateien"_s);
    vb::setTag(lblTasteSTRG, u"3562T-"_s);
    picButtons = new QWidget(this);
    picButtons->setObjectName(u"picButtons"_s);
    picButtonsLeft = new QWidget(this);
    picButtonsLeft->setObjectName(u"picButtonsLeft"_s);
    const auto button = [](QWidget *parent, const QString &name, const QString &caption, const QString &tag) {
        auto *b = new QPushButton(caption, parent);
        b->setObjectName(name);
        // Set_DarkMode chooses controls by their kind name, and this one lets it treat the plain
        // QPushButton as a command button.
        b->setProperty("typeName", u"CommandButtonW"_s);
        vb::setTag(b, tag);
        return b;
    };
    cmdOK = button(picButtons, u"cmdOK"_s, u"OK"_s, u"1489T-"_s);
    cmdAbbrechen = button(picButtons, u"cmdAbbrechen"_s, u"Abbrechen"_s, u"400T-"_s);
    cmdRefresh = button(picButtonsLeft, u"cmdRefresh"_s, QString(), u"-T5512"_s);
    cmdRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    cmdRefresh->setToolTip(u"Ordneransicht aktualisieren"_s);
    cmdNeu = button(picButtonsLeft, u"cmdNeu"_s, u"+"_s, u"-T2165"_s);
    cmdNeu->setToolTip(u"Neuen Ordner erstellen"_s);
    // Hidden until Form_Activate knows the request and shows those that fit it; the layout keeps
    // no room for hidden controls.
    for (QWidget *w : std::initializer_list<QWidget *> {
             txtPath, cboPath, chkUseLocalizedNames, chkSymbolicLinks, lblTasteSTRG })
        w->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    // The stretch factor gives the tree the height left over when the window grows.
    layout->addWidget(fvwOrdner, 1);
    layout->addWidget(txtPath);
    layout->addWidget(cboPath);
    auto *lower = new QVBoxLayout;
    lower->setContentsMargins(10, 0, 10, 0);
    lower->addWidget(chkSymbolicLinks);
    lower->addWidget(chkUseLocalizedNames);
    lower->addWidget(lblTasteSTRG);
    auto *left = new QHBoxLayout(picButtonsLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(cmdRefresh);
    left->addWidget(cmdNeu);
    auto *right = new QHBoxLayout(picButtons);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(cmdOK);
    right->addWidget(cmdAbbrechen);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(picButtonsLeft);
    buttons->addStretch();
    buttons->addWidget(picButtons);
    lower->addLayout(buttons);
    layout->addLayout(lower);

    connect(cmdOK, &QPushButton::clicked, this, &frmFileFolderDialog::cmdOK_Click);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &frmFileFolderDialog::cmdAbbrechen_Click);
    connect(cmdNeu, &QPushButton::clicked, this, &frmFileFolderDialog::cmdNeu_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, [this] {
        ErrorTrap trap(u"cmdRefresh_Click"_s, FormName);
        trap.run([&] { fvwOrdner->Refresh(); });
    });
    connect(fvwOrdner, &FolderView::NodeClick, this, [this](FolderNode *node) {
        ErrorTrap trap(u"fvwOrdner_NodeClick"_s, FormName);
        trap.run([&] { SetTextBoxPath(node); });
    });
    connect(fvwOrdner, &FolderView::NodeChecked, this, &frmFileFolderDialog::fvwOrdner_NodeChecked);
    connect(fvwOrdner, &FolderView::OnAfterNodeAdd, this, &frmFileFolderDialog::fvwOrdner_OnAfterNodeAdd);
    connect(
        fvwOrdner, &FolderView::OnAfterNodeRename, this, &frmFileFolderDialog::fvwOrdner_OnAfterNodeRename);
    connect(fvwOrdner, &FolderView::KeyUp, this, &frmFileFolderDialog::fvwOrdner_KeyUp);
    // The tree reports a refused rename by this signal, and the user learns the reason here.
    connect(fvwOrdner, &FolderView::RenameFailed, this,
        [](FolderNode *, const QString &error) { MsgBoxW(error, MB_ICONEXCLAMATION); });
    // Both check boxes use this: the link box changes which path GetSelectedPath returns, so the
    // path box must be filled again for the node already selected. The slots below hold a copy of
    // it, because the local variable ends with the constructor.
    auto selectedAgain = [this](const QString &procedure) {
        ErrorTrap trap(procedure, FormName);
        trap.run([&] {
            if (FolderNode *node = fvwOrdner->SelectedNode())
                SetTextBoxPath(node);
        });
    };
    connect(chkSymbolicLinks, &CheckBoxW::Click, this,
        [selectedAgain] { selectedAgain(u"chkSymbolicLinks_Click"_s); });
    connect(chkUseLocalizedNames, &CheckBoxW::Click, this,
        [selectedAgain] { selectedAgain(u"chkUseLocalizedNames_Click"_s); });
    // Asks for the state of the keys at this moment, not the state as of the last event Qt
    // delivered.
    ctrlDown = [] { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; };

    ErrorTrap trap(u"Form_Load"_s, FormName);
    // Runs after the controls and their tags exist, because translation and dark colours both work
    // on the finished child controls.
    trap.run([&] {
        trap.at(10);
        TranslateAllObjects(this);
        trap.at(20);
        fvwOrdner->setCheckBoxes(true);
        qint32 posLeft = -1, posTop = -1;
        // Uses the same section under which the handlers for OK, Cancel and closing save the
        // placement.
        Load_Form_Position(this, PlacementSection, posLeft, posTop, 640, 480);
        trap.at(30);
        Set_DarkMode();
    });
}

void frmFileFolderDialog::Set_DarkMode()
{
    ErrorTrap trap(u"Set_DarkMode"_s, FormName);
    trap.run([&] {
        if (!g_bDarkMode)
            return;
        for (QWidget *w : { static_cast<QWidget *>(this), picButtons, picButtonsLeft })
            vb::setBackColor(w, g_BackColor);
        fvwOrdner->setBackColor(g_BackColor);
        fvwOrdner->setTextColor(g_TextColor);
        // The search goes through all levels, so it also reaches the buttons inside picButtons and
        // picButtonsLeft.
        for (QWidget *control : findChildren<QWidget *>()) {
            const QString kind = ControlTypeName(control);
            const bool check = kind == u"CheckBoxW"_s;
            if (!check && kind != u"LabelW"_s && kind != u"TextBoxW"_s && kind != u"CommandButtonW"_s)
                continue;
            vb::setBackColor(control, g_BackColor);
            vb::setForeColor(control, g_TextColor);
            // The cast relies on the kind name just compared; other kinds must not get here.
            if (check)
                static_cast<CheckBoxW *>(control)->setVisualStyles(false);
        }
    });
}

frmFileFolderDialog::~frmFileFolderDialog() = default;

void frmFileFolderDialog::showEvent(QShowEvent *event)
{
    // Comes before the base class call, so that title, controls and tree are set before the dialog
    // appears.
    Form_Activate();
    QDialog::showEvent(event);
}

// Turns the request members into the state of the controls and the tree. It can be called before
// showing, as the tests do; members changed after the first call are not applied any more.
void frmFileFolderDialog::Form_Activate()
{
    if (m_bActivated)
        return;
    // Set before the work starts, so a second showing cannot repeat it. A repeat would throw away
    // the user's place in the tree and put another dot before the filter text, making ".txt" into
    // "..txt".
    m_bActivated = true;
    fvwOrdner->SuspendUpdating();
    ErrorTrap trap(u"Form_Activate"_s, FormName);
    trap.run([&] {
        // The order decides: the computer picker keeps its own title even when the caller gave a
        // caption, and a caption wins over the two default titles.
        if (m_SpecialFolder != 0)
            setWindowTitle(TL(3269, u"Computer auswählen..."_s));
        else if (!m_WindowCaption.isEmpty())
            setWindowTitle(m_WindowCaption);
        else if (m_ShowFiles)
            setWindowTitle(TL(2166, u"Datei auswählen..."_s));
        else
            setWindowTitle(TL(2167, u"Ordner auswählen..."_s));
        // Ticks and a path box exclude each other. With m_TextBox left on, cmdOK_Click would
        // return the typed text and ignore the ticks.
        if (m_Checkboxes)
            m_TextBox = false;
        chkSymbolicLinks->setVisible(m_SpecialFolder == 0 && !m_ShowFiles);
        txtPath->setVisible(m_TextBox && !m_ShowTemplateCombobox);
        cboPath->setVisible(m_TextBox && m_ShowTemplateCombobox);
        lblTasteSTRG->setVisible(m_ShowCTRLkeyInfo);
        chkUseLocalizedNames->setVisible(false);
        fvwOrdner->setAllowRename(m_AllowRename);
        // The filter must be ready before a root is set below, as it works on nodes while they are
        // added. "TXT" becomes ".txt", the form that fvwOrdner_OnAfterNodeAdd compares with; an
        // empty text turns the filter off.
        if (m_DateifilterText.isEmpty())
            m_DateifilterAktiv = false;
        else
            m_DateifilterText = u'.' + m_DateifilterText.toLower();
        fvwOrdner->setShowFiles(m_ShowFiles);
        fvwOrdner->setCheckBoxes(m_Checkboxes);
        if (!m_CreateFoldersAllowed) {
            cmdNeu->setEnabled(false);
            cmdNeu->setVisible(false);
        }
        // A special folder as root takes the place of both the root folder and the start folder,
        // which are then ignored.
        if (m_SpecialFolder != 0) {
            fvwOrdner->setRootSpecialFolder(m_SpecialFolder);
        } else {
            if (!m_OrdnervorgabeIsRoot) {
                if (!m_RootOrdner.isEmpty()) {
                    fvwOrdner->setRootFolder(m_RootOrdner);
                } else {
                    // Without a root folder the tree keeps its default top nodes, and the computer
                    // node is opened so that its contents show at once.
                    for (FolderNode *n = fvwOrdner->FirstNode(); n; n = fvwOrdner->NextNode(n)) {
                        if (n->IsSpecialFolder(17)) {
                            fvwOrdner->setExpanded(n, true);
                            break;
                        }
                    }
                }
            }
            if (!m_Ordnervorgabe.isEmpty()) {
                if (m_OrdnervorgabeIsRoot)
                    fvwOrdner->setRootFolder(m_Ordnervorgabe);
                // A start folder that no longer exists falls back one level: for "/x/Daten/weg"
                // the tree goes to "/x/Daten". If that fails too, nothing more is tried.
                if (!fvwOrdner->LocatePath(m_Ordnervorgabe))
                    fvwOrdner->LocatePath(xGetParentFolder(m_Ordnervorgabe));
                // In file mode the path box stays as it is until the user clicks a node.
                if (FolderNode *node = fvwOrdner->SelectedNode(); node && !m_ShowFiles)
                    setPathBoxText(GetSelectedPath(node));
            }
        }
    });
    // Also after a reported error: the tree must not stay frozen.
    fvwOrdner->ResumeUpdating();
    // Applies the changed visibility at once instead of waiting for the event loop.
    layout()->activate();
}

// Reading and writing must choose the box by the same flag, or OK would return the text of the
// hidden one.
QString frmFileFolderDialog::pathBoxText() const
{
    return m_ShowTemplateCombobox ? cboPath->currentText() : txtPath->Text();
}

void frmFileFolderDialog::setPathBoxText(const QString &text)
{
    if (m_ShowTemplateCombobox)
        cboPath->setEditText(text);
    else
        txtPath->setText(text);
}

// Gives the path a node stands for, or an empty string for no node, for virtual nodes such as the
// network, and for short names such as "C:". For a link "/a/l" to "/b" the result is "/a/l", or
// "/b" while chkSymbolicLinks is ticked. The path box and cmdOK_Click both depend on this, so they
// agree on what can be picked.
QString frmFileFolderDialog::GetSelectedPath(const FolderNode *node) const
{
    QString built, nodePath, result;
    // The three strings are declared outside the trap so that it can refer to them; an error
    // before result is set makes the method return an empty string.
    ErrorTrap trap(u"GetSelectedPath"_s, FormName, { debugRef(built), debugRef(nodePath), debugRef(result) });
    trap.run([&] {
        if (!node)
            return;
        nodePath = node->Path();
        const QString &p = nodePath;
        const bool link = node->Attributes(shellattr::Link) != 0;
        const QString parentPath = node->Parent() ? node->Parent()->Path() : QString();
        // A node without a path can still be used if it is a link: its place is put together from
        // the parent's path and its own name, and that is then resolved.
        if (p.isEmpty()) {
            if (link) {
                built = AddBackslashF(parentPath) + node->DisplayName();
                result = xGetPathFromJunctionIfNotAccessible(built);
            }
            return;
        }
        if (p.startsWith(u"::") || (p.size() < 3 && !p.startsWith(u'/')))
            return;
        // The root has no parent to build a path from and is returned as it stands, like any
        // folder or file that is not a link.
        if (p == u"/"_s || !link) {
            result = p;
            return;
        }
        built = AddBackslashF(parentPath) + node->DisplayName();
        result = chkSymbolicLinks->Value() == 1 ? xGetPathFromJunction(p) : built;
    });
    return result;
}

// True for the nodes directly below the network node, which cmdOK_Click does not accept as
// folders. Nodes further down are not affected, because only the direct parent is compared.
bool frmFileFolderDialog::underNetwork(const FolderNode *node) const
{
    return node->Parent() && node->Parent()->Path() == NetworkPath;
}

void frmFileFolderDialog::cmdOK_Click()
{
    ErrorTrap trap(u"cmdOK_Click"_s, FormName);
    trap.run([&] {
        m_Items.clear();
        // The text is returned as typed, without looking at the disk or trimming it; an empty box
        // gives an empty result.
        if (m_TextBox) {
            const QString typed = pathBoxText();
            if (!typed.isEmpty())
                m_Items << typed;
        } else {
            // Remembers that a tick was found even if its path is unusable. Otherwise the fallback
            // below would return the selected node, which the user did not tick.
            bool ticked = false;
            if (m_Checkboxes) {
                // Walks the nodes in tree order, so the result is in that order and not in the
                // order of ticking.
                for (FolderNode *n = fvwOrdner->FirstNode(); n; n = fvwOrdner->NextNode(n)) {
                    if (!n->Ticked())
                        continue;
                    ticked = true;
                    const QString path = GetSelectedPath(n);
                    if (path.isEmpty())
                        continue;
                    // Folder mode takes folders with an absolute path that are not direct children
                    // of the network node; file mode takes files. A tick of the wrong kind is
                    // passed over.
                    if ((n->IsFolder() && IsAbsolutePath(path) && !m_ShowFiles && !underNetwork(n))
                        || (!n->IsFolder() && m_ShowFiles))
                        m_Items << path;
                }
            } else {
                for (FolderNode *n = fvwOrdner->FirstNode(); n; n = fvwOrdner->NextNode(n)) {
                    if (!fvwOrdner->isSelected(n))
                        continue;
                    // The computer picker returns the name of the computer, not a path.
                    if (m_SpecialFolder == specialfolder::Network) {
                        m_Items << n->Name();
                        break;
                    }
                    const QString path = GetSelectedPath(n);
                    if (!path.isEmpty()
                        && ((!n->IsFolder() && m_ShowFiles)
                            || (IsAbsolutePath(path) && !m_ShowFiles && !underNetwork(n)))) {
                        m_Items << path;
                        break;
                    }
                }
            }
            // Covers the check box mode with no tick at all: the selected node then counts as the
            // choice, provided its kind fits the mode.
            if (m_Items.isEmpty() && !ticked) {
                if (FolderNode *n = fvwOrdner->SelectedNode()) {
                    if ((n->Attributes(shellattr::Folder) && !m_ShowFiles)
                        || (!n->IsFolder() && m_ShowFiles)) {
                        const QString path = GetSelectedPath(n);
                        if (!path.isEmpty())
                            m_Items << path;
                    }
                }
            }
        }
        Save_Form_Position(this, PlacementSection);
        hide();
        setResult(QDialog::Accepted);
        done(QDialog::Accepted);
    });
}

void frmFileFolderDialog::cmdAbbrechen_Click()
{
    ErrorTrap trap(u"cmdAbbrechen_Click"_s, FormName);
    trap.run([&] {
        // Callers such as runPicker look at m_Items and not at the result of exec(), so an empty
        // list is what tells them of the cancel.
        m_Items.clear();
        Save_Form_Position(this, PlacementSection);
        done(QDialog::Rejected);
    });
}

void frmFileFolderDialog::closeEvent(QCloseEvent *event)
{
    // Closing by the title bar must count as a cancel, so it empties the result too.
    m_Items.clear();
    Save_Form_Position(this, PlacementSection);
    QDialog::closeEvent(event);
}

void frmFileFolderDialog::SetTextBoxPath(FolderNode *node)
{
    ErrorTrap trap(u"SetTextBoxPath"_s, FormName);
    trap.run([&] {
        if (!node)
            return;
        // In file mode a click on a folder blocks OK until a file is clicked.
        if (m_ShowFiles)
            cmdOK->setEnabled(!node->IsFolder());
        setPathBoxText(GetSelectedPath(node));
    });
}

void frmFileFolderDialog::fvwOrdner_NodeChecked(FolderNode *node)
{
    ErrorTrap trap(u"fvwOrdner_NodeChecked"_s, FormName);
    trap.run([&] {
        // Without Ctrl the tick stays with the one node. The function object is tested first
        // because callling an empty one would throw.
        if (ctrlDown && ctrlDown())
            CheckAllNodes(node);
    });
}

// The branch as the tree has listed it; a link is ticked but not entered, so a
// link back up cannot loop.
void frmFileFolderDialog::CheckAllNodes(FolderNode *node)
{
    ErrorTrap trap(u"CheckAllNodes"_s, FormName);
    trap.run([&] {
        if (!node || node->Attributes(shellattr::Link))
            return;
        // The children take over the state of the node, so the same walk spreads a tick as well as
        // its removal.
        const bool on = node->Ticked();
        for (FolderNode *child = node->Child(0); child; child = child->NextSibling()) {
            fvwOrdner->setTicked(child, on);
            // A linked child that has been opened gets its own tick above, and the call for it
            // then returns at once.
            if (child->ChildCount() > 0)
                CheckAllNodes(child);
        }
    });
}

// This just starts the editing in the tree. The outcome comes back later through OnAfterNodeRename
// or RenameFailed.
void frmFileFolderDialog::fvwOrdner_KeyUp(qint32 keyCode, qint32)
{
    ErrorTrap trap(u"fvwOrdner_KeyUp"_s, FormName);
    trap.run([&] {
        if (keyCode == 113)
            if (FolderNode *node = fvwOrdner->SelectedNode())
                fvwOrdner->BeginRename(node);
    });
}

void frmFileFolderDialog::fvwOrdner_OnAfterNodeRename(FolderNode *node, const QString &newName)
{
    ErrorTrap trap(u"fvwOrdner_OnAfterNodeRename"_s, FormName, { debugRef(newName) });
    trap.run([&] {
        // Builds the path from the parent and the new name, for example "/x/Daten" and "Neu" to
        // "/x/Daten/Neu".
        setPathBoxText(AddBackslashF(GetSelectedPath(node->Parent())) + newName);
        fvwOrdner->setSelected(node, true);
        fvwOrdner->setFocus();
    });
}

void frmFileFolderDialog::fvwOrdner_OnAfterNodeAdd(FolderNode *node)
{
    ErrorTrap trap(u"fvwOrdner_OnAfterNodeAdd"_s, FormName);
    trap.run([&] {
        if (!m_DateifilterAktiv || !node || node->IsFolder())
            return;
        // Compares the last four characters, so it suits extensions of three letters. With ".txt",
        // "B.TXT" stays, while "c.text" (ending in "text") and "d.tx" are removed. Folders were
        // let through above, since files may lie inside them.
        if (node->Path().right(4).toLower() != m_DateifilterText)
            fvwOrdner->RemoveNode(node);
    });
}

void frmFileFolderDialog::cmdNeu_Click()
{
    QString folder, name;
    int n = 0;
    ErrorTrap trap(u"cmdNeu_Click"_s, FormName, { debugRef(folder), debugRef(name), debugRef(n) });
    trap.run([&] {
        FolderNode *node = fvwOrdner->SelectedNode();
        if (!node)
            return;
        folder = node->Path();
        // A new folder needs a real parent on disk; virtual nodes and folders deleted in the
        // meantime are ignored.
        if (folder.startsWith(u"::") || !xExistFolder_W(folder))
            return;
        // Tries the plain name first, then " (1)" up to " (100)", and stops at the first one
        // without a folder. If all 101 are taken, the last name goes to CreateSubFolder.
        for (n = 0; n <= 100; ++n) {
            name = TL(2361, u"Neuer Ordner"_s);
            if (n > 0)
                name += u" ("_s + QString::number(n) + u')';
            if (!xExistFolder_W(JoinPath(folder, name)))
                break;
        }
        QString error;
        // A failure without a text stays silent.
        if (!fvwOrdner->CreateSubFolder(node, name, error) && !error.isEmpty())
            MsgBoxW(error, MB_ICONEXCLAMATION);
    });
}

namespace {
// The members must be set before exec(), because showing the dialog applies them. The list is
// copied out before the picker is destroyed, and is empty after a cancel.
QStringList runPicker(const FolderPickerArgs &args)
{
    frmFileFolderDialog picker;
    picker.m_WindowCaption = args.title;
    picker.m_Ordnervorgabe = args.startFolder;
    picker.m_OrdnervorgabeIsRoot = args.startIsRoot;
    picker.m_RootOrdner = args.rootFolder;
    picker.m_TextBox = args.pathBox;
    picker.m_AllowRename = args.allowRename;
    picker.m_ShowTemplateCombobox = args.templateComboBox;
    picker.m_CreateFoldersAllowed = args.createFolders;
    picker.m_ShowCTRLkeyInfo = args.ctrlKeyInfo;
    picker.m_Checkboxes = args.checkboxes;
    picker.m_ShowFiles = args.showFiles;
    picker.exec();
    return picker.m_Items;
}
} // namespace

void InstallFolderPicker()
{
    // The single request takes the first path; value(0) gives an empty string when nothing was
    // picked, where indexing an empty list would not be allowed.
    SetFolderPickerRequest([](const FolderPickerArgs &args) -> QString { return runPicker(args).value(0); });
    SetFolderPathsPickerRequest(runPicker);
}

} // namespace velmor
