#include "recordtables/configfilecheck.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/atomicfile.h"

namespace brevanth {

std::string configfilefault(const std::string& path) {
  std::string bytes, error;
  if (ReadFileBytes(path, bytes, &error)) return std::string();
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return "Missing " + path;
  // The reader's text names the file as well; only its reason is kept.
  const size_t colon = error.rfind(": ");
  return "Cannot read the configuration file " + path + ": " + (colon == std::string::npos ? error : error.substr(colon + 2));
}

}  // namespace brevanth
