// What the thickness pass (calcengine_centre.cpp) keeps of each shape point
// for the next pass over the same job.
//
// The driver runs the pass several times, and most of what a point costs is
// the same each time: its place from the optical centre, for a progressive
// lens its direction from the design's centre, and the working prism's
// thickness where the pass asks for it. Each is kept
// with the arguments it was worked out from, and a pass takes a kept value
// only for the same arguments, so a figure is always the one the step would
// work out afresh.
#pragma once

#include <cstdint>

namespace brevanth {

// The prism thickness (Tcalcsi::prismat) for a working prism and its radius,
// the cosine of the point's angle from the prism's apex and a diameter.
struct tprismmemo {
  bool set = false;
  int32_t prism = 0, radius = 0, dia = 0;
  double relcos = 0;
  int32_t thickness = 0;
};

struct tsubspointmemo {
  // The place: from the point's angle, its shape radius and the optical
  // centre's displacement, its x and y from the box centre and from the
  // optical centre and the diameter through it.
  bool placed = false;
  double angle = 0;
  int32_t radius = 0, hmove = 0, vmove = 0;
  int32_t X = 0, Y = 0, x = 0, y = 0, diasag = 0;
  // The direction of (dx, dy) from the progressive design's centre.
  bool directed = false;
  int32_t dx = 0, dy = 0;
  double direction = 0;
  // The prism thickness at the point's diameter, at the catalogue diameter
  // and at the diameter the centre is worked out for.
  tprismmemo prisms[3];
};

}  // namespace brevanth
