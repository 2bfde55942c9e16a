// Records made by other lab software, read from real files.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/conversions.h"
#include "lenscalc/shapes/drillline.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "tests/lenscalc/dcsrecords.h"
#include "tests/lenscalc/shapes.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::Angles;
using test::Radii;

// What one record must give once it is read. A leftcount of 0 stands for a record that traces no
// left eye.
struct Expected {
  std::string job;
  std::vector<int32_t> right;  // the right radii the record holds
  int32_t leftcount;
};

// The table is built on the first call and then shared. The tests look a record up with at(),
// which throws for an unknown name, so a record added to DcsRecords() needs an entry here too. The
// binary radii follow from its bytes: the escaped 8D is 0D, which with 09 makes 9 * 256 + 13 =
// 2317, two steps of 5 give 2327, 80 announces the full value 2480, and eight FD bytes step down
// by 3 to 2456. In the packed record a 4-bit F lowers the step from 10 to 9 (2070 to 2079), and
// the 1 after it restores 10.
const std::map<std::string, Expected>& Expectations() {
  static const std::map<std::string, Expected> expected = {
      {"tracer-upload.oma",
       {"A10532", {2600, 2580, 2520, 2420, 2300, 2170, 2060, 1980, 1930, 1920, 1930, 1980,
                   2060, 2170, 2300, 2420, 2520, 2580, 2600, 2580, 2520, 2420, 2300, 2170,
                   2060, 1980, 1930, 1920, 1930, 1980, 2060, 2170, 2300, 2420, 2520, 2580},
        36}},
      {"binary-trace.oma",
       {"B2291", {2317, 2322, 2327, 2480, 2477, 2474, 2471, 2468, 2465, 2462, 2459, 2456}, 0}},
      {"packed-trace.oma",
       {"P0044",
        {2000, 2010, 2020, 2030, 2040, 2050, 2060, 2070, 2079, 2089, 2099, 2109, 2119},
        0}},
      {"lab-order.oma",
       {"881204", {2450, 2300, 2150, 2000, 2100, 2300, 2450, 2300, 2150, 2000, 2100, 2300}, 0}},
      {"one-line.oma",
       {"W77", {2000, 2050, 2100, 2150, 2200, 2150, 2100, 2050, 2000, 1950, 1900, 1950}, 0}},
      {"answer-z.oma", {"Z5", std::vector<int32_t>(12, 2200), 0}},
  };
  return expected;
}

class DcsRecordsTest : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture for each test, so no test sees files that another one wrote.
  test::TempDir dir;

  // Puts the record's exact bytes on disk under its own name and returns the path, because the
  // readers under test take a file name.
  std::string write(const test::DcsRecord& r) { return dir.write(r.name, r.bytes).string(); }
};

TEST_F(DcsRecordsTest, ReadAndCheckCleanly) {
  for (const test::DcsRecord& r : test::DcsRecords()) {
    SCOPED_TRACE(r.name);
    const Expected& want = Expectations().at(r.name);
    tomafileobj oma;
    // An ASSERT ends the whole test, so the records after an unreadable one are not tried.
    ASSERT_TRUE(oma.readomafile(write(r)));
    EXPECT_TRUE(oma.omastrtolist());
    EXPECT_EQ(oma.findvalue("JOB"), want.job);
    EXPECT_EQ(oma.checkvalidtrace(), 0) << oma.lastvalidtracemess();
    // Passing true makes the check cover Z data as well as radii.
    EXPECT_EQ(oma.goodtrace(true), "");

    tradiilist shape, right, left;
    EXPECT_TRUE(shape.extractradiilistfromomalist2(oma.omalist, &right, &left, true));
    EXPECT_EQ(Radii(right), want.right);
    EXPECT_EQ(left.count(), want.leftcount);
    // The list that did the extracting ends up with the right eye's radii too, not just the list
    // passed in for them.
    EXPECT_EQ(Radii(shape), want.right);
    EXPECT_FALSE(right.invalidradiifound);

    // The same file through the byte form splits into the same lines.
    tomafileobj bytes;
    // Reads the file that write(r) made above, so it has to come after that call.
    bytes.readomafile((dir.path() / r.name).string());
    bytes.ansiomastrtolist();
    EXPECT_EQ(bytes.omalist, oma.omalist);

    // Base64 and hex forms give the record file's bytes back.
    oma.encodebase64();
    // Both encodings are taken from the same text. The copy receives nothing but the encoded
    // strings, so what it holds afterwards can come from decoding alone.
    oma.encodehex();
    tomafileobj copy;
    copy.omastrasbase64 = oma.omastrasbase64;
    copy.decodebase64();
    EXPECT_EQ(copy.omastr, oma.omastr);
    copy.omastrashex = oma.omastrashex;
    copy.decodehex();
    EXPECT_EQ(copy.omastrasansi, strtoansistring(oma.omastr));
  }
}

