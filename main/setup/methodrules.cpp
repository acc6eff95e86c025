/*
 * Turns a changed control value into enabled, visible and cleared states for the controls that
 * depend on it. Changed maps the control's name to a handler, which reads the current values back
 * through m_c and writes the resulting states. The method list and the criteria boxes share
 * RefreshCriteria and NameGroup, whose flag picks between two slightly different conditions.
 * SetValue can lead back into Changed before it returns, so handlers nest, and the later steps of
 * the outer handler have the last word.
 */
#include "main/setup/methodrules.h"

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

QString N(const char *name)
{
    return QString::fromUtf8(name);
}

QString Crit(qint32 i)
{
    return u"chkSuchKriterien(%1)"_s.arg(i);
}

} // namespace

// SetGroupEnabled does not descend into nested frames, so krFrame(11) lists krFrame(1) and also
// the controls of krFrame(1). A control added to the inner frame has to go into both lists, or
// switching the outer frame would miss it.
const QList<ControlGroup> &MethodPageGroups()
{
    static const QList<ControlGroup> groups {
        { "krFrame(11)",
            { u"Label1(3)"_s, u"cboContentCompare"_s, u"Label1(13)"_s, u"txtContentComparePercent"_s,
                u"Label1(15)"_s, u"chkIgnoreMP3Tags"_s, u"chkIgnoreExif"_s, u"chkIgnoreFlacMetadata"_s,
                u"chkCompareFileEndFirst"_s, u"Label1(1)"_s, u"txtCompareBuffer(3)"_s, u"Label1(0)"_s,
                u"krFrame(1)"_s, u"Label1(16)"_s, u"txtCompareBuffer(0)"_s, u"Label1(14)"_s, u"Label1(20)"_s,
                u"txtCompareBuffer(2)"_s, u"Label1(19)"_s, u"Label1(18)"_s, u"txtCompareBuffer(1)"_s,
                u"Label1(17)"_s } },
        { "krFrame(1)",
            { u"Label1(16)"_s, u"txtCompareBuffer(0)"_s, u"Label1(14)"_s, u"Label1(20)"_s,
                u"txtCompareBuffer(2)"_s, u"Label1(19)"_s, u"Label1(18)"_s, u"txtCompareBuffer(1)"_s,
                u"Label1(17)"_s } },
        { "krFrame(24)", { u"chkDontCompareHardlinks"_s } },
        { "krFrame(12)", { u"chkScanArchives"_s } },
    };
    return groups;
}

void MethodPageRules::SetGroupEnabled(const char *group, bool on)
{
    m_c.SetEnabled(N(group), on);
    for (const ControlGroup &g : MethodPageGroups())
        if (qstrcmp(g.group, group) == 0)
            for (const QString &m : g.members)
                m_c.SetEnabled(m, on);
}

bool MethodPageRules::Ticked(qint32 criterion) const
{
    return m_c.Value(Crit(criterion)) == 1;
}

void MethodPageRules::Changed(const QString &name)
{
    // The prefix is 17 characters long, so "chkSuchKriterien(4)" gives "4)" and, with the bracket
    // chopped, 4.
    if (name.startsWith(QLatin1String("chkSuchKriterien(")))
        return chkSuchKriterien_Click(name.mid(17).chopped(1).toInt());
    using Handler = void (MethodPageRules::*)();
    static const std::pair<const char *, Handler> handlers[] = {
        { "cboCompareMethod", &MethodPageRules::cboCompareMethod_Click },
        { "cboContentCompare", &MethodPageRules::cboContentCompare_Click },
        { "cboFileNameCompareMethod", &MethodPageRules::cboFileNameCompareMethod_Click },
        { "cboPartialFilenameCompareMethod", &MethodPageRules::cboPartialFilenameCompareMethod_Click },
        { "cboSimiliarImagesAlgo", &MethodPageRules::cboSimiliarImagesAlgo_Click },
        { "cboSimilarImagesCompareSize", &MethodPageRules::cboSimilarImagesCompareSize_Click },
        { "cboSimilarPicturesSource", &MethodPageRules::cboSimilarPicturesSource_Click },
        { "chkSearchForRotatedAndFlippedPics", &MethodPageRules::chkSearchForRotatedAndFlippedPics_Click },
        { "chkIgnoreChars", &MethodPageRules::chkIgnoreChars_Click },
        { "chkIgnoreText", &MethodPageRules::chkIgnoreText_Click },
    };
    for (const auto &[n, h] : handlers)
        if (name == N(n))
            return (this->*h)();
}

