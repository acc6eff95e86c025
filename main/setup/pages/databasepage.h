#pragma once

#include "main/setup/setuppage.h"

#include <QMap>

class QProgressBar;
class QWidget;

namespace velmor {

class CheckBoxW;
class CommandButtonW;
class LabelW;
class ListView;

// Page 11, the checksum database: which methods use it, when a kept checksum
// is computed again, and its upkeep (clean, reset, new) with its figures.
class DatabasePage final : public SetupPage
{
    Q_OBJECT
public:
    // Builds the page's controls into page (picOptionen(11)).
    explicit DatabasePage(QWidget *page);

    // Fills lvwDBinfo with the database's version, size and counts.
    void GetDBinfo();
    // Opens the database as GetDBinfo does; the counts, which read whole
    // tables, are made when lvwDBinfo is next shown (at once if it is).
    void GetDBinfoWhenShown();
    // Whether the figures wait for the list to be shown.
    bool DBinfoPending() const { return m_infoPending; }
    // Removes the rows of files that are gone; F10 stops it.
    void cmdDBclean_Click();
    // Asks, then removes every checksum.
    void cmdDBclear_Click();
    // Asks when a database exists, then makes it anew.
    void cmdDBnew_Click();

    QMap<qint32, LabelW *> Label1; // 101 to 104
    CheckBoxW *chkUseDB = nullptr, *chkUseDBfilecontent = nullptr, *chkUseDBpictures = nullptr,
              *chkUseDBAudio = nullptr, *chkDBcheckFileSize = nullptr, *chkDBcheckDate = nullptr;
    CommandButtonW *cmdDBclean = nullptr, *cmdDBclear = nullptr, *cmdDBnew = nullptr;
    QProgressBar *pgbDB = nullptr;
    ListView *lvwDBinfo = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Opens the checksum database; an error is shown, and the figures are no longer due.
    bool openDatabase();
    void FillDBinfo();

    QWidget *m_page;
    bool m_infoPending = false;
};

} // namespace velmor
