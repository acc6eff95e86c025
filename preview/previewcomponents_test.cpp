/*
 * Checks the preview's plain functions and installed-checks against fixed expectations and the
 * real libraries. The first two tests feed texts, bytes and addresses to the time, page and
 * address functions and need no window or player. The last one asks the linked components what is
 * installed and then loads the same libraries itself to compare. There the order matters: each
 * check has to run before the test's own dlopen, which would otherwise hide a library loaded by
 * the check.
 */
#include "preview/frmpreview.h"
#include "preview/playertime.h"
#include "preview/linkedpreviewcomponents.h"
#include "preview/vlcplayer.h"
#include "preview/webengineview.h"
#include "preview/webpages.h"
#include "platform/files/filename.h"

#include <gtest/gtest.h>

#include <QMediaPlayer>
#include <QUrl>

#include <dlfcn.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(PreviewPlayers, TimeTexts)
{
    // 32,767 and 32,768 stand on both sides of the switch in form: 9 h are 32,400 s, the other 367
    // s are 6 min 7 s, so the text is "09:06:07", and one second later the hour loses its zero.
    const struct
    {
        qint32 s;
        const char *panel;
        const char *hms;
    } cases[] = { { 0, "00:00:00", "00:00" }, { 59, "00:00:59", "00:59" }, { 125, "00:02:05", "02:05" },
        { 3725, "01:02:05", "01:02:05" }, { 32767, "09:06:07", "09:06:07" }, { 32768, "9:06:08", "9:06:08" },
        { 40000, "11:06:40", "11:06:40" }, { 360000, "100:00:00", "100:00:00" } };
    for (const auto &c : cases) {
        EXPECT_EQ(PanelTimeText(c.s), QString::fromLatin1(c.panel)) << c.s;
        EXPECT_EQ(FormatTimeHMS(c.s), QString::fromLatin1(c.hms)) << c.s;
    }
    // The halves go to the even neighbour: 2.5 gives 2, but 1.5 and 3.5 go up to 2 and 4.
    EXPECT_EQ(PlayerSeconds(1001), 1);
    EXPECT_EQ(PlayerSeconds(2500), 2);
    EXPECT_EQ(PlayerSeconds(3500), 4);
    EXPECT_EQ(PlayerSeconds(1500), 2);
}

