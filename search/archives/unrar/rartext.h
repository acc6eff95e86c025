#pragma once

#include <QString>

namespace velmor {

// The English texts of the UnRAR codes, shown inside the search's log lines.
QString RarOpenErrorText(int code);
QString RarProcessErrorText(int code);

// NUL-terminated strings handed to a callback by address; empty for 0.
QString RarWidePtrToString(qintptr address);
QString RarAnsiPtrToString(qintptr address);

} // namespace velmor
