/*
 * Decodes drill lines in the short DRILL form and the longer DRILLE form, then writes, converts,
 * mirrors and shifts them. A drilllinedefn is filled by decodedrill and changed in place by mirror
 * and movedrill, while encodedrill, toDrillE and fromDrillE return text. Coordinates, diameter and
 * depth are whole hundredths, so 5.10 is 510. The last test works one level up, on a tdrilllist
 * that derives one lens's lines from the other's.
 */
#include <gtest/gtest.h>

#include <string>

#include "lenscalc/shapes/drillline.h"
#include "lenscalc/shapes/drilllist.h"

namespace brevanth {
namespace {

TEST(DrillLineTest, DecodesBothForms) {
  struct Case {
    const char* line;
    const char* tag;
    char32_t eye;
    const char* ref;
    // An end point missing from the line takes the start point, while a missing depth stays 0.
    int32_t startx, starty, diameter, endx, endy, depth;
    const char* feature;
    char32_t anglemode;
    // Angles are whole numbers, rounded to the nearest: 10.4 gives 10 and -2.6 gives -3.
    int32_t lat, vert;
  };
  const Case cases[] = {
      // Only four fields: the end point is the start, angle mode and reference by default.
      {"DRILL=R;-23.40;5.10;1.40", "DRILL", U'R', "C", -2340, 510, 140, -2340, 510, 0, "0", U'F', 0, 0},
      // The angles a DRILL line carries are not read back; a comma reads as a point.
      {"DRILL=L;21,5;-4.00;1.60;23.50;-4.00;2.00;A;12;7", "DRILL", U'L', "C", 2150, -400, 160, 2350,
       -400, 200, "0", U'A', 0, 0},
      {"DRILLE=B;E;3.00;6.50;1.40;;;;2;B;10.4;-2.6", "DRILLE", U'B', "E", 300, 650, 140, 300, 650,
       0, "2", U'B', 10, -3},
      // An empty reference stays empty; an empty eye and an odd angle mode take the defaults.
      {"DRILLE=;;3.00;6.50;1.40;;;;;X", "DRILLE", U'B', "", 300, 650, 140, 300, 650, 0, "", U'F', 0,
       0},
      // Start x 0: no defaults, the end stays as read.
      {"DRILL=;0;6.50;1.40;;;;", "DRILL", 0, "C", 0, 650, 140, 0, 0, 0, "0", 0, 0, 0},
      // A value under 10 characters is not decoded, but the tag is kept.
      {"DRILL=R;1;2;3", "DRILL", U'B', "C", 0, 0, 0, 0, 0, 0, "0", U'F', 0, 0},
      {"OTHER=R;-23.40;5.10;1.40", "OTHER", U'B', "C", 0, 0, 0, 0, 0, 0, "0", U'F', 0, 0},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh object, so the fields that a line leaves untouched show their
    // defaults and not the values of the case before.
    drilllinedefn d;
    d.decodedrill(c.line);
    EXPECT_EQ(d.tagstr, c.tag) << c.line;
    EXPECT_EQ(d.eyecode, c.eye) << c.line;
    EXPECT_EQ(d.reflocation, c.ref) << c.line;
    EXPECT_EQ(d.startx, c.startx) << c.line;
    EXPECT_EQ(d.starty, c.starty) << c.line;
    EXPECT_EQ(d.diameter, c.diameter) << c.line;
    EXPECT_EQ(d.endx, c.endx) << c.line;
    EXPECT_EQ(d.endy, c.endy) << c.line;
    EXPECT_EQ(d.depth, c.depth) << c.line;
    EXPECT_EQ(d.feature, c.feature) << c.line;
    EXPECT_EQ(d.anglemode, c.anglemode) << c.line;
    EXPECT_EQ(d.latangle, c.lat) << c.line;
    EXPECT_EQ(d.vertangle, c.vert) << c.line;
  }
}

TEST(DrillLineTest, EncodesAndConverts) {
  drilllinedefn d;
  d.decodedrill("DRILL=R;-23.40;5.10;1.40");
  // The end point that decoding filled in is written out, so four fields come back as ten. The
  // depth of 0 becomes an empty field.
  EXPECT_EQ(d.encodedrill(), "DRILL=R;-23.40;5.10;1.40;-23.40;5.10;;F;0;0");
  // The longer form adds the reference C after the eye and the feature 0 before the angle mode.
  // Converting back drops both.
  EXPECT_EQ(d.toDrillE(), "DRILLE=R;C;-23.40;5.10;1.40;-23.40;5.10;;0;F;0;0");
  EXPECT_EQ(d.fromDrillE(), "DRILL=R;-23.40;5.10;1.40;-23.40;5.10;;F;0;0");

  d.decodedrill("DRILLE=B;E;3.00;6.50;1.40;;;0.50;2;B;10;-3");
  EXPECT_EQ(d.encodedrill(), "DRILLE=B;E;3.00;6.50;1.40;3.00;6.50;0.50;2;B;10;-3");
  // A field holding ";" is quoted and reads back.
  d.reflocation = "E;T";
  // Without the quotes the ";" would split the reference in two and move each later field along by
  // one, which the check of startx after decoding would show.
  const std::string quoted = d.encodedrill();
  EXPECT_EQ(quoted, "DRILLE=B;\"E;T\";3.00;6.50;1.40;3.00;6.50;0.50;2;B;10;-3");
  drilllinedefn back;
  back.decodedrill(quoted);
  EXPECT_EQ(back.reflocation, "E;T");
  EXPECT_EQ(back.startx, 300);

  drilllinedefn empty;
  // In an untouched object the start point and the diameter are written as 0.00, but an end point
  // and depth of 0 are left empty.
  EXPECT_EQ(empty.encodedrill(), "DRILL=B;0.00;0.00;0.00;;;;F;0;0");
  empty.anglemode = 0;
  // Without an angle mode the two angles are left out as well, though their separators stay.
  EXPECT_EQ(empty.encodedrill(), "DRILL=B;0.00;0.00;0.00;;;;;;");
  empty.tagstr = "OTHER";
  // A tag that is neither DRILL nor DRILLE encodes to an empty string.
  EXPECT_EQ(empty.encodedrill(), "");
}

TEST(DrillLineTest, MirrorAndMove) {
  drilllinedefn d;
  d.decodedrill("DRILL=R;-23.40;5.10;1.40;-21.40;5.10");
  // Mirroring swaps the eye and turns the sign of both x values. Heights stay as they are.
  d.mirror();
  EXPECT_EQ(d.eyecode, U'L');
  EXPECT_EQ(d.startx, 2340);
  EXPECT_EQ(d.endx, 2140);
  EXPECT_EQ(d.starty, 510);

  struct Case {
    const char* line;
    int32_t startx, starty, endx, endy;
  };
  // pnasal 100, ptemporal 200, pupper 30, plower 40; the slot keeps its length.
  const Case cases[] = {
      {"DRILL=L;10.00;5.00;1.40;12.00;5.00", 900, 530, 1100, 530},
      {"DRILL=L;-10.00;-5.00;1.40;-12.00;-5.00", -800, -540, -1000, -540},
      {"DRILL=R;10.00;-5.00;1.40;12.00;1.00", 1100, -470, 1300, 130},
      {"DRILL=B;-10.00;5.00;1.40", -1200, 530, -1200, 530},
      {"DRILLE=R;E;10.00;5.00;1.40", 1000, 500, 1000, 500},  // not centre-referenced
  };
  for (const Case& c : cases) {
    drilllinedefn m;
    m.decodedrill(c.line);
    m.movedrill(100, 200, 30, 40);
    EXPECT_EQ(m.startx, c.startx) << c.line;
    EXPECT_EQ(m.starty, c.starty) << c.line;
    EXPECT_EQ(m.endx, c.endx) << c.line;
    EXPECT_EQ(m.endy, c.endy) << c.line;
  }
}

TEST(DrillLineTest, ListCompletesTheOtherLens) {
  tdrilllist list;
  list.drilllines = {"DRILL=R;-23.40;5.10;1.40", "DRILLE=L;C;23.40;5.10;1.40", "DRILL=B;1.00;2.00;1.00",
                     "DRILL=R;20.00;5.10;1.40"};
  // The left line already in the list is dropped, and each right line adds a mirrored left one at
  // the end, so -23.40 becomes 23.40 and 20.00 becomes -20.00. The line for both eyes stays
  // single.
  list.mirrordrilllines();
  EXPECT_EQ(list.drilllines,
            (StringList{"DRILL=R;-23.40;5.10;1.40", "DRILL=B;1.00;2.00;1.00", "DRILL=R;20.00;5.10;1.40",
                        "DRILL=L;23.40;5.10;1.40;23.40;5.10;;F;0;0",
                        "DRILL=L;-20.00;5.10;1.40;-20.00;5.10;;F;0;0"}));

  tdrilllist both;
  both.drilllines = {"DRILL=B;1.00;2.00;1.00", "DRILL=R;-23.40;5.10;1.40"};
  both.mirrordrilllines();
  // With a line for both eyes in first place, no left line is added for the right one.
  EXPECT_EQ(both.drilllines.size(), 2u);
  tdrilllist empty;
  empty.mirrordrilllines();
  EXPECT_TRUE(empty.drilllines.empty());
}

}  // namespace
}  // namespace brevanth
