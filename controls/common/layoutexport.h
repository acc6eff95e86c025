#pragma once

// The layout libraries are built with hidden symbols for their private copy of
// the common services; what the windows call is marked with this.
#define VELMOR_LAYOUT_EXPORT __attribute__((visibility("default")))
