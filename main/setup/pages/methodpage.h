#pragma once

#include "main/setup/setuppage.h"

#include <QMap>

#include <array>
#include <functional>

class QPoint;
class QWidget;

namespace velmor {

class CheckBoxW;
class ComboBoxW;
class FrameW;
class LabelW;
class ListBoxW;
class TextBoxW;

// Page 7, the search method: the criteria and each method's options, the
// content compare and its read buffer. The rules between its controls run
// in the pages (MethodPageRules over the controls by name).
class MethodPage final : public SetupPage
{
    Q_OBJECT
public:
    // showMenu opens the container's context menu at a global point.
    using ShowMenu = std::function<void(qint32 menuId, const QPoint &globalPos)>;
    // Builds the page's controls into page (picOptionen(7)).
    explicit MethodPage(QWidget *page, ShowMenu showMenu = {});

    // Fills the method's option lists and chooses their start entries (the
    // rules run from those choices); the flip and turn list comes last, with
    // FillTickLists, after the container has measured its pages.
    void Init_Controls();
    void FillTickLists();
    // The lists that follow the picture method: sizes, then checksum bits.
    void Init_CompareSizes();
    void Init_ChecksumBits();
    void Set_PicSourceSize();
    // Every picture extension ticked or not, or the standard ones only.
    void SelectPicExtensions(bool state);
    void SelectPicExtensionStandard();
    void lbSimilarImageExtensions_MouseUp(qint32 button, const QPoint &point);
    // The criteria check states, for the error report.
    QList<qint32> SearchCriteriaStates() const;
    // After a load: with no criterion ticked, the name is.
    void TickNameWhenNoCriterion();

    // The picture extensions' ticks, each under its text.
    void beginLoad(const Load &how) override;
    void keyLoaded(const QString &key, const Load &how) override;
    using SetupPage::load;
    void load(const SetupState &state, const Load &how) override;
    void store(SetupState &state) const override;
    // 1201 to 1203, the picture extensions' menu.
    void addCommands(MainCommandTable &table) override;

    // Shown while a 90° variant is ticked that the property ticks can never let match.
    void UpdateFlipRotateNote();

    QMap<qint32, LabelW *> Label1;
    FrameW *krFrame1 = nullptr, *krFrame6 = nullptr, *krFrame11 = nullptr, *krFrame24 = nullptr;
    std::array<FrameW *, 5> fraProp {};
    FrameW *fraFileName = nullptr;
    ComboBoxW *cboCompareMethod = nullptr;
    std::array<CheckBoxW *, 7> chkSuchKriterien {};
    CheckBoxW *chkZeitstempelIgnorieren = nullptr, *chkIgnoreSeconds = nullptr;
    ComboBoxW *cboFileNameCompareMethod = nullptr;
    TextBoxW *txtFileNameCompareOnlyFirstChars = nullptr;
    CheckBoxW *chkIgnoreChars = nullptr, *chkIgnoreText = nullptr;
    TextBoxW *txtIgnoreChars = nullptr, *txtIgnoreText = nullptr;
    ComboBoxW *cboPartialFilenameCompareMethod = nullptr;
    TextBoxW *txtPartialFilenameCompare = nullptr, *txtPartialFileNameCompareMethodDelimiterChars = nullptr;
    ComboBoxW *cboSimiliarImagesAlgo = nullptr, *cboSimilarImagesChecksumOption = nullptr;
    ListBoxW *lbSimilarImageExtensions = nullptr;
    TextBoxW *txtSimilarPicsMatchPercent = nullptr, *txtSimilarPicSourceSize = nullptr;
    ComboBoxW *cboSimilarPicturesSource = nullptr, *cboSimilarImagesCompareSize = nullptr,
              *cboSimilarImagesChecksumBits = nullptr;
    ListBoxW *lbSimilarPicProperties = nullptr, *lbFlipRotate = nullptr;
    CheckBoxW *chkSearchForRotatedAndFlippedPics = nullptr;
    TextBoxW *txtSimilarAudioSeconds = nullptr, *txtSimilarAudioMatch = nullptr;
    ComboBoxW *cboSimilarAudioAlgo = nullptr;
    CheckBoxW *chkSimAudioSameExt = nullptr;
    TextBoxW *txtAudioSecondsDiff = nullptr, *txtAudioExt = nullptr;
    ListBoxW *lbAudioFileProps = nullptr;
    ComboBoxW *cboContentCompare = nullptr;
    TextBoxW *txtContentComparePercent = nullptr;
    CheckBoxW *chkIgnoreMP3Tags = nullptr, *chkIgnoreExif = nullptr, *chkIgnoreFlacMetadata = nullptr,
              *chkCompareFileEndFirst = nullptr;
    std::array<TextBoxW *, 4> txtCompareBuffer {};
    CheckBoxW *chkDontCompareHardlinks = nullptr;
    LabelW *lblFlipRotateNote = nullptr;

private:
    // The item data of the chosen picture method, 0 before any choice.
    qint32 PictureAlgo() const;

    ShowMenu m_showMenu;
};

} // namespace velmor