TEST_F(DcsRecordsTest, TracesWrittenBackReadTheSame) {
  for (const test::DcsRecord& r : test::DcsRecords()) {
    SCOPED_TRACE(r.name);
    tomafileobj oma;
    ASSERT_TRUE(oma.readomafile(write(r)));
    oma.omastrtolist();
    tradiilist shape, right, left;
    shape.extractradiilistfromomalist2(oma.omalist, &right, &left, true);
    const std::vector<int32_t> radii = Radii(right);
    const std::vector<double> angles = Angles(right);
    // Skips traces of ten points or fewer. The shortest trace in the records has 12 points, so
    // each of them goes through the round trip.
    if (radii.size() <= 10) continue;
    tradiilist writer;
    // A null left list keeps a left trace from being asked for when the record had none. The
    // tracer upload, with 36 left radii, is the one record that passes both eyes.
    writer.passradiilisttoomalist2(oma.omalist, &right, left.count() > 10 ? &left : nullptr, true);
    oma.listtoomastr();
    // The prefix keeps the source file apart from the one written back.
    const std::string again = (dir.path() / (std::string("again-") + r.name)).string();
    ASSERT_TRUE(oma.writeomafile(again));

    tradiilist back;
    ASSERT_TRUE(back.extractradiilistfromomafile(again, true));
    EXPECT_EQ(Radii(back), radii);
    EXPECT_EQ(Angles(back), angles);
    tomafileobj reread;
    reread.readomafile(again);
    reread.omastrtolist();
    EXPECT_EQ(reread.checkvalidtrace(), 0) << reread.lastvalidtracemess();
  }
}

TEST_F(DcsRecordsTest, WhatEachRecordCarries) {
  std::map<std::string, std::string> files;
  for (const test::DcsRecord& r : test::DcsRecords()) files[r.name] = write(r);

  // The tracer upload: frame data, box values, both eyes mirrored.
  tomafileobj tracer;
  tracer.readomafile(files["tracer-upload.oma"]);
  tracer.omastrtolist();
  // The traced radii repeat every 18 points and run the same way in both directions from the first
  // one, so the mirrored shape has the same list of numbers and both eyes carry identical R lines.
  EXPECT_TRUE(tracer.HasBeenMirrored());
  EXPECT_EQ(tracer.numberofpoints(), 36);
  EXPECT_TRUE(tracer.omafileisascii());
  EXPECT_EQ(tracer.deduceframetype(), "PL");
  tradiilist shape, right, left;
  shape.extractradiilistfromomafile2(files["tracer-upload.oma"], &right, &left, true);
  // Lengths are held as whole hundredths: CIRC=152.30;152.40 gives 15230 for the right eye and
  // 15240 for the left.
  EXPECT_EQ(right.omacirc, 15230);
  EXPECT_EQ(left.omacirc, 15240);
  EXPECT_EQ(right.dbl, 1800);
  EXPECT_EQ(shape.frameftyp, 1);
  tracer.keeptracedata(false);
  EXPECT_EQ(tracer.findvalue("JOB"), "");
  EXPECT_EQ(tracer.findvalue("VEN"), "TRC");
  EXPECT_EQ(tracer.findvalue("FTYP"), "");  // plain frame types go with the job

  // The binary record: a comma in DBL, escaped bytes in the trace.
  tradiilist binary;
  binary.extractradiilistfromomafile(files["binary-trace.oma"], true);
  EXPECT_EQ(binary.dbl, 1750);

  // The lab order: commas become points, drill records decode, the trace is uneven.
  tomafileobj order;
  order.readomafile(files["lab-order.oma"]);
  order.omastrtolist();
  // The separators must be converted before the values are compared. LNAM is a text field, so the
  // comma in its name has to survive.
  order.ValidateSeparators();
  EXPECT_EQ(order.findvalue("SPH"), "-1.25;-0.75");
  EXPECT_EQ(order.findvalue("SEGHT"), "18.5;18.0");
  EXPECT_EQ(order.findvalue("GCROS"), "1.20;1.10");
  EXPECT_EQ(order.findvalue("LNAM"), "Aurel 1,6 Progress;Aurel 1,6 Progress");
  EXPECT_EQ(order.deduceframetype(), "RL");
  StringList drills;
  ASSERT_TRUE(order.extractdrilllines(&drills));
  ASSERT_EQ(drills.size(), 2u);
  drilllinedefn hole;
  // drills keeps the order of the record, so index 1 is the DRILL line that follows the DRILLE
  // line.
  hole.decodedrill(drills[1]);
  EXPECT_EQ(hole.startx, 2010);
  EXPECT_EQ(hole.endx, 2130);
  EXPECT_TRUE(order.todrille());
  // The converted line stays in its place: the DRILLE line is entry 17 of the order and this one
  // entry 18. Adding or removing a line before them in the record shifts this index.
  EXPECT_EQ(order.omalist[18], "DRILLE=R;C;20.10;4.80;1.40;21.30;4.80;;0;F;0;0");
  tradiilist uneven;
  uneven.extractradiilistfromomafile(files["lab-order.oma"], true);
  // The A values are hundredths of a degree, so 2500 reads as 25.
  EXPECT_EQ(Angles(uneven), (std::vector<double>{0, 25, 60, 90, 115, 150, 180, 205, 240, 270, 295, 330}));
  EXPECT_EQ(uneven.dbl, 1700);

  // The answer's Z trace.
  tradiilist z, zright;
  // The last argument false picks the Z trace instead of the radii. The lambda returns a copy of
  // the tag list, and that temporary lives until the call has finished.
  z.extractradiilistfromomalist2(
      [&] {
        tomafileobj answer;
        answer.readomafile(files["answer-z.oma"]);
        answer.omastrtolist();
        return answer.omalist;
      }(),
      &zright, nullptr, false);
  EXPECT_EQ(Radii(zright), (std::vector<int32_t>{120, 140, 160, 180, 200, 220, 240, 220, 200, 180, 160, 140}));
  EXPECT_TRUE(zright.Zdata);
}

}  // namespace
}  // namespace brevanth
