// Whole-file operations: copy, move, read, save, list, inspect, purge,
// erase and rename.
//
// A file written whole (a copy, savebytestofile) goes to a temporary name in
// the same folder and is renamed over the target only when complete. Names
// of the system's spelling find the existing file as textfile.h describes.
// Failures are I/O result codes (foundation/ioresult.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "platform/datetime.h"

namespace brevanth {

// 0 or an I/O code; -1 when both names are equal ignoring the case of A-Z
// or name the same file.
int copyfilebyblocks(std::string_view source, std::string_view target);
int movefilebycopy(std::string_view source, std::string_view target);
// The whole file as raw bytes. Throws std::runtime_error naming the file.
std::string readfileansi(std::string_view name);
// Empty when the file does not exist; throws when it cannot be read.
std::string readfileansiifexists(std::string_view name);
// strtoansistring of the text, saved with savebytestofile.
bool savetextasansi(std::string_view text, std::string_view name);
// Creates or replaces the file with the bytes; false (lasterrorcode set) when
// not every byte reached it.
bool savebytestofile(std::string_view bytes, std::string_view name);
// 0 when files were found, 1 when none, -1 on failure. Masks are separated by
// ";" and match names ignoring case; names starting with "." are not listed.
int listfiles(std::string_view folder, std::string_view masks, StringList& names);
int listfilesinfo(std::string_view folder, std::string_view masks, StringList* names,
                  StringList* sizes = nullptr, StringList* dates = nullptr);
// 0 with size and modification time; 2 with zeros when no ordinary file exists.
int getfilesizedate(std::string_view name, int64_t& size, TDateTime& date);
int getfileinfo(std::string_view name, int64_t& size, std::string& datetext);
TDateTime getfiledatetime(std::string_view name);
// Erases up to 50 files older than `days`; how many it tried, -1 on failure.
int purgeoldfiles(std::string_view folder, std::string_view mask, double days);
// An ordinary file of that name exists (the name resolved as above).
bool fileexists(std::string_view name);
// Of the trimmed name: 0 deleted, 2 not found, or another I/O code.
int erasefile(std::string_view name);
// Never replaces a file: fails with 183 when the new name exists, as the
// system expects, and 2 when the old name holds no file. On a file system
// without the rename that never replaces (renamecalls.h) it moves exactly
// the file it found, never one that arrives under the old name meanwhile;
// of two programs moving one name, one is told it is not there; nothing
// stands under the new name before the whole file does, and a new name
// that another program is giving a file (namereservation.h) is answered
// 183 too. Where the file can go neither to the new name nor back to the
// old one, it is kept under a dot name of its own beside the old one (as a
// killed program leaves it), which no listing takes, and the answer is
// another code, never 183. Where a share's answer does not tell whether
// the file was given the new name (a link that a program taking the name
// the moment it appears may have found already), the file is kept under
// that dot name too and the answer is 59. A failure leaves words naming
// both files, and where the file stands when not under the old name, in
// lasterrortext.
int renamefileto(std::string_view oldname, std::string_view newname);

}  // namespace brevanth
