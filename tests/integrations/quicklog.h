// Test helper: the lines a program's tables write to the day's quick log
// (warnings they give without failing the operation, such as a monthly
// credit not stored), read from a folder of the test's own.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/datetexts.h"
#include "recordtables/jardatabase.h"
#include "recordtables/zydataapp.h"

namespace brevanth::test {

class QuickLog {
 public:
  // Points the program's database (zyapp's) at `folder` for its logs.
  explicit QuickLog(const std::filesystem::path& folder) : folder_(folder) {
    std::filesystem::create_directories(folder);
    zyapp->dbobj->logchangesfolder = folder.string() + "/";
    (void)since();
  }
  // What was logged since the last call (or since made).
  std::string since() {
    std::ifstream in(folder_ / (todaydd() + "MySQL.log"), std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string added = all.size() > read_ ? all.substr(read_) : std::string();
    read_ = all.size();
    return added;
  }

 private:
  std::filesystem::path folder_;
  size_t read_ = 0;
};

}  // namespace brevanth::test
