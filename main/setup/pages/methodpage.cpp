/*
 * Builds the search method page's controls, fills their choice lists and keeps the dependent ones
 * in step. The constructor lays out the frames, Init_Controls fills the lists and makes the first
 * choices, and FillTickLists adds the flip and turn variants afterwards. The chosen picture method
 * decides the compare sizes, and method and size together decide the checksum bits, so those are
 * refilled in that order. Loading and storing here deal with the picture extensions' ticks and
 * with fallbacks for a missing method or criterion. The flip and turn note is worked out again
 * from three controls whenever one of them changes.
 */
#include "main/setup/pages/methodpage.h"

#include "search/run/setupoptions.h"
#include "main/setup/pages/pagebuilder.h"
#include "platform/compat/tl.h"
#include "ui/runtime/controls/checkboxw.h"
#include "ui/runtime/controls/comboboxw.h"
#include "ui/runtime/controls/controlnames.h"
#include "ui/runtime/controls/framew.h"
#include "ui/runtime/controls/labelw.h"
#include "ui/runtime/controls/listboxw.h"
#include "ui/runtime/controls/textboxw.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace velmor {

using namespace Qt::StringLiterals;

// Creates the controls frame by frame and gives them the object names by which settings and rules
// find them. The choice lists stay empty here, so Init_Controls has to run before a method can be
// chosen. An empty showMenu is allowed and leaves the extension list without a context menu.
MethodPage::MethodPage(QWidget *pageWidget, ShowMenu showMenu)
    : SetupPage(pageWidget, pageWidget)
    , m_showMenu(std::move(showMenu))
{
    // An id of 0 means the text is used untranslated, as for "%". The label is also kept in Label1
    // under its index, which is how later steps reach it, such as Label1[24] when it is disabled
    // together with its box.
    auto label = [this](qint32 index, qint32 id, const char *text) {
        auto *l = Named(new LabelW, Indexed("Label1", index));
        l->setCaption(id ? TL(id, QString::fromUtf8(text)) : QString::fromUtf8(text));
        Label1[index] = l;
        return l;
    };
    // The length limit is looked up by the control's name, so the name passed here must match the
    // rule's. A name without a rule leaves the box's length as it is.
    auto number = [](const char *name) {
        auto *t = Named(new TextBoxW, QString::fromUtf8(name));
        t->setNumbersOnly(true);
        t->setVbAlignment(1);
        if (const NumericBoxRule *r = NumericBoxRuleOf(QString::fromUtf8(name)))
            t->setMaxLength(r->maxLength);
        return t;
    };
    auto check = [](const char *name, qint32 id, const char *text) {
        return Named(new CheckBoxW(TL(id, QString::fromUtf8(text))), QString::fromUtf8(name));
    };
    // Puts a caption, its control and an optional unit into columns 0 to 2. A row that needs a
    // fourth column adds that widget to the grid itself.
    auto row = [](QGridLayout *g, qint32 r, QWidget *a, QWidget *b, QWidget *c = nullptr) {
        g->addWidget(a, r, 0);
        g->addWidget(b, r, 1);
        if (c)
            g->addWidget(c, r, 2);
    };

    auto *page = new QVBoxLayout(pageWidget);
    krFrame6 = Named(new FrameW(TL(3932, u"Suchmethode"_s)), Indexed("krFrame", 6));
    page->addWidget(krFrame6);
    auto *ml = new QVBoxLayout(krFrame6);
    cboCompareMethod = Named(ComboBoxW::NewList(), u"cboCompareMethod"_s);
    // Stays hidden while it is empty; Init_Controls shows it just before filling it.
    cboCompareMethod->setVisible(false);
    ml->addWidget(cboCompareMethod);

    // One frame per group of method options, addressed by index in the blocks below: 0 criteria, 1
    // track length, 2 similar audio, 3 similar names, 4 similar pictures.
    for (qint32 i = 0; i < 5; ++i) {
        fraProp[i] = Named(new FrameW, Indexed("fraProp", i));
        fraProp[i]->setBorderStyle(0);
        ml->addWidget(fraProp[i]);
    }
    // Criteria.
    {
        auto *g = new QGridLayout(fraProp[0]);
        const auto &c = SearchCriteriaCaptions();
        // Seven boxes fill two columns of up to four rows: box 3 lands in row 3, column 0, and box
        // 4 in row 0, column 1. Column 2 stays free for the time options.
        for (qint32 i = 0; i < 7; ++i) {
            chkSuchKriterien[i] = Named(new CheckBoxW(TL(c[i].captionId, QString::fromUtf8(c[i].caption))),
                Indexed("chkSuchKriterien", i));
            chkSuchKriterien[i]->setToolTip(TL(c[i].tooltipId, QString::fromUtf8(c[i].tooltip)));
            g->addWidget(chkSuchKriterien[i], i % 4, i / 4);
        }
        g->addWidget(label(51, 1850, "Optionen"), 0, 2);
        chkZeitstempelIgnorieren = check("chkZeitstempelIgnorieren", 3881, "Uhrzeit ignorieren");
        chkIgnoreSeconds = check("chkIgnoreSeconds", 5275, "Sekunden ignorieren");
        // Both time options start disabled, so something outside this constructor has to enable
        // them once they apply.
        chkZeitstempelIgnorieren->setEnabled(false);
        chkIgnoreSeconds->setEnabled(false);
        g->addWidget(chkZeitstempelIgnorieren, 1, 2);
        g->addWidget(chkIgnoreSeconds, 2, 2);
    }
    // Track length.
    {
        auto *g = new QGridLayout(fraProp[1]);
        txtAudioSecondsDiff = number("txtAudioSecondsDiff");
        row(g, 0, label(49, 5496, "Zeitunterschied ignorieren"), txtAudioSecondsDiff,
            label(48, 5382, "Sekunden"));
        g->addWidget(label(53, 5495, "Vergleiche nur Dateien mit den gleichen Eigenschaften:"), 1, 0, 1, 3);
        lbAudioFileProps = Named(new ListBoxW, u"lbAudioFileProps"_s);
        // Style 1 gives each row a check box, so several properties can be ticked independently.
        lbAudioFileProps->setStyle(1);
        g->addWidget(lbAudioFileProps, 2, 0, 1, 3);
        // Hidden, but a child of the page, so the settings find it.
        txtAudioExt = Named(new TextBoxW(fraProp[1]), u"txtAudioExt"_s);
        txtAudioExt->setToolTip(TL(5466, u"Dateiendungen der Audio- und Videodateien"_s));
        txtAudioExt->setVisible(false);
    }
    // Similar audio.
    {
        auto *g = new QGridLayout(fraProp[2]);
        txtSimilarAudioSeconds = number("txtSimilarAudioSeconds");
        txtSimilarAudioMatch = number("txtSimilarAudioMatch");
        cboSimilarAudioAlgo = Named(ComboBoxW::NewList(), u"cboSimilarAudioAlgo"_s);
        row(g, 0, label(33, 5383, "Messdauer"), txtSimilarAudioSeconds, label(32, 5382, "Sekunden"));
        // The percent signs pass id 0 because they need no translation.
        row(g, 1, label(31, 5055, "Übereinstimmung"), txtSimilarAudioMatch, label(30, 0, "%"));
        row(g, 2, label(29, 5552, "Algorithmus"), cboSimilarAudioAlgo);
        chkSimAudioSameExt
            = check("chkSimAudioSameExt", 5381, "Vergleiche nur Dateien mit der gleichen Dateiendung");
        g->addWidget(chkSimAudioSameExt, 3, 0, 1, 3);
    }
    // Similar names.
    {
        auto *g = new QGridLayout(fraProp[3]);
        cboPartialFilenameCompareMethod = Named(ComboBoxW::NewList(), u"cboPartialFilenameCompareMethod"_s);
        txtPartialFilenameCompare = number("txtPartialFilenameCompare");
        txtPartialFileNameCompareMethodDelimiterChars
            = Named(new TextBoxW, u"txtPartialFileNameCompareMethodDelimiterChars"_s);
        row(g, 0, label(22, 5027, "Vergleichsmethode"), cboPartialFilenameCompareMethod);
        row(g, 1, label(26, 5055, "Übereinstimmung"), txtPartialFilenameCompare, label(6, 0, "%"));
        row(g, 2, label(25, 5226, "Trennzeichen"), txtPartialFileNameCompareMethodDelimiterChars);
    }
    // Similar pictures.
    {
        auto *g = new QGridLayout(fraProp[4]);
        cboSimiliarImagesAlgo = Named(ComboBoxW::NewList(), u"cboSimiliarImagesAlgo"_s);
        cboSimilarImagesChecksumOption = Named(ComboBoxW::NewList(), u"cboSimilarImagesChecksumOption"_s);
        row(g, 0, label(23, 5027, "Vergleichsmethode"), cboSimiliarImagesAlgo,
            cboSimilarImagesChecksumOption);
        lbSimilarImageExtensions = Named(new ListBoxW, u"lbSimilarImageExtensions"_s);
        lbSimilarImageExtensions->setStyle(1);
        row(g, 1, label(66, 5641, "Bildformate"), lbSimilarImageExtensions);
        txtSimilarPicsMatchPercent = number("txtSimilarPicsMatchPercent");
        row(g, 2, label(10, 5055, "Übereinstimmung"), txtSimilarPicsMatchPercent, label(9, 0, "%"));
        cboSimilarPicturesSource = Named(ComboBoxW::NewList(), u"cboSimilarPicturesSource"_s);
        txtSimilarPicSourceSize = number("txtSimilarPicSourceSize");
        // This row is four columns wide: row() places the caption and the list, and the size box
        // and its unit are added to columns 2 and 3 by hand.
        row(g, 3, label(5, 5513, "Bildbereich"), cboSimilarPicturesSource);
        g->addWidget(txtSimilarPicSourceSize, 3, 2);
        g->addWidget(label(8, 5062, "Pixel"), 3, 3);
        cboSimilarImagesCompareSize = Named(ComboBoxW::NewList(), u"cboSimilarImagesCompareSize"_s);
        row(g, 4, label(12, 5059, "Vergleichsgröße"), cboSimilarImagesCompareSize, label(11, 5062, "Pixel"));
        cboSimilarImagesChecksumBits = Named(ComboBoxW::NewList(), u"cboSimilarImagesChecksumBits"_s);
        row(g, 5, label(7, 5521, "Prüfsumme"), cboSimilarImagesChecksumBits, label(54, 5522, "Bit"));
        g->addWidget(label(50, 5498, "Vergleiche nur Bilder mit den gleichen Eigenschaften:"), 6, 0, 1, 3);
        lbSimilarPicProperties = Named(new ListBoxW, u"lbSimilarPicProperties"_s);
        lbSimilarPicProperties->setStyle(1);
        g->addWidget(lbSimilarPicProperties, 7, 0, 1, 3);
        chkSearchForRotatedAndFlippedPics
            = check("chkSearchForRotatedAndFlippedPics", 5293, "Bildveränderungen erkennen (langsamer)");
        g->addWidget(chkSearchForRotatedAndFlippedPics, 8, 0, 1, 3);
        lbFlipRotate = Named(new ListBoxW, u"lbFlipRotate"_s);
        lbFlipRotate->setStyle(1);
        // Starts disabled and empty; FillTickLists adds the variants later.
        lbFlipRotate->setEnabled(false);
        g->addWidget(lbFlipRotate, 9, 0, 1, 3);
        lblFlipRotateNote = Named(new LabelW, u"lblFlipRotateNote"_s);
        lblFlipRotateNote->setWordWrap(true);
        lblFlipRotateNote->setVisible(false);
        g->addWidget(lblFlipRotateNote, 10, 0, 1, 3);
        // The note depends on the search option, the ticked variants and the ticked properties, so
        // all three signals lead to the same update. It reads the current states itself and needs
        // no arguments.
        connect(
            chkSearchForRotatedAndFlippedPics, &CheckBoxW::Click, this, &MethodPage::UpdateFlipRotateNote);
        connect(lbFlipRotate, &ListBoxW::ItemCheck, this, &MethodPage::UpdateFlipRotateNote);
        connect(lbSimilarPicProperties, &ListBoxW::ItemCheck, this, &MethodPage::UpdateFlipRotateNote);
    }
    // File names.
    fraFileName = Named(new FrameW, u"fraFileName"_s);
    fraFileName->setBorderStyle(0);
    {
        auto *g = new QGridLayout(fraFileName);
        g->addWidget(label(52, 5080, "Dateiname"), 0, 0, 1, 3);
        cboFileNameCompareMethod = Named(ComboBoxW::NewList(), u"cboFileNameCompareMethod"_s);
        row(g, 1, label(27, 5027, "Vergleichsmethode"), cboFileNameCompareMethod);
        txtFileNameCompareOnlyFirstChars = number("txtFileNameCompareOnlyFirstChars");
        g->addWidget(txtFileNameCompareOnlyFirstChars, 1, 2);
        g->addWidget(label(24, 5075, "Zeichen"), 1, 3);
        // The character count and its unit start disabled as a pair; whoever enables one should
        // enable the other as well.
        txtFileNameCompareOnlyFirstChars->setEnabled(false);
        Label1[24]->setEnabled(false);
        chkIgnoreChars = check("chkIgnoreChars", 4007, "Ignoriere folgende Zeichen im Dateinamen:");
        txtIgnoreChars = Named(new TextBoxW, u"txtIgnoreChars"_s);
        chkIgnoreText = check("chkIgnoreText", 5422, "Ignoriere folgende Texte im Dateinamen:");
        txtIgnoreText = Named(new TextBoxW, u"txtIgnoreText"_s);
        // The slash separates patterns, so typing "abc/def" gives two texts to ignore.
        txtIgnoreText->setToolTip(
            TL(5423, u"Mehrere Textmuster müssen mit dem Schrägstrichzeichen (/) getrennt werden"_s));
        txtIgnoreChars->setEnabled(false);
        txtIgnoreText->setEnabled(false);
        g->addWidget(chkIgnoreChars, 2, 0, 1, 2);
        g->addWidget(txtIgnoreChars, 2, 2, 1, 2);
        g->addWidget(chkIgnoreText, 3, 0, 1, 2);
        g->addWidget(txtIgnoreText, 3, 2, 1, 2);
    }
    ml->addWidget(fraFileName);

    // Content.
    krFrame11 = Named(new FrameW(TL(4008, u"Dateiinhalt"_s)), Indexed("krFrame", 11));
    page->addWidget(krFrame11);
    {
        auto *g = new QGridLayout(krFrame11);
        cboContentCompare = Named(ComboBoxW::NewList(), u"cboContentCompare"_s);
        row(g, 0, label(3, 5027, "Vergleichsmethode"), cboContentCompare);
        txtContentComparePercent = number("txtContentComparePercent");
        row(g, 1, label(13, 5055, "Übereinstimmung"), txtContentComparePercent, label(15, 0, "%"));
        chkIgnoreMP3Tags = check("chkIgnoreMP3Tags", 3578, "ID3-Tags von MP3-Dateien ignorieren");
        chkIgnoreExif = check("chkIgnoreExif", 4003, "Metadaten von JPEG/CR2-Dateien ignorieren");
        chkIgnoreFlacMetadata = check("chkIgnoreFlacMetadata", 5079, "Metadaten von FLAC-Dateien ignorieren");
        chkCompareFileEndFirst = check(
            "chkCompareFileEndFirst", 4001, "Vergleiche zuerst einen Datenblock am Ende der beiden Dateien");
        g->addWidget(chkIgnoreMP3Tags, 2, 0, 1, 3);
        g->addWidget(chkIgnoreExif, 3, 0, 1, 3);
        g->addWidget(chkIgnoreFlacMetadata, 4, 0, 1, 3);
        g->addWidget(chkCompareFileEndFirst, 5, 0, 1, 3);
        // The four boxes are first created under one common name, which the next loop replaces by
        // an indexed one.
        for (qint32 i = 0; i < 4; ++i)
            txtCompareBuffer[i] = number("txtCompareBuffer");
        for (qint32 i = 0; i < 4; ++i) {
            txtCompareBuffer[i]->setObjectName(Indexed("txtCompareBuffer", i));
            // Set after number(), so seven digits is the limit that holds, whatever a rule for the
            // common name might have given.
            txtCompareBuffer[i]->setMaxLength(7);
        }
        // Box 3 is the fixed block size and sits directly in the content frame; boxes 0 to 2
        // belong to the read buffer's own frame below.
        row(g, 6, label(1, 4004, "Blockgröße:"), txtCompareBuffer[3], label(0, 3927, "Bytes"));
        krFrame1 = Named(new FrameW(TL(3900, u"Blockgröße des Lesepuffers"_s)), Indexed("krFrame", 1));
        auto *b = new QGridLayout(krFrame1);
        // The index order differs from the order on screen: 0 is the start value, 1 the maximum
        // and 2 the step, but the step is shown between the other two. Code that reads the boxes
        // by index must keep to this.
        row(b, 0, label(16, 3901, "Startwert:"), txtCompareBuffer[0], label(14, 3927, "Bytes"));
        row(b, 1, label(20, 3903, "Schrittgröße:"), txtCompareBuffer[2], label(19, 3925, "Bytes"));
        row(b, 2, label(18, 3902, "Maximalwert:"), txtCompareBuffer[1], label(17, 3926, "Bytes"));
        g->addWidget(krFrame1, 7, 0, 1, 3);
        // With these values one step leads from the start to the maximum: 16384 + 16384 = 32768.
        txtCompareBuffer[0]->setText(u"16384"_s);
        txtCompareBuffer[1]->setText(u"32768"_s);
        txtCompareBuffer[2]->setText(u"16384"_s);
        txtCompareBuffer[3]->setText(u"32768"_s);
        // These options start disabled together with the two labels of the percent box. Label1[13]
        // and Label1[15] exist only because the rows above have already been built.
        for (QWidget *w : std::initializer_list<QWidget *> { txtContentComparePercent, Label1[13], Label1[15],
                 chkIgnoreMP3Tags, chkIgnoreExif, chkIgnoreFlacMetadata, chkCompareFileEndFirst,
                 txtCompareBuffer[3] })
            w->setEnabled(false);
    }
    krFrame24 = Named(new FrameW(TL(1850, u"Optionen"_s)), Indexed("krFrame", 24));
    {
        auto *l = new QVBoxLayout(krFrame24);
        chkDontCompareHardlinks
            = check("chkDontCompareHardlinks", 5154, "Keine Hardlinks inhaltlich vergleichen");
        chkDontCompareHardlinks->setEnabled(false);
        l->addWidget(chkDontCompareHardlinks);
    }
    page->addWidget(krFrame24);
    page->addStretch(1);

    // Defaults of the number boxes as a fresh settings file gives them.
    txtContentComparePercent->setText(u"100"_s);
    txtFileNameCompareOnlyFirstChars->setText(u"0"_s);
    txtPartialFilenameCompare->setText(u"90"_s);
    txtSimilarPicsMatchPercent->setText(u"91"_s);
    txtSimilarPicSourceSize->setText(u"16"_s);
    txtSimilarAudioSeconds->setText(u"30"_s);
    txtSimilarAudioMatch->setText(u"90"_s);
    txtAudioSecondsDiff->setText(u"0"_s);
    // The second argument is dropped, as the handler needs only the button and the position.
    connect(lbSimilarImageExtensions, &ListBoxW::MouseUp, this,
        [this](qint32 button, qint32, const QPoint &p) { lbSimilarImageExtensions_MouseUp(button, p); });
}

