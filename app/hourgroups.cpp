#include "app/hourgroups.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/asciicase.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"

namespace brevanth {

void thourgroups::add(std::string_view key, std::string jobnum) {
  auto [it, added] = index_.try_emplace(asciilowercase(key), keys_.size());
  if (added) {
    keys_.emplace_back(key);
    groups_.emplace_back();
  }
  groups_[it->second].push_back(std::move(jobnum));
}

namespace {

// Empty when `folder` is a folder this process can reach, else the system's
// reason why not, so that a missing or blocked folder is never taken for
// something wrong with each file's name.
std::string unreachablereason(const std::string& folder) {
  struct stat st {};
  int error = 0;
  if (::stat(folder.c_str(), &st) != 0)
    error = errno;
  else if (!S_ISDIR(st.st_mode))
    error = ENOTDIR;
  return error ? std::error_code(error, std::generic_category()).message() : std::string();
}

}  // namespace

thourfilesresult savehourfiles(const std::string& folder, const thourgroups& groups) {
  thourfilesresult result;
  const std::string unreachable = unreachablereason(NativePath(folder));
  for (size_t i = 0; i < groups.count(); ++i) {
    const std::string name = groups.key(i) + ".orvik";
    if (!unreachable.empty()) {
      result.errors.push_back("Not saved " + folder + name + ": cannot reach the folder " +
                              ExcludeTrailingPathDelimiter(folder) + ": " + unreachable);
      continue;
    }
    auto target = SafeChild(NativePath(folder), name);
    if (!target) {
      result.errors.push_back("Not saved " + folder + name +
                              (IsSafeFileName(name) ? ": a link of that name leads out of the folder"
                                                    : ": not a plain file name"));
      continue;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(*target, ec)) {
      // Never replaced: it may hold anything, and the rename could not do it anyway.
      result.errors.push_back("Not saved " + folder + name + ": a folder of that name is in the way");
      continue;
    }
    std::string bytes;
    for (const std::string& job : groups.jobs(i)) {
      bytes += job;
      bytes += "\r\n";
    }
    std::string error;
    if (WriteFileAtomic(target->string(), bytes, &error))
      result.saved.push_back(folder + name);
    else
      result.errors.push_back("Not saved " + folder + name + ": " + error);
  }
  return result;
}

}  // namespace brevanth
