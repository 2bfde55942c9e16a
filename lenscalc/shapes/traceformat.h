// ttrcfmtsetting: the decoded value of a trace format record (TRCFMT for
// radii, ZFMT for heights).
//
// The value is up to five ";"-separated fields: mode, number of points,
// spacing, eye and source, e.g. "1;400;E;R;F". Mode '1' is the ASCII form of
// the points that follow and '3' the binary form; spacing 'E' even or 'U'
// uneven (angles given); eye 'R', 'L' or 'B'; source 'F' frame or 'P'
// pattern. A character field that is unset holds 0. Decoding never fails:
// missing or malformed fields read as unset or 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brevanth {

class ttrcfmtsetting {
 public:
  char32_t trcfmtmode = 0;
  int32_t points = 0;
  char32_t spacing = 0;
  char32_t eye = 0;
  char32_t source = 0;

  // Every character field a blank, points 0.
  void clear();
  void copyfrom(const ttrcfmtsetting& from);
  // Mode '0' stands for an even 'B' frame trace of no declared points,
  // whatever its other fields say.
  void decodetrcfmtstr(std::string_view value);
  // Mode, then for modes '1' to '4' points, spacing, eye and a set source.
  // A blank field is written empty and an unset one as an empty field; a
  // value whose first field is empty is one blank (so a cleared setting
  // gives " "). Always ";"-separated, whatever the list separator.
  void encodetrcfmtstr(std::string& text) const;
  std::string encodetrcfmtstr() const;
};

}  // namespace brevanth
