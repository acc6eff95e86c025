#pragma once

#include "main/setup/setuppage.h"

class QWidget;

namespace velmor {

class CheckBoxW;
class ComboBoxW;
class FrameW;
class ListBoxW;
class TextBoxW;

// Page 10, the archives: which kinds the search opens, what it does with
// their temporary files and the size above which it leaves one packed.
class ArchivesPage final : public SetupPage
{
    Q_OBJECT
public:
    // Builds the page's controls into page (picOptionen(10)).
    explicit ArchivesPage(QWidget *page);

    // Fills the kinds (sorted, each with its code) and the size units.
    void Init_Controls();
    // The kinds' ticks, each under its code.
    using SetupPage::load;
    void load(const SetupState &state, const Load &how) override;
    void store(SetupState &state) const override;

    // A right click on the check: every kind on, or all off when the first is on.
    void chkScanArchives_MouseDown(qint32 button);
    // The size box and its unit follow the check.
    void chkZipSizeFilter_Click();

    FrameW *krFrame12 = nullptr;
    CheckBoxW *chkScanArchives = nullptr;
    ListBoxW *lbArchive = nullptr;
    CheckBoxW *chkZipDeleteTempFilesAfterCreateChecksum = nullptr, *chkZipLogPasswordProtectedFiles = nullptr,
              *chkZipSizeFilter = nullptr;
    // txtFilterGröße(2) and cboFilterGrößeTyp(2)
    TextBoxW *txtZipSize = nullptr;
    ComboBoxW *cboZipSizeUnit = nullptr;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace velmor
