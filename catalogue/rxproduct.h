// rxproductdefn: the alternative product the pretint look-up proposes: an
// action code and the lens, coat, tint and UV codes to use instead.
#pragma once

#include <string>

namespace brevanth {

struct rxproductdefn {
  std::string actioncode;
  std::string lens;
  std::string coat;
  std::string tint;
  std::string uv;

  void clear() { *this = rxproductdefn(); }
};

}  // namespace brevanth
