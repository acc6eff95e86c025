/*
 * Finds optional shared libraries in a folder, loads them at run time and fetches the component
 * table that their C entry point returns. Failures come back as a null pointer with a text, so a
 * missing module costs a feature and not the program's start. SoundPlaybackFromModule builds on
 * the loader and remembers its outcome in function statics, while the two "There" checks only look
 * at the file system.
 */
#include "preview/componentmodule.h"

#include "preview/logcategory.h"
#include "search/run/panel/soundplayback.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmor {

bool ComponentModuleThere(const QString &folder, const char *file)
{
    return QFileInfo(QDir(folder).filePath(QString::fromLatin1(file))).isFile();
}

const void *LoadComponentModule(const QString &folder, const char *file, const char *entry, QString &error)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(file));
    if (!QFileInfo(path).isFile()) {
        error = u"%1: not found"_s.arg(path);
        return nullptr;
    }
    // The library object may go; the library stays loaded (no unload()).
    QLibrary library(path);
    if (!library.load()) {
        error = library.errorString();
        return nullptr;
    }
    using Entry = const void *(*)();
    // The entry is called through this signature without a check, so a module must export it as a
    // function without parameters that returns a pointer.
    const auto give = reinterpret_cast<Entry>(library.resolve(entry));
    if (!give) {
        error = u"%1: no entry point %2"_s.arg(path, QString::fromLatin1(entry));
        return nullptr;
    }
    const void *component = give();
    if (!component)
        error = u"%1: %2 gave nothing"_s.arg(path, QString::fromLatin1(entry));
    // The error text is written only on failure; on success the caller's string stays as it was.
    return component;
}

// Folders from LD_LIBRARY_PATH are tried before the fixed ones. access() follows symbolic links,
// so a link whose target is gone does not count.
bool SystemLibraryThere(const char *soname)
{
    QStringList folders;
    for (const QString &f : qEnvironmentVariable("LD_LIBRARY_PATH").split(u':', Qt::SkipEmptyParts))
        folders << f;
    folders << u"/usr/lib/x86_64-linux-gnu"_s << u"/lib/x86_64-linux-gnu"_s << u"/usr/lib/aarch64-linux-gnu"_s
            << u"/usr/local/lib"_s << u"/usr/lib64"_s << u"/usr/lib"_s << u"/lib"_s;
    for (const QString &f : std::as_const(folders)) {
        const QByteArray path = QFile::encodeName(f + u'/' + QString::fromLatin1(soname));
        if (access(path.constData(), R_OK) == 0)
            return true;
    }
    return false;
}

QString ComponentModuleFolder()
{
    return QCoreApplication::applicationDirPath();
}

std::unique_ptr<SoundPlayback> SoundPlaybackFromModule(const QString &folder)
{
    // Loaded once per folder; a module that does not load is not tried again.
    static QString loadedFrom;
    static const QtPlayerComponent *component = nullptr;
    static bool tried = false;
    // A failure is remembered as a null component, which keeps the warning to one per folder in a
    // row; a different folder starts a new attempt and replaces the remembered one.
    if (!tried || loadedFrom != folder) {
        tried = true;
        loadedFrom = folder;
        QString error;
        component = static_cast<const QtPlayerComponent *>(
            LoadComponentModule(folder, kQtPlayerModule, kQtPlayerEntry, error));
        if (!component)
            qCWarning(lcPreview).noquote() << u"The sound component %1 cannot be loaded: %2"_s.arg(
                QString::fromLatin1(kQtPlayerModule), error);
    }
    // The table may lack a sound factory, which is treated like a module that did not load.
    if (!component || !component->createSound)
        return nullptr;
    return std::unique_ptr<SoundPlayback>(component->createSound());
}

} // namespace velmor
