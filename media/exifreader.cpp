/*
 * Decides which function reads EXIF items: one set explicitly, or the entry point of a module
 * opened on demand. ExifReader makes the choice under the lock of one shared Readers object, which
 * the two setters change under the same lock. The loaded module itself is kept in an atomic,
 * because FromModule reads it without taking that lock.
 */
#include "media/exifreader.h"

#include "media/logcategory.h"
#include "platform/lazylibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <atomic>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace velmor {

namespace {

#define VELMOR_EXIF_MODULE_FUNCTIONS(X) X(velmor_exif_read)
VELMOR_LAZY_LIBRARY(ExifModule, kExifModule, VELMOR_EXIF_MODULE_FUNCTIONS)

struct Readers
{
    std::mutex lock;
    ExifReadFunction set = nullptr;
    QString folder;
    QString loadedFrom;
    bool tried = false;
};

// A function-local static is built on first use, so the state exists even when a setter runs
// during static initialisation.
Readers &State()
{
    static Readers readers;
    return readers;
}

// A module that loaded stays loaded for the process, as its object does.
std::atomic<const ExifModule *> g_Module { nullptr };

// Adapts the module's pointer parameter to the reference in ExifReadFunction. It needs a loaded
// module, so ExifReader hands it out only when g_Module is not null.
bool FromModule(const char *path, QList<PropertyItem> &items)
{
    return g_Module.load()->velmor_exif_read(path, &items);
}

} // namespace

ExifReadFunction ExifReader()
{
    Readers &r = State();
    const std::lock_guard guard(r.lock);
    // A set reader wins before the module is considered, so no load is attempted while one is set.
    if (r.set)
        return r.set;
    const QString folder = r.folder.isEmpty() ? QCoreApplication::applicationDirPath() : r.folder;
    if (!r.tried || r.loadedFrom != folder) {
        // The attempt is recorded before its outcome is known, so a failed folder is not tried
        // again until the folder changes.
        r.tried = true;
        r.loadedFrom = folder;
        const QByteArray file = QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(kExifModule)));
        auto module = std::make_unique<ExifModule>(file.constData());
        if (module->loaded) {
            g_Module = module.release();
        } else {
            g_Module = nullptr;
            // The module took the loader's text: dlerror() is empty by now.
            qCWarning(lcMedia).noquote() << u"The EXIF component %1 cannot be loaded: %2"_s.arg(
                QFile::decodeName(file), QString::fromLocal8Bit(module->failure.c_str()));
        }
    }
    return g_Module ? &FromModule : nullptr;
}

void SetExifReader(ExifReadFunction reader)
{
    Readers &r = State();
    const std::lock_guard guard(r.lock);
    r.set = reader;
}

void SetExifModuleFolder(const QString &folder)
{
    Readers &r = State();
    const std::lock_guard guard(r.lock);
    // Nothing is loaded here; the next ExifReader call without a set reader compares the folders
    // and reloads if they differ.
    r.folder = folder;
}

} // namespace velmor
