#include "app/base/componentreg.h"
#include "app/base/logs.h"
#include "platform/globals.h"
#include "tests/support/temptree.h"

#include <QFile>

#include <atomic>
#include <future>
#include <dlfcn.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace velmor;

TEST(ComponentRegistration, LoadFailuresAndLibrariesThatAreNoPlayer)
{
    test::TempTree tree;
    const QByteArray text = tree.createFile("notes.so", "just text");
    EXPECT_EQ(RegisterComponent(QString::fromUtf8(text), true), kComponentNotLoaded);
    EXPECT_EQ(RegisterComponent(tree.path() + u"/missing.so"_s, false), kComponentNotLoaded);
    // A real library without the player's entry point.
    EXPECT_EQ(RegisterComponent(qEnvironmentVariable("VELMOR_BIN_DIR") + u"/dep/libkrFrame.so"_s, true),
        kComponentNotValid);
    EXPECT_EQ(RegisterComponent(u"libz.so.1"_s, true), kComponentNotValid);
}

TEST(ComponentRegistration, InstalledLibVlcIsFound)
{
    void *probe = ::dlopen("libvlc.so.5", RTLD_LAZY | RTLD_LOCAL);
    if (!probe)
        GTEST_SKIP() << "libvlc 3 is not installed here";
    ::dlclose(probe);
    EXPECT_EQ(RegisterVlcComponent(), QString());
    EXPECT_TRUE(LibVlcAvailable());
    EXPECT_TRUE(LibVlcVersion().startsWith(u"3."_s));
}

TEST(ComponentRegistration, WhatTheMainWindowStepLogs)
{
    test::TempTree tree;
    g_LogPath = tree.path();
    g_LogDateFormat = u"General Date"_s;
    // Not installed: nothing to log.
    EXPECT_EQ(RegisterVlcComponent(tree.path() + u"/libvlc.so.5"_s), kComponentNotLoaded);
    EXPECT_FALSE(LibVlcAvailable());
    EXPECT_FALSE(QFile::exists(ProgramLogFile()));
    // Installed but unusable: one program-log line naming it.
    EXPECT_EQ(RegisterVlcComponent(u"libz.so.1"_s), kComponentNotValid);
    QFile log(ProgramLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    const QString text
        = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    EXPECT_TRUE(text.endsWith(u"VLC Media Player: Beim Registrieren der Datei 'libz.so.1' ist ein "
                              "Fehler aufgetreten: Not A Valid ActiveX Component\r\n"_s))
        << qPrintable(text);
}

// A load begun ahead gives the step what a load at the step gives, logs included.
TEST(ComponentRegistration, ALoadBegunAheadAnswersAsTheStepItself)
{
    test::TempTree tree;
    g_LogPath = tree.path();
    g_LogDateFormat = u"General Date"_s;
    const QString missing = tree.path() + u"/libvlc.so.5"_s;
    const QString libz = u"libz.so.1"_s;
    for (const QString &library : { missing, libz, kLibVlcLibrary }) {
        const QString now = RegisterVlcComponent(library);
        const bool available = LibVlcAvailable();
        const QString version = LibVlcVersion();
        QFile::remove(ProgramLogFile());
        StartVlcComponentCheck(library);
        StartVlcComponentCheck(missing); // one at a time: the first is collected
        EXPECT_EQ(RegisterVlcComponent(library), now) << qPrintable(library);
        EXPECT_EQ(LibVlcAvailable(), available);
        EXPECT_EQ(LibVlcVersion(), version);
        // The line logged for an unusable library comes at the step.
        EXPECT_EQ(QFile::exists(ProgramLogFile()), library == libz) << qPrintable(library);
    }
    // Collected once: another library asked for at the step is loaded there.
    StartVlcComponentCheck(libz);
    EXPECT_EQ(RegisterVlcComponent(missing), kComponentNotLoaded);
    EXPECT_EQ(RegisterVlcComponent(libz), kComponentNotValid);
}

TEST(ComponentRegistration, AHangingLoadCostsOnlyTheTimeLimit)
{
    std::atomic<bool> release = false;
    std::atomic<int> afterwards = 0;
    // Shared with the worker, which may still be inside set_value when the wait returns.
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> done = finished->get_future();
    EXPECT_FALSE(RunWithTimeLimit(
        [&] {
            while (!release)
                std::this_thread::yield();
        },
        [&afterwards, finished] {
            ++afterwards;
            finished->set_value();
        },
        50));
    // The worker still runs: what comes after it has not been done yet.
    EXPECT_EQ(afterwards, 0);
    release = true;
    ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(afterwards, 1);

    EXPECT_TRUE(RunWithTimeLimit([] {}, [&] { ++afterwards; }, 10'000));
    EXPECT_EQ(afterwards, 2);
}
