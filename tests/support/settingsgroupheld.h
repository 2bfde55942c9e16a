// Test support: whether the answer of a settings-group save that failed
// names the group as the server holds it in a state of the cut runner.
//
// The save names what is left of the group ("the server holds A=a, B=b" or
// "none"), in key order; the state passes only when the group's rows are
// exactly those, so a failure that left another state than it names is a
// broken verdict, not a phrase found.
#pragma once

#include <string>

#include "tests/support/writercuts.h"

namespace brevanth::test {

// `table` is "database.table"; the group is the rows whose identifier
// begins with `group` (identifiers are stored upper-cased).
inline bool namesheldgroup(const Snapshot& state, const Outcome& out, const std::string& table,
                           const std::string& group) {
  std::string held;
  const auto it = state.find(table);
  if (it != state.end()) {
    for (const std::string& row : it->second) {
      if (row.rfind(group, 0) != 0) continue;
      const size_t bar = row.find(" | ");
      held += (held.empty() ? "" : ", ") + row.substr(0, bar) + "=" + row.substr(bar + 3);
    }
  }
  const std::string named = "the server holds " + (held.empty() ? std::string("none") : held);
  const size_t at = out.said.find(named);
  // The group named ends the message, or a line of it ("... and 3 more",
  // another entry or a longer value would be another group).
  if (at == std::string::npos) return false;
  const size_t end = at + named.size();
  return end == out.said.size() || out.said[end] == '\n' || out.said.compare(end, 3, " / ") == 0;
}

}  // namespace brevanth::test
