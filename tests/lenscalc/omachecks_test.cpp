/*
 * Checks and edits the tag lines of a record: trace checks, decimal separators, removing and
 * keeping tags, drill lines, frame type and mirroring. Most tests put lines straight into omalist,
 * the list that the methods work on. Where that list is empty, the checks split omastr first, so a
 * test that changes the text must also clear the list. The helpers trace and join build the long
 * traces that the checks need.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/conversions.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "tests/lenscalc/shapes.h"

namespace brevanth {
namespace {

// A trace of n radii (a gentle ramp) as ASCII lines for one eye.
StringList trace(const std::string& format, int n, int32_t from = 2000, const std::string& tag = "R") {
  // The tag decides the format line as well: Z goes with ZFMT, and other tags with TRCFMT.
  StringList lines = {(tag == "Z" ? "ZFMT=" : "TRCFMT=") + format};
  std::string line;
  for (int i = 0; i < n; ++i) {
    // A new line starts after every ten values, the layout that the ASCII records use.
    if (i % 10 == 0) {
      if (!line.empty()) lines.push_back(line);
      line = tag + "=";
    } else {
      line += ';';
    }
    // The ramp climbs by 5 and starts over after 20 values, so from 2000 it runs to 2095 and drops
    // back by 95. That is gentle enough to pass the checks.
    line += std::to_string(from + (i % 20) * 5);
  }
  // With n = 0 no value line is added, and the format line stands alone.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

StringList join(std::initializer_list<StringList> parts) {
  StringList out;
  for (const StringList& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(OmaChecksTest, TraceCheckFlagsAndMessages) {
  struct Case {
    StringList lines;
    int32_t flags;
    const char* message;
  };
  // The flags add up. 1 stands for a wrong point count on the right eye, 128 for the same on the
  // left, 256 for bad left radii and 4 for a bad Z trace. The second case has 30 of 40 right
  // points and left radii from 400 to 495, which makes 257, and its message names the radii and
  // not the count.
  const Case cases[] = {
      {join({trace("1;40;E;R;F", 40), trace("1;40;E;L;F", 40)}), 0, ""},
      // Right short of its points, left with a radius out of range.
      {join({trace("1;40;E;R;F", 30), trace("1;40;E;L;F", 40, 400)}), 1 + 256, "Invalid Radii"},
      {join({trace("1;40;E;R;F", 40), trace("1;40;E;L;F", 30)}), 128,
       "There are multiple formats in the trace"},
      {join({trace("1;40;E;R;F", 40), trace("1;40;E;R;F", 40)}), 1, "Invalid number of points"},
      // A Z trace that jumps: not a good trace.
      {join({trace("1;40;E;R;F", 40), {"ZFMT=1;20;E;R;F", "Z=0;100;0;100;0;100;0;100;0;100",
                                       "Z=0;100;0;100;0;100;0;100;0;100"}}),
       4, "Not a good trace"},
      {{"REQ=FIL", "JOB=1"}, 0, ""},
  };
  for (const Case& c : cases) {
    tomafileobj oma;
    oma.omalist = c.lines;
    EXPECT_EQ(oma.checkvalidtrace(), c.flags) << c.lines.front();
    EXPECT_EQ(oma.lastvalidresult, c.flags);
    // The message describes the latest check, so it is read after checkvalidtrace.
    EXPECT_EQ(oma.lastvalidtracemess(), c.message) << c.lines.front();
  }
  // The tag list is split from the text when empty; each detail is held once.
  tomafileobj oma;
  for (const StringList& eye : {trace("1;40;E;R;F", 30), trace("1;40;E;L;F", 30)}) {
    for (const std::string& line : eye) oma.omastr += line + "\r\n";
  }
  EXPECT_EQ(oma.checkvalidtrace(), 1 + 128);
  // The left eye's detail comes first, although its trace is second in the text.
  EXPECT_EQ(oma.errorslist, (StringList{"1;40;E;L;F Points=    30", "1;40;E;R;F Points=    30"}));
}

TEST(OmaChecksTest, FirstTraceProblem) {
  tomafileobj oma;
  // Ten points or fewer are ignored however bad.
  oma.omalist = join({trace("1;40;E;R;F", 10, 100)});
  EXPECT_EQ(oma.goodtrace(true), "");
  oma.omalist = join({trace("1;40;E;R;F", 40), trace("1;40;E;L;F", 40, 100)});
  EXPECT_EQ(oma.goodtrace(false), "Suspect radii found in the trace");
  oma.omalist = join({trace("1;40;E;R;F", 30)});
  // Unlike checkvalidtrace, which collects flags for both eyes, goodtrace answers with the text of
  // a single problem.
  EXPECT_EQ(oma.goodtrace(false), "Invalid number of points");
  EXPECT_EQ(oma.errorslist, StringList{"1;40;E;R;F Points=    30"});
  oma.omalist = join({trace("1;40;E;R;F", 40), {"ZFMT=1;20;E;R;F", "Z=0;100;0;100;0;100;0;100;0;100",
                                                "Z=0;100;0;100;0;100;0;100;0;100"}});
  // The jumping Z trace goes unnoticed until the argument is true.
  EXPECT_EQ(oma.goodtrace(false), "");
  EXPECT_EQ(oma.goodtrace(true), "Suspect Z data found in the trace");

  // A NUL byte inside a binary record other than R or Z.
  std::string r = "R=";
  // The start value is sent low byte first: D0 07 is 7 * 256 + 208 = 2000. With the 39 steps this
  // gives the 40 points that the format announces.
  r += static_cast<char>(0xD0);
  r += static_cast<char>(0x07);
  r += std::string(39, '\0');  // 39 steps of 0
  oma.omalist = {"TRCFMT=3;40;U;R;F", ansistringtostr(r),
                 "A=" + std::string("\x01\x02", 2) + std::string(1, '\0') + "x"};
  // The 39 zero bytes in the R record are valid steps. The single one in the A record is what gets
  // reported, and with that record removed the trace passes.
  EXPECT_EQ(oma.goodtrace(false), "Corrupt binary data with tag A");
  oma.omalist.pop_back();
  EXPECT_EQ(oma.goodtrace(false), "");
}

TEST(OmaChecksTest, DecimalSeparators) {
  tomafileobj oma;
  oma.omalist = {"SPH=-1,25;-0,75", "LNAM=A,B", "CYL=-0,50;-0,25", "CYL=-1,00", "GCROS=1,5;1,5"};
  // One line per tag is converted, the first: the second CYL line keeps its comma. LNAM is text
  // and is not touched.
  oma.ValidateSeparators();
  EXPECT_EQ(oma.omalist, (StringList{"SPH=-1.25;-0.75", "LNAM=A,B", "CYL=-0.50;-0.25", "CYL=-1,00",
                                     "GCROS=1.5;1.5"}));
}

TEST(OmaChecksTest, RemovingAndKeepingTags) {
  const StringList base = {"REQ=FIL", "JOB=12", "VEN=X", "TRCFMT=1;4;E;R;F", "R=1;2;3;4",
                           "ZFMT=1;4;E;R;F", "Z=1;2;3;4", "ZA=1;2;3;4", "HBOX=50;50", "DBL=18",
                           "SPH=1;1", "DRILL=R;1;2;3", "DRILLE=L;C;1;2;3", "CRC=123", "CRC=456",
                           "FTYP=1", "ETYP=1"};
  tomafileobj oma;
  oma.omalist = base;
  EXPECT_TRUE(oma.removezdata());
  // ZA looks like Z data but is not removed with it. The two lines that go are ZFMT and Z.
  EXPECT_EQ(std::count(oma.omalist.begin(), oma.omalist.end(), "ZA=1;2;3;4"), 1);
  EXPECT_EQ(oma.omalist.size(), base.size() - 2);
  // One call takes out the first CRC line, so the value found afterwards is that of the second.
  oma.removecrc();
  EXPECT_EQ(oma.findvalue("CRC"), "456");
  EXPECT_TRUE(oma.removedrilldata());
  EXPECT_FALSE(oma.HasDrillData());
  // Takes the box size and DBL away along with the trace lines, and ZA as well. The job, the
  // prescription and the frame type stay.
  EXPECT_TRUE(oma.removetracedata(false));
  EXPECT_EQ(oma.omalist, (StringList{"REQ=FIL", "JOB=12", "VEN=X", "SPH=1;1", "CRC=456", "FTYP=1",
                                     "ETYP=1"}));
  // With true the lines that describe the sender go too, such as VEN.
  oma.removetracedata(true);
  EXPECT_EQ(oma.findvalue("VEN"), "");

  // Tags are compared without regard to case. The second argument widens the set to tags such as
  // REQ.
  EXPECT_TRUE(tomafileobj::tracetag("trcfmt", false));
  EXPECT_FALSE(tomafileobj::tracetag("REQ", false));
  EXPECT_TRUE(tomafileobj::tracetag("req", true));
  EXPECT_FALSE(tomafileobj::tracetag("SPH", true));

  oma.omalist = base;
  // The reverse of removing: with true the REQ, JOB and VEN lines are kept beside the shape. SPH,
  // both CRC lines and the frame types of 1 are dropped.
  oma.keeptracedata(true);
  EXPECT_EQ(oma.omalist, (StringList{"REQ=FIL", "JOB=12", "VEN=X", "TRCFMT=1;4;E;R;F", "R=1;2;3;4",
                                     "ZFMT=1;4;E;R;F", "Z=1;2;3;4", "ZA=1;2;3;4", "HBOX=50;50",
                                     "DBL=18", "DRILL=R;1;2;3", "DRILLE=L;C;1;2;3"}));
  oma.omalist = {"JOB=1", "FTYP=11", "ETYP=1", "R=1"};
  // FTYP=11 keeps both type lines in the record, whereas FTYP=1 above did not. With false the job
  // number goes.
  oma.keeptracedata(false);
  EXPECT_EQ(oma.omalist, (StringList{"FTYP=11", "ETYP=1", "R=1"}));
}

TEST(OmaChecksTest, DrillLinesOfTheRecord) {
  tomafileobj oma;
  oma.omalist = {"REQ=FIL", "DRILL=R;-23.40;5.10;1.40", "SPH=1", "DRILLE=R;C;20.00;5.00;1.40",
                 "drill=x"};
  StringList lines;
  // The match is on capital letters, so the line starting with "drill" is not extracted.
  EXPECT_TRUE(oma.extractdrilllines(&lines));
  EXPECT_EQ(lines, (StringList{"DRILL=R;-23.40;5.10;1.40", "DRILLE=R;C;20.00;5.00;1.40"}));
  EXPECT_FALSE(oma.extractdrilllines(nullptr));

  EXPECT_FALSE(oma.loaddrilllines(nullptr));
  const StringList replacement = {"DRILL=B;1.00;2.00;1.00", "DRILL=B;-1.00;2.00;1.00"};
  // The new lines go in where the first drill line stood, and the old DRILLE line further down is
  // removed too.
  EXPECT_TRUE(oma.loaddrilllines(&replacement));
  EXPECT_EQ(oma.omalist, (StringList{"REQ=FIL", "DRILL=B;1.00;2.00;1.00", "DRILL=B;-1.00;2.00;1.00",
                                     "SPH=1", "drill=x"}));
  const StringList none;
  // An empty list is a valid request that clears the drill lines, while a null pointer is refused
  // with false.
  EXPECT_TRUE(oma.loaddrilllines(&none));
  EXPECT_EQ(oma.omalist, (StringList{"REQ=FIL", "SPH=1", "drill=x"}));
  EXPECT_FALSE(oma.HasDrillData());
  EXPECT_TRUE(oma.loaddrilllines(&replacement));  // appended when the record had none
  EXPECT_EQ(oma.omalist.back(), "DRILL=B;-1.00;2.00;1.00");

  oma.omalist = {"DRILL=R;-23.40;5.10;1.40", "DRILLE=R;C;20.00;5.00;1.40"};
  // The result says whether a line was converted. The existing DRILLE line is left as it was, so
  // the second call has nothing to do and returns false.
  EXPECT_TRUE(oma.todrille());
  EXPECT_EQ(oma.omalist, (StringList{"DRILLE=R;C;-23.40;5.10;1.40;-23.40;5.10;;0;F;0;0",
                                     "DRILLE=R;C;20.00;5.00;1.40"}));
  EXPECT_FALSE(oma.todrille());
}

TEST(OmaChecksTest, FrameTypeAndMirroring) {
  struct Case {
    StringList lines;
    const char* type;
  };
  // The first side is used unless it is empty, as in ";2", where the second one counts. ETYP=1
  // needs FTYP to tell PL from MT, ETYP=3 settles the type without it, and ETYP=4 gives no type.
  const Case cases[] = {
      {{"FTYP=1", "ETYP=1"}, "PL"},   {{"FTYP=2", "ETYP=1"}, "MT"},
      {{"FTYP=;2", "ETYP=;1"}, "MT"}, {{"FTYP=3;3", "ETYP=2;~"}, "RL"},
      {{"ETYP=3"}, "NS"},             {{"ETYP=4"}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    tomafileobj oma;
    oma.omalist = c.lines;
    EXPECT_EQ(oma.deduceframetype(), c.type) << (c.lines.empty() ? "" : c.lines.back());
  }

  tradiilist right, left;
  // The radii rise steadily, so the shape is not its own mirror image and the two eyes get
  // different lists. Twelve points also lie above the ten that goodtrace ignores.
  test::LoadEven(right, {2000, 2010, 2020, 2030, 2040, 2050, 2060, 2070, 2080, 2090, 2100, 2110});
  right.trcfmtstr = "1;12;E;R;F";
  left.mirrorshape(&right);
  tomafileobj oma;
  tradiilist writer;
  writer.passradiilisttoomalist2(oma.omalist, &right, &left, true);
  oma.listtoomastr();
  EXPECT_TRUE(oma.HasBeenMirrored());
  // The list still holds the old lines. Emptying it makes the next call split the changed text
  // again.
  oma.omalist.clear();
  // A change of one unit in a single radius is enough for the eyes to no longer count as mirrored.
  oma.omastr = replaceallcopy(oma.omastr, "R=2000;", "R=2001;");
  EXPECT_FALSE(oma.HasBeenMirrored());
  oma.omalist.clear();
  oma.omastr = "TRCFMT=1;12;E;R;F\r\n";
  EXPECT_FALSE(oma.HasBeenMirrored());  // one eye traced
}

}  // namespace
}  // namespace brevanth