// Steps a to d of the criteria refresh; the method form differs in a and c.
void MethodPageRules::RefreshCriteria(bool methodForm)
{
    const qint32 m = m_c.Value(N("cboCompareMethod"));
    const bool content = Ticked(3);
    const bool dates = Ticked(4) || Ticked(5);
    const bool hardlinks = m == 2 || m == 3 || content;

    // The method form opens the frame for a date criterion too, yet the box inside follows
    // hardlinks alone. With method 0 and criterion 4 ticked, the group call switches both on and
    // the next line takes the box back off, so the two must stay in this order.
    SetGroupEnabled("krFrame(24)", hardlinks || (methodForm && dates));
    m_c.SetEnabled(N("chkDontCompareHardlinks"), hardlinks);
    if (!hardlinks)
        m_c.SetValue(N("chkDontCompareHardlinks"), 0);

    // The method form accepts any nonzero value: criterion 4 at 2 opens the time options there,
    // while Ticked wants exactly 1 and would leave them shut.
    const bool dateOpts = methodForm ? (m_c.Value(Crit(4)) != 0 || m_c.Value(Crit(5)) != 0) : dates;
    if (dateOpts) {
        m_c.SetEnabled(N("chkZeitstempelIgnorieren"), true);
        m_c.SetEnabled(N("chkIgnoreSeconds"), true);
    } else {
        m_c.SetEnabled(N("chkZeitstempelIgnorieren"), false);
        m_c.SetValue(N("chkZeitstempelIgnorieren"), 0);
        m_c.SetEnabled(N("chkIgnoreSeconds"), false);
        m_c.SetValue(N("chkIgnoreSeconds"), 0);
    }

    SetGroupEnabled("krFrame(11)", content);
    for (const char *n : { "chkIgnoreMP3Tags", "chkIgnoreFlacMetadata", "chkIgnoreExif" })
        m_c.SetEnabled(N(n), content);
    SetGroupEnabled("krFrame(1)", content);
    for (const char *n : { "chkCompareFileEndFirst", "txtCompareBuffer(3)", "Label1(0)", "Label1(1)" })
        m_c.SetEnabled(N(n), content);
    // Has to come last: it reads the enabled state of krFrame(1) set above and narrows what the
    // groups opened. With content on and choice 3, txtCompareBuffer(0) goes back off while
    // txtCompareBuffer(1) stays on.
    cboContentCompare_Click();
}

// Steps e and f.
void MethodPageRules::NameGroup(bool methodForm)
{
    const bool n = methodForm ? (m_c.Value(N("cboCompareMethod")) == 1 || Ticked(0)) : Ticked(0);
    m_c.SetEnabled(N("fraFileName"), n);
    for (const char *c : { "chkIgnoreChars", "chkIgnoreText", "cboFileNameCompareMethod", "Label1(27)" })
        m_c.SetEnabled(N(c), n);
    if (!n) {
        m_c.SetValue(N("chkIgnoreChars"), 0);
        m_c.SetValue(N("chkIgnoreText"), 0);
        m_c.SetEnabled(N("txtFileNameCompareOnlyFirstChars"), false);
        m_c.SetEnabled(N("Label1(24)"), false);
    }
    // Reads the state just given to the list above, so with the group off the count box stays off
    // whatever the list holds. The list's choice is not reset, which is why choice 1 brings the
    // box back when the group opens again.
    const bool count
        = m_c.IsEnabled(N("cboFileNameCompareMethod")) && m_c.Value(N("cboFileNameCompareMethod")) != 0;
    m_c.SetEnabled(N("txtFileNameCompareOnlyFirstChars"), count);
    m_c.SetEnabled(N("Label1(24)"), count);
}

void MethodPageRules::cboCompareMethod_Click()
{
    const qint32 m = m_c.Value(N("cboCompareMethod"));
    // Has to run before the method form below. Unticking a criterion re-enters
    // chkSuchKriterien_Click, whose NameGroup(false) sees criterion 0 off and clears the ignore
    // options. Going from method 0 with criterion 0 ticked to method 1, the name group is first
    // shut and emptied, then opened again by NameGroup(true) with both options unticked.
    for (qint32 i = 0; i < 7; ++i) {
        m_c.SetEnabled(Crit(i), m == 0);
        if (m != 0)
            m_c.SetValue(Crit(i), 0);
    }
    m_c.SetVisible(N("fraProp(0)"), m == 0);
    m_c.SetVisible(N("fraProp(1)"), m == 4);
    RefreshCriteria(true);
    m_c.SetVisible(N("fraProp(3)"), m == 1);
    m_c.SetVisible(N("fraFileName"), m < 2);
    NameGroup(true);
    SetGroupEnabled("krFrame(12)", m != 5);
    if (m == 5)
        m_c.SetValue(N("chkScanArchives"), 0);
    m_c.SetVisible(N("fraProp(4)"), m == 2);
    m_c.SetVisible(N("fraProp(2)"), m == 3);
}

void MethodPageRules::chkSuchKriterien_Click(qint32 /*index*/)
{
    RefreshCriteria(false);
    NameGroup(false);
}