// Call it once after construction, since the lists are filled without being cleared first. Each
// list is filled before its start entry is chosen, because an index can only be chosen among
// entries that exist.
void MethodPage::Init_Controls()
{
    using setuppage::Fill;
    // The method frames share one place (the layout stacks them).
    for (FrameW *f : fraProp)
        f->setBorderStyle(0);
    cboCompareMethod->setVisible(true);
    Fill(cboCompareMethod, CompareMethodList());
    cboCompareMethod->setListIndex(CompareMethodList().preselected);
    Fill(lbSimilarPicProperties, SimilarPicPropertiesList());
    Fill(lbAudioFileProps, AudioFilePropsList());
    Fill(cboFileNameCompareMethod, FileNameCompareMethodList());
    cboFileNameCompareMethod->setListIndex(FileNameCompareMethodList().preselected);
    // Sorting is switched on before the first entry, so each extension goes to its sorted place.
    // The tick below therefore uses NewIndex, the place where the entry landed, and not a running
    // count.
    lbSimilarImageExtensions->setSorted(true);
    for (const QString &e : PictureExtensions()) {
        lbSimilarImageExtensions->AddItem(e);
        if (PictureExtensionFirstTick(e))
            lbSimilarImageExtensions->setSelected(lbSimilarImageExtensions->NewIndex(), true);
    }
    Fill(cboSimiliarImagesAlgo, SimilarImagesAlgoList());
    cboSimiliarImagesAlgo->setListIndex(SimilarImagesAlgoList().preselected);
    Fill(cboSimilarImagesChecksumOption, SimilarImagesChecksumOptionList());
    cboSimilarImagesChecksumOption->setListIndex(0);
    Fill(cboSimilarPicturesSource, SimilarPicturesSourceList());
    cboSimilarPicturesSource->setListIndex(0);
    Fill(cboSimilarAudioAlgo, SimilarAudioAlgoList());
    cboSimilarAudioAlgo->setListIndex(SimilarAudioAlgoList().preselected);
    // Must follow the choice of the picture method above, which decides the sizes. The checksum
    // bits come next because they also depend on the size chosen here.
    Init_CompareSizes();
    Init_ChecksumBits();
    Fill(cboContentCompare, ContentCompareList());
    cboContentCompare->setListIndex(ContentCompareList().preselected);
    Fill(cboPartialFilenameCompareMethod, PartialFilenameCompareMethodList());
    cboPartialFilenameCompareMethod->setListIndex(PartialFilenameCompareMethodList().preselected);
}

