/*
 * Offers file, colour, font, print and page set-up dialogs through Qt while callers keep passing
 * flag words, 1-based filter indexes and in-out arguments. Each call turns its arguments into
 * settings of a Qt dialog, runs it modally and writes the answer back into the same arguments. The
 * outcome is also kept in m_apiReturn, 1 after an accepted dialog and 0 otherwise, and
 * m_extendedError, which becomes non-zero only when there is nothing to print on. The custom
 * colours live in the object and are carried over from one colour dialog to the next.
 */
#include "ui/toolkit/commondialog.h"

#include "platform/compat/msgboxhook.h"
#include "platform/compat/vbround.h"
#include "platform/gui/olecolor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <algorithm>

namespace velmor {

using namespace Qt::StringLiterals;

namespace {

// Bits of the dialogs' flag words that the callers pass and get back.
constexpr qint32 kOfnReadOnly = 0x1;
constexpr qint32 kOfnOverwritePrompt = 0x2;
constexpr qint32 kOfnHideReadOnly = 0x4;
constexpr qint32 kOfnEnableHook = 0x20;
constexpr qint32 kOfnEnableTemplate = 0x40;
constexpr qint32 kOfnAllowMultiSelect = 0x200;
constexpr qint32 kOfnFileMustExist = 0x1000;
constexpr qint32 kCfScreenFonts = 0x1;
constexpr qint32 kCfPrinterFonts = 0x2;
constexpr qint32 kCfEnableHook = 0x8;
constexpr qint32 kCfEnableTemplate = 0x10;
constexpr qint32 kCfInitToLogFont = 0x40;
constexpr qint32 kCfEffects = 0x100;
constexpr qint32 kCfApply = 0x200;
constexpr qint32 kCfLimitSize = 0x2000;
constexpr qint32 kCfFixedPitchOnly = 0x4000;
constexpr qint32 kCfScalableOnly = 0x20000;
constexpr qint32 kCfTrueTypeOnly = 0x40000;

// The group of Qt's font dialog that holds its strike-out and underline boxes.
QGroupBox *effectsGroup(QFontDialog &dialog)
{
    // The group is recognised by holding check boxes, not by name. The result may be null, and the
    // font dialog then runs without a colour choice.
    for (QGroupBox *box : dialog.findChildren<QGroupBox *>()) {
        if (!box->findChildren<QCheckBox *>().isEmpty())
            return box;
    }
    return nullptr;
}

// The sixteen colours of the system's font dialog, plus the caller's own.
QComboBox *addColourChoice(QGroupBox &effects, const QColor &start)
{
    static const struct
    {
        const char *name;
        QRgb rgb;
    } colours[]
        = { { "Black", 0x000000 }, { "Maroon", 0x800000 }, { "Green", 0x008000 }, { "Olive", 0x808000 },
              { "Navy", 0x000080 }, { "Purple", 0x800080 }, { "Teal", 0x008080 }, { "Gray", 0x808080 },
              { "Silver", 0xC0C0C0 }, { "Red", 0xFF0000 }, { "Lime", 0x00FF00 }, { "Yellow", 0xFFFF00 },
              { "Blue", 0x0000FF }, { "Fuchsia", 0xFF00FF }, { "Aqua", 0x00FFFF }, { "White", 0xFFFFFF } };
    auto *box = new QComboBox(&effects);
    box->setObjectName(u"colour"_s);
    for (const auto &c : colours) {
        QPixmap swatch(16, 16);
        swatch.fill(QColor(c.rgb));
        // The colour travels as item data, which VBChooseFont reads back; the translated name is
        // only for display.
        box->addItem(QIcon(swatch), QCoreApplication::translate("cCommonDialog", c.name), QColor(c.rgb));
    }
    // Going through rgb() drops the alpha, so a translucent start colour still finds its opaque
    // entry. A colour outside the sixteen, such as 0x123456, is appended at index 16 under the
    // name "#123456".
    int index = box->findData(QColor(start.rgb()));
    if (index < 0) {
        QPixmap swatch(16, 16);
        swatch.fill(start);
        box->addItem(QIcon(swatch), start.name(), QColor(start.rgb()));
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
    auto *label = new QLabel(QCoreApplication::translate("cCommonDialog", "&Colour:"), &effects);
    label->setBuddy(box);
    if (QLayout *layout = effects.layout()) {
        layout->addWidget(label);
        layout->addWidget(box);
    }
    return box;
}

// Hides the part of Qt's colour dialog that defines new colours: its
// spectrum, luminance bar and value boxes, and the buttons that add a
// colour or pick one from the screen.
void hideColourDefiner(QColorDialog &dialog)
{
    for (QWidget *w : dialog.findChildren<QWidget *>()) {
        // These classes are private to Qt and may carry a namespace prefix, so they are matched by
        // the end of their class name.
        const QByteArray type = w->metaObject()->className();
        if (type.endsWith("QColorPicker") || type.endsWith("QColorLuminancePicker")
            || type.endsWith("QColorShower"))
            w->hide();
    }
    for (QPushButton *b : dialog.findChildren<QPushButton *>()) {
        // Buttons inside a button box are the dialog's OK and Cancel and have to stay.
        if (!qobject_cast<QDialogButtonBox *>(b->parentWidget()))
            b->hide();
    }
}

QStringList splitParts(const QString &filter)
{
    // Both ':' and '|' separate the parts, so neither can occur within a description or pattern.
    // Descriptions sit at even positions, their patterns at the odd ones that follow.
    QString t = filter;
    t.replace(u':', u'|');
    return t.split(u'|');
}

// Filters, the chosen one, the default extension and the start name; gives
// Qt's filter list.
QStringList prepareFileDialog(QFileDialog &dialog, const QString &filter, qint32 filterIndex,
    const QString &defaultExt, const QString &fileName)
{
    const QStringList filters = cCommonDialog::QtNameFilters(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The index counts from 1, so 2 selects filters.at(1); one out of range leaves Qt's own
        // choice. The list has to be set first, since only a filter in it can be selected.
        if (filterIndex >= 1 && filterIndex <= filters.size())
            dialog.selectNameFilter(filters.at(filterIndex - 1));
    }
    if (!defaultExt.isEmpty())
        dialog.setDefaultSuffix(defaultExt);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    return filters;
}

} // namespace

cCommonDialog::cCommonDialog() = default;
cCommonDialog::~cCommonDialog() = default;

QStringList cCommonDialog::QtNameFilters(const QString &filter)
{
    QStringList out;
    if (filter.isEmpty())
        return out;
    const QStringList parts = splitParts(filter);
    // "Text (ANSI)|*.txt;*.log" becomes "Text [ANSI] (*.txt *.log)". Entry n always comes from
    // parts 2n and 2n + 1, which the file dialogs rely on to find the chosen pair again.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(u';', u' ');
        QString description = parts.at(i);
        // Qt reads the patterns from the last parentheses of the description.
        description.replace(u'(', u'[').replace(u')', u']');
        out.append(description + u" ("_s + patterns.simplified() + QLatin1Char(')'));
    }
    // A last part without a partner is taken as a complete Qt filter; an empty one, left by a
    // trailing separator, is dropped.
    if (parts.size() % 2 == 1 && !parts.last().isEmpty())
        out.append(parts.last());
    return out;
}

bool cCommonDialog::VBGetOpenFileName(QString &fileName, QString &fileTitle, bool fileMustExist,
    bool multiSelect, bool &readOnly, bool hideReadOnly, QString &filter, qint32 &filterIndex,
    QString &initialDir, const QString &dlgTitle, const QString &defaultExt, QWidget *owner, qint32 &flags)
{
    m_apiReturn = 0;
    m_extendedError = 0;
    // Hook and template requests mean nothing to Qt's dialog. Since ofn is handed back through
    // flags, the caller does not get those bits back either.
    qint32 ofn = flags & ~(kOfnEnableHook | kOfnEnableTemplate);
    if (fileMustExist)
        ofn |= kOfnFileMustExist;
    if (multiSelect)
        ofn |= kOfnAllowMultiSelect;
    if (readOnly)
        ofn |= kOfnReadOnly;
    if (hideReadOnly)
        ofn |= kOfnHideReadOnly;
    // initialDir is a reference, so the caller's string gains the slash as well.
    if (!initialDir.isEmpty() && !initialDir.endsWith(u'/'))
        initialDir += u'/';
    QFileDialog dialog(owner, dlgTitle, initialDir);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Choosing several files always requires existing ones, whatever fileMustExist says; AnyFile
    // lets the user type a new name.
    dialog.setFileMode(multiSelect ? QFileDialog::ExistingFiles
            : fileMustExist        ? QFileDialog::ExistingFile
                                   : QFileDialog::AnyFile);
    QCheckBox *readOnlyBox = nullptr;
    if (!hideReadOnly) {
        // The "open as read-only" choice lives in Qt's own dialog only.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        // If the layout is not a grid there is no box, and the read-only bit taken from the
        // argument goes back unchanged.
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
            readOnlyBox
                = new QCheckBox(QCoreApplication::translate("cCommonDialog", "Open as &read-only"), &dialog);
            readOnlyBox->setObjectName(u"readOnly"_s);
            readOnlyBox->setChecked(readOnly);
            grid->addWidget(readOnlyBox, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    const QStringList filters = prepareFileDialog(dialog, filter, filterIndex, defaultExt, fileName);
    // An accepted dialog with no file counts as a cancel, so files.first() below always has an
    // entry. A cancel wipes the in-out arguments and gives filter index -1, where the save dialog
    // gives 0.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        fileName.clear();
        fileTitle.clear();
        flags = 0;
        filterIndex = -1;
        filter.clear();
        return false;
    }
    m_apiReturn = 1;
    const QStringList files = dialog.selectedFiles();
    // Several paths are joined by NUL characters, and a single one has none, so TrimNull yields
    // the first path either way. The title is that of the first file only.
    fileName = multiSelect ? files.join(QChar(0)) : files.first();
    fileTitle = QFileInfo(files.first()).fileName();
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0) {
        filterIndex = qint32(chosen) + 1;
        const QStringList parts = splitParts(filter);
        // The caller's filter list is replaced by the chosen pair, description and patterns with a
        // NUL between them. Index 2, for instance, takes parts 2 and 3. A caller that wants to
        // offer the whole list again must keep its own copy.
        filter = parts.value(chosen * 2) + QChar(0) + parts.value(chosen * 2 + 1);
    }
    if (readOnlyBox)
        ofn = readOnlyBox->isChecked() ? (ofn | kOfnReadOnly) : (ofn & ~kOfnReadOnly);
    flags = ofn;
    if (ofn & kOfnReadOnly)
        readOnly = true; // never set back to false
    return true;
}

bool cCommonDialog::VBGetSaveFileName(QString &fileName, QString &fileTitle, bool overwritePrompt,
    QString &filter, qint32 &filterIndex, const QString &initialDir, const QString &dlgTitle,
    const QString &defaultExt, QWidget *owner, qint32 &flags)
{
    m_apiReturn = 0;
    m_extendedError = 0;
    // Saving has no read-only choice, so the bit that hides it is always set and comes back in
    // flags.
    qint32 ofn = (flags & ~(kOfnEnableHook | kOfnEnableTemplate)) | kOfnHideReadOnly;
    if (overwritePrompt)
        ofn |= kOfnOverwritePrompt;
    QFileDialog dialog(owner, dlgTitle, initialDir);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's option is worded the other way round: it turns the overwrite question off.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !overwritePrompt);
    const QStringList filters = prepareFileDialog(dialog, filter, filterIndex, defaultExt, fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        fileName.clear();
        fileTitle.clear();
        flags = 0;
        filterIndex = 0;
        filter.clear();
        return false;
    }
    m_apiReturn = 1;
    fileName = dialog.selectedFiles().first();
    fileTitle = QFileInfo(fileName).fileName();
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0) {
        filterIndex = qint32(chosen) + 1;
        const QStringList parts = splitParts(filter);
        filter = parts.value(chosen * 2) + QChar(0) + parts.value(chosen * 2 + 1);
    }
    flags = ofn;
    return true;
}

