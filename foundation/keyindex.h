// Key indexes ("hash lists") of delimited line lists.
//
// For every distinct key of one column of a data list, the numbers of the
// data lines that hold it, so that a look-up gives all lines of a key at once
// instead of a scan. Index lines read KEY=3:17:42 (numbers ascending, joined
// by qvrlib().hashlistseparator); line 0 of the data is a header and is never
// indexed; blank keys are not indexed. Keys are told apart exactly while
// building; look-ups ignore case. Which of two keys differing only in case a
// look-up finds is not promised.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/delimited.h"

namespace brevanth {

// The index as NAME=value lines with a case-insensitive hash over the names.
// The lines are what a key-index file holds; assign() rebuilds the hash.
class HashList {
 public:
  const StringList& lines() const { return lines_; }
  int count() const { return static_cast<int>(lines_.size()); }
  void clear();
  void assign(StringList lines);
  void add(std::string line);
  // Index of the line of that name ignoring case; -1 when absent.
  int indexofname(std::string_view name) const;

 private:
  StringList lines_;
  std::unordered_map<std::string, int> names_;  // upper-cased name -> first line
};

// Builds `index` from column `column` of `data`; delimiter 0 means detect.
void buildhashlist(const StringList& data, HashList& index, int column, char delimiter);
void makehashlist(const StringList& data, HashList& index);
void makehashlistdelim(const StringList& data, HashList& index, char delimiter);
void makehashlistbycolumn(const StringList& data, HashList& index, int column);
void makehashlistbyletters(const StringList& data, HashList& index, std::string_view letters);
// Clears `result` and adds the data lines of `key`, in index order; numbers
// beyond the data are skipped. The line numbers are split at ";" when
// `separator` is ";" or the value holds one, else at `separator`.
void gethashlines(const HashList& index, const StringList& data, std::string_view key,
                  StringList& result, char separator);
// The text after the first "=" of the line of that name; empty when absent.
std::string gethashvalue(const HashList& index, std::string_view name);

}  // namespace brevanth
