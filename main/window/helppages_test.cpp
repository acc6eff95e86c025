// Every help topic the program opens is a page (with its anchor) in the help
// folder the build puts beside the program.
#include "main/window/mainpages.h"
#include "platform/compat/msgboxhook.h"
#include "platform/globals.h"
#include "ui/toolkit/help.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <map>

#include <gtest/gtest.h>

using namespace velmor;
using namespace Qt::StringLiterals;

namespace {

// Set when the test is compiled, so the tree that was built must still be on disk when the test
// runs.
const QString kSourceDir = QString::fromUtf8(VELMOR_SOURCE_DIR);

// Read from the environment at run time. With VELMOR_BIN_DIR unset the path becomes /VelmorManual.
QString installedFolder()
{
    return qEnvironmentVariable("VELMOR_BIN_DIR") + u"/VelmorManual"_s;
}

// Topic -> first place that names it: the page tables of the main window for
// every page, frame and method, and every topic literal in the program's code.
std::map<QString, QString> referencedTopics()
{
    // emplace keeps the first place recorded for a topic, so one known to the page tables is
    // reported under the table's name even if a source file spells it too.
    std::map<QString, QString> topics;
    for (qint32 page = 0; page <= 12; ++page) {
        topics.emplace(KeyHelpTopic(page), u"KeyHelpTopic"_s);
        topics.emplace(PageHelpTopic(page), u"PageHelpTopic"_s);
    }
    for (qint32 frame = 0; frame <= 30; ++frame)
        for (qint32 method = -1; method <= 6; ++method)
            topics.emplace(FrameHelpTopic(frame, method), u"FrameHelpTopic"_s);
    // The quotes belong to the pattern, so the whole literal must be a topic: "deletefiles.htm#d2"
    // matches, while a name ending in .html or holding a slash does not.
    static const QRegularExpression literal(uR"re("([A-Za-z0-9_-]+\.htm(?:#[A-Za-z0-9_-]+)?)")re"_s);
    QDirIterator it(kSourceDir, { u"*.cpp"_s, u"*.h"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(kSourceDir.size() + 1);
        const QString top = relative.section(u'/', 0, 0);
        // Test sources are left out because they name topics themselves; the known topics checked
        // below would otherwise be found in this very file.
        if (top == u"tests"_s || top == u"bench"_s || top.startsWith(u"build"_s) || top.startsWith(u'.')
            || relative.endsWith(u"_test.cpp"_s))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &m : literal.globalMatch(text))
            topics.emplace(m.captured(1), relative);
    }
    // Table numbers that answer with an empty string share this one key; erase does nothing if
    // there is none.
    topics.erase(QString());
    return topics;
}

// Why the topic does not open in that folder; empty when it does.
QString missing(const QString &folder, const QString &topic)
{
    // "deletefiles.htm#d2" splits into the page deletefiles.htm and the anchor d2. Without a # the
    // anchor is empty and only the page is checked.
    const QString page = topic.section(u'#', 0, 0);
    const QString anchor = topic.section(u'#', 1);
    QFile file(folder + u'/' + page);
    if (!file.open(QIODevice::ReadOnly))
        return u"no page "_s + page;
    const QString text = QString::fromUtf8(file.readAll());
    if (!text.contains(u"<title>"_s) || !text.contains(u"lang=\"en\""_s))
        return page + u" is no English HTML page"_s;
    if (!anchor.isEmpty() && !text.contains(u"id=\""_s + anchor + u'"')
        && !text.contains(u"name=\""_s + anchor + u'"'))
        return page + u" has no anchor "_s + anchor;
    return {};
}

} // namespace

TEST(HelpPages, EveryTopicTheProgramOpensIsAPage)
{
    // The known topics guard the collection itself: a scan that found too little would leave the
    // loop below with nothing to fail on.
    const auto topics = referencedTopics();
    // The file manager's frames and the set-up pages at least.
    for (const char *known :
        { "deletefiles.htm#d2", "sourcefolder.htm", "searchoptions.htm#during", "index.htm" })
        EXPECT_TRUE(topics.count(QString::fromLatin1(known))) << known;
    QStringList problems;
    for (const auto &[topic, where] : topics) {
        EXPECT_TRUE(IsHelpTopic(topic)) << topic.toStdString();
        // Checking both folders tells a page missing from the sources from one that was not
        // installed, as each problem ends with its folder.
        for (const QString &folder :
            QStringList { kSourceDir + u"/resources/VelmorManual"_s, installedFolder() }) {
            const QString why = missing(folder, topic);
            if (!why.isEmpty())
                problems << topic + u" (" + where + u"): "_s + why + u" in "_s + folder;
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST(HelpPages, PagesLinkOnlyToPagesThatExist)
{
    // The colon is excluded from the page name, so links with a scheme such as https: are skipped,
    // as are links holding just an anchor.
    static const QRegularExpression link(uR"re(href="([^"#:]+\.htm)(?:#([A-Za-z0-9_-]+))?")re"_s);
    const QString folder = kSourceDir + u"/resources/VelmorManual"_s;
    const QStringList pages = QDir(folder).entryList({ u"*.htm"_s }, QDir::Files);
    // Without this stop an empty or misplaced folder would pass, having no links to check.
    ASSERT_FALSE(pages.isEmpty());
    QStringList problems;
    for (const QString &page : pages) {
        QFile file(folder + u'/' + page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &m : link.globalMatch(text)) {
            const QString topic
                = m.captured(1) + (m.captured(2).isEmpty() ? QString() : u'#' + m.captured(2));
            const QString why = missing(folder, topic);
            if (!why.isEmpty())
                problems << page + u": "_s + why;
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST(HelpPages, TheInstalledFolderIsFoundAsTheHelpFile)
{
    // The help path and the message box handler are global, so both are put back at the end. The
    // checks are EXPECT, not ASSERT, so that a failure still reaches those lines.
    const QString saved = g_HelpFile;
    g_HelpFile = installedFolder() + u".chm"_s;
    int boxes = 0;
    // Counts the request and answers 1. The lambda refers to the local counter, so it must not
    // stay installed after the test.
    const MsgBoxHandler previous = SetMsgBoxHandler([&](const MsgBoxRequest &) { return ++boxes, 1; });
    EXPECT_FALSE(CHMisMissing());
    EXPECT_EQ(boxes, 0);
    SetMsgBoxHandler(previous);
    g_HelpFile = saved;
}
