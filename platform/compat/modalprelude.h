#pragma once

#include <functional>

namespace velmor {

// What must be done before engine code opens a box with an event loop of its
// own (a message box, an error report): the loop lets the windows paint, so
// a search writing its result rows on another thread finishes them first.
//
//   const ModalPrelude before = SetModalPrelude([this] { drain(); });
//   ...
//   SetModalPrelude(before);
using ModalPrelude = std::function<void()>;

// Installs the prelude for the calling thread's boxes; returns the one before.
ModalPrelude SetModalPrelude(ModalPrelude prelude);
// Runs the prelude when called on the thread that installed it (boxes of
// other threads do not reach its windows), never within itself.
void RunModalPrelude();

} // namespace velmor
