// tsortedlist: a list of texts kept sorted without regard to ASCII case, in
// which a text equal to one already held (ignoring case) is not added again.
//
// The system's pick lists of codes (manufacturers, designs, discount groups
// used) are of this kind; the first spelling of a text is the one kept.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class tsortedlist {
 public:
  // The position of the text; an equal one already held leaves the list as
  // it is and gives that one's position.
  int add(std::string_view text);
  // The position of the text ignoring case; -1 when absent.
  int indexof(std::string_view text) const;
  bool contains(std::string_view text) const { return indexof(text) >= 0; }
  void clear() { lines_.clear(); }
  int count() const { return static_cast<int>(lines_.size()); }
  bool empty() const { return lines_.empty(); }
  const std::string& operator[](int index) const { return lines_[static_cast<size_t>(index)]; }
  const StringList& lines() const { return lines_; }

 private:
  StringList lines_;
};

}  // namespace brevanth
