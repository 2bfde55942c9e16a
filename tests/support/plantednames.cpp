/*
 * Plants files or links under the names of the coming seconds and later compares each with what
 * was put there. The constructor lists in paths_ what it made; changed() and the destructor work
 * from that list.
 */
#include "tests/support/plantednames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace brevanth::test {
namespace {

const char kBytes[] = "another program's file";

std::string readall(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

PlantedNames::PlantedNames(kind what, const std::function<std::vector<std::string>(TDateTime)>& names, int seconds)
    : what_(what) {
  // The links share one target: any write through one of them changes it.
  const std::string target = (targets_.path() / "target").string();
  if (what == kind::link) std::ofstream(target, std::ios::binary) << kBytes;
  const int64_t now = ToUnixLocal(Now());
  // With now at 100 and seconds at 3, names are planted for 100, 101 and 102.
  for (int64_t second = now; second < now + seconds; ++second) {
    for (const std::string& path : names(FromUnixLocal(second))) {
      std::error_code ec;
      // A link is not followed here, so even a dangling one counts as taken. Such a name is
      // neither overwritten nor listed, and so not unlinked later.
      if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found) continue;
      if (what == kind::file) std::ofstream(path, std::ios::binary) << kBytes;
      if (what == kind::link && ::symlink(target.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot plant a link at " + path);
      paths_.push_back(path);
    }
  }
}

PlantedNames::~PlantedNames() {
  for (const std::string& path : paths_) ::unlink(path.c_str());
}

std::string PlantedNames::changed() const {
  const std::string target = (targets_.path() / "target").string();
  std::string out;
  if (what_ == kind::link && readall(target) != kBytes) out += target + " ";
  for (const std::string& path : paths_) {
    struct stat st{};
    // lstat looks at the entry itself, so a link replaced by a file shows.
    bool same = ::lstat(path.c_str(), &st) == 0;
    if (same && what_ == kind::file) same = S_ISREG(st.st_mode) && readall(path) == kBytes;
    if (same && what_ == kind::link) {
      char to[4096];
      const ssize_t n = ::readlink(path.c_str(), to, sizeof to);
      // readlink adds no terminating null, hence the length n.
      same = S_ISLNK(st.st_mode) && n > 0 && std::string(to, static_cast<size_t>(n)) == target;
    }
    if (!same) out += path + " ";
  }
  return out;
}

}  // namespace brevanth::test