TEST(PreviewPages, BoundsEscapingAndTheLocalOnlyRule)
{
    EXPECT_EQ(ThumbnailBound(u"300"_s), 300);
    // Halves go to the even number here too, and a text that is no number, or none at all, gives
    // 200.
    EXPECT_EQ(ThumbnailBound(u"150.5"_s), 150);
    EXPECT_EQ(ThumbnailBound(u"151.5"_s), 152);
    EXPECT_EQ(ThumbnailBound(u"abc"_s), 200);
    EXPECT_EQ(ThumbnailBound(QString()), 200);

    WebPictureRow row;
    // Markup characters are put into the name, the inner path and the archive path, since each
    // reaches the page on its own way and has to be escaped there.
    row.dupname = u"a&b<script>.jpg"_s;
    row.archiv = 1;
    row.pathA = u"in<side>"_s;
    row.path = u"/x/\"q'.zip"_s;
    row.sizeText = u"1 KB"_s;
    const QString page = WebPicturePage(u"/tmp/a #1%?.jpg"_s, row, {});
    EXPECT_TRUE(page.contains(u"a&amp;b&lt;script&gt;.jpg"_s));
    EXPECT_TRUE(page.contains(u"/in&lt;side&gt;"_s));
    EXPECT_TRUE(page.contains(u"/x/&quot;q&#39;.zip"_s) || page.contains(u"/x/&quot;q&#x27;.zip"_s));
    EXPECT_FALSE(page.contains(u"<script>"_s));
    // Unescaped, "#" would start a fragment and "?" a query, and the address would name another
    // file.
    EXPECT_TRUE(page.contains(u"file:///tmp/a%20%231%25%3F.jpg"_s));
    EXPECT_TRUE(page.contains(u"<td>-</td>"_s)); // no picture size known
    // A name that is not UTF-8 keeps its bytes in the address.
    EXPECT_TRUE(
        WebPicturePage(FileNameFromBytes("/tmp/caf\xe9.jpg"), row, {}).contains(u"file:///tmp/caf%E9.jpg"_s));

    const QString refusal = WebTextRefusal(u"/t/<b>.TXT"_s, kWebTextLimit + 1);
    EXPECT_TRUE(refusal.contains(u"&lt;b&gt;"_s));

    VlcAudioInfo info;
    info.title = u"<i>t</i>"_s;
    const QString audio = VlcAudioInfoPage(info, true, 0x102030, 0xFFFFFF);
    EXPECT_TRUE(audio.contains(u"&lt;i&gt;t&lt;/i&gt;"_s));
    // The colour's lowest byte is its red: 0x102030 becomes #302010.
    EXPECT_TRUE(audio.contains(u"background-color: #302010"_s));
    EXPECT_TRUE(audio.contains(u"<td>-</td>"_s));
    EXPECT_TRUE(audio.contains(u"00:00:01"_s)); // no length: one second
    EXPECT_FALSE(audio.contains(u"<img"_s));

    // An embedded picture goes inline, typed by its bytes; a local file only stands in for none.
    const QByteArray png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    // In each row, img is the tag the page must contain, or null when no picture may appear. The
    // SVG row has data, but of a type that is not put inline.
    const struct
    {
        QByteArray data;
        const char *cover;
        const char *img;
    } covers[] = {
        { png, "", "<img src='data:image/png;base64," },
        { png, "/c/a.jpg", "<img src='data:image/png;base64," },
        { QByteArray("\xFF\xD8\xFF\xE0", 4), "", "<img src='data:image/jpeg;base64,/9j/4A==' />" },
        { QByteArray("<svg onload=x>"), "", nullptr },
        { QByteArray(), "/c/it's <1>.jpg", "<img src='file:///c/it%27s%20%3C1%3E.jpg' />" },
    };
    for (const auto &c : covers) {
        VlcAudioInfo withCover;
        withCover.coverData = c.data;
        withCover.cover = QString::fromLatin1(c.cover);
        const QString page = VlcAudioInfoPage(withCover, false, 0, 0);
        if (c.img)
            EXPECT_TRUE(page.contains(QString::fromLatin1(c.img))) << page.toStdString();
        else
            EXPECT_FALSE(page.contains(u"<img"_s)) << page.toStdString();
        // One tag at most: with both embedded data and a file, the file must not be added as a
        // second picture.
        EXPECT_EQ(page.count(u"<img"_s), c.img ? 1 : 0);
    }

    for (const char *ok : { "file:///a.png", "data:image/png;base64,AA==", "about:blank" })
        EXPECT_TRUE(LocalOnlyInterceptor::allowed(QUrl(QString::fromLatin1(ok)))) << ok;
    // The loopback address is refused like a remote one: the scheme counts, not how near the host
    // is.
    for (const char *no : { "http://127.0.0.1/", "https://example.org/x.js", "ftp://h/f", "ws://h/" })
        EXPECT_FALSE(LocalOnlyInterceptor::allowed(QUrl(QString::fromLatin1(no)))) << no;
}

TEST(PreviewComponents, TheInstalledChecksAgreeWithStartingTheComponents)
{
    const PreviewComponents c = LinkedPreviewComponents();
    // Tests that the three functions are set, not what they answer.
    ASSERT_TRUE(c.vlcInstalled && c.wmpInstalled && c.browserInstalled);
    // The check finds libvlc 3 where the loader finds it, without loading it.
    const bool vlc = c.vlcInstalled();
    // With RTLD_NOLOAD, dlopen gives a handle only for a library that is already in the process.
    void *handle = dlopen("libvlc.so.5", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
    EXPECT_EQ(handle, nullptr); // not loaded by the check
    handle = dlopen("libvlc.so.5", RTLD_LAZY | RTLD_LOCAL);
    EXPECT_EQ(vlc, handle != nullptr);
    if (handle)
        dlclose(handle);
    // MediaInfo likewise: the check does not load it.
    const auto mediaInfoLoaded = [] {
        void *h = dlopen("libmediainfo.so.0", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
        // Even a handle got with RTLD_NOLOAD counts as a reference and has to be given back.
        if (h)
            dlclose(h);
        return h != nullptr;
    };
    // Something else in the process may have loaded MediaInfo already, so the state before and
    // after is compared instead of expecting "not loaded".
    const bool loadedBefore = mediaInfoLoaded();
    const bool mediaInfo = c.mediaInfo();
    EXPECT_EQ(mediaInfoLoaded(), loadedBefore);
    handle = dlopen("libmediainfo.so.0", RTLD_LAZY | RTLD_LOCAL);
    EXPECT_EQ(mediaInfo, handle != nullptr);
    if (handle)
        dlclose(handle);
    // A Qt Multimedia back end is there exactly when a player can play.
    QMediaPlayer player;
    EXPECT_EQ(c.wmpInstalled(), player.isAvailable());
}
