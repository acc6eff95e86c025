/*
 * Checks the module loader against four states of a module file: absent, not a library, a library
 * without the entry, and the real build. The same states then run through the preview window and
 * the sound factory, to show that a bad module disables one feature and is logged once. folderWith
 * prepares each state, and LoggedWarnings collects what is logged while it is in scope.
 * Expectations on real playback depend on QtMultimediaBackendThere(), so the tests also pass on
 * machines without a back end.
 */
#include "preview/componentmodule.h"
#include "tests/support/loggedwarnings.h"

#include "preview/frmpreview.h"
#include "preview/ipreviewplayer.h"
#include "preview/previewcomponents.h"
#include "search/run/panel/soundplayback.h"
#include "tests/support/preview/previewwindowfakes.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

using namespace velmor;

namespace {

// Must match the window's log line letter for letter, since the test looks it up by equality.
const QString kMissingPlayer = u"INFO: Der Windows Media Player konnte nicht gefunden werden."_s;

// A folder holding the player module as the case has it.
enum class Module { Absent, NotALibrary, NoEntry, Built };

// Returns the folder to load from. For Built that is the build's own module folder and dir stays
// empty; the other cases use dir.
QString folderWith(const QTemporaryDir &dir, Module module)
{
    const QString target = dir.filePath(QString::fromLatin1(kQtPlayerModule));
    switch (module) {
    case Module::Absent:
        break;
    // The braces end the life of f, which flushes and closes the file before anything tries to
    // load it.
    case Module::NotALibrary: {
        QFile f(target);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an ELF file");
        break;
    }
    case Module::NoEntry:
        EXPECT_TRUE(QFile::copy(QStringLiteral(VELMOR_NOENTRY_MODULE), target));
        break;
    case Module::Built:
        return QStringLiteral(VELMOR_MODULE_DIR);
    }
    return dir.path();
}

// A tenth of a second of silence as 8 kHz 16-bit mono PCM.
void writeWav(const QString &path)
{
    // 800 samples at 8000 per second last 0.1 s; at two bytes each they make 1600 bytes.
    const quint32 samples = 800, dataBytes = samples * 2;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QDataStream out(&f);
    // WAV numbers are little-endian, while QDataStream writes big-endian by default.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus 1600 of data gives 1636.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    // In order: chunk size 16, format 1 (PCM), one channel, sample rate, bytes per second (8000 *
    // 2), bytes per frame, bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (quint32 i = 0; i < samples; ++i)
        out << qint16(0);
}

} // namespace

TEST(ComponentModules, AModuleThatDoesNotLoadIsAMissingComponent)
{
    const struct
    {
        Module module;
        bool there; // the load's cheap check
        bool loads;
        const char *reason; // part of the error when it does not load
    } cases[] = {
        { Module::Absent, false, false, "not found" },
        { Module::NotALibrary, true, false, "" },
        { Module::NoEntry, true, false, "no entry point velmor_qtplayer_component" },
        { Module::Built, true, true, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.module));
        QTemporaryDir dir;
        const QString folder = folderWith(dir, c.module);
        EXPECT_EQ(ComponentModuleThere(folder, kQtPlayerModule), c.there);
        QString error;
        const void *component = LoadComponentModule(folder, kQtPlayerModule, kQtPlayerEntry, error);
        EXPECT_EQ(component != nullptr, c.loads) << error.toStdString();
        EXPECT_EQ(error.isEmpty(), c.loads) << error.toStdString();
        // An empty reason matches any text. It is used where the message is the dynamic loader's
        // own, whose wording is not fixed here, and where there is no message.
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.reason))) << error.toStdString();

        // The preview window: a player whose module is not there or does not
        // load is logged as missing and its command is disabled, at load or at
        // its first file.
        const bool backEnd = QtMultimediaBackendThere();
        previewfakes::FakePreviewHost host;
        for (int l = 0; l < PreviewListCount; ++l)
            host.lists.fillDefaults(PreviewList(l));
        auto w = std::make_unique<frmPreview>(host, ModulePreviewComponents(folder));
        // At construction only the file's presence and the back end count, so a file that is no
        // library still passes here and fails at the first load below.
        EXPECT_EQ(w->MPlayerOK == 2, c.there && backEnd);
        IPreviewPlayer &player = w->wmpPlayer();
        const LoggedWarnings warnings("velmor.", LoggedWarnings::Match::Prefix);
        player.load(dir.filePath(u"none.wav"_s)); // the first file makes the player
        const bool made = player.widget() != nullptr;
        // A module that was tried and did not load is said once, with the reason.
        const QStringList expected = c.there && backEnd && !c.loads
            ? QStringList { u"velmor.preview: The preview component "_s + QString::fromLatin1(kQtPlayerModule)
                  + u" cannot be loaded: "_s }
            : QStringList {};
        // ASSERT rather than EXPECT, because the loop below indexes warnings by the expected
        // count.
        ASSERT_EQ(warnings.lines().size(), expected.size()) << warnings.lines().join(u'\n').toStdString();
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(warnings.lines()[i].startsWith(expected[i])) << warnings.lines()[i].toStdString();
            EXPECT_TRUE(warnings.lines()[i].contains(QString::fromLatin1(c.reason)))
                << warnings.lines()[i].toStdString();
        }
        EXPECT_EQ(made, c.loads && backEnd);
        const bool missing = host.log.contains(kMissingPlayer);
        EXPECT_EQ(missing, !(c.loads && backEnd)) << host.log.join(u'\n').toStdString();
        EXPECT_EQ(host.commands.contains(u"403 0"_s), missing);
        // The message may come from construction or from the first file, but not from both.
        EXPECT_EQ(host.log.count(kMissingPlayer), missing ? 1 : 0);
    }
}

