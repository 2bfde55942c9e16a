// Job numbers grouped by the hour in which their orders were received.
//
// Keys are kept in order of first appearance and found without regard to
// ASCII letter case; each key's job numbers stay in the order they were added.
// `savehourfiles` writes one "<key>.orvik" file per key, one job number per
// CR LF line, each through a temporary name renamed over the target, so a
// reader of the folder never sees half a file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brevanth {

class thourgroups {
 public:
  void add(std::string_view key, std::string jobnum);
  size_t count() const { return keys_.size(); }
  const std::string& key(size_t i) const { return keys_[i]; }
  const std::vector<std::string>& jobs(size_t i) const { return groups_[i]; }

 private:
  std::vector<std::string> keys_;
  std::vector<std::vector<std::string>> groups_;
  std::unordered_map<std::string, size_t> index_;  // ASCII-lower-cased key -> position
};

// Outcome of writing the hour files of one run.
struct thourfilesresult {
  std::vector<std::string> saved;   // full paths, in key order
  std::vector<std::string> errors;  // one text per file that was not written
};

// `folder` ends with a separator. A key that cannot be a plain file name is
// refused with an error rather than written somewhere else; a folder that
// cannot be reached fails every file with the system's reason.
thourfilesresult savehourfiles(const std::string& folder, const thourgroups& groups);

}  // namespace brevanth
