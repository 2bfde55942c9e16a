/*
 * Checks the operations that turn one tracer record into another: copying to ASCII, resizing,
 * mirroring, resampling, re-encoding and building small records from scratch. The usual path is a
 * shape loaded into a tradiilist, rendered to tag lines by TraceRecord, wrapped by RecordOf,
 * transformed, and then read back either as tags or, through ReadTraces, as radii. omafileasascii
 * and evenformat write to a separate list, while altertrcfmt, upsize, addcircle and MakeMirror
 * change the record itself. Shapes hold lengths in hundredths of a millimetre and tags print them
 * with two decimals, so a half axis of 2600 appears as a box width of 52.00.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/conversions.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "tests/lenscalc/shapes.h"
#include "tests/lenscalc/vcarecords.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::CountTag;
using test::IndexOfTag;
using test::LoadCircle;
using test::LoadEllipse;
using test::LoadPoints;
using test::Radii;
using test::ReadTraces;
using test::RecordOf;
using test::TraceRecord;

const StringList kHead = {"REQ=FIL", "JOB=1234", "DO=B"};

// A right ellipse of 26.00 x 20.00 mm half axes, the left its mirror image.
StringList TwoEyes(const std::string& format, const StringList& tail = {}) {
  // The format is given to the right shape only, before mirrorshape reads it. The tests that count
  // two binary R lines depend on the left eye being written in that format too.
  tradiilist right, left;
  LoadEllipse(right, 2600, 2000, 400);
  right.trcfmtstr = format;
  left.mirrorshape(&right);
  return TraceRecord(kHead, &right, &left, tail);
}

StringList RightOnly(const std::string& format, const StringList& tail = {}) {
  tradiilist right;
  LoadEllipse(right, 2600, 2000, 400);
  right.trcfmtstr = format;
  // The null left shape leaves the record with a single trace although kHead still says DO=B. The
  // mirroring and box tests start from this state.
  return TraceRecord(kHead, &right, nullptr, tail);
}

// After the target, the arguments of omafileasascii are whether to mirror, the size change in
// hundredths of a millimetre, and whether to make the trace even. This record is already ASCII and
// even and no change is asked, so the copy equals the list and carries no _ASASCII stamp.
TEST(OmaTransformsTest, AsciiEvenRecordIsCopiedLineForLine) {
  tomafileobj record = RecordOf(TwoEyes("1;400;E;R;F", {"SPH=-1.00;-1.25"}));
  StringList copy;
  EXPECT_TRUE(record.omafileasascii(&copy, false, 0, true));
  EXPECT_EQ(copy, record.omalist);
  EXPECT_EQ(IndexOfTag(copy, "_ASASCII"), -1);
  // No target, or the tag list itself, is refused.
  EXPECT_FALSE(record.omafileasascii(nullptr, false, 0, true));
  EXPECT_FALSE(record.omafileasascii(&record.omalist, false, 0, true));
}

TEST(OmaTransformsTest, BinaryRecordIsCopiedInAscii) {
  tomafileobj record = RecordOf(TwoEyes("3;400;E;R;F", {"SPH=-1.00;-1.25"}));
  ASSERT_EQ(CountTag(record.omalist, "R"), 2);  // one binary line per eye
  StringList copy;
  EXPECT_TRUE(record.omafileasascii(&copy, false, 0, false));
  // Counts the TRCFMT lines in the order they appear, because the expected text differs by eye:
  // the right comes first, the left second.
  int formats = 0;
  for (const std::string& line : copy) {
    if (getnamepart(line) != "TRCFMT") continue;
    EXPECT_EQ(line, formats == 0 ? "TRCFMT=1;400;E;R;F" : "TRCFMT=1;400;E;L;F");
    ++formats;
  }
  EXPECT_EQ(formats, 2);
  EXPECT_EQ(CountTag(copy, "R"), 80);  // 40 ASCII lines of 10 per eye
  EXPECT_NE(IndexOfTag(copy, "_ASASCII"), -1);
  EXPECT_EQ(record.findvalue("SPH"), "-1.00;-1.25");
  // The two records encode the same traces differently, so the decoded radii are compared and not
  // the lines.
  ReadTraces original(record.omalist), copied(copy);
  EXPECT_EQ(Radii(copied.right), Radii(original.right));
  EXPECT_EQ(Radii(copied.left), Radii(original.left));
  // The record itself is not touched.
  EXPECT_EQ(CountTag(record.omalist, "R"), 2);
}

TEST(OmaTransformsTest, UnevenTraceKeepsItsAnglesOnce) {
  tradiilist right;
  std::vector<std::pair<double, int32_t>> points;
  // Every second point is pushed 1.5 degrees off the 9 degree grid, so the steps alternate between
  // 10.5 and 7.5 degrees and the trace can't pass for an even one. The radius 2500 + i identifies
  // each point.
  for (int i = 0; i < 40; ++i) points.emplace_back(i * 9.0 + (i % 2 ? 1.5 : 0), 2500 + i);
  LoadPoints(right, points);
  right.trcfmtstr = "1;40;U;R;F";
  tomafileobj record = RecordOf(TraceRecord(kHead, &right, nullptr));
  ASSERT_EQ(CountTag(record.omalist, "A"), 4);
  StringList copy;
  // Enlarged by 0.50 mm: a real copy, with the angles of the 40 points once.
  EXPECT_TRUE(record.omafileasascii(&copy, false, 50, false));
  EXPECT_EQ(CountTag(copy, "A"), 4);
  ReadTraces copied(copy);
  ASSERT_EQ(copied.right.count(), 40);
  EXPECT_DOUBLE_EQ(copied.right.extractangleelement(1), 10.5);
  // Point 1 was loaded as 2501, and the enlargement adds its 50 to the radius: 2551. Its angle
  // stays at 1 * 9.0 + 1.5 = 10.5.
  EXPECT_EQ(copied.right.extractradiuselement(1), 2551);
  EXPECT_NE(IndexOfTag(copy, "_RESIZED"), -1);
  EXPECT_EQ(getvaluepartraw(copy[static_cast<size_t>(IndexOfTag(copy, "_RESIZE"))]), "QVR;0.50");

  // Made even, the old angles are gone with the unevenness.
  StringList even;
  EXPECT_TRUE(record.omafileasascii(&even, false, 0, true));
  EXPECT_EQ(CountTag(even, "A"), 0);
  EXPECT_EQ(even[static_cast<size_t>(IndexOfTag(even, "TRCFMT"))], "TRCFMT=1;40;E;R;F");
}

// A record that already carries _RESIZED ignores a further size request. The call still returns
// true and makes the copy, but the 100 asked for leaves neither a _RESIZE stamp nor a change in
// the radii.
TEST(OmaTransformsTest, ResizedRecordIsNotResizedAgain) {
  tomafileobj record = RecordOf(TwoEyes("3;400;E;R;F", {"_RESIZED=QVR;01/01/2026 10:00:00"}));
  StringList copy;
  EXPECT_TRUE(record.omafileasascii(&copy, false, 100, false));
  EXPECT_EQ(IndexOfTag(copy, "_RESIZE"), -1);
  ReadTraces original(record.omalist), copied(copy);
  EXPECT_EQ(Radii(copied.right), Radii(original.right));
}

TEST(OmaTransformsTest, MirroringFillsQuestionMarksOnlyInTheFallback) {
  // Normal path: the record's traces are found where the record was read.
  tomafileobj normal = RecordOf(RightOnly("3;400;E;R;F", {"SEGHT=?;2.50"}));
  StringList copy;
  EXPECT_TRUE(normal.omafileasascii(&copy, true, 0, false));
  EXPECT_EQ(normal.findvalue("SEGHT"), "?;2.50");
  EXPECT_EQ(getvaluepartraw(copy[static_cast<size_t>(IndexOfTag(copy, "SEGHT"))]), "?;2.50");
  EXPECT_NE(IndexOfTag(copy, "_MIRRORED"), -1);

  // Fallback: the record file holds no trace, the tag list does.
  test::TempDir dir;
  const std::string file = dir.write("job.oma", "REQ=FIL\r\nJOB=1234\r\n").string();
  tomafileobj fallback;
  ASSERT_TRUE(fallback.readomafile(file));
  // Replacing the list in memory makes it disagree with the file just read, which has no trace.
  // That difference is what leads to the fallback.
  fallback.omalist = RightOnly("3;400;E;R;F", {"SEGHT=?;2.50"});
  StringList mirrored;
  EXPECT_TRUE(fallback.omafileasascii(&mirrored, true, 0, false));
  EXPECT_EQ(getvaluepartraw(mirrored[static_cast<size_t>(IndexOfTag(mirrored, "SEGHT"))]),
            "2.50;2.50");
  ReadTraces traces(mirrored);
  ASSERT_EQ(traces.left.count(), 400);
  // A mirror image takes angle a to 180 - a, so point 0 of the left is the point half a turn round
  // on the right, number 200 of 400.
  EXPECT_EQ(traces.left.extractradiuselement(0), traces.right.extractradiuselement(200));
  EXPECT_EQ(getvaluepartraw(mirrored[static_cast<size_t>(IndexOfTag(mirrored, "HBOX"))]),
            "52.00;52.00");

  // The size change asked is made in the fallback too, as its stamps say.
  StringList resized;
  // Each radius grows by 1.00 mm, so the width grows by twice that: 2 * (26.00 + 1.00) = 54.00.
  EXPECT_TRUE(fallback.omafileasascii(&resized, true, 100, false));
  EXPECT_EQ(getvaluepartraw(resized[static_cast<size_t>(IndexOfTag(resized, "HBOX"))]),
            "54.00;54.00");
}

TEST(OmaTransformsTest, EvenFormatResamplesEveryTrace) {
  tradiilist right;
  std::vector<std::pair<double, int32_t>> points;
  // The angles are uneven but the radius is constant, so resampling at any angle must give exactly
  // 2500 and the result can be compared without a tolerance.
  for (int i = 0; i < 40; ++i) points.emplace_back(i * 9.0 + (i % 2 ? 1.5 : 0), 2500);
  LoadPoints(right, points);
  right.trcfmtstr = "3;40;U;R;F";
  tomafileobj record = RecordOf(TraceRecord(kHead, &right, nullptr));
  StringList even;
  EXPECT_TRUE(record.evenformat(&even));
  EXPECT_EQ(even[static_cast<size_t>(IndexOfTag(even, "TRCFMT"))], "TRCFMT=1;40;E;R;F");
  EXPECT_EQ(CountTag(even, "A"), 0);
  // 40 radii at ten to a line make 4 lines. The single binary line of format 3 is gone, as
  // evenformat also writes ASCII.
  EXPECT_EQ(CountTag(even, "R"), 4);
  EXPECT_NE(IndexOfTag(even, "_EVENFORMAT"), -1);
  ReadTraces traces(even);
  EXPECT_EQ(Radii(traces.right), std::vector<int32_t>(40, 2500));
  EXPECT_FALSE(record.evenformat(&record.omalist));
}

TEST(OmaTransformsTest, AlterTrcfmtReencodesInPlace) {
  tomafileobj record = RecordOf(TwoEyes("1;400;E;R;F"));
  // The first argument is the new number of points and true asks for the binary format, hence the
  // leading 3 and one R line per eye.
  record.altertrcfmt(100, true);
  EXPECT_EQ(record.findvalue("TRCFMT"), "3;100;E;R;F");
  EXPECT_EQ(CountTag(record.omalist, "R"), 2);
  // The text follows the list.
  tomafileobj reread;
  // Parsing only the text into a fresh record shows that altertrcfmt renewed omastr along with
  // omalist; a stale text would still give 400 points.
  reread.omastr = record.omastr;
  reread.omastrtolist();
  ReadTraces traces(reread.omalist);
  EXPECT_EQ(traces.right.count(), 100);
  EXPECT_EQ(traces.left.count(), 100);

  // A record without a trace keeps its box values.
  tomafileobj notrace = RecordOf({"REQ=FIL", "HBOX=52.00;52.00", "VBOX=40.00;40.00"});
  notrace.altertrcfmt(100, true);
  EXPECT_EQ(notrace.omalist, (StringList{"REQ=FIL", "HBOX=52.00;52.00", "VBOX=40.00;40.00"}));
}

TEST(OmaTransformsTest, UpsizeCountsWhatTheTagRecords) {
  tomafileobj record = RecordOf(TwoEyes("1;400;E;R;F", {"CIRC3D=170.00;170.00"}));
  // The size counts per side: 52.00 + 2 * 0.50 = 53.00. CIRC3D is removed, since the old
  // circumference no longer fits the enlarged shape.
  record.upsize(50);
  EXPECT_EQ(record.findvalue("HBOX"), "53.00;53.00");
  EXPECT_EQ(record.findvalue("_Explode"), "0.50");
  EXPECT_EQ(record.findvalue("CIRC3D"), "");
  // The argument is the total enlargement and not a further step. With 0.50 already recorded in
  // _Explode the difference is 0, so the box stays at 53.00.
  record.upsize(50);
  EXPECT_EQ(record.findvalue("HBOX"), "53.00;53.00");
  // A smaller change shrinks by the difference; the text holds the result.
  record.upsize(20, "_Explode");
  // Going from 0.50 to 0.20 takes 0.30 off each side: 53.00 - 0.60 = 52.40.
  EXPECT_EQ(record.findvalue("HBOX"), "52.40;52.40");
  EXPECT_NE(record.omastr.find("_Explode=0.20\r\n"), std::string::npos);
  // A size of 0 does not bring the tag back to zero; it keeps the 0.20 recorded before.
  record.upsize(0);
  EXPECT_EQ(record.findvalue("_Explode"), "0.20");
}

TEST(OmaTransformsTest, AddCircleMakesTwoCircles) {
  tomafileobj record = RecordOf({"REQ=FIL", "SPH=1.00"});
  // The texts are the right and left diameters, so 60 gives a radius of 3000 and 58 gives 2900.
  // The earlier tags go, as SPH shows, and the B of the format becomes the eye of each trace.
  record.addcircle("60", "58", "1;400;E;B;F");
  EXPECT_EQ(record.findvalue("SPH"), "");
  EXPECT_EQ(record.findvalue("HBOX"), "60.00;58.00");
  ReadTraces traces(record.omalist);
  EXPECT_EQ(Radii(traces.right), std::vector<int32_t>(400, 3000));
  EXPECT_EQ(Radii(traces.left), std::vector<int32_t>(400, 2900));
  EXPECT_EQ(record.findvalue("TRCFMT"), "1;400;E;R;F");
  // Diameters in hundredths, and one that is no number.
  record.addcircle("6000", "x", "1;100;E;B;F");
  ReadTraces more(record.omalist);
  EXPECT_EQ(Radii(more.right), std::vector<int32_t>(100, 3000));
  // A text that is no number counts as diameter 0, yet the trace is still written with its 100
  // points.
  EXPECT_EQ(Radii(more.left), std::vector<int32_t>(100, 0));
}

TEST(OmaTransformsTest, SimpleRecordBeginsWithTheRequest) {
  tradiilist right, left;
  LoadCircle(right, 2500, 100);
  LoadCircle(left, 2400, 100);
  tomafileobj record;
  EXPECT_TRUE(record.MakesimpleOMA(right, left, "123", "18.00", U'B'));
  ASSERT_GE(record.omalist.size(), 4u);
  EXPECT_EQ(record.omalist[0], "REQ=FIL");
  EXPECT_EQ(record.omalist[1], "JOB=123");
  EXPECT_EQ(record.omalist[2], "DO=B");
  EXPECT_EQ(record.findvalue("DBL"), "18.00");
  // 24 characters are exactly the three leading lines with their line ends: 9 + 9 + 6.
  EXPECT_EQ(record.omastr.substr(0, 24), "REQ=FIL\r\nJOB=123\r\nDO=B\r\n");
  // The shape now has a DBL of its own, but the tag comes from the text argument, so an empty text
  // leaves DBL out.
  right.dbl = 1700;
  EXPECT_TRUE(record.MakesimpleOMA(right, left, "124", "", U'R'));
  EXPECT_EQ(record.findvalue("DBL"), "");
  EXPECT_EQ(record.omalist[2], "DO=R");
}

TEST(OmaTransformsTest, MakeMirrorFillsTheMissingEye) {
  tomafileobj record = RecordOf(RightOnly("1;400;E;R;F", {"FED=55.00;", "DRILL=R;10;2;1.5"}));
  record.MakeMirror();
  ReadTraces traces(record.omalist);
  EXPECT_EQ(traces.left.count(), 400);
  EXPECT_EQ(record.findvalue("HBOX"), "52.00;52.00");
  EXPECT_EQ(record.findvalue("FED"), "55.00;55.00");
  // The drill lines follow the first one's eye: the right and its mirror.
  StringList drills;
  record.extractdrilllines(&drills);
  ASSERT_EQ(drills.size(), 2u);
  EXPECT_EQ(drills[0].substr(0, 8), "DRILL=R;");
  EXPECT_EQ(drills[1].substr(0, 9), "DRILL=L;-");

  // Two traces stay as they are; the drill lines are rebuilt all the same.
  tomafileobj both = RecordOf(TwoEyes("3;400;E;R;F", {"DRILL=L;10;2;1.5", "DRILL=R;5.00;2;1.5"}));
  both.MakeMirror();
  // Two R lines mean that both traces are still binary; MakeMirror did not rewrite them.
  EXPECT_EQ(CountTag(both.omalist, "R"), 2);
  both.extractdrilllines(&drills);
  // The list still held two lines from the earlier call, so a size of 2 also shows that
  // extractdrilllines starts it afresh. The right line at 5.00 has been replaced by the mirror of
  // the left one.
  ASSERT_EQ(drills.size(), 2u);
  EXPECT_EQ(drills[0].substr(0, 8), "DRILL=L;");
  EXPECT_EQ(drills[1].substr(0, 9), "DRILL=R;-");
}

TEST(OmaTransformsTest, BoxValuesFromTheTraces) {
  tomafileobj record = RecordOf(RightOnly("1;400;E;R;F"));
  record.setomatag("HBOX", "1.00;1.00");
  record.docalchboxvbox();
  // The stale 1.00 values are replaced by twice the half axes, and the eye without a trace reads
  // 0.00. RecalcBoxAndCirc below leaves that eye's place empty instead.
  EXPECT_EQ(record.findvalue("HBOX"), "52.00;0.00");
  EXPECT_EQ(record.findvalue("VBOX"), "40.00;0.00");

  StringList list = RightOnly("1;400;E;R;F");
  record.RecalcBoxAndCirc(list);
  // The tag is replaced and not appended, so the list still has one HBOX line.
  EXPECT_EQ(test::CountTag(list, "HBOX"), 1);
  EXPECT_EQ(getvaluepartraw(list[static_cast<size_t>(IndexOfTag(list, "HBOX"))]), "52.00;");
  // A list without a readable trace is left alone.
  StringList none = {"REQ=FIL", "HBOX=50.00;50.00"};
  record.RecalcBoxAndCirc(none);
  EXPECT_EQ(none, (StringList{"REQ=FIL", "HBOX=50.00;50.00"}));
}

}  // namespace
}  // namespace brevanth