// Run it after Init_Controls, which fills the other two tick lists: the row heights are measured
// from the entries present, and an empty list would be skipped.
void MethodPage::FillTickLists()
{
    for (const OptionEntry &e : FlipRotateList().entries)
        lbFlipRotate->AddItem(e.Text() + QLatin1Char(' '));
    // Tick lists whose hidden rows would hide ticks that decide the search.
    for (ListBoxW *list : { lbSimilarPicProperties, lbFlipRotate, lbAudioFileProps })
        setuppage::ShowEveryRow(list);
    // Until the variants were added, the update returned early for want of seven rows, so the note
    // gets its first real state here.
    UpdateFlipRotateNote();
}

// Returns the entry's item data and not its position, so the lists that depend on it do not rely
// on the order of the methods.
qint32 MethodPage::PictureAlgo() const
{
    const qint32 i = cboSimiliarImagesAlgo->currentIndex();
    return i >= 0 ? qint32(cboSimiliarImagesAlgo->ItemData(i)) : 0;
}

// Rebuilds the sizes for the current picture method, dropping the previous choice in favour of the
// list's own start entry. It does not refill the checksum bits itself; the caller runs
// Init_ChecksumBits afterwards, as Init_Controls does.
void MethodPage::Init_CompareSizes()
{
    const DependentList l = CompareSizesFor(PictureAlgo());
    cboSimilarImagesCompareSize->Clear();
    for (const QString &e : l.entries)
        cboSimilarImagesCompareSize->AddItem(e);
    // The choice runs the compare-size rule at once, as a user's would.
    cboSimilarImagesCompareSize->setListIndex(l.select);
    // A list of exactly two sizes beginning with 8x8 also sets the source size here. This has to
    // come after the choice above, because Set_PicSourceSize reads the chosen text.
    if (l.entries.size() == 2 && l.entries[0] == QLatin1String("8x8"))
        Set_PicSourceSize();
}

