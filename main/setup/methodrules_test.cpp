/*
 * Runs the method page rules against a page made of plain values. FakePage keeps a State per
 * control name and calls MethodPageRules::Changed from SetValue, so a rule that changes a value
 * sets off further rules inside the same call. The tests change values through set and then read
 * the states that came out. The first walks through the methods on fresh pages, the other two
 * follow one page through a chain of changes.
 */
#include "main/setup/methodrules.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// The page's controls as plain values; a value change runs the rules as the
// pages' signals do.
class FakePage final : public MethodPageControls
{
public:
    // s.value returns a default State for a name not yet stored, so a control nobody has touched
    // counts as enabled, visible and at 0.
    struct State
    {
        bool enabled = true;
        bool visible = true;
        qint32 value = 0;
        QString text;
    };
    FakePage()
        : rules(*this)
    {
        // Start states of the window's design.
        for (const char *n :
            { "chkZeitstempelIgnorieren", "chkIgnoreSeconds", "txtFileNameCompareOnlyFirstChars",
                "Label1(24)", "txtIgnoreChars", "txtIgnoreText", "lbFlipRotate", "chkDontCompareHardlinks",
                "txtContentComparePercent", "Label1(13)", "Label1(15)" })
            s[QString::fromUtf8(n)].enabled = false;
        // No method is chosen at the start. Were this 0, SetValue would see no change for method 0
        // and the handler would not run.
        s[u"cboCompareMethod"_s].value = -1;
        s[u"cboContentCompare"_s].value = 2;
        s[u"cboSimiliarImagesAlgo"_s].value = 2;
    }
    bool IsEnabled(const QString &n) const override { return s.value(n).enabled; }
    void SetEnabled(const QString &n, bool on) override { s[n].enabled = on; }
    void SetVisible(const QString &n, bool on) override { s[n].visible = on; }
    qint32 Value(const QString &n) const override { return s.value(n).value; }
    void SetValue(const QString &n, qint32 v) override
    {
        // This stop also ends nested changes: a rule that clears an already empty box causes no
        // further call. Below it the value is stored before Changed runs, because the handlers
        // read it back.
        if (s[n].value == v)
            return;
        s[n].value = v;
        rules.Changed(n);
    }
    // Index and item data are the same number here, so the tests pass picture codes straight to
    // set.
    qint32 ItemData(const QString &n) const override { return s.value(n).value; }
    void SetText(const QString &n, const QString &t) override { s[n].text = t; }
    void SetAllTicks(const QString &n, bool on) override { s[n].text = on ? u"all"_s : QString(); }
    // Counts the runs of cboSimiliarImagesAlgo_Click, which asks for this refill once per run.
    void InitCompareSizes() override { ++refills; }

    bool en(const char *n) const { return IsEnabled(QString::fromUtf8(n)); }
    bool vis(const char *n) const { return s.value(QString::fromUtf8(n)).visible; }
    qint32 val(const char *n) const { return Value(QString::fromUtf8(n)); }
    void set(const char *n, qint32 v) { SetValue(QString::fromUtf8(n), v); }
    QString text(const char *n) const { return s.value(QString::fromUtf8(n)).text; }

    QHash<QString, State> s;
    MethodPageRules rules;
    int refills = 0;
};

} // namespace