TEST(ComponentModules, TheBuiltModulesGiveTheirComponents)
{
    for (const auto &[file, entry] :
        { std::pair { kWebModule, kWebEntry }, { kQtPlayerModule, kQtPlayerEntry } }) {
        QString error;
        EXPECT_NE(LoadComponentModule(QStringLiteral(VELMOR_MODULE_DIR), file, entry, error), nullptr)
            << error.toStdString();
    }
    // Each module gives only its own entry.
    QString error;
    // A good library asked for the other module's entry takes the same path as the NoEntry case.
    EXPECT_EQ(
        LoadComponentModule(QStringLiteral(VELMOR_MODULE_DIR), kWebModule, kQtPlayerEntry, error), nullptr);
    EXPECT_TRUE(error.contains(u"no entry point"_s)) << error.toStdString();
}

TEST(ComponentModules, TheSoundComesFromThePlayerModuleOnly)
{
    // Each failing case has its own temporary folder, so the result remembered for the previous
    // folder is not reused.
    for (Module module : { Module::Absent, Module::NotALibrary, Module::NoEntry, Module::Built }) {
        SCOPED_TRACE(int(module));
        QTemporaryDir dir;
        const QString folder = folderWith(dir, module);
        // A module that does not load gives no sound, and nothing fails; it is
        // said once, in the preview's category.
        std::unique_ptr<SoundPlayback> sound;
        {
            const LoggedWarnings warnings("velmor.", LoggedWarnings::Match::Prefix);
            sound = SoundPlaybackFromModule(folder);
            // The second call for the same folder is answered from the remembered result, which is
            // why one warning, not two, is expected below.
            EXPECT_EQ(SoundPlaybackFromModule(folder) != nullptr, module == Module::Built);
            const QStringList seen = warnings.lines();
            ASSERT_EQ(seen.size(), module == Module::Built ? 0 : 1) << seen.join(u'\n').toStdString();
            for (const QString &line : seen)
                EXPECT_TRUE(line.startsWith(u"velmor.preview: The sound component "_s
                    + QString::fromLatin1(kQtPlayerModule) + u" cannot be loaded: "_s))
                    << line.toStdString();
        }
        EXPECT_EQ(sound != nullptr, module == Module::Built);
        // Without a back end the object can still be created, but loading a sound proves nothing,
        // so the rest is left out.
        if (!sound || !QtMultimediaBackendThere())
            continue;
        const QString wav = dir.filePath(u"ding.wav"_s);
        writeWav(wav);
        QString error;
        qint32 number = -1;
        EXPECT_TRUE(sound->load(wav, 3000, error, number)) << error.toStdString();
        sound->stop();
        // What is no sound is refused with the player's error number.
        const QString text = dir.filePath(u"text.wav"_s);
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a sound at all");
        // Closed before the load, so that the player finds the bytes on disk and not in the buffer
        // of f.
        f.close();
        // Reset, so that a value other than 0 afterwards must come from the failing load.
        number = 0;
        EXPECT_FALSE(sound->load(text, 3000, error, number));
        EXPECT_NE(number, 0);
    }
}
