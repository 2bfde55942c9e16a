// Whole-file writes that a reader never sees half done.
//
// WriteFileAtomic writes to a temporary name in the target's folder, flushes
// it to disk and renames it over the target. On any failure the temporary is
// removed, the old target is left as it was and the reason (naming the file)
// goes to `error`. A file it creates gets `newmode` (less the umask) from the
// moment it exists; a file it replaces keeps its own mode.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace brevanth {

// The mode of files that hold passwords or their cipher text.
constexpr unsigned kOwnerOnlyMode = 0600;

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                     unsigned newmode = 0644);

// Writes all bytes to an open descriptor, retrying short writes and
// interruptions; false with errno set on failure (ENOSPC when a write takes
// nothing, as a full disk does).
bool WriteAll(int fd, std::string_view bytes);

// Appends in one write call, creating the file when missing.
bool AppendFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Makes an existing file readable and writable by its owner only (files that
// hold passwords); true when the file is missing or now has that mode. Later
// whole-file writes keep the mode.
bool RestrictToOwner(const std::string& path);

// Reads a whole file; false with `error` set when it cannot.
bool ReadFileBytes(const std::string& path, std::string& out, std::string* error = nullptr);

// Reads a file in pieces of at most `piece` bytes through one reused buffer,
// handing each to `onpiece`; a large file then costs no buffer of its size.
// `onpiece` answers false to stop early, which is no failure. False with
// `error` set only when the file cannot be opened or read.
bool ReadFilePieces(const std::string& path, size_t piece,
                    const std::function<bool(std::string_view)>& onpiece, std::string* error = nullptr);

}  // namespace brevanth
