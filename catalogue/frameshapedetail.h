// frameshapedetaildefn: one line of the frame shapes file: the shape of one
// frame size (code, eye size and bridge) as a radii string, as the name of a
// VCA trace file, or as box sizes coded in a name "ABEDaabbeedd" (A, B, ED
// and DBL in whole millimetres).
//
// Fields (delimiter `cataloguedelimiters.frameshape`, no retry): 0 Code, 1 Eye, 2 DBL,
// 3 ActDBL (the actual bridge, decimal mm), 4 Radii, 5 trace file name
// (untitled, written only when given). Decoding loads the shape it owns,
// `inradiilist`, from the radii, or builds it from an ABED name when there
// are no radii; with `simpledecode` only the texts are read and the shape is
// left alone. Encoding writes the radii again from the shape, in its delta
// form; a shape without points beside an ABED name gets a blank radii field
// (the blanks as read, or two), so that it does not read back as the ABED
// shape. Nothing fails.
#pragma once

#include <string>
#include <string_view>

#include "lenscalc/shapes/radiilist.h"

namespace brevanth {

class frameshapedetaildefn {
 public:
  std::string incode;
  std::string ineye;
  std::string indbl;
  std::string inactdbl;
  std::string inradiistr;
  std::string inoma;
  tradiilist inradiilist;
  bool simpledecode = false;

  // The six texts and the shape; `simpledecode` stays.
  void clear();
  void frameshapedecode(std::string_view line);
  // Also stores the radii made from the shape in `inradiistr`.
  std::string frameshapeencode();
  std::string makeuniquekey() const { return incode + ineye + indbl; }
  static std::string maketitlestring(char delimiter);
  // The trace file name: `defext` added when the name has none, and put in
  // `tracefolder` when it names no drive (no ":").
  std::string makefulloma(std::string_view tracefolder, std::string_view defext) const;
};

}  // namespace brevanth