QString cCommonDialog::VBGetFileTitle(const QString &path)
{
    // Keeps the extension: "/a/b.txt" gives "b.txt". A path ending in a slash gives an empty
    // title.
    return QFileInfo(path).fileName();
}

QColor cCommonDialog::CustomColor(qint32 index)
{
    if (index < 0 || index > 15)
        return QColor(); // invalid: "-1"
    if (!m_customFilled) {
        // The first use starts from the desktop's own colours 0 to 15, as the
        // system's colour dialog does.
        for (int i = 0; i < 16; ++i)
            m_customColors[size_t(i)] = OleColorToQColor(0x80000000u | quint32(i));
        m_customFilled = true;
    }
    return m_customColors[size_t(index)];
}

void cCommonDialog::setCustomColor(qint32 index, const QColor &color)
{
    if (index < 0 || index > 15)
        return;
    // Called for its side effect, the first fill with desktop colours. Without it, the first later
    // read would overwrite the colour stored here.
    CustomColor(0);
    m_customColors[size_t(index)] = color;
}

bool cCommonDialog::VBChooseColor(
    QColor &color, bool anyColor, bool fullOpen, bool disableFullOpen, QWidget *owner)
{
    // Every colour is solid on a true-colour screen, so any/solid choose alike.
    Q_UNUSED(anyColor)
    CustomColor(0);
    // Qt keeps one set of custom colours for the whole process, so this object's sixteen are
    // copied in before the dialog is made and fetched again afterwards.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, m_customColors[size_t(i)]);
    QColorDialog dialog(color, owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    // Qt's dialog always opens in full, so "full open" is met; when the
    // definer is refused only the basic and custom colours stay.
    Q_UNUSED(fullOpen)
    if (disableFullOpen)
        hideColourDefiner(dialog);
    const bool ok = dialog.exec() == QDialog::Accepted;
    m_apiReturn = ok ? 1 : 0;
    if (!ok)
        m_extendedError = 0; // a cancel: the only way Qt's dialog returns without a colour
    // Runs after a cancel as well, so custom colours the user defined are kept even when no colour
    // was chosen.
    for (int i = 0; i < 16; ++i)
        m_customColors[size_t(i)] = QColorDialog::customColor(i);
    color = ok ? dialog.selectedColor() : QColor();
    return ok;
}

bool cCommonDialog::VBChooseFont(
    QFont &font, QWidget *owner, QColor &color, qint32 minSize, qint32 maxSize, qint32 &flags)
{
    m_apiReturn = 0;
    m_extendedError = 0;
    qint32 cf = flags;
    if (!(cf & kCfPrinterFonts))
        cf |= kCfScreenFonts;
    // Black counts as no colour given: its RGB bits are 0 once the alpha is masked off. The
    // effects then appear only if the caller's flags ask for them, and the choice starts at black.
    const bool colourGiven = color.isValid() && (color.rgb() & 0xFFFFFF) != 0;
    if (colourGiven)
        cf |= kCfEffects;
    // One limit is enough to switch limiting on; the other, left at 0, does not restrict its side.
    if (minSize != 0 || maxSize != 0)
        cf |= kCfLimitSize;
    cf = (cf & ~(kCfEnableHook | kCfEnableTemplate | kCfApply)) | kCfInitToLogFont;

    QFontDialog dialog(font, owner);
    dialog.setOption(QFontDialog::DontUseNativeDialog, true);
    if (cf & kCfFixedPitchOnly)
        dialog.setOption(QFontDialog::MonospacedFonts, true);
    // Qt has a single option for both requests, so asking for TrueType fonts also admits other
    // scalable ones.
    if (cf & (kCfScalableOnly | kCfTrueTypeOnly))
        dialog.setOption(QFontDialog::ScalableFonts, true);
    QComboBox *colourBox = nullptr;
    if (QGroupBox *effects = effectsGroup(dialog)) {
        if (!(cf & kCfEffects))
            effects->hide();
        else
            colourBox = addColourChoice(*effects, colourGiven ? color : QColor(Qt::black));
    }
    // A cancel leaves font, colour and flags as they came, unlike the file dialogs, which clear
    // theirs.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_apiReturn = 1;
    QFont chosen = dialog.selectedFont();
    if (cf & kCfLimitSize) {
        // The dialog's size box cannot be limited; the answer keeps to the limits.
        double size = chosen.pointSizeF();
        // With limits 8 and 12, a size of 14 becomes 12 and 6 becomes 8. The maximum is applied
        // last, so it wins if the two contradict each other.
        if (minSize > 0 && size < minSize)
            size = minSize;
        if (maxSize > 0 && size > maxSize)
            size = maxSize;
        chosen.setPointSizeF(size);
    }
    // With the effects hidden the user could not choose these two, so they carry over from the
    // caller's font.
    if (!(cf & kCfEffects)) {
        chosen.setUnderline(font.underline());
        chosen.setStrikeOut(font.strikeOut());
    }
    font = chosen;
    if (colourBox)
        color = colourBox->currentData().value<QColor>();
    flags = cf;
    return true;
}

bool cCommonDialog::VBPrintDlg(QPrinter &printer, qint32 &printRange, bool disablePageNumbers,
    qint32 &fromPage, qint32 &toPage, bool disableSelection, qint32 &copies, bool showPrintToFile,
    bool disablePrintToFile, bool &printToFile, bool &collate, bool preventWarning, QWidget *owner)
{
    m_apiReturn = 0;
    m_extendedError = 0;
    // Tested before any dialog is built. The extended error set here lets the caller tell this
    // failure from a cancel, which returns false too but leaves it 0.
    if (NothingToPrintOn(printer, showPrintToFile && !disablePrintToFile)) {
        // The system dialog fails before it shows, and says so unless told not to.
        if (!preventWarning)
            MsgBoxW(
                QCoreApplication::translate("cCommonDialog", "No printer is installed."), MB_ICONEXCLAMATION);
        m_extendedError = PDERR_NODEFAULTPRN;
        return false;
    }
    QPrintDialog dialog(&printer, owner);
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    options.setFlag(QAbstractPrintDialog::PrintPageRange, !disablePageNumbers);
    options.setFlag(QAbstractPrintDialog::PrintSelection, !disableSelection);
    options.setFlag(QAbstractPrintDialog::PrintToFile, showPrintToFile && !disablePrintToFile);
    options.setFlag(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOptions(options);
    dialog.setMinMax(1, 65535);
    // 1 stands for a page range, 2 for the selection and any other number for all pages; the same
    // numbers go back after the dialog.
    dialog.setPrintRange(printRange == 1 ? QAbstractPrintDialog::PageRange
            : printRange == 2            ? QAbstractPrintDialog::Selection
                                         : QAbstractPrintDialog::AllPages);
    // A start below 1 or an end before the start is not passed on, and the dialog keeps its own
    // range.
    if (fromPage > 0 && toPage >= fromPage)
        dialog.setFromTo(fromPage, toPage);
    printer.setCollateCopies(collate);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_apiReturn = 1;
    printRange = dialog.printRange() == QAbstractPrintDialog::PageRange ? 1
        : dialog.printRange() == QAbstractPrintDialog::Selection        ? 2
                                                                        : 0;
    // The dialog writes into the printer, so the answers are read from there; both page numbers
    // are 0 when no range was set.
    fromPage = printer.fromPage();
    toPage = printer.toPage();
    printToFile = !printer.outputFileName().isEmpty();
    copies = printer.copyCount();
    collate = printer.collateCopies();
    return true;
}

bool cCommonDialog::NothingToPrintOn(const QPrinter &printer, bool toFileOffered)
{
    // The dialog starts on the default printer, so the caller's printer only
    // counts when it is one the print system knows.
    if (toFileOffered || !QPrinterInfo::availablePrinters().isEmpty())
        return false;
    // An output file name already set means printing goes to that file and needs no installed
    // printer.
    return printer.outputFileName().isEmpty();
}

QString cCommonDialog::TrimNull(const QString &text)
{
    // Text without a NUL comes back unchanged, and one that begins with a NUL gives an empty
    // string.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

bool cCommonDialog::VBPageSetupDlg(QWidget *owner, bool disableMargins, bool disableOrientation,
    bool disablePaper, bool disablePrinter, double &leftMargin, double &minLeftMargin, double &rightMargin,
    double &minRightMargin, double &topMargin, double &minTopMargin, double &bottomMargin,
    double &minBottomMargin, qint32 &paperSize, qint32 &orientation, qint32 &printQuality, qint32 units,
    QPrinter *printer)
{
    Q_UNUSED(disablePrinter)
    m_apiReturn = 0;
    m_extendedError = 0; // this dialog never takes one
    // Stands in when the caller has no printer and lives until the function returns, so the dialog
    // can work on it; the choices then reach the caller only through the reference arguments.
    std::unique_ptr<QPrinter> ownPrinter;
    if (!printer) {
        ownPrinter = std::make_unique<QPrinter>();
        printer = ownPrinter.get();
    }
    // The dialog's structure holds whole thousandths of an inch or hundredths of a millimetre.
    const double factor = units == 0 ? 1000.0 : 100.0;
    // Rounds to the unit's step: 0.98765 inch becomes 988 thousandths, so 0.988, and 12.347 mm
    // becomes 12.35.
    const auto in = [&](double value) { return RoundHalfEvenToInt64(value * factor) / factor; };
    const QPageLayout::Unit unit = units == 0 ? QPageLayout::Inch : QPageLayout::Millimeter;
    // QMarginsF takes left, top, right, bottom, while the parameters come as left, right, top,
    // bottom.
    const QMarginsF minimum(in(minLeftMargin), in(minTopMargin), in(minRightMargin), in(minBottomMargin));
    // A margin below its minimum starts at the minimum: 0.2 asked with a minimum of 0.25 gives
    // 0.25.
    const QMarginsF asked(std::max(in(leftMargin), minimum.left()), std::max(in(topMargin), minimum.top()),
        std::max(in(rightMargin), minimum.right()), std::max(in(bottomMargin), minimum.bottom()));
    QPageLayout layout = printer->pageLayout();
    // The order matters: the unit first, since the values after it are read in that unit, then the
    // minimums, against which setMargins checks the new margins.
    layout.setUnits(unit);
    layout.setMinimumMargins(minimum);
    layout.setMargins(asked);
    printer->setPageLayout(layout);

    QPageSetupDialog dialog(printer, owner);
    dialog.setObjectName(u"pageSetup"_s);
    // The parts of Qt's page set-up widget, by the names it gives them.
    const auto group = [&](const char *child) -> QWidget * {
        // Returns the group box around the named widget, so that a whole section is greyed at
        // once, or the widget itself if it has none. A name that is not found gives null and
        // disables nothing.
        QWidget *w = dialog.findChild<QWidget *>(QString::fromLatin1(child));
        if (!w)
            return nullptr;
        QWidget *box = qobject_cast<QGroupBox *>(w->parentWidget());
        return box ? box : w;
    };
    if (disablePaper) {
        for (const char *name : { "pageSizeCombo", "pageWidth", "pageHeight", "paperSource" })
            if (QWidget *w = group(name))
                w->setEnabled(false);
    }
    if (disableOrientation) {
        if (QWidget *w = group("portrait"))
            w->setEnabled(false);
    }
    if (disableMargins) {
        // One margin field is enough to find the group box it sits in.
        if (QWidget *w = group("leftMargin"))
            w->setEnabled(false);
    }
    // A cancel returns before any of the reference arguments is written.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_apiReturn = 1;

    // The widget keeps the margins to the layout's minimums; what it lets
    // through below them is raised here, as the system dialog refuses it.
    const QPageLayout chosen = printer->pageLayout();
    const QMarginsF m = chosen.margins(unit);
    // Rounds in the same way as the input, then raises the result to the minimum if it is lower.
    const auto out = [&](double value, double least) {
        return std::max(RoundHalfEvenToInt64(value * factor) / factor, least);
    };
    leftMargin = out(m.left(), minimum.left());
    topMargin = out(m.top(), minimum.top());
    rightMargin = out(m.right(), minimum.right());
    bottomMargin = out(m.bottom(), minimum.bottom());
    minLeftMargin = minimum.left();
    minTopMargin = minimum.top();
    minRightMargin = minimum.right();
    minBottomMargin = minimum.bottom();
    // The paper size goes back as its Windows number, 9 for A4, for example.
    paperSize = chosen.pageSize().windowsId();
    orientation = chosen.orientation() == QPageLayout::Landscape ? 2 : 1;
    printQuality = printer->resolution();
    // Writes the layout back only if rounding or raising changed a margin, so the printer ends up
    // with the same values the caller receives.
    if (leftMargin != m.left() || topMargin != m.top() || rightMargin != m.right()
        || bottomMargin != m.bottom()) {
        QPageLayout kept = chosen;
        kept.setMargins(QMarginsF(leftMargin, topMargin, rightMargin, bottomMargin));
        printer->setPageLayout(kept);
    }
    return true;
}

} // namespace velmor
