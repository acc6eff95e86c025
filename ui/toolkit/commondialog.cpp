#include "ui/toolkit/commondialog.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace velmor {

namespace {

QStringList splitParts(const QString &filter)
{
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
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(u';', u' ');
        QString description = parts.at(i);
        // Qt reads the patterns from the last parentheses of the description.
        description.replace(u'(', u'[').replace(u')', u']');
        out.append(description + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')'));
    }
    if (parts.size() % 2 == 1 && !parts.last().isEmpty())
        out.append(parts.last());
    return out;
}

bool cCommonDialog::VBGetOpenFileName(QString &fileName, QString &fileTitle, bool fileMustExist,
    bool multiSelect, bool &readOnly, bool hideReadOnly, QString &filter, qint32 &filterIndex,
    QString &initialDir, const QString &dlgTitle, const QString &defaultExt, QWidget *owner, qint32 &flags)
{
    Q_UNUSED(hideReadOnly)
    m_apiReturn = 0;
    m_extendedError = 0;
    if (!initialDir.isEmpty() && !initialDir.endsWith(u'/'))
        initialDir += u'/';
    QFileDialog dialog(owner, dlgTitle, initialDir);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(multiSelect ? QFileDialog::ExistingFiles
            : fileMustExist        ? QFileDialog::ExistingFile
                                   : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ReadOnly, readOnly);
    const QStringList filters = prepareFileDialog(dialog, filter, filterIndex, defaultExt, fileName);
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
    fileName = multiSelect ? files.join(QChar(0)) : files.first();
    fileTitle = QFileInfo(files.first()).fileName();
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0) {
        filterIndex = qint32(chosen) + 1;
        const QStringList parts = splitParts(filter);
        filter = parts.value(chosen * 2) + QChar(0) + parts.value(chosen * 2 + 1);
    }
    return true;
}

bool cCommonDialog::VBGetSaveFileName(QString &fileName, QString &fileTitle, bool overwritePrompt,
    QString &filter, qint32 &filterIndex, const QString &initialDir, const QString &dlgTitle,
    const QString &defaultExt, QWidget *owner, qint32 &flags)
{
    m_apiReturn = 0;
    m_extendedError = 0;
    QFileDialog dialog(owner, dlgTitle, initialDir);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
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
    if (chosen >= 0)
        filterIndex = qint32(chosen) + 1;
    return true;
}

QString cCommonDialog::VBGetFileTitle(const QString &path)
{
    return QFileInfo(path).fileName();
}

QColor cCommonDialog::CustomColor(qint32 index)
{
    if (index < 0 || index > 15)
        return QColor(); // invalid: "-1"
    if (!m_customFilled) {
        for (int i = 0; i < 16; ++i)
            m_customColors[size_t(i)] = QColorDialog::customColor(i);
        m_customFilled = true;
    }
    return m_customColors[size_t(index)];
}

void cCommonDialog::setCustomColor(qint32 index, const QColor &color)
{
    if (index < 0 || index > 15)
        return;
    CustomColor(0);
    m_customColors[size_t(index)] = color;
}

bool cCommonDialog::VBChooseColor(
    QColor &color, bool anyColor, bool fullOpen, bool disableFullOpen, QWidget *owner)
{
    Q_UNUSED(anyColor)
    Q_UNUSED(fullOpen)
    Q_UNUSED(disableFullOpen)
    CustomColor(0);
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, m_customColors[size_t(i)]);
    QColorDialog dialog(color, owner);
    const bool ok = dialog.exec() == QDialog::Accepted;
    m_apiReturn = ok ? 1 : 0;
    for (int i = 0; i < 16; ++i)
        m_customColors[size_t(i)] = QColorDialog::customColor(i);
    color = ok ? dialog.selectedColor() : QColor();
    return ok;
}

bool cCommonDialog::VBChooseFont(
    QFont &font, QWidget *owner, QColor &color, qint32 minSize, qint32 maxSize, qint32 &flags)
{
    Q_UNUSED(color)
    Q_UNUSED(minSize)
    Q_UNUSED(maxSize)
    m_apiReturn = 0;
    m_extendedError = 0;
    QFontDialog dialog(font, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_apiReturn = 1;
    font = dialog.selectedFont();
    flags = 0;
    return true;
}

bool cCommonDialog::VBPrintDlg(QPrinter &printer, qint32 &printRange, bool disablePageNumbers,
    qint32 &fromPage, qint32 &toPage, bool disableSelection, qint32 &copies, bool showPrintToFile,
    bool disablePrintToFile, bool &printToFile, bool &collate, QWidget *owner)
{
    m_apiReturn = 0;
    m_extendedError = 0;
    QPrintDialog dialog(&printer, owner);
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    options.setFlag(QAbstractPrintDialog::PrintPageRange, !disablePageNumbers);
    options.setFlag(QAbstractPrintDialog::PrintSelection, !disableSelection);
    options.setFlag(QAbstractPrintDialog::PrintToFile, showPrintToFile && !disablePrintToFile);
    options.setFlag(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOptions(options);
    dialog.setMinMax(1, 65535);
    dialog.setPrintRange(printRange == 1 ? QAbstractPrintDialog::PageRange
            : printRange == 2            ? QAbstractPrintDialog::Selection
                                         : QAbstractPrintDialog::AllPages);
    if (fromPage > 0 && toPage >= fromPage)
        dialog.setFromTo(fromPage, toPage);
    printer.setCollateCopies(collate);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_apiReturn = 1;
    printRange = dialog.printRange() == QAbstractPrintDialog::PageRange ? 1
        : dialog.printRange() == QAbstractPrintDialog::Selection        ? 2
                                                                        : 0;
    fromPage = printer.fromPage();
    toPage = printer.toPage();
    printToFile = !printer.outputFileName().isEmpty();
    copies = printer.copyCount();
    collate = printer.collateCopies();
    return true;
}

QString cCommonDialog::TrimNull(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

bool cCommonDialog::VBPageSetupDlg(QPrinter &printer, QWidget *owner, double &leftMargin, double &rightMargin,
    double &topMargin, double &bottomMargin, qint32 units)
{
    const QPageLayout::Unit unit = units == 0 ? QPageLayout::Inch : QPageLayout::Millimeter;
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(unit);
    layout.setMargins(QMarginsF(leftMargin, topMargin, rightMargin, bottomMargin));
    printer.setPageLayout(layout);
    QPageSetupDialog dialog(&printer, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QMarginsF m = printer.pageLayout().margins(unit);
    leftMargin = m.left();
    rightMargin = m.right();
    topMargin = m.top();
    bottomMargin = m.bottom();
    return true;
}

} // namespace velmor
