// A catalogue file's key index, kept beside it as its hash companion so that
// a large file is indexed once per version rather than at every load.
//
// The companion holds the index lines (KEY=3:4:9) of the data list as its
// loader kept it. It is used only when it is newer than the data file, every
// line number in it lies among the data lines, and a spot check of a few
// random data lines finds each under its own key with only lines of that key
// beside it. Otherwise it is stale: the index is built from the data and the
// companion written anew (when the caller allows saving). So a companion of
// another version, of an edited file or of another selection of lines is
// rebuilt, never trusted.
//
// While the index is built or checked the process's key-index separator is
// the caller's; afterwards it is ":" again, whatever happened.
#pragma once

#include <string>

#include "foundation/delimited.h"

namespace brevanth {

class HashList;

enum class tkeyindexorigin {
  companion,      // read from the companion
  built,          // built in memory only
  builtandsaved,  // built and written to the companion
};

struct tkeyindexfile {
  std::string datafile;   // the data file the lines came from
  std::string companion;  // its companion; empty: build in memory only
  int column = 0;         // the key's field
  char separator = ':';   // joins line numbers
  bool save = true;       // write a rebuilt index to the companion
};

tkeyindexorigin loadkeyindex(const StringList& data, HashList& index, const tkeyindexfile& file);

// Builds the index of `data` on `column` with `separator` joining the line
// numbers, in memory.
void buildkeyindex(const StringList& data, HashList& index, int column, char separator);

}  // namespace brevanth
