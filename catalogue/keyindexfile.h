// A catalogue file's key index, kept beside it as its hash companion so that
// a large file is indexed once per version rather than at every load.
//
// The companion's first line proves what it describes: the size and digest
// of the data file's bytes the index was built from (taken by the loader as
// it read and split them, foundation/contentdigest.h), the key column, the
// separator, the number of data lines kept, and a digest of the index lines
// that follow. The companion is used only when every one of these matches
// the data just read and the lines that follow; anything else (a companion
// of another version, of an edited or replaced file whatever its date, of
// another selection of lines, one without that line or cut short) is stale:
// the index is built from the data and the companion written anew (when the
// caller allows saving). Data whose bytes were not read from a file has no
// digest, and its index is built in memory only.
//
// The data list may be what the loader kept of the file (lines dropped or
// rewritten), as long as the same bytes always give the same list.
//
// While the index is built or checked the process's key-index separator is
// the caller's; afterwards it is ":" again, whatever happened.
#pragma once

#include <string>

#include "foundation/contentdigest.h"
#include "foundation/delimited.h"

namespace brevanth {

class HashList;

enum class tkeyindexorigin {
  companion,      // read from the companion
  built,          // built in memory only
  builtandsaved,  // built and written to the companion
};

struct tkeyindexfile {
  tcontentdigest data;    // of the data file's bytes the lines came from
  std::string companion;  // the companion; empty: build in memory only
  int column = 0;         // the key's field
  char separator = ':';   // joins line numbers
  bool save = true;       // write a rebuilt index to the companion
};

tkeyindexorigin loadkeyindex(const StringList& data, HashList& index, const tkeyindexfile& file);

// Builds the index of `data` on `column` with `separator` joining the line
// numbers, in memory.
void buildkeyindex(const StringList& data, HashList& index, int column, char separator);

}  // namespace brevanth
