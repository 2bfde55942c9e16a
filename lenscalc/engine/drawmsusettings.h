// tDrawmsusettings: what the engine's MSU diagram shows.
//
// The caller sets these before drawing (Tcalcsi::drawmsu): the oval cut, the
// knife line, the edge figures (off with ConventionalEdge), the centre cross,
// the PD and height marks, the crib shape and the box dimensions. `Decx` and
// `Decy` are carried for callers; `corridor` is the offset of the corridor
// mark in pixels (none when 0).
#pragma once

#include <cstdint>

namespace brevanth {

struct tDrawmsusettings {
  bool DrawOval = false;
  bool DrawKnife = false;
  bool ConventionalEdge = true;
  bool DrawShapeCent = true;
  bool DrawPD = false;
  bool DrawPDht = false;
  bool DrawCribShape = false;
  bool ShowDims = false;
  int32_t Decx = 0, Decy = 0;
  int32_t corridor = 0;

  // A new one starts with these values; reset brings them back.
  void reset() { *this = tDrawmsusettings{}; }
};

}  // namespace brevanth
