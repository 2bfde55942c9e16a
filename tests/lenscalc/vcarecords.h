// VCA records for the record operation tests: traces written by the
// system's own trace writer, so each test states only what it is about.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/delimited.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "tests/lenscalc/shapes.h"

namespace brevanth::test {

// An ellipse of half axes a and b (hundredths) in n even points.
inline void LoadEllipse(tradiilist& shape, int32_t a, int32_t b, int32_t n) {
  std::vector<int32_t> radii;
  for (int32_t i = 0; i < n; ++i) {
    const double t = i * 2 * 3.14159265358979323846 / n;
    const double c = std::cos(t) / a, s = std::sin(t) / b;
    radii.push_back(static_cast<int32_t>(std::lround(1 / std::sqrt(c * c + s * s))));
  }
  LoadEven(shape, radii);
}

// `head` lines, then the traces given (an empty shape writes none) with
// their format texts, then `tail` lines.
inline StringList TraceRecord(const StringList& head, tradiilist* right, tradiilist* left,
                              const StringList& tail = {}) {
  StringList list = head;
  tradiilist writer;
  writer.passradiilisttoomalist2(list, right, left, true);
  list.insert(list.end(), tail.begin(), tail.end());
  return list;
}

inline tomafileobj RecordOf(const StringList& lines) {
  tomafileobj record;
  record.omalist = lines;
  record.listtoomastr();
  return record;
}

inline int CountTag(const StringList& list, const std::string& tag) {
  int n = 0;
  for (const std::string& line : list)
    if (getnamepart(line) == tag) ++n;
  return n;
}

// The index of the first line of the tag; -1 when none.
inline int IndexOfTag(const StringList& list, const std::string& tag) {
  for (size_t i = 0; i < list.size(); ++i)
    if (getnamepart(list[i]) == tag) return static_cast<int>(i);
  return -1;
}

struct ReadTraces {
  tradiilist right, left;
  explicit ReadTraces(const StringList& list, bool radii = true) {
    tradiilist work;
    work.extractradiilistfromomalist2(list, &right, &left, radii);
  }
};

}  // namespace brevanth::test
