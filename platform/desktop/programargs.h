#pragma once

#include <QString>
#include <QStringList>

namespace velmor {

// The program's argv, kept from main before Qt sees it. QCoreApplication's
// arguments decode through the locale and lose bytes that are not UTF-8;
// these keep every byte (filename.h's lossless form).
void SetProgramArguments(int argc, const char *const *argv);
// Every argument, argv[0] first; empty before SetProgramArguments.
QStringList ProgramArguments();

// The arguments after the program's own path, as one line: an argument with a
// blank (or an empty one) in double quotes, the others as they are, joined by
// blanks. SplitCommandLineText reads it back.
QString CommandW2();

// The running executable (from /proc/self/exe, else argv[0]).
QString GetAppFullPathUnicode();
// Its folder without trailing "/" ("/" for the root), "" when unknown.
QString GetAppPathUnicode();
// Its file name without folder and extension.
QString GetAppExeNameUnicode();

} // namespace velmor
