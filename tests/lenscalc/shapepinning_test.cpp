// Shapes through every operation that moves, resamples, reshapes or writes
// points, with the full result (each item of the points and of x and y, the
// box measures and the written forms) pinned by a digest taken when the
// points were held as text. A change in any item or measure fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "lenscalc/shapes/radiilist.h"

namespace brevanth {
namespace {

// FNV-1a: a short, stable digest of a long dump.
uint64_t Digest(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string Dump(tradiilist& s) {
  std::string out;
  for (int32_t i = 0; i < s.count(); ++i) {
    out += s.angleelement(i) + "|" + s.radiuselement(i) + "|" + s.radiilist[static_cast<size_t>(i)] + "\n";
  }
  for (size_t i = 0; i < s.xlist.size(); ++i) out += "x" + std::string(s.xlist[i]) + "\n";
  for (size_t i = 0; i < s.ylist.size(); ++i) out += "y" + std::string(s.ylist[i]) + "\n";
  for (int32_t v : {s.a, s.b, s.ed, s.fcirc, s.edangle, s.longestradius, s.longestradiusangle,
                    s.upper, s.lower, s.nasal, s.temporal, s.centreadiff, s.centrebdiff,
                    static_cast<int32_t>(s.invalidradiifound), s.maxradiusdiff}) {
    out += std::to_string(v) + ",";
  }
  for (int angle = 0; angle < 360; angle += 7) out += std::to_string(s.findradiusforangle(angle)) + ";";
  out += "\n" + s.trcfmtstr + "\n";
  return out;
}

// Everything a caller can read back, written forms included (those may
// resample the shape, so they come last).
std::string FullDump(tradiilist& s) {
  std::string out = Dump(s);
  StringList ascii;
  s.makeasciiradiilist(&ascii, true);
  for (const std::string& line : ascii) out += line + "\n";
  std::string binary;
  s.makebinaryradiilist(binary, true);
  out += binary + "\n";
  out += s.makeradiistr(true) + "\n" + s.makeradiistr(false) + "\n";
  out += Dump(s);
  out += s.makejtsradiistr() + "\n";
  out += Dump(s);
  return out;
}

// A rounded rectangle of half sizes a and b, moved by (dx, dy), seen from the origin.
void LoadFrame(tradiilist& s, int points, double a, double b, double dx, double dy, double start = 0) {
  s.clear();
  for (int i = 0; i < points; ++i) {
    const double t = (start + i * 360.0 / points) * std::numbers::pi / 180.0;
    const double c = std::cos(t), n = std::sin(t);
    const double r = 1.0 / std::pow(std::pow(std::abs(c) / a, 4) + std::pow(std::abs(n) / b, 4), 0.25);
    const double x = r * c + dx, y = r * n + dy;
    s.addradiilist(std::atan2(y, x) * 180 / std::numbers::pi, static_cast<int32_t>(std::lround(std::hypot(x, y))));
  }
  s.makexylists();
  s.findabed();
}

struct Case {
  const char* name;
  std::function<void(tradiilist&)> run;
  uint64_t digest;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"calculation preparation",
       [](tradiilist& s) {
         tradiilist traced;
         LoadFrame(traced, 400, 2600, 1900, 0, 0);
         s.copyradii(&traced);
         s.convertshape(360);
         s.findabed();
         if (!s.centred()) s.centreshape();
       },
       3698233565168609370ull},
      {"off-centre trace centred",
       [](tradiilist& s) {
         LoadFrame(s, 400, 2500, 1700, 180, -95);
         s.centreshape();
       },
       17587905162747941644ull},
      {"odd point counts and starts",
       [](tradiilist& s) {
         LoadFrame(s, 7, 2400, 2000, 13, 7, 0.0005);
         s.convertshape(1000);
         s.reduceshape(333);
         s.rotateshape(-12.3456);
       },
       1223733901118553015ull},
      {"uneven trace written even and mirrored",
       [](tradiilist& s) {
         tradiilist traced;
         LoadFrame(traced, 250, 2600, 2000, 40, 0, 0.3);
         traced.trcfmtstr = "1;250;U;R;F";
         const std::string text = traced.makeradiistr(false);
         s.mirrorshape(&traced);
         s.loadfromradiistr(text + ";" + text);
       },
       2706763374650427928ull},
      {"uneven mirror",
       [](tradiilist& s) {
         tradiilist traced;
         LoadFrame(traced, 90, 2600, 2000, 40, 20, 0.125);
         traced.trcfmtstr = "1;90;U;R;F";
         s.mirrorshape(&traced);
       },
       13412449681006777009ull},
      {"reshaped",
       [](tradiilist& s) {
         LoadFrame(s, 512, 2700, 1800, 0, 0);
         s.amendshape(5100, 4000);
         s.adjustshape(120, -80);
         s.adjustshapebyquadrant(50, -30, 40, -20);
         s.explode(35);
         s.smoothout();
       },
       8625792221967959178ull},
      {"box shape and uncut diameter",
       [](tradiilist& s) {
         s.makeabed(2600, 1800, 2900, 1800, 360);
         s.findabed();
         s.converttoeven();
       },
       768852835426666933ull},
      {"items read with odd and clamped texts",
       [](tradiilist& s) {
         s.loadfromradiistr("  0.000 2000; 90.000 2100;xx;270.000 2100;180.000123456; 45.5 1999;300.0001 2222");
         s.mirrorshape(&s);
         s.explode(10);
       },
       229392968528931453ull},
      {"item lines loaded and even",
       [](tradiilist& s) {
         const StringList lines = {"350.000 2100", " 10.000 2000", "  5.000 2050", " -0.000 1990",
                                   " 90.000 2300", "180.000 2200", "270.000 2250", "abc", "  5.000 2049"};
         s.load(&lines);
         s.findabed();
         s.converttoeven();
       },
       17559683960301844326ull},
  };
  return cases;
}

TEST(ShapePinningTest, EveryOperationGivesTheSameItemsAndMeasures) {
  for (const Case& c : Cases()) {
    tradiilist s;
    c.run(s);
    EXPECT_EQ(Digest(FullDump(s)), c.digest) << c.name;
  }
}

// Resampling writes angles of i x 360 / n; each is held as its item reads.
TEST(ShapePinningTest, ResampledAnglesReadAsTheirItems) {
  tradiilist s;
  LoadFrame(s, 400, 2600, 1900, 0, 0);
  for (int32_t n : {7, 360, 400, 999, 1000, 1024, 4096}) {
    s.convertshape(n);
    for (int32_t i = 0; i < s.count(); ++i) {
      const std::string item = s.radiilist[static_cast<size_t>(i)];
      ASSERT_EQ(item, tradiilist::combineangleradius(i * 360.0 / n, s.extractradiuselement(i))) << n;
      ASSERT_EQ(s.extractangleelement(i), tradiilist::extractangle(item)) << item;
    }
  }
}

}  // namespace
}  // namespace brevanth