// Needs the compare sizes to be filled and chosen first, as it passes their list index on. The box
// is disabled before refilling and enabled again only if the new list allows a choice, so no
// earlier state carries over.
void MethodPage::Init_ChecksumBits()
{
    const DependentList l = ChecksumBitsFor(PictureAlgo(), cboSimilarImagesCompareSize->ListIndex());
    cboSimilarImagesChecksumBits->Clear();
    cboSimilarImagesChecksumBits->setEnabled(false);
    for (const QString &e : l.entries)
        cboSimilarImagesChecksumBits->AddItem(e);
    if (l.enabled)
        cboSimilarImagesChecksumBits->setEnabled(true);
    cboSimilarImagesChecksumBits->setListIndex(l.select);
}

// Derives the source size from the picture method and the text of the compare size. Where the
// lookup gives no edge length, the box keeps what it holds.
void MethodPage::Set_PicSourceSize()
{
    if (const auto edge = PicSourceSizeFor(PictureAlgo(), cboSimilarImagesCompareSize->Text()))
        txtSimilarPicSourceSize->setText(*edge);
}

void MethodPage::SelectPicExtensions(bool state)
{
    for (qint32 i = 0; i < lbSimilarImageExtensions->ListCount(); ++i)
        lbSimilarImageExtensions->setSelected(i, state);
}

