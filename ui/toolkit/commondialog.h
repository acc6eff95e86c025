#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class QPrinter;
class QWidget;

namespace velmor {

// The common dialogs behind one class: every option an argument, every
// answer back through the same arguments. Filters are description|pattern
// pairs ("|" or ":" between parts, ";" between patterns).
class cCommonDialog
{
public:
    cCommonDialog();
    ~cCommonDialog();

    qint32 APIReturn() const { return m_apiReturn; }
    qint32 ExtendedError() const { return m_extendedError; }

    bool VBGetOpenFileName(QString &fileName, QString &fileTitle, bool fileMustExist, bool multiSelect,
        bool &readOnly, bool hideReadOnly, QString &filter, qint32 &filterIndex, QString &initialDir,
        const QString &dlgTitle, const QString &defaultExt, QWidget *owner, qint32 &flags);
    bool VBGetSaveFileName(QString &fileName, QString &fileTitle, bool overwritePrompt, QString &filter,
        qint32 &filterIndex, const QString &initialDir, const QString &dlgTitle, const QString &defaultExt,
        QWidget *owner, qint32 &flags);
    static QString VBGetFileTitle(const QString &path);
    bool VBChooseColor(QColor &color, bool anyColor, bool fullOpen, bool disableFullOpen, QWidget *owner);
    QColor CustomColor(qint32 index);
    void setCustomColor(qint32 index, const QColor &color);
    bool VBChooseFont(
        QFont &font, QWidget *owner, QColor &color, qint32 minSize, qint32 maxSize, qint32 &flags);
    // printer receives the chosen printer; range 0 all, 1 pages, 2 selection.
    // With nothing to print on the dialog fails with PDERR_NODEFAULTPRN, after
    // a warning box unless preventWarning.
    bool VBPrintDlg(QPrinter &printer, qint32 &printRange, bool disablePageNumbers, qint32 &fromPage,
        qint32 &toPage, bool disableSelection, qint32 &copies, bool showPrintToFile, bool disablePrintToFile,
        bool &printToFile, bool &collate, bool preventWarning, QWidget *owner);
    // No printer in the print system, no file already chosen on the printer,
    // and no print to a file offered.
    static bool NothingToPrintOn(const QPrinter &printer, bool toFileOffered);
    static QString TrimNull(const QString &text);
    // Margins and their minimums in the units (0 inches, else millimetres),
    // kept to thousandths of an inch or hundredths of a millimetre. Out: the
    // paper size as a Windows paper code (9 A4, 1 Letter), the orientation
    // (1 portrait, 2 landscape) and the print quality in dots per inch. The
    // printer receives the choice; none: the default printer. Qt's dialog has no
    // printer choice, so disablePrinter has nothing to switch off.
    bool VBPageSetupDlg(QWidget *owner, bool disableMargins, bool disableOrientation, bool disablePaper,
        bool disablePrinter, double &leftMargin, double &minLeftMargin, double &rightMargin,
        double &minRightMargin, double &topMargin, double &minTopMargin, double &bottomMargin,
        double &minBottomMargin, qint32 &paperSize, qint32 &orientation, qint32 &printQuality, qint32 units,
        QPrinter *printer = nullptr);
    // The extended error of a print dialog that found no printer to print on.
    static constexpr qint32 PDERR_NODEFAULTPRN = 0x1008;

    // Qt's name filters of a filter text; a ":" splits like "|".
    static QStringList QtNameFilters(const QString &filter);

    // Shows dialogs through exec; tests answer them from a timer.
private:
    qint32 m_apiReturn = 0;
    qint32 m_extendedError = 0;
    std::array<QColor, 16> m_customColors;
    bool m_customFilled = false;
};

} // namespace velmor
