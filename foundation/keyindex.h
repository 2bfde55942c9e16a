// Key indexes ("hash lists") of delimited line lists.
//
// For every distinct key of one column of a data list, the numbers of the
// data lines that hold it, so that a look-up gives all lines of a key at once
// instead of a scan. Index lines read KEY=3:17:42 (numbers ascending, joined
// by qvrlib().hashlistseparator); line 0 of the data is a header and is never
// indexed; blank keys are not indexed, nor keys holding "=", which cannot be
// the name of an index line (their look-ups find nothing, as they always
// did, and leave other keys alone). Keys are told apart exactly while
// building; look-ups ignore case. Which of two keys differing only in case a
// look-up finds is not promised.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/delimited.h"

namespace brevanth {

// The index as NAME=value lines with a case-insensitive hash over the names
// (the names compare as uppercasestr compares them). The lines are what a
// key-index file holds; the first line of a name answers look-ups, as a
// search from the top would. Catalogue indexes run to hundreds of thousands
// of lines, so the lines are kept in one text (at most 4 GiB; more throws
// std::length_error) with eight bytes of place per line, and the hash holds
// line numbers only. The hash is made at the first look-up by name: a
// catalogue is loaded whole at every start, while a run may look up a few
// names or none.
class HashList {
 public:
  int count() const { return static_cast<int>(spans_.size()); }
  std::string_view line(int index) const;
  // A copy of every line.
  StringList lines() const;
  void clear();
  void assign(const StringList& lines);
  // The lines of a key-index file's text (at CR LF, LF or CR) from byte
  // `from` on; the bytes before it are no part of the list.
  void assigntext(std::string text, size_t from = 0);
  // The whole text, each line followed by CR LF.
  std::string text() const;
  void add(std::string_view line);
  // Replaces line `index` (a valid one).
  void replace(int index, std::string_view line);
  // Index of the line of that name ignoring case; -1 when absent.
  int indexofname(std::string_view name) const;

 private:
  // A line number with its name's hash, so that a probe reads no line
  // unless the hashes agree.
  struct slot {
    int32_t line = -1;  // -1 marks a free slot
    uint32_t hash = 0;
  };
  // Where a line lies in text_: eight bytes a line, since a fresh page
  // of memory costs more to touch than the line costs to find.
  struct span {
    uint32_t at;
    uint32_t size;
  };
  // The span of `size` bytes at `at`, both checked against the 4 GiB limit.
  static span spanat(size_t at, size_t size);
  // Makes the hash when there is none yet; look-ups call it, so the hash
  // is kept in members that a look-up may fill.
  void hash() const;
  void rehash(size_t slots) const;
  void insertslot(int line, uint64_t hash) const;

  std::string text_;  // the lines, one after another
  std::vector<span> spans_;
  mutable std::vector<slot> slots_;
  mutable size_t used_ = 0;
  mutable bool hashed_ = false;  // slots_ holds every line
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
// The line numbers of `key` as gethashlines reads them (numbers beyond the
// data kept); empty when the key is absent.
std::vector<int> gethashnumbers(const HashList& index, std::string_view key, char separator);
// The text after the first "=" of the line of that name; empty when absent.
std::string gethashvalue(const HashList& index, std::string_view name);

}  // namespace brevanth
