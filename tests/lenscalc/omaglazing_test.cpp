/*
 * Checks how insets and heights are worked out from a record's frame box, pupil distances and
 * requested heights. Each test builds a record from TAG=value lines, calls recalcglazeblocking or
 * setocht, and reads the results from the tag list with findvalue.
 */
#include <gtest/gtest.h>

#include <string>

#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "tests/lenscalc/vcarecords.h"

namespace brevanth {
namespace {

using test::LoadEllipse;
using test::RecordOf;
using test::TraceRecord;

struct GlazeCase {
  const char* name;
  StringList record;
  StringList expected;  // TAG=value lines the record holds afterwards
};

// Insets start from half the frame PD: (52.00 + 18.00) / 2 = 35.00, less a far PD of 32.00, gives
// 3.00. A near PD of 60.00 for each eye counts as binocular and is halved, so 35.00 - 30.00 =
// 5.00. In the last case the left optical centre goes 4.00 below mid-box, to 16.00, and the
// segment stays 1.00 above it at 17.00.
TEST(OmaGlazingTest, RecalcGlazeBlocking) {
  const GlazeCase cases[] = {
      {"insets from the frame PD",
       {"HBOX=52.00;52.00", "VBOX=40.00;40.00", "DBL=18.00", "IPD=32.00;31.50", "NPD=30.00;29.50"},
       {"FBOCIN=3.00;3.50", "FCOCIN=3.00;3.50", "FBSGIN=5.00;5.50", "FCSGIN=5.00;5.50",
        "FBFCUP=0.00;0.00", "FBFCIN=0.00;0.00"}},
      {"binocular PDs",
       {"HBOX=52.00;52.00", "VBOX=40.00;40.00", "DBL=18.00", "IPD=64.00", "NPD=60.00;60.00"},
       {"FBOCIN=3.00;3.00", "FBSGIN=5.00;5.00"}},
      {"requested heights and their directions",
       {"HBOX=52.00;52.00", "VBOX=40.04;40.04", "DBL=18.00", "OCHT=20.00;21.00",
        "SEGHT=20.00;21.00", "_REQHT=4.00;4.00", "_REQHTDIR=1;3"},
       {"FBOCUP=4.00;-16.00", "FBSGUP=4.00;-16.00", "FCOCUP=4.00;-16.00", "OCHT=24.00;21.00",
        "SEGHT=24.00;21.00"}},
      {"heights from FBOCUP or FBSGUP by lens type",
       {"HBOX=52.00;52.00", "VBOX=40.00;40.00", "DBL=18.00", "OCHT=22.00;22.00", "LTYP=PR;BI",
        "FBOCUP=3.00;3.00", "FBSGUP=-2.00;-2.00"},
       {"FBOCUP=3.00;-2.00", "OCHT=23.00;18.00"}},
      {"the segment keeps its distance from the optical centre",
       {"HBOX=52.00;52.00", "VBOX=40.00;40.00", "DBL=18.00", "OCHT=22.00;22.00",
        "SEGHT=20.00;23.00", "_REQHT=4.00;4.00", "_REQHTDIR=1;2"},
       {"OCHT=24.00;16.00", "SEGHT=22.00;17.00"}},
  };
  for (const GlazeCase& c : cases) {
    tomafileobj record = RecordOf(c.record);
    const std::string text = record.omastr;
    EXPECT_TRUE(record.recalcglazeblocking(false));
    for (const std::string& line : c.expected)
      EXPECT_EQ(getnamepart(line) + "=" + record.findvalue(getnamepart(line)), line) << c.name;
    // The new values go to the tag list only; the text is not rebuilt.
    EXPECT_EQ(record.omastr, text) << c.name;
  }
}

TEST(OmaGlazingTest, BoxFromTheTracesWhenTheRecordHasNone) {
  tradiilist right, left;
  LoadEllipse(right, 2600, 2000, 400);
  left.mirrorshape(&right);
  StringList lines = TraceRecord({"REQ=FIL", "DBL=18.00", "IPD=32.00;32.00"}, &right, &left);
  tomafileobj record = RecordOf(lines);
  // With both box tags gone, the sizes must come from the radii: 2 x 26.00 = 52.00 wide and 2 x
  // 20.00 = 40.00 high.
  record.setomatag("HBOX", "");
  record.setomatag("VBOX", "");
  record.recalcglazeblocking(false);
  EXPECT_EQ(record.findvalue("FBOCIN"), "3.00;3.00");
  EXPECT_EQ(record.findvalue("OCHT"), "20.00;20.00");
}

// Right eye: 18.00 asked against 17.00 in _REQBOX moves both heights up by 1.00. The left eye has
// no difference and stays.
TEST(OmaGlazingTest, HeightsAtThePdMoveTheAskedHeights) {
  tomafileobj record = RecordOf({"HBOX=52.00;52.00", "VBOX=40.00;40.00", "DBL=18.00",
                                 "_REQHT=18.00;18.00", "_REQHTDIR=1;1", "_REQBOX=17.00;18.00",
                                 "_AROCHT=20.00;20.00", "_ARSEGHT=18.00;18.00"});
  record.recalcglazeblocking(true);
  EXPECT_EQ(record.findvalue("_AROCHT"), "21.00;20.00");
  EXPECT_EQ(record.findvalue("_ARSEGHT"), "19.00;18.00");
  EXPECT_EQ(record.findvalue("_REQBOX"), "18.00;18.00");
}

// With false, _AROCHT goes before SEGHT plus SGOCUP (20.00 + 2.00 = 22.00); with true, SEGHT alone
// is used, and without it OCHT is removed.
TEST(OmaGlazingTest, SetOcht) {
  tomafileobj record = RecordOf({"SGOCUP=2.00;2.00", "SEGHT=20.00;19.50"});
  record.setocht(false);
  EXPECT_EQ(record.findvalue("OCHT"), "22.00;21.50");
  record.setomatag("_AROCHT", "23.00;23.50");
  record.setocht(false);
  EXPECT_EQ(record.findvalue("OCHT"), "23.00;23.50");
  record.setocht(true);
  EXPECT_EQ(record.findvalue("OCHT"), "20.00;19.50");
  record.setomatag("SEGHT", "");
  record.setocht(true);
  EXPECT_EQ(test::IndexOfTag(record.omalist, "OCHT"), -1);
}

}  // namespace
}  // namespace brevanth
