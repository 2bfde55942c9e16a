/*
 * Shared steps of the file routines: looking up names, turning errno into I/O codes, and writing a
 * file whole. writewhole joins them: replacecode may veto the write, WriteFileAtomic does it, and
 * missingcode refines the error when something is not found.
 */
#include "foundation/filesupport.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "foundation/ioresult.h"
#include "foundation/qvrlib.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace brevanth::filedetail {

bool exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

bool present(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string errnotext(int err) { return std::error_code(err, std::generic_category()).message(); }

std::string resolvename(std::string_view name) { return ResolveNoCase(name); }

std::string folderof(const std::string& path) {
  fs::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

int missingcode(const std::string& path) {
  struct stat st{};
  // A bare name such as "a.txt" has the folder ".", so it is normally reported as a missing file,
  // not a missing folder.
  std::string folder = folderof(path);
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? kNotFound : kPathNotFound;
}

bool writeall(int fd, std::string_view bytes, int& code) {
  if (WriteAll(fd, bytes)) return true;
  code = ioresultfromerrno(errno);
  return false;
}

void setioresult(int code, bool toerrorcode) {
  qvrlib().lastioresult = code;
  if (code != 0 && toerrorcode) qvrlib().lasterrorcode = code;
}

int replacecode(const std::string& path) {
  struct stat st{};
  // Nothing there to protect; a bad path is left for the write itself to report.
  if (::stat(path.c_str(), &st) != 0) return 0;
  return !S_ISREG(st.st_mode) || ::access(path.c_str(), W_OK) != 0 ? kAccessDenied : 0;
}

int writewhole(const std::string& path, std::string_view bytes) {
  if (int code = replacecode(path)) return code;
  std::string error;
  // Cleared so that a failure that sets no errno is seen as 0 below and becomes kWriteFault, not
  // some older error.
  errno = 0;
  if (WriteFileAtomic(path, bytes, &error)) return 0;
  int err = errno;
  qvrlib().lasterrortext = error;
  if (err == 0) return kWriteFault;
  if (err == ENOENT) return missingcode(path);
  return ioresultfromerrno(err);
}

TDateTime filetime(const struct stat& st) {
  // The value counts in days, so half a second of nanoseconds adds 0.5 / 86400.
  return FromUnixLocal(static_cast<int64_t>(st.st_mtim.tv_sec)) +
         static_cast<double>(st.st_mtim.tv_nsec) / 1e9 / 86400.0;
}

}  // namespace brevanth::filedetail