// Sets every row one way or the other, so ticks on extensions outside the standard set are removed
// too.
void MethodPage::SelectPicExtensionStandard()
{
    for (qint32 i = 0; i < lbSimilarImageExtensions->ListCount(); ++i)
        lbSimilarImageExtensions->setSelected(
            i, PictureExtensionIsStandard(lbSimilarImageExtensions->List(i)));
}

// Button 2 is the right mouse button. The point is relative to the list's viewport, so it is
// mapped from there to the screen, where the menu opens.
void MethodPage::lbSimilarImageExtensions_MouseUp(qint32 button, const QPoint &point)
{
    if (button == 2 && m_showMenu)
        m_showMenu(1200, lbSimilarImageExtensions->viewport()->mapToGlobal(point));
}

// The values come in index order, so position 0 is the name criterion. They are the boxes' raw
// values, not reduced to true or false.
QList<qint32> MethodPage::SearchCriteriaStates() const
{
    QList<qint32> states;
    for (const CheckBoxW *c : chkSuchKriterien)
        states << c->Value();
    return states;
}

// Only the value 1 counts as ticked. If any criterion has it nothing changes; otherwise box 0, the
// name, is ticked so that the search has something to compare.
void MethodPage::TickNameWhenNoCriterion()
{
    for (const CheckBoxW *c : chkSuchKriterien)
        if (c->Value() == 1)
            return;
    chkSuchKriterien[0]->setValue(1);
}

