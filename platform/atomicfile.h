// Whole-file writes that a reader never sees half done.
//
// WriteFileAtomic writes to a temporary name in the target's folder, flushes
// it to disk and renames it over the target. On any failure the temporary is
// removed, the old target is left as it was and the reason (naming the file)
// goes to `error`.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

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

}  // namespace brevanth
