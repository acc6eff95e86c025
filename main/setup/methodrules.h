#pragma once

#include <QString>
#include <QStringList>

namespace velmor {

// The method page's controls as the dependent-option rules see them, by
// object name (arrays as "name(i)"). A value change made through setValue
// must run that control's handler (MethodPageRules::Changed) exactly as a
// user's change does, and only when the value really changes.
class MethodPageControls
{
public:
    virtual ~MethodPageControls() = default;
    virtual bool IsEnabled(const QString &name) const = 0;
    virtual void SetEnabled(const QString &name, bool on) = 0;
    virtual void SetVisible(const QString &name, bool on) = 0;
    // Check box value (0, 1, 2) or list index (-1 none).
    virtual qint32 Value(const QString &name) const = 0;
    virtual void SetValue(const QString &name, qint32 value) = 0;
    // Item data of the chosen list entry (0 when none).
    virtual qint32 ItemData(const QString &name) const = 0;
    virtual void SetText(const QString &name, const QString &text) = 0;
    virtual void SetAllTicks(const QString &list, bool on) = 0;
    // The similar-picture refills; they belong to the picture options.
    virtual void InitCompareSizes() { }
    virtual void InitChecksumBits() { }
    virtual void SetPicSourceSize() { }
};

// A captioned group whose enabled state is passed to every control inside it.
struct ControlGroup
{
    const char *group;
    QStringList members;
};
const QList<ControlGroup> &MethodPageGroups();

// The eleven handlers of the method page. They keep no state: every shown,
// enabled and cleared state is derived from the controls' values.
class MethodPageRules
{
public:
    explicit MethodPageRules(MethodPageControls &controls)
        : m_c(controls)
    { }

    // Runs the handler of a control whose value changed; other names are ignored.
    void Changed(const QString &name);

    void cboCompareMethod_Click();
    void chkSuchKriterien_Click(qint32 index);
    void cboContentCompare_Click();
    void cboFileNameCompareMethod_Click();
    void cboPartialFilenameCompareMethod_Click();
    void cboSimiliarImagesAlgo_Click();
    void cboSimilarImagesCompareSize_Click();
    void cboSimilarPicturesSource_Click();
    void chkSearchForRotatedAndFlippedPics_Click();
    void chkIgnoreChars_Click();
    void chkIgnoreText_Click();

private:
    void SetGroupEnabled(const char *group, bool on);
    bool Ticked(qint32 criterion) const;
    void RefreshCriteria(bool methodForm);
    void NameGroup(bool methodForm);

    MethodPageControls &m_c;
};

} // namespace velmor
