#include "app/hourgroups.h"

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

thourfilesresult savehourfiles(const std::string& folder, const thourgroups& groups) {
  thourfilesresult result;
  for (size_t i = 0; i < groups.count(); ++i) {
    const std::string name = groups.key(i) + ".orvik";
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
