// combidetaildefn: one line of the lens and coat combinations file: under a
// combination code, a lens code and the treatment code it may be combined
// with.
//
// Fields (delimiter `cataloguedelimiters.combi`, no retry): 0 code, 1 combination
// ("LENS+HC"), 2 description. The combination splits at its first "+" into
// `incombilens` and `incombicoat`; a coat part that begins with "+" gives
// that "+" to the lens part, so "A++B" is lens "A+" and coat "B", and a "+"
// at the very end belongs to the lens code. Nothing fails.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

class combidetaildefn {
 public:
  std::string incode;
  std::string incombi;
  std::string indescrip;
  std::string incombilens;
  std::string incombicoat;

  void combidecode(std::string_view line);
  // Sets `incombi` from the two parts first. A combination without a coat
  // part is written as the lens code alone, so it reads back the same.
  std::string combiencode();
};

}  // namespace brevanth
