#pragma once

#include <QString>

namespace velmor {

// The texts of the main window's set-up controls, read at the time of the
// call (the search description uses the lists as they are translated now).
class SearchSetupTexts
{
public:
    virtual ~SearchSetupTexts() = default;

    virtual QString cboCompareMethod(int index) const = 0; // item text
    virtual QString chkSuchKriterien(int index) const = 0; // caption, 0..6
    virtual QString cboContentCompare() const = 0;
    virtual QString txtContentComparePercent() const = 0;
    virtual bool txtContentComparePercentEnabled() const = 0;
    virtual QString cboSimiliarImagesAlgo() const = 0;
    virtual QString txtSimilarPicsMatchPercent() const = 0;
    virtual QString cboSimilarImagesCompareSize() const = 0;
    virtual QString cboSimilarImagesChecksumBits() const = 0;
    virtual QString txtSimilarAudioSeconds() const = 0;
    virtual QString txtSimilarAudioMatch() const = 0;
    virtual QString cboSimilarAudioAlgo() const = 0;
    virtual QString txtAudioSecondsDiff() const = 0;
};

} // namespace velmor
