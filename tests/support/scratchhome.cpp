#include "tests/support/scratchhome.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace brevanth::test {

namespace {

void setenvvalue(const char* name, const std::filesystem::path& value) {
  if (::setenv(name, value.c_str(), 1) != 0) throw std::runtime_error(std::string("cannot set ") + name);
}

}  // namespace

ScratchHome::ScratchHome() {
  const std::filesystem::path h = home();
  std::filesystem::create_directories(h);
  setenvvalue("HOME", h);
  setenvvalue("XDG_CONFIG_HOME", h / ".config");
  setenvvalue("XDG_DATA_HOME", h / ".local/share");
  setenvvalue("XDG_STATE_HOME", h / ".local/state");
  setenvvalue("XDG_CACHE_HOME", h / ".cache");
  // The documents and desktop folders follow HOME.
  ::unsetenv("XDG_DOCUMENTS_DIR");
  ::unsetenv("XDG_DESKTOP_DIR");
  // The files folder beside the test executables would be shared by every
  // test program and outlive the run.
  std::filesystem::create_directories(dir_.path() / "files");
  setenvvalue("BREVANTH_FILES_FOLDER", dir_.path() / "files");
  // Not made: a public folder is only used when it already holds the family folder.
  setenvvalue("BREVANTH_PUBLIC_DOCUMENTS", dir_.path() / "public");
  // No print server (a socket never made) until a test starts its own
  // (tests/platform/privatecups.h): the machine's queues and their papers
  // never reach a test.
  setenvvalue("CUPS_SERVER", dir_.path() / "no-print-server.sock");
}

ScratchHome::~ScratchHome() = default;

}  // namespace brevanth::test
