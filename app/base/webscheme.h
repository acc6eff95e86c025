#pragma once

#include <QString>

namespace velmor {

// An address as the browser gets it: "http://" in front unless it starts with
// "http://" or "https://" (any case).
QString WithWebScheme(const QString &address);

} // namespace velmor
