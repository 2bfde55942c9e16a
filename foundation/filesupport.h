// Private to the file routines of foundation/ (textfile, listfiles, fileops,
// renamefile, namereservation, takenfile): the I/O result codes by name,
// name resolution, whole-file writes. Include only from those .cpp files.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "foundation/ioresult.h"
#include "platform/datetime.h"

namespace brevanth::filedetail {

bool exists(const std::string& path);
// An entry of that name, whatever it is (a link is not followed).
bool present(const std::string& path);
// The system's words for an errno.
std::string errnotext(int err);
// ResolveNoCase (platform/paths.h): "\" becomes "/", and a name missing in
// its exact spelling finds the entry of its folder that differs only in case.
std::string resolvename(std::string_view name);
// The folder part of a path, "." when it has none.
std::string folderof(const std::string& path);
// 2 for a missing file in an existing folder, 3 when the folder is missing.
int missingcode(const std::string& path);
// Every byte to fd; on failure false with the I/O code in `code`.
bool writeall(int fd, std::string_view bytes, int& code);
// Records the code as lastioresult and, when not 0 and asked, lasterrorcode.
void setioresult(int code, bool toerrorcode);
// 5 when an existing entry of that name may not be replaced by a new file: a
// device or pipe would be swapped for a plain file instead of written to, and
// a read-only file must stay as it is. 0 otherwise.
int replacecode(const std::string& path);
// Writes the whole file through a temporary in the same folder; the code of
// the first failure, 0 when the file was replaced.
int writewhole(const std::string& path, std::string_view bytes);
// The modification time as the platform's date-time value.
TDateTime filetime(const struct stat& st);

}  // namespace brevanth::filedetail