void MethodPage::beginLoad(const Load &)
{
    // A method list without a choice takes the first.
    if (cboCompareMethod->ListIndex() < 0)
        cboCompareMethod->setListIndex(0);
}

// Right after the method's last key, before the keys of the content compare
// options: those load over what the criterion's rules set.
void MethodPage::keyLoaded(const QString &key, const Load &how)
{
    // The tick is set only when the load includes the method; otherwise the criteria stay as they
    // are, even with none ticked.
    if (how.loadMethod && key == u"ContentComparePercent")
        TickNameWhenNoCriterion();
}

// The extensions are matched by their text, not by item data, since Init_Controls adds them
// without any.
void MethodPage::load(const SetupState &state, const Load &)
{
    setuppage::LoadEntryTicks(state, *lbSimilarImageExtensions, true);
}

// Uses the same text keys as load; both calls have to pass the same flag, or stored ticks would
// not be found again.
void MethodPage::store(SetupState &state) const
{
    setuppage::StoreEntryTicks(state, *lbSimilarImageExtensions, true);
}

// The handlers capture this page, so the table must not run them after the page is gone.
void MethodPage::addCommands(MainCommandTable &table)
{
    const QString owner = u"MethodPage"_s;
    table.add(MainCommand::PictureExtensionsSelectAll, owner,
        [this](CommandBarControl *) { SelectPicExtensions(true); });
    table.add(MainCommand::PictureExtensionsDeselectAll, owner,
        [this](CommandBarControl *) { SelectPicExtensions(false); });
    table.add(MainCommand::PictureExtensionsStandard, owner,
        [this](CommandBarControl *) { SelectPicExtensionStandard(); });
}