TEST(MethodRules, SummaryByMethod)
{
    struct Row
    {
        qint32 m;
        const char *shown;
        bool nameShown, nameEnabled, hardlinks, archives;
    };
    // Method 0 shows the name frame but leaves it disabled, since criterion 0 is not ticked;
    // method 1 enables it by itself. Method 5 has no panel, so shown is null.
    const Row rows[] = {
        { 0, "fraProp(0)", true, false, false, true },
        { 1, "fraProp(3)", true, true, false, true },
        { 2, "fraProp(4)", false, false, true, true },
        { 3, "fraProp(2)", false, false, true, true },
        { 4, "fraProp(1)", false, false, false, true },
        { 5, nullptr, false, false, false, false },
    };
    for (const Row &r : rows) {
        FakePage p;
        // Both boxes are ticked first, so that a missing clear would show. Methods 2 and 3 must
        // keep the hardlink tick, and method 5 alone must drop the archive tick.
        p.set("chkScanArchives", 1);
        p.set("chkDontCompareHardlinks", 1);
        p.set("cboCompareMethod", r.m);
        for (const char *f : { "fraProp(0)", "fraProp(1)", "fraProp(2)", "fraProp(3)", "fraProp(4)" })
            EXPECT_EQ(p.vis(f), r.shown && qstrcmp(f, r.shown) == 0) << r.m << f;
        EXPECT_EQ(p.vis("fraFileName"), r.nameShown) << r.m;
        EXPECT_EQ(p.en("fraFileName"), r.nameEnabled) << r.m;
        EXPECT_EQ(p.en("chkDontCompareHardlinks"), r.hardlinks) << r.m;
        EXPECT_EQ(p.val("chkDontCompareHardlinks"), r.hardlinks ? 1 : 0) << r.m;
        // Criterion 3 is not ticked in this test, so the content frame is off for all six methods.
        EXPECT_FALSE(p.en("krFrame(11)")) << r.m;
        EXPECT_EQ(p.en("krFrame(12)"), r.archives) << r.m;
        EXPECT_EQ(p.val("chkScanArchives"), r.archives ? 1 : 0) << r.m;
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(p.en(u"chkSuchKriterien(%1)"_s.arg(i).toUtf8().constData()), r.m == 0);
    }
}

TEST(MethodRules, CriteriaAndChoices)
{
    // One page carries its state through all the steps below, so their order matters.
    FakePage p;
    p.set("cboCompareMethod", 0);
    // Dates switch the time options; unticking takes their ticks away.
    p.set("chkSuchKriterien(4)", 1);
    EXPECT_TRUE(p.en("chkZeitstempelIgnorieren"));
    EXPECT_TRUE(p.en("chkIgnoreSeconds"));
    p.set("chkZeitstempelIgnorieren", 1);
    p.set("chkSuchKriterien(4)", 0);
    EXPECT_FALSE(p.en("chkZeitstempelIgnorieren"));
    EXPECT_EQ(p.val("chkZeitstempelIgnorieren"), 0);

    // Content byte by byte: start, step, maximum and percent usable.
    p.set("cboContentCompare", 0);
    // The choice was made while the criterion was still off; this tick runs
    // cboContentCompare_Click through RefreshCriteria, and that opens the boxes.
    p.set("chkSuchKriterien(3)", 1);
    for (const char *n : { "txtCompareBuffer(0)", "txtCompareBuffer(1)", "txtCompareBuffer(2)",
             "txtContentComparePercent", "chkCompareFileEndFirst", "chkDontCompareHardlinks" })
        EXPECT_TRUE(p.en(n)) << n;
    // A checksum: only the maximum box of the inner frame, percent 100, no end block.
    p.set("chkCompareFileEndFirst", 1);
    // Written straight into the state, as SetText runs no rule; the switch to choice 3 must
    // replace it.
    p.s[u"txtContentComparePercent"_s].text = u"80"_s;
    p.set("cboContentCompare", 3);
    EXPECT_TRUE(p.en("txtCompareBuffer(1)"));
    EXPECT_FALSE(p.en("txtCompareBuffer(0)"));
    EXPECT_FALSE(p.en("txtCompareBuffer(2)"));
    EXPECT_FALSE(p.en("txtContentComparePercent"));
    EXPECT_EQ(p.text("txtContentComparePercent"), u"100"_s);
    EXPECT_EQ(p.val("chkCompareFileEndFirst"), 0);

    // Name criterion with choice 1: the count box stays usable across an untick and tick.
    p.set("chkSuchKriterien(0)", 1);
    p.set("cboFileNameCompareMethod", 1);
    EXPECT_TRUE(p.en("txtFileNameCompareOnlyFirstChars"));
    // The untick shuts the list but leaves its value at 1, and NameGroup reads that value again on
    // the next tick.
    p.set("chkSuchKriterien(0)", 0);
    EXPECT_FALSE(p.en("txtFileNameCompareOnlyFirstChars"));
    p.set("chkSuchKriterien(0)", 1);
    EXPECT_TRUE(p.en("txtFileNameCompareOnlyFirstChars"));

    // Method 1 after ticked criteria: both ignore options end unticked, criteria too.
    p.set("chkIgnoreChars", 1);
    EXPECT_TRUE(p.en("txtIgnoreChars"));
    p.set("chkIgnoreText", 1);
    // Criterion 0 is still ticked here. Clearing it runs NameGroup(false), which empties both
    // ignore options before NameGroup(true) opens the group again.
    p.set("cboCompareMethod", 1);
    EXPECT_EQ(p.val("chkIgnoreChars"), 0);
    EXPECT_EQ(p.val("chkIgnoreText"), 0);
    EXPECT_FALSE(p.en("txtIgnoreChars"));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(p.val(u"chkSuchKriterien(%1)"_s.arg(i).toUtf8().constData()), 0);
    // Going back opens the criteria but restores no tick.
    p.set("cboCompareMethod", 0);
    EXPECT_TRUE(p.en("chkSuchKriterien(0)"));
    EXPECT_EQ(p.val("chkSuchKriterien(0)"), 0);

    // WordMatch alone uses the delimiter box.
    p.set("cboPartialFilenameCompareMethod", 5);
    EXPECT_TRUE(p.en("txtPartialFileNameCompareMethodDelimiterChars"));
    p.set("cboPartialFilenameCompareMethod", 4);
    EXPECT_FALSE(p.en("txtPartialFileNameCompareMethodDelimiterChars"));
}

