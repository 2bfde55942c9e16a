// One order session for a whole fuzz run, over a scratch files folder that
// is removed when the run ends; the targets that read order files share it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "orderrules/session/qvrdatadefn.h"

namespace brevanth::fuzz {

// The run's scratch folder (empty until the session is made).
inline std::string& scratchfolder() {
  static std::string folder;
  return folder;
}

inline void removescratch() {
  std::error_code ignored;
  if (!scratchfolder().empty()) std::filesystem::remove_all(scratchfolder(), ignored);
}

// The session, made on the first call in a folder named after `name`.
inline tQVRDatadefn& session(const char* name) {
  static std::unique_ptr<tQVRDatadefn> s = [name] {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + ".XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    scratchfolder() = pattern;
    std::atexit(removescratch);
    auto created = std::make_unique<tQVRDatadefn>(pattern + "/");
    created->Usersessiondata->UserAccount = "fuzz";
    return created;
  }();
  return *s;
}

}  // namespace brevanth::fuzz
