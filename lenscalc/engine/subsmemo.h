// What the thickness pass (calcengine_centre.cpp) keeps of each shape point
// for the next pass over the same job.
//
// The driver runs the pass several times, and most of what a point costs is
// the same each time, or the same as in an earlier pass: its shape radius,
// its place from the optical centre, for a progressive lens its direction
// from the design's centre and the add share there, the working prism's
// thickness where the pass asks for it, and the sags across the point's
// diameter and the front sag across the catalogue diameter. Each is kept
// with the arguments it was worked out from (the radii with the shape's
// points, the add shares with the progressive table), and a pass takes a
// kept value only for the same arguments, so a figure is always the one the
// step would work out afresh.
//
// One memory serves each thread, so that no engine (one per eye) makes and
// clears one of its own; it is emptied when another engine's pass begins,
// so each engine starts as a new one would.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "lenscalc/shapes/radiiitems.h"

namespace brevanth {

// The prism thickness (Tcalcsi::prismat) for a working prism and its radius,
// the cosine of the point's angle from the prism's apex and a diameter.
struct tprismmemo {
  bool set = false;
  int32_t prism = 0, radius = 0, dia = 0;
  double relcos = 0;
  int32_t thickness = 0;
};

// A sag (sagfrompower at the standard index) for a power, a diameter and an
// aspheric percentage.
struct tsagmemo {
  bool set = false;
  int32_t power = 0, dia = 0, asph = 0;
  int32_t sag = 0;
};

struct tsubspointmemo {
  // The shape radius at an angle (of the shape the memo holds).
  bool hasradius = false;
  double radiusangle = 0;
  int32_t shaperadius = 0;
  // The place: from the point's angle, its shape radius and the optical
  // centre's displacement, the angle's cosine and sine, its x and y from the
  // box centre and from the optical centre and the diameter through it.
  bool placed = false;
  double angle = 0;
  int32_t radius = 0, hmove = 0, vmove = 0;
  double cs = 0, sn = 0;
  int32_t X = 0, Y = 0, x = 0, y = 0, diasag = 0;
  // The direction of (dx, dy) from the progressive design's centre, and the
  // add share in that direction for an add, an index conversion and an add
  // constant (of the progressive table the memo holds).
  bool directed = false;
  int32_t dx = 0, dy = 0;
  double direction = 0;
  bool hasshare = false;
  double sharedirection = 0, shareconversion = 0, shareconstant = 0;
  int32_t shareadd = 0;
  int32_t share = 0;
  // The prism thickness at the point's diameter, at the catalogue diameter
  // and at the diameter the centre is worked out for.
  tprismmemo prisms[3];
  // The front and back sags across the diameter the centre is worked out
  // for, and the front sag across the catalogue diameter.
  tsagmemo frontsag, backsag, catfront;
};

struct tsubsmemo {
  // The engine whose passes filled it (its serial), 0 for none.
  uint64_t engine = 0;
  // The points of the shape the radii were read from.
  tradiiitems shape;
  // The progressive table the add shares were worked out with.
  std::array<int32_t, 24> addpercent{};
  // Indexed as the pass counts its points (1..362).
  std::vector<tsubspointmemo> points;

  // Empty again, its room kept: a value whose flag is off is never read.
  void forget() {
    for (tsubspointmemo& p : points) {
      p.hasradius = p.placed = p.directed = p.hasshare = false;
      for (tprismmemo& prism : p.prisms) prism.set = false;
      p.frontsag.set = p.backsag.set = p.catfront.set = false;
    }
  }
};

}  // namespace brevanth
