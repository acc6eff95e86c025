/*
 * Drives the dispatch with fake viewers, players, browser and frame, and checks which viewer is
 * called with which path and what state the frame is left in. The fake viewers log each call as a
 * word and an argument, such as "text /d/a.log", so the tests compare those strings and their
 * number. Many tests show the same row twice, because the remembered path decides whether the
 * second show does anything. Each Fixture starts with nothing remembered.
 */
#include "preview/previewdispatch.h"

#include "tests/support/preview/previewfakes.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;
using namespace velmor::previewfakes;

namespace {

// A plain file row, with archiv left at 0. The name is what follows the last slash:
// "/d/pack.7z/a.log" gives "a.log"; without a slash, it is the whole path.
PreviewRow fileRow(const char *path, qint64 id = 1)
{
    PreviewRow r;
    r.level = 2;
    r.path = QString::fromUtf8(path);
    r.dupname = r.path.mid(r.path.lastIndexOf(u'/') + 1);
    r.size = 2048;
    r.rowId = id;
    return r;
}

// The dispatch is declared last because it takes references to the members above it.
struct Fixture
{
    FakeFrame frame;
    FakeViewers viewers;
    FakeHtmlView html;
    FakePlayer wmp { true };
    FakePlayer vlc { true };
    PreviewDispatch dispatch { frame, viewers, html, wmp, vlc };

    Fixture()
    {
        // "txt" and "mp3" each stand in two lists on purpose, so the tests also fix which list is
        // asked first: the browser before the text, WMP before VLC.
        PreviewExtensionTexts &t = dispatch.extensions();
        t.m_ExtText = u"/txt/log/"_s;
        t.m_ExtBrowser = u"/htm/txt/"_s;
        t.m_ExtPictures = u"/jpg/png/"_s;
        t.m_ExtWMP = u"/mp3/"_s;
        t.m_ExtVLC = u"/mkv/mp3/"_s;
    }
    // force is a copy, so a command that the dispatch writes back is lost here; a test that wants
    // to see it calls the dispatch itself.
    void show(const PreviewRow &row, bool again = false, int force = -1, int button = 1)
    {
        frame.row = row;
        dispatch.Report_FilePreview_Show(again, false, force, button);
    }
    // Gives an empty text before the first call, as last() must not be used on an empty list.
    QString lastCall() const { return viewers.calls.isEmpty() ? QString() : viewers.calls.last(); }
};

} // namespace

TEST(PreviewDispatch, ModeByExtensionListsAndByCommand)
{
    const std::pair<const char *, const char *> byExtension[] = {
        { "/d/a.TXT", "web" }, // the browser list is asked before the text list
        { "/d/a.log", "text" },
        { "/d/a.Png", "picture" },
        { "/d/a.mp3", "wmp" },
        { "/d/a.mkv", "vlc" },
        { "/d/a.xyz", "unknown" },
        { "/d/noext", "unknown" },
    };
    for (auto [path, viewer] : byExtension) {
        // A new fixture for each path keeps the file before it from having an effect.
        Fixture f;
        f.show(fileRow(path));
        EXPECT_EQ(f.lastCall(), QString::fromLatin1(viewer) + u' ' + QString::fromUtf8(path)) << path;
        EXPECT_EQ(f.frame.panelText[1], QString::fromUtf8(path));
        EXPECT_FALSE(f.frame.busy);
    }
    // 999 is no viewer command and gives mode 0, although the text list knows "log".
    const std::pair<int, const char *> byCommand[] = { { 401, "text" }, { 402, "web" }, { 403, "wmp" },
        { 404, "picture" }, { 405, "vlc" }, { 406, "exif" }, { 407, "mediainfo" }, { 999, "unknown" } };
    for (auto [command, viewer] : byCommand) {
        Fixture f;
        f.show(fileRow("/d/a.log"), false, command);
        EXPECT_TRUE(f.lastCall().startsWith(QString::fromLatin1(viewer) + u' ')) << command;
    }
}

