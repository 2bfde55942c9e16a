// Test support: what another program left in a shared folder under the
// names a writer would build from the clock alone.
//
// A writer that names its temporary file by the second meets, in a folder
// other programs share, the files they made in that same second. A
// PlantedNames puts an entry at each such name for the seconds a test runs
// through: a file holding its own bytes, or a link to a file in a folder of
// its own (a writer that follows one writes there). changed() names every
// entry that is no longer as planted (replaced or erased), and the links'
// target when it was written, so a test sees that the writer took names of
// its own.
// Everything planted goes when the object goes.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

class PlantedNames {
 public:
  enum class kind { file, link };
  // `names` gives the full paths a writer would use in one second.
  PlantedNames(kind what, const std::function<std::vector<std::string>(TDateTime)>& names, int seconds = 3);
  ~PlantedNames();
  PlantedNames(const PlantedNames&) = delete;
  PlantedNames& operator=(const PlantedNames&) = delete;

  // The entries (and link targets) no longer as planted; empty when none.
  std::string changed() const;
  size_t size() const { return paths_.size(); }

 private:
  kind what_;
  TempDir targets_;
  std::vector<std::string> paths_;
};

}  // namespace brevanth::test
