#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace velmor {

class IHtmlView;
class IPreviewPlayer;
class SoundPlayback;

// What the module of the web view gives the program.
struct WebComponent
{
    // A view for parent: one kept from a window that went, else a new one.
    IHtmlView *(*take)(QWidget *parent);
    // Takes back a view whose window goes; the module keeps it until quit.
    void (*keep)(QWidget *view);
    // One step of the engine's start ahead of the first view (the profile,
    // then a kept view with its render process); false once all are done.
    // GUI thread only: each step holds it a while, so run them when idle.
    bool (*warmStep)();
    // Starts the engine now if it has not started (its start writes to the
    // process environment). GUI thread only.
    void (*startEngine)();
};

// What the module of the Qt Multimedia player gives the program: the
// preview's player and the end-of-search sound.
struct QtPlayerComponent
{
    IPreviewPlayer *(*create)(QWidget *parent);
    SoundPlayback *(*createSound)();
};

// The modules beside the program and their entry points. A search never
// needs them, so the program does not link their libraries.
inline constexpr char kWebModule[] = "libvelmor_web.so";
inline constexpr char kWebEntry[] = "velmor_web_component";
inline constexpr char kQtPlayerModule[] = "libvelmor_qtplayer.so";
inline constexpr char kQtPlayerEntry[] = "velmor_qtplayer_component";

// Opens the module file in folder and returns what its entry point gives;
// null with the reason in error when the file is missing, does not load or
// lacks the entry. A module stays loaded for the process: its widgets and
// the libraries under it live until the program ends.
const void *LoadComponentModule(const QString &folder, const char *file, const char *entry, QString &error);
bool ComponentModuleThere(const QString &folder, const char *file);
// Whether a library lies where the loader looks for it by its soname,
// without loading it.
bool SystemLibraryThere(const char *soname);
// Where the program's modules are: its own folder.
QString ComponentModuleFolder();
// The end-of-search sound from the player module in folder, opened at the
// first sound; null (and logged once) when the module does not load.
std::unique_ptr<SoundPlayback> SoundPlaybackFromModule(const QString &folder);

} // namespace velmor

extern "C" {
const velmor::WebComponent *velmor_web_component();
const velmor::QtPlayerComponent *velmor_qtplayer_component();
}