TEST(MethodRules, PictureOptions)
{
    FakePage p;
    p.set("cboCompareMethod", 2);
    p.set("cboSimilarPicturesSource", 2);
    EXPECT_TRUE(p.vis("txtSimilarPicSourceSize"));
    // bHash: whole picture, region list off, source size hidden.
    p.set("cboSimiliarImagesAlgo", 1);
    EXPECT_EQ(p.val("cboSimilarPicturesSource"), 0);
    EXPECT_FALSE(p.en("cboSimilarPicturesSource"));
    EXPECT_FALSE(p.vis("txtSimilarPicSourceSize"));
    EXPECT_TRUE(p.vis("cboSimilarImagesChecksumOption"));
    // An exact checksum with a corner: the source size is shown and usable, match 100.
    p.set("cboSimiliarImagesAlgo", 5);
    p.set("cboSimilarPicturesSource", 1);
    EXPECT_TRUE(p.vis("txtSimilarPicSourceSize"));
    EXPECT_TRUE(p.en("txtSimilarPicSourceSize"));
    EXPECT_EQ(p.text("txtSimilarPicsMatchPercent"), u"100"_s);
    EXPECT_FALSE(p.en("cboSimilarImagesCompareSize"));
    // pHash disables the compare size; dHash enables it again.
    p.set("cboSimiliarImagesAlgo", 3);
    EXPECT_FALSE(p.en("cboSimilarImagesCompareSize"));
    EXPECT_FALSE(p.en("txtSimilarPicSourceSize"));
    p.set("cboSimiliarImagesAlgo", 2);
    EXPECT_TRUE(p.en("cboSimilarImagesCompareSize"));
    // One refill for each of the four changes to 1, 5, 3 and 2; the starting 2 was stored without
    // running a handler.
    EXPECT_EQ(p.refills, 4);
    // Rotation ticks every variant and enables the list.
    p.set("chkSearchForRotatedAndFlippedPics", 1);
    EXPECT_TRUE(p.en("lbFlipRotate"));
    EXPECT_EQ(p.text("lbFlipRotate"), u"all"_s);
}
