/*
 * Finds an installed server program by name, first on PATH and then in the sbin folders, which an
 * ordinary user's PATH often leaves out.
 */
#include "tests/support/serverprogram.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/process.h"

namespace brevanth::test {
namespace {

constexpr const char* kServerFolders[] = {"/usr/local/sbin", "/usr/sbin", "/sbin"};

}  // namespace

std::string serverprogram(const std::string& name) {
  std::string path = FindOnPath(name);
  if (!path.empty()) return path;
  std::string folders;
  for (const char* folder : kServerFolders) {
    path = FindOnPath(std::string(folder) + "/" + name);
    if (!path.empty()) return path;
    folders += folders.empty() ? folder : std::string(", ") + folder;
  }
  // getenv gives null when PATH is unset, and a null pointer must not be appended to a string.
  const char* search = std::getenv("PATH");
  throw std::runtime_error(name + " is not installed: looked for it on PATH (" + (search ? search : "unset") +
                           ") and in " + folders);
}

}  // namespace brevanth::test
