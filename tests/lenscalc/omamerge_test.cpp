#include <gtest/gtest.h>

#include <string>

#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "tests/lenscalc/bytes.h"
#include "tests/lenscalc/shapes.h"
#include "tests/lenscalc/vcarecords.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::CountTag;
using test::LoadEllipse;
using test::Radii;
using test::ReadTraces;
using test::RecordOf;
using test::TraceRecord;

std::string Text(const StringList& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

struct MergeCase {
  StringList mine;
  StringList source;
  StringList merged;  // the whole record after mergeomafile
};

TEST(OmaMergeTest, MergesTagByTag) {
  const MergeCase cases[] = {
      // A "?" eye takes this record's part; the line moves to the end.
      {{"REQ=INF", "SPH=-1.00;-1.25", "JOB=1"},
       {"SPH=?;-2.00"},
       {"REQ=FIL", "JOB=1", "SPH=-1.00;-2.00"}},
      // Against one field here a pair with "?" is refused.
      {{"SPH=-1.00"}, {"SPH=?;-2.00"}, {"REQ=FIL", "SPH=-1.00"}},
      // A pair with no value here is taken as it is.
      {{"JOB=1"}, {"SPH=?;-2.00"}, {"REQ=FIL", "JOB=1", "SPH=?;-2.00"}},
      // "?" alone only where this record has no value or "?".
      {{"AX=90"}, {"AX=?"}, {"REQ=FIL", "AX=90"}},
      {{"JOB=1"}, {"AX=?"}, {"REQ=FIL", "JOB=1", "AX=?"}},
      // Negative frame types are refused.
      {{"FTYP=1"}, {"FTYP=-1"}, {"REQ=FIL", "FTYP=1"}},
      {{"FTYP=1", "JOB=1"}, {"FTYP=2"}, {"REQ=FIL", "JOB=1", "FTYP=2"}},
      // The job identity fills only an unknown one.
      {{"JOB=?"}, {"JOB=555"}, {"REQ=FIL", "JOB=555"}},
      {{"JOB=554"}, {"JOB=555"}, {"REQ=FIL", "JOB=554"}},
      {{"DBL=18.00"}, {"DO=R"}, {"REQ=FIL", "DBL=18.00", "DO=R"}},
      // REQ, ANS and CRC of the source are not taken; this record's first
      // REQ, ANS and CRC go, a second REQ stays.
      {{"REQ=INF", "CRC=123", "REQ=OMA", "ANS=X"},
       {"REQ=LMS", "CRC=9", "ANS=Y"},
       {"REQ=FIL", "REQ=OMA"}},
      // Further lines of a tag taken follow it; every old line of it goes.
      {{"LNAM=A;B", "LNAM=C;D", "JOB=1"},
       {"LNAM=E;F", "LNAM=G;H"},
       {"REQ=FIL", "JOB=1", "LNAM=E;F", "LNAM=G;H"}},
  };
  test::TempDir dir;
  for (const MergeCase& c : cases) {
    const std::string source = dir.write("source.oma", Text(c.source)).string();
    tomafileobj record;
    record.omastr = Text(c.mine);
    EXPECT_FALSE(record.mergeomafile(source));
    EXPECT_EQ(record.omalist, c.merged) << c.source.front();
    EXPECT_EQ(record.omastr, Text(c.merged));
  }
}

TEST(OmaMergeTest, TraceMergeTakesOnlyTraceTags) {
  tradiilist right, left;
  LoadEllipse(right, 2600, 2000, 400);
  left.mirrorshape(&right);
  const StringList mine = TraceRecord({"REQ=FIL", "JOB=7", "SPH=-1.00;-1.00"}, &right, &left);
  tradiilist other;
  LoadEllipse(other, 2500, 1900, 1000);
  other.trcfmtstr = "3;1000;E;R;F";
  StringList source = TraceRecord({"REQ=FIL", "JOB=8", "SPH=?;-3.00"}, &other, nullptr);

  test::TempDir dir;
  const std::string file = dir.write("tracer.oma", Text(source)).string();
  tomafileobj record = RecordOf(mine);
  record.mergeomatracefile(file);
  EXPECT_EQ(record.findvalue("SPH"), "-1.00;-1.00");
  EXPECT_EQ(record.findvalue("JOB"), "7");
  // The source's right-eye trace replaces the two-eye trace whole.
  ReadTraces traces(record.omalist);
  EXPECT_EQ(traces.right.count(), 1000);
  EXPECT_EQ(traces.left.count(), 0);
  EXPECT_EQ(CountTag(record.omalist, "TRCFMT"), 1);
  EXPECT_EQ(record.findvalue("HBOX"), "50.00;");
}

TEST(OmaMergeTest, TraceDataLinesAreTakenWhole) {
  // A binary line holding one ";" byte and ending in bytes below 33 is coded
  // points, not a per-eye pair: it is taken whole.
  const StringList mine = {"REQ=FIL", "TRCFMT=1;12;E;R;F",
                           "R=2400;2400;2400;2400;2400;2400;2400;2400;2400;2400", "R=2400;2400"};
  // 2500, a step of +59 (the ";" byte), then ten steps of +1.
  std::string binary = "R=" + test::Bytes({0xC4, 0x09, 59});
  binary += std::string(10, '\x01');
  test::TempDir dir;
  const std::string file =
      dir.write("binary.oma", "REQ=FIL\r\nTRCFMT=3;12;E;R;F\r\n" + binary + "\r\n").string();
  tomafileobj record = RecordOf(mine);
  record.mergeomafile(file);
  ReadTraces traces(record.omalist);
  EXPECT_EQ(Radii(traces.right), (std::vector<int32_t>{2500, 2559, 2560, 2561, 2562, 2563, 2564,
                                                       2565, 2566, 2567, 2568, 2569}));
  EXPECT_EQ(record.findvalue("TRCFMT"), "3;12;E;R;F");
}

TEST(OmaMergeTest, MissingOrUnreadableSourceLeavesTheRecord) {
  test::TempDir dir;
  const StringList mine = {"REQ=INF", "CRC=1", "JOB=1"};
  const std::string empty = dir.write("empty.oma", "").string();
  const std::string separators = dir.write("separators.oma", "\r\n\x1c\x1d\r\n").string();
  for (const std::string& name : {std::string(), (dir.path() / "missing.oma").string(),
                                  dir.path().string(), empty, separators}) {
    tomafileobj record = RecordOf(mine);
    const std::string text = record.omastr;
    EXPECT_FALSE(record.mergeomafile(name));
    EXPECT_FALSE(record.mergeomatracefile(name));
    EXPECT_EQ(record.omalist, mine) << name;
    EXPECT_EQ(record.omastr, text);
  }
}

}  // namespace
}  // namespace brevanth
