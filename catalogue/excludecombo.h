// excludecombodefn: one line of the exclusions file: two codes that must not
// be combined ("Code", "Incompatible").
//
// The line's delimiter `delim` is taken from the system list separator the
// first time the record needs one and then kept for later lines. Nothing
// fails.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

struct excludecombodefn {
  char delim = 0;  // 0: not chosen yet
  std::string code1;
  std::string code2;

  // Both codes; the delimiter stays.
  void clear();
  void decode(std::string_view line);
  std::string encode();
  std::string makekey() const { return code1; }
  std::string maketitle();
};

}  // namespace brevanth