TEST(PreviewDispatch, CheckedCommandWinsAndUncheckingShowsAgainInTheListViewer)
{
    Fixture f;
    f.frame.checkedCommand = 404;
    int force = -1;
    f.frame.row = fileRow("/d/a.log");
    f.dispatch.Report_FilePreview_Show(false, false, force, 1);
    // The checked command was written back into the caller's variable.
    EXPECT_EQ(force, 404);
    EXPECT_EQ(f.lastCall(), u"picture /d/a.log"_s);
    EXPECT_EQ(f.dispatch.m_LastPreviewMode(), 3);

    // Same file, same mode: nothing runs.
    f.show(fileRow("/d/a.log"), true, 404);
    // Even with again set, the mode is still 3 and the dispatch returns before a viewer is called.
    EXPECT_EQ(f.viewers.calls.size(), 1);

    // Without a checked command the extension decides again: "log" gives mode 1, which differs
    // from the remembered 3, so the file is shown anew.
    f.frame.checkedCommand = -1;
    f.show(fileRow("/d/a.log"), true);
    EXPECT_EQ(f.lastCall(), u"text /d/a.log"_s);
    EXPECT_EQ(f.frame.lastVorschauDatei, u"/d/a.log"_s);
    EXPECT_EQ(f.dispatch.m_LastShownExt(), u"log"_s);
}

TEST(PreviewDispatch, ChoosingTheShownMediaFileAgainPlaysOnlyWithTheLeftButton)
{
    Fixture f;
    f.show(fileRow("/d/song.mkv"));
    // Button 2 on the shown file returns without playing; button 1 below starts it, and neither
    // calls the viewer again.
    f.show(fileRow("/d/song.mkv"), false, -1, 2);
    EXPECT_EQ(f.vlc.plays, 0);
    f.show(fileRow("/d/song.mkv"), false, -1, 1);
    EXPECT_EQ(f.vlc.plays, 1);
    EXPECT_EQ(f.viewers.calls.size(), 1);

    f.show(fileRow("/d/song.mp3"));
    f.show(fileRow("/d/song.mp3"), false, -1, 1);
    EXPECT_EQ(f.wmp.plays, 1);
    EXPECT_GE(f.vlc.stops, 1); // switched off when the other player took over
}

TEST(PreviewDispatch, MissingPlayersGiveTheUnknownFormatPage)
{
    Fixture f;
    // Both players report themselves missing. The first show reaches VLC by its extension, the
    // second WMP by command 403, and both fall back to mode 0.
    f.vlc.ok = false;
    f.wmp.ok = false;
    f.show(fileRow("/d/film.mkv"));
    EXPECT_EQ(f.lastCall(), u"unknown /d/film.mkv"_s);
    f.show(fileRow("/d/a.log"), false, 403);
    EXPECT_EQ(f.lastCall(), u"unknown /d/a.log"_s);
    EXPECT_FALSE(f.frame.statusBar);
}

TEST(PreviewDispatch, NoRowRootAndGroup)
{
    Fixture f;
    // A file is shown first so that the reset for the missing row has a path to forget.
    f.show(fileRow("/d/a.log"));
    f.frame.row.reset();
    int force = -1;
    f.dispatch.Report_FilePreview_Show(false, false, force, 1);
    EXPECT_EQ(f.frame.caption, u"Dateivorschau"_s);
    EXPECT_EQ(f.frame.icon, u"ICON_PREVIEW"_s);
    for (int p = 1; p <= 3; ++p)
        EXPECT_TRUE(f.frame.panelText[p].isEmpty()) << p;
    EXPECT_TRUE(f.dispatch.m_LastShownFile().isEmpty());
    EXPECT_TRUE(f.frame.lastVorschauDatei.isEmpty());

    PreviewRow root;
    root.level = 0;
    f.show(fileRow("/d/a.log"));
    // A root row shows the log, with panel 2 off and panel 3 on; the group row further down has
    // them the other way round.
    f.show(root);
    EXPECT_EQ(f.lastCall(), u"log "_s);
    EXPECT_FALSE(f.frame.panelVisible[2]);
    EXPECT_TRUE(f.frame.panelVisible[3]);
    // The log forgets the file: choosing it again shows it again.
    f.show(fileRow("/d/a.log"));
    EXPECT_EQ(f.lastCall(), u"text /d/a.log"_s);

    PreviewRow group;
    group.level = 1;
    // The id only serves to recognise this row in the logged call.
    group.rowId = 7;
    f.show(group);
    EXPECT_EQ(f.lastCall(), u"thumbnails 7"_s);
    EXPECT_EQ(f.frame.caption, u"Gruppenvorschau"_s);
    EXPECT_EQ(f.frame.icon, u"ICON_GROUP"_s);
    EXPECT_TRUE(f.frame.panelVisible[2]);
    EXPECT_FALSE(f.frame.panelVisible[3]);
    EXPECT_EQ(f.dispatch.m_CurrentView(), 2);
}

