#pragma once

class QPrinter;
class QWidget;

namespace velmor {

// Asks the user where and what to print. The grid calls it when a print call
// asks for the dialog; tests put a recording fake in its place.
class TreeListPrintDialog
{
public:
    virtual ~TreeListPrintDialog() = default;
    // Lets the user set up the printer (device, pages); false when cancelled.
    virtual bool ask(QPrinter &printer, int pageCount, QWidget *parent) = 0;
};

} // namespace velmor
