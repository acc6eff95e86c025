/*
 * Builds the archive page's controls and moves the ticks of the archive kinds between the list and
 * the setup state. The constructor creates an empty list and unit box; Init_Controls fills them
 * and has to run before load, which ticks entries that must already be there. Two small rules live
 * here as well: a right click on chkScanArchives flips the whole list, and chkZipSizeFilter opens
 * the size box and its unit.
 */
#include "main/setup/pages/archivespage.h"

#include "main/setup/pages/pagebuilder.h"
#include "platform/compat/tl.h"
#include "search/run/setupoptions.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/controlnames.h"
#include "ui/runtime/controls/framew.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/textboxw.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace velmor {

using setuppage::Check;
using setuppage::Line;

ArchivesPage::ArchivesPage(QWidget *page)
    : SetupPage(page, page)
{
    auto *l = new QVBoxLayout(page);
    krFrame12 = Named(new FrameW(TL(4036, u"Archivdateien"_s)), Indexed("krFrame", 12));
    auto *a = new QVBoxLayout(krFrame12);
    chkScanArchives = Check("chkScanArchives", 5357, "Archive mit den folgenden Dateiendungen durchsuchen:");
    lbArchive = Named(new ListBoxW, u"lbArchive"_s);
    lbArchive->setStyle(1);
    // Top to bottom with wrapping sets the kinds in columns side by side; Adjust lays them out
    // again when the list is resized.
    lbArchive->setFlow(QListView::TopToBottom);
    lbArchive->setWrapping(true);
    lbArchive->setResizeMode(QListView::Adjust);
    lbArchive->setMinimumHeight(lbArchive->fontMetrics().height() * 7);
    a->addWidget(chkScanArchives);
    a->addWidget(lbArchive);
    chkZipDeleteTempFilesAfterCreateChecksum = Check("chkZipDeleteTempFilesAfterCreateChecksum", 5332,
        "Temporäre Dateien nach dem Erstellen Ihrer Prüfsumme löschen");
    chkZipLogPasswordProtectedFiles
        = Check("chkZipLogPasswordProtectedFiles", 5379, "Passwortgeschützte Dateien protokollieren");
    chkZipSizeFilter = Check("chkZipSizeFilter", 4019, "Dateien ab einer bestimmten Größe nicht entpacken:");
    a->addWidget(chkZipDeleteTempFilesAfterCreateChecksum);
    a->addWidget(chkZipLogPasswordProtectedFiles);
    txtZipSize = Named(new TextBoxW, Indexed("txtFilterGröße", 2));
    cboZipSizeUnit = Named(ComboBoxW::NewList(), Indexed("cboFilterGrößeTyp", 2));
    a->addLayout(Line({ chkZipSizeFilter, txtZipSize, cboZipSizeUnit }));
    l->addWidget(krFrame12);
    l->addStretch(1);
    connect(chkZipSizeFilter, &CheckBoxW::Click, this, &ArchivesPage::chkZipSizeFilter_Click);
    // Qt hands the check's events to eventFilter because of this call; without it the right click
    // would never reach chkScanArchives_MouseDown.
    chkScanArchives->installEventFilter(this);
    setuppage::SizeBox(txtZipSize);
    // The same state chkZipSizeFilter_Click gives for an unticked check, set by hand because no
    // click has happened yet.
    txtZipSize->setEnabled(false);
    cboZipSizeUnit->setEnabled(false);
}

void ArchivesPage::Init_Controls()
{
    lbArchive->setSorted(true); // the item data travels with the sorted entry
    setuppage::Fill(lbArchive, ArchiveKindList());
    for (const QString &unit : SizeUnitTexts())
        cboZipSizeUnit->AddItem(unit);
    cboZipSizeUnit->setListIndex(0);
}

void ArchivesPage::load(const SetupState &state, const Load &)
{
    setuppage::LoadEntryTicks(state, *lbArchive, false);
}

void ArchivesPage::store(SetupState &state) const
{
    setuppage::StoreEntryTicks(state, *lbArchive, false);
}

void ArchivesPage::chkScanArchives_MouseDown(qint32 button)
{
    if (button != 2 || lbArchive->ListCount() == 0)
        return;
    // The first entry decides for all. With the first of three kinds ticked, all three go off;
    // with just the second ticked, all three go on. The check for an empty list above keeps entry
    // 0 from being read when there is none.
    const bool on = !lbArchive->Selected(0);
    for (qint32 i = 0; i < lbArchive->ListCount(); ++i)
        lbArchive->setSelected(i, on);
}

void ArchivesPage::chkZipSizeFilter_Click()
{
    const bool on = chkZipSizeFilter->Value() == 1;
    txtZipSize->setEnabled(on);
    cboZipSizeUnit->setEnabled(on);
}

bool ArchivesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == chkScanArchives && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
        chkScanArchives_MouseDown(2);
    // The press is not consumed, so the check box still gets it after the list has been flipped.
    return QObject::eventFilter(watched, event);
}

} // namespace velmor
