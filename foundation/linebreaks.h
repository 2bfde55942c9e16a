// Line breaks of a text held whole: where the next one is, how many there
// are, and each line in turn.
//
// A line ends at CR LF, LF or CR; the search looks at many bytes at a time,
// since the texts run to millions of lines in catalogue files.
#pragma once

#include <cstddef>
#include <string_view>

namespace brevanth {

// Position of the first CR or LF of `text` at or after `from`; npos when
// none. Both are sought in one pass over the bytes, sixteen at a time
// (lines run to millions in catalogue files).
size_t nextlinebreak(std::string_view text, size_t from);
// The number of LF bytes of `text`, sixteen at a time.
size_t countlinefeeds(std::string_view text);

// The line breaks of one text found in order.
class tbreakfinder {
 public:
  explicit tbreakfinder(std::string_view text) : text_(text) {}
  // Position of the first CR or LF at or after `from`; npos when none.
  size_t next(size_t from) const { return nextlinebreak(text_, from); }

 private:
  std::string_view text_;
};

// Calls `online(line)` for each line of `text`: lines end at CR LF, LF or
// CR, and a break at the very end adds no empty line.
template <class Online>
void foreachline(std::string_view text, Online online) {
  tbreakfinder breaks(text);
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = breaks.next(pos);
    if (end == std::string_view::npos) {
      online(text.substr(pos));
      return;
    }
    online(text.substr(pos, end - pos));
    pos = end + 1;
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
}

}  // namespace brevanth
