// omatraces: the four traces of a VCA record (radii R and heights Z of each
// eye) read into fresh shapes, as the record operations that rewrite traces
// start from.
#pragma once

#include <string_view>

#include "foundation/delimited.h"
#include "lenscalc/shapes/radiilist.h"

namespace brevanth {

struct omatraces {
  tradiilist right, left;    // R traces
  tradiilist rightz, leftz;  // Z traces

  // The R (or Z) traces of the list, each eye into an emptied shape; true
  // when the reading found a trace.
  bool readr(const StringList& list);
  bool readz(const StringList& list);
  void read(const StringList& list);
  // From the record file a record was read from when it can be read
  // again, else from the record's tag list.
  void readrecord(std::string_view datafilename, const StringList& list);

  bool hasr() const { return right.count() > 0 || left.count() > 0; }
  bool hasz() const { return rightz.count() > 0 || leftz.count() > 0; }
};

}  // namespace brevanth