TEST(PreviewDispatch, ArchiveMembersAreExtractedOnlyForAViewer)
{
    Fixture f;
    PreviewRow member = fileRow("/d/pack.rar/inner/a.log");
    member.archiv = 2;
    f.viewers.extractTo = u"/tmp/x/a.log"_s;
    f.show(member);
    // The extraction comes before the viewer, which is given the copy and not the path inside the
    // archive.
    EXPECT_EQ(f.viewers.calls, (QStringList { u"unrar a.log"_s, u"text /tmp/x/a.log"_s }));
    EXPECT_EQ(f.frame.panelText[1], u"/tmp/x/a.log"_s);
    EXPECT_EQ(f.dispatch.m_LastShownFile(), member.path); // the row's path, not the copy

    Fixture g;
    PreviewRow zipped = fileRow("/d/pack.7z/a.xyz");
    zipped.archiv = 1;
    g.show(zipped);
    // "xyz" is in no list, so the mode is 0: nothing is extracted and the page gets the archive
    // path.
    EXPECT_EQ(g.viewers.calls, QStringList { u"unknown /d/pack.7z/a.xyz"_s });

    Fixture h;
    zipped = fileRow("/d/pack.7z/a.log");
    zipped.archiv = 1;
    h.viewers.extractError = u"CRC failed"_s;
    h.show(zipped);
    EXPECT_EQ(h.viewers.calls.first(), u"7zip a.log"_s);
    // The failed extraction gave no path, so nothing follows the blank; its reason reaches the
    // page through the error argument.
    EXPECT_EQ(h.lastCall(), u"unknown "_s);
    EXPECT_EQ(h.viewers.unknownFormatError, u"CRC failed"_s);

    // No copy and no reason still ends on the unknown-format page with one.
    Fixture k;
    // The fake returns neither a path nor an error and reports no cancellation, so the dispatch
    // supplies its own text with the member's name in it.
    k.show(zipped);
    EXPECT_EQ(k.lastCall(), u"unknown "_s);
    EXPECT_TRUE(k.viewers.unknownFormatError.contains(u"a.log"_s))
        << k.viewers.unknownFormatError.toStdString();
}

TEST(PreviewDispatch, AnExtractionStoppedByTheUserEndsOnTheErrorPageAndIsRetried)
{
    Fixture f;
    PreviewRow zipped = fileRow("/d/pack.7z/big.log");
    zipped.archiv = 1;
    zipped.dupname = u"big.log"_s;
    // An empty path, an empty error and this flag together mean "stopped by the user"; without the
    // flag, the same result would lead to the unknown-format page.
    f.viewers.cancelled = true;
    f.show(zipped);
    EXPECT_EQ(f.viewers.calls, QStringList { u"7zip big.log"_s }); // no viewer after it
    // The "INFO: " in front of the message is gone, and the heading is the general one, since no
    // path is passed to the error page.
    EXPECT_EQ(f.frame.errorText,
        u"Ein unerwarteter Fehler ist aufgetreten!\r\n\r\nERROR: Das Entpacken der Datei "
        "'big.log' aus der Archivdatei '/d/pack.7z' wurde vom Anwender abgebrochen"_s);
    EXPECT_TRUE(f.frame.textVisible);
    EXPECT_FALSE(f.frame.statusBar);
    EXPECT_FALSE(f.frame.busy);
    EXPECT_TRUE(f.dispatch.m_LastShownFile().isEmpty());

    f.viewers.cancelled = false;
    f.viewers.extractTo = u"/tmp/x/1_big.log"_s;
    // Shown without again: this works only because the error page forgot the path.
    f.show(zipped);
    EXPECT_EQ(f.lastCall(), u"text /tmp/x/1_big.log"_s);
}

