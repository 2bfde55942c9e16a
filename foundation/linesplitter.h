// Lines of a text that arrives in pieces (a file read a piece at a time).
//
// The lines are those foreachline gives for the whole text: they end at
// CR LF, LF or CR, a CR LF split between two pieces is one break, and a break
// at the very end adds no empty line. Call finish() after the last piece.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class tlinesplitter {
 public:
  explicit tlinesplitter(StringList& lines) : lines_(lines) {}
  tlinesplitter(const tlinesplitter&) = delete;
  tlinesplitter& operator=(const tlinesplitter&) = delete;

  void feed(std::string_view piece);
  // Adds the last line when the text does not end with a break.
  void finish();

 private:
  StringList& lines_;
  std::string pending_;    // the start of a line the next piece ends
  bool aftercr_ = false;   // the last piece ended with a CR: an LF next is its pair
};

}  // namespace brevanth