void MethodPageRules::cboContentCompare_Click()
{
    const qint32 choice = m_c.Value(N("cboContentCompare"));
    const bool b = choice == 0 && m_c.IsEnabled(N("krFrame(1)"));
    for (const char *n : { "chkCompareFileEndFirst", "Label1(0)", "Label1(1)", "txtCompareBuffer(3)",
             "txtCompareBuffer(0)", "txtCompareBuffer(2)", "Label1(14)", "Label1(16)", "Label1(19)",
             "Label1(20)", "Label1(13)", "Label1(15)", "txtContentComparePercent" })
        m_c.SetEnabled(N(n), b);
    // An entered percentage is overwritten, not kept: 80 becomes 100 and is still 100 when choice
    // 0 returns.
    if (!b)
        m_c.SetText(N("txtContentComparePercent"), u"100"_s);
    // Tests the choice, not b: with choice 0 and the frame off, the box is disabled but keeps its
    // tick.
    if (choice > 0)
        m_c.SetValue(N("chkCompareFileEndFirst"), 0);
}

void MethodPageRules::cboFileNameCompareMethod_Click()
{
    const bool on = m_c.Value(N("cboFileNameCompareMethod")) != 0;
    m_c.SetEnabled(N("txtFileNameCompareOnlyFirstChars"), on);
    m_c.SetEnabled(N("Label1(24)"), on);
}

void MethodPageRules::cboPartialFilenameCompareMethod_Click()
{
    const bool word = m_c.Value(N("cboPartialFilenameCompareMethod")) == 5;
    m_c.SetEnabled(N("txtPartialFileNameCompareMethodDelimiterChars"), word);
    m_c.SetEnabled(N("Label1(25)"), word);
}

void MethodPageRules::cboSimiliarImagesAlgo_Click()
{
    // Works on the entry's code, not its position in the list. Code 5 shuts the compare size and
    // fixes the match at 100, while code 3 shuts the compare size but leaves the match open.
    const qint32 a = m_c.ItemData(N("cboSimiliarImagesAlgo"));
    m_c.InitCompareSizes();
    m_c.InitChecksumBits();
    if (a >= 4 && a <= 8) {
        m_c.SetEnabled(N("cboSimilarImagesCompareSize"), false);
        m_c.SetEnabled(N("Label1(11)"), false);
        m_c.SetVisible(N("Label1(11)"), false);
        m_c.SetText(N("txtSimilarPicsMatchPercent"), u"100"_s);
        m_c.SetEnabled(N("txtSimilarPicsMatchPercent"), false);
        m_c.SetEnabled(N("txtSimilarPicSourceSize"), true);
    } else {
        m_c.SetEnabled(N("cboSimilarImagesCompareSize"), a != 3);
        m_c.SetVisible(N("Label1(11)"), true);
        m_c.SetEnabled(N("Label1(11)"), true);
        m_c.SetEnabled(N("txtSimilarPicsMatchPercent"), true);
        m_c.SetEnabled(N("txtSimilarPicSourceSize"), false);
    }
    if (a == 1) {
        // Moving the source to 0 runs its handler, which hides txtSimilarPicSourceSize and
        // Label1(8). If it is at 0 already, nothing runs.
        m_c.SetValue(N("cboSimilarPicturesSource"), 0);
        m_c.SetEnabled(N("cboSimilarPicturesSource"), false);
        m_c.SetVisible(N("cboSimilarImagesChecksumOption"), true);
    } else {
        m_c.SetEnabled(N("cboSimilarPicturesSource"), true);
        m_c.SetVisible(N("cboSimilarImagesChecksumOption"), false);
    }
}

void MethodPageRules::cboSimilarImagesCompareSize_Click()
{
    m_c.InitChecksumBits();
    const qint32 a = m_c.ItemData(N("cboSimiliarImagesAlgo"));
    // The same range as in cboSimiliarImagesAlgo_Click, which opens txtSimilarPicSourceSize for
    // input there and disables it for other codes.
    if (a < 4 || a > 8)
        m_c.SetPicSourceSize();
}

void MethodPageRules::cboSimilarPicturesSource_Click()
{
    const bool corner = m_c.Value(N("cboSimilarPicturesSource")) != 0;
    m_c.SetVisible(N("txtSimilarPicSourceSize"), corner);
    m_c.SetVisible(N("Label1(8)"), corner);
}

void MethodPageRules::chkSearchForRotatedAndFlippedPics_Click()
{
    const bool on = m_c.Value(N("chkSearchForRotatedAndFlippedPics")) == 1;
    // Overwrites ticks set one by one in the list, in both directions.
    m_c.SetAllTicks(N("lbFlipRotate"), on);
    m_c.SetEnabled(N("lbFlipRotate"), on);
}

void MethodPageRules::chkIgnoreChars_Click()
{
    m_c.SetEnabled(N("txtIgnoreChars"), m_c.Value(N("chkIgnoreChars")) != 0);
}

void MethodPageRules::chkIgnoreText_Click()
{
    m_c.SetEnabled(N("txtIgnoreText"), m_c.Value(N("chkIgnoreText")) != 0);
}

} // namespace velmor