TEST(PreviewDispatch, AFailingViewerGivesTheErrorPageAndIsRetried)
{
    Fixture f;
    f.viewers.failWith = u"bad header"_s;
    f.show(fileRow("/d/p.jpg"));
    EXPECT_EQ(
        f.frame.errorText, u"Die Datei '/d/p.jpg' kann nicht angezeigt werden!\r\n\r\nERROR: bad header"_s);
    EXPECT_TRUE(f.frame.textVisible);
    EXPECT_FALSE(f.frame.statusBar);
    EXPECT_FALSE(f.frame.busy);
    EXPECT_TRUE(f.dispatch.m_LastShownFile().isEmpty());
    EXPECT_TRUE(f.frame.lastVorschauDatei.isEmpty());
    f.show(fileRow("/d/p.jpg"));
    // The second show reached the viewer again, so the failed file did not count as shown.
    EXPECT_EQ(f.viewers.calls.size(), 2);

    PreviewRow root;
    root.level = 0;
    // failWith still applies, so the log fails too; a root has no path, which gives the general
    // heading.
    f.show(root);
    EXPECT_TRUE(f.frame.errorText.startsWith(u"Ein unerwarteter Fehler ist aufgetreten!"_s));
}

TEST(PreviewDispatch, ResetBlanksOnlyAWrittenPageAndFreesTheFile)
{
    Fixture f;
    f.dispatch.Report_FilePreview_Reset();
    // The browser has no text yet, so the reset must not write to it.
    EXPECT_TRUE(f.html.log.isEmpty());

    f.show(fileRow("/d/a.htm"));
    // Puts text into the page, then empties the log so that only the write of the reset is
    // counted.
    f.html.WriteText(u"<p>x</p>"_s);
    f.html.log.clear();
    f.dispatch.Report_FilePreview_Reset();
    EXPECT_EQ(f.html.log, QStringList { u"write "_s });
    EXPECT_FALSE(f.html.isVisible());
    EXPECT_TRUE(f.dispatch.m_LastShownFile().isEmpty());
    EXPECT_GE(f.wmp.clears, 1);
    EXPECT_FALSE(f.vlc.slider);
    f.show(fileRow("/d/a.htm"));
    // The same file calls its viewer a second time, as the reset forgot it.
    EXPECT_EQ(f.viewers.calls.size(), 2);
}

TEST(PreviewDispatch, WorkApartIsAppliedOnlyWhileItsRequestIsCurrent)
{
    Fixture f;
    f.show(fileRow("/d/a.jpg"));
    const quint64 first = f.dispatch.generation().current();
    EXPECT_TRUE(f.dispatch.isCurrent(first));

    // Choosing the shown row again keeps the request.
    f.show(fileRow("/d/a.jpg"));
    // The dispatch returns for a file already shown before it advances the generation, so work
    // begun for it may still be applied.
    EXPECT_TRUE(f.dispatch.isCurrent(first));

    f.show(fileRow("/d/b.jpg"));
    EXPECT_FALSE(f.dispatch.isCurrent(first));
    const quint64 second = f.dispatch.generation().current();
    f.dispatch.Report_FilePreview_Reset();
    // A reset outdates the request without a new file being chosen.
    EXPECT_FALSE(f.dispatch.isCurrent(second));
}
