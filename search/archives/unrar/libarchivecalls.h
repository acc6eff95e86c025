/*
 * Names the libarchive functions the archive code may call and makes a table type from them,
 * filled when the library is opened at run time. One list macro holds the names, and
 * VELMOR_LAZY_LIBRARY combines it with the library's file name into LibArchiveCalls. Code that
 * starts a reader first looks at `loaded` in the table from LibArchive() and reports
 * LibArchiveMissingText, or a code that leads to it, when it is false. Only functions go through
 * the table; types and constants such as ARCHIVE_EOF come straight from the libarchive headers.
 */
#pragma once

#include "platform/lazylibrary.h"

#include <QString>

#include <archive.h>
#include <archive_entry.h>

namespace velmor {

// libarchive is opened at the first archive that needs it, not with the
// program: a search without archives never loads it and the libraries under it.
#define VELMOR_LIBARCHIVE_FUNCTIONS(X)                                                                       \
    X(archive_read_new)                                                                                      \
    X(archive_read_free)                                                                                     \
    X(archive_read_support_format_rar)                                                                       \
    X(archive_read_support_format_rar5)                                                                      \
    X(archive_read_support_format_zip)                                                                       \
    X(archive_read_support_format_7zip)                                                                      \
    X(archive_read_support_format_tar)                                                                       \
    X(archive_read_support_filter_all)                                                                       \
    X(archive_read_open_fd)                                                                                  \
    X(archive_read_open1)                                                                                    \
    X(archive_read_set_read_callback)                                                                        \
    X(archive_read_set_skip_callback)                                                                        \
    X(archive_read_set_switch_callback)                                                                      \
    X(archive_read_set_callback_data)                                                                        \
    X(archive_read_append_callback_data)                                                                     \
    X(archive_read_next_header)                                                                              \
    X(archive_read_header_position)                                                                          \
    X(archive_read_data_block)                                                                               \
    X(archive_read_data_skip)                                                                                \
    X(archive_set_error)                                                                                     \
    X(archive_error_string)                                                                                  \
    X(archive_errno)                                                                                         \
    X(archive_entry_pathname)                                                                                \
    X(archive_entry_pathname_utf8)                                                                           \
    X(archive_entry_size)                                                                                    \
    X(archive_entry_size_is_set)                                                                             \
    X(archive_entry_mtime)                                                                                   \
    X(archive_entry_birthtime)                                                                               \
    X(archive_entry_birthtime_is_set)                                                                        \
    X(archive_entry_mode)                                                                                    \
    X(archive_entry_filetype)                                                                                \
    X(archive_entry_is_encrypted)                                                                            \
    X(archive_entry_is_data_encrypted)

inline constexpr char kLibArchiveSoname[] = "libarchive.so.13";

// Each name in the list becomes a member that is called as LibArchive().archive_read_new(), for
// example. A libarchive function that is not listed cannot be called this way, so a new call needs
// its name added above first. The type can be built without an argument or with the name of
// another library; LibArchive() uses the second form for its missing table.
VELMOR_LAZY_LIBRARY(LibArchiveCalls, kLibArchiveSoname, VELMOR_LIBARCHIVE_FUNCTIONS)

// The library's calls, opened once; `loaded` is false when it is missing.
const LibArchiveCalls &LibArchive();
// The failure text where an archive is opened without the library.
QString LibArchiveMissingText();
// Tests: the calls behave as if the library were missing.
void SetLibArchiveMissing(bool missing);

} // namespace velmor