// Decides from the current ticks whether the note is needed. It returns without touching the note
// while either list is too short for the rows read below, which is the case until both have been
// filled.
void MethodPage::UpdateFlipRotateNote()
{
    if (!lblFlipRotateNote || lbSimilarPicProperties->ListCount() < 5 || lbFlipRotate->ListCount() < 7)
        return;
    // A turn by 90° swaps width and height: the turned picture has the other orientation
    // and the inverse ratio, so either property check rejects it before any variant is compared.
    bool quarterTurn = false;
    // The even rows are the variants with a quarter turn, so this depends on the order of
    // FlipRotateList. Row 1, for instance, does not raise the note.
    for (const qint32 i : { 0, 2, 4, 6 })
        quarterTurn = quarterTurn || lbFlipRotate->Selected(i);
    // Rows 3 and 4 are the two property checks that rule out a turned picture; one of them is
    // enough.
    const bool blocked = lbSimilarPicProperties->Selected(3) || lbSimilarPicProperties->Selected(4);
    const bool show = chkSearchForRotatedAndFlippedPics->Value() == 1 && quarterTurn && blocked;
    // The caption takes both property names from the list, so it matches what the user sees there.
    // It is set only when the note is shown; a hidden note keeps its last text.
    if (show)
        lblFlipRotateNote->setCaption(TL(9781,
            u"Um 90° gedrehte Bilder werden nur gefunden, wenn weder '%1' noch '%2' ausgewählt ist."_s,
            lbSimilarPicProperties->List(3), lbSimilarPicProperties->List(4)));
    lblFlipRotateNote->setVisible(show);
}

} // namespace velmor
