#pragma once

#include <QMap>
#include <QObject>

#include <array>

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
class MethodPage final : public QObject
{
    Q_OBJECT
public:
    // Builds the page's controls into page (picOptionen(7)).
    explicit MethodPage(QWidget *page);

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
};

} // namespace velmor
