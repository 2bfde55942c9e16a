/*
 * Checks the lines a record produces for one device. A Device helper ties trace formats and a list
 * of wanted tags to a settings object; the tests flip switches on those settings, run
 * createoutputfile through build, and look up tags in the result. Settings persist from one build
 * to the next, so a switch set in a test holds for its later builds, while a record made from a
 * plain list of lines is new each time. Building may also change the record itself, which one test
 * reads back afterwards.
 */
#include "lenscalc/output/omaoutput.h"

#include <gtest/gtest.h>

#include <string>

#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/shapes/traceformat.h"
#include "lenscalc/vca/omafile.h"
#include "tests/lenscalc/shapes.h"
#include "tests/lenscalc/vcarecords.h"

namespace brevanth {
namespace {

using test::CountTag;
using test::IndexOfTag;
using test::LoadEllipse;
using test::Radii;
using test::ReadTraces;
using test::RecordOf;
using test::TraceRecord;

// One device: its formats and wanted tags live as long as the settings.
class Device {
 public:
  // An entry of tags may name several tags joined by ";", as in "SPH;CYL". The defaults ask for
  // 400-point traces of both eyes and give an empty height format.
  explicit Device(StringList tags, const std::string& trcfmt = "1;400;E;B;F",
                  const std::string& zfmt = "")
      : tags_(std::move(tags)) {
    tf_.decodetrcfmtstr(trcfmt);
    zf_.decodetrcfmtstr(zfmt);
    // The settings receive addresses of this object's own members, so a Device is used where it
    // was constructed and not copied or moved.
    settings.setoutput(&tf_, &zf_, false, false, &tags_);
  }
  // Takes the record by reference so that a test can inspect what createoutputfile changed in it.
  StringList build(tomafileobj& record) {
    StringList out;
    record.createoutputfile(settings, out);
    return out;
  }
  // Works on a temporary record, so changes made to it while building are lost and the same lines
  // can be built again.
  StringList build(const StringList& lines) {
    tomafileobj record = RecordOf(lines);
    return build(record);
  }

  tomaoutputobj settings;

 private:
  StringList tags_;
  ttrcfmtsetting tf_, zf_;
};

std::string Value(const StringList& out, const std::string& tag) {
  const int at = IndexOfTag(out, tag);
  return at < 0 ? "<none>" : getvaluepartraw(out[static_cast<size_t>(at)]);
}

// Without a call to setoutput the output stays empty, even though the record holds data.
TEST(OmaOutputTest, NothingWithoutSettings) {
  tomaoutputobj settings;
  tomafileobj record = RecordOf({"SPH=-1.00;-1.00"});
  StringList out;
  record.createoutputfile(settings, out);
  EXPECT_TRUE(out.empty());
}

// The eye with a sphere value decides DO, and the other eye's part is then blanked in the other
// tags too: for a left job CYL=-0.50;-0.75 goes out as " ;-0.75". The dropped right part is a
// blank, while a dropped left part is empty. A wanted tag that the record lacks is sent as "?".
TEST(OmaOutputTest, EyesOfTheJob) {
  Device device({"SPH;CYL", "AX", "DO"});
  EXPECT_EQ(device.build({"SPH=;-2.00", "CYL=-0.50;-0.75", "AX=90;80"}),
            (StringList{"DO=L", "SPH= ;-2.00", "CYL= ;-0.75", "AX= ;80"}));
  // The next job, for both eyes, is not sent one-eye.
  EXPECT_FALSE(device.settings.lefteyeonly);
  EXPECT_EQ(device.build({"SPH=-1.00;-2.00", "CYL=-0.50;-0.75", "AX=90;80"}),
            (StringList{"DO=B", "SPH=-1.00;-2.00", "CYL=-0.50;-0.75", "AX=90;80"}));
  EXPECT_EQ(device.build({"SPH=-1.00;", "CYL=-0.50;-0.75"}),
            (StringList{"DO=R", "SPH=-1.00;", "CYL=-0.50;", "AX=?"}));
  // Lens names decide when there is no sphere; switches set by the owner stay.
  device.settings.righteyeonly = device.settings.lefteyeonly = true;
  // The sphere is missing, so the empty right lens name makes this a left job, although both
  // switches were set to true just before.
  EXPECT_EQ(device.build({"LNAM=;X", "CYL=-0.50;-0.75"}),
            (StringList{"DO=L", "SPH=?", "CYL= ;-0.75", "AX=?"}));
  // With neither a sphere nor a lens name to decide, the job counts as both eyes.
  EXPECT_EQ(device.build({"CYL=-0.50;-0.75"}),
            (StringList{"DO=B", "SPH=?", "CYL=-0.50;-0.75", "AX=?"}));
  device.settings.sendquestionmark = false;
  // With question marks off, the missing SPH and AX get no line at all, and a single value without
  // ";" is passed on unchanged.
  EXPECT_EQ(device.build({"CYL=-0.50"}), (StringList{"DO=B", "CYL=-0.50"}));
}

TEST(OmaOutputTest, IgnoreZSendsNoHeightsAndCompletesEyes) {
  tradiilist right, left, rightz;
  LoadEllipse(right, 2600, 2000, 400);
  left.mirrorshape(&right);
  test::LoadCircle(rightz, 150, 400);
  StringList lines = TraceRecord({"REQ=FIL", "JOB=1", "SPH=?;2.00"}, &right, &left);
  // Adds the height trace to the lines that already hold the shape traces, giving the device a Z
  // record to send or leave out.
  rightz.passradiilisttoomalist2(lines, &rightz, nullptr, false);
  Device device({"SPH"}, "1;400;E;B;F", "1;400;E;B;F");
  const StringList withz = device.build(lines);
  EXPECT_EQ(CountTag(withz, "ZFMT"), 1);
  EXPECT_EQ(Value(withz, "SPH"), "?;2.00");
  // The same lines are built again, so the differences come from this switch alone: the height
  // records go, and the "?" sphere takes the other eye's 2.00. Both shape traces remain.
  device.settings.IgnoreZ = true;
  const StringList out = device.build(lines);
  EXPECT_EQ(CountTag(out, "ZFMT"), 0);
  EXPECT_EQ(CountTag(out, "Z"), 0);
  EXPECT_EQ(Value(out, "SPH"), "2.00;2.00");
  EXPECT_EQ(CountTag(out, "TRCFMT"), 2);
}

// The record holds 1000 points per eye in format 1 and the device wants 400 in format 3, so the
// radii must be both resampled and recoded.
TEST(OmaOutputTest, TracesInTheDeviceFormat) {
  tradiilist right, left;
  LoadEllipse(right, 2600, 2000, 1000);
  right.trcfmtstr = "1;1000;E;R;F";
  left.mirrorshape(&right);
  tomafileobj record =
      RecordOf(TraceRecord({"REQ=FIL", "JOB=1", "SPH=-1.00;-1.00"}, &right, &left));
  // An ellipse with half axes of 26.00 and 20.00 measures about 145 mm round, so finding 150.12 in
  // the output shows that the record's own value was sent and not one computed from the trace.
  record.setomatag("CIRC", "150.12;150.34");
  // Copied after CIRC is set, so that the later builds start from the full list.
  const StringList lines = record.omalist;
  Device device({"SPH", "HBOX", "CIRC", "DBL"}, "3;400;E;B;F");
  const StringList out = device.build(lines);
  EXPECT_EQ(out[0], "DO=B");
  EXPECT_EQ(out[1], "TRCFMT=3;400;E;R;F");
  ReadTraces traces(out);
  EXPECT_EQ(traces.right.count(), 400);
  EXPECT_EQ(traces.left.count(), 400);
  EXPECT_EQ(Value(out, "CIRC"), "150.12;150.34");
  EXPECT_EQ(CountTag(out, "HBOX"), 1);  // written with the traces, not copied
  EXPECT_EQ(Value(out, "DBL"), "?");

  // A one-eye job sends that eye's trace.
  const StringList oneeye = device.build(TraceRecord({"REQ=FIL", "SPH=;-1.00"}, &right, &left));
  ReadTraces one(oneeye);
  EXPECT_EQ(one.right.count(), 0);
  EXPECT_EQ(one.left.count(), 400);

  // Without trace data the record's trace records are not sent either.
  device.settings.SendTraceData = false;
  EXPECT_EQ(CountTag(device.build(lines), "R"), 0);
}

// Compensation is in hundredths of a millimetre and applies to the radius, so it counts twice in
// the box: 50 turns 52.00 into 53.00, and -100 turns it into 50.00. A value of 150 is beyond the
// limit and leaves the box at 52.00, while -100, exactly on it, still applies.
TEST(OmaOutputTest, RadiiCompensationWithinOneMillimetre) {
  tradiilist right, left;
  LoadEllipse(right, 2600, 2000, 400);
  left.mirrorshape(&right);
  const StringList lines = TraceRecord({"REQ=FIL", "SPH=-1.00;-1.00"}, &right, &left);
  Device device({"SPH"});
  for (const auto& [compensation, hbox] :
       {std::pair{50, "53.00;53.00"}, {150, "52.00;52.00"}, {-100, "50.00;50.00"}}) {
    device.settings.radiicompensation = compensation;
    EXPECT_EQ(Value(device.build(lines), "HBOX"), hbox) << compensation;
  }
}

// The format asks for both eyes but the record has only a right trace; the left one must still
// come out with all 400 points.
TEST(OmaOutputTest, MissingEyeMirroredForTheDevice) {
  tradiilist right;
  LoadEllipse(right, 2600, 2000, 400);
  const StringList lines = TraceRecord({"REQ=FIL", "SPH=-1.00;-1.00"}, &right, nullptr);
  Device device({"SPH"});
  ReadTraces traces(device.build(lines));
  EXPECT_EQ(traces.left.count(), 400);
}

// In the form for both eyes, a right and a left hole become one "B" line that takes its position
// from the hole listed first. The comparisons cover only the eye, x and y, not the rest of the
// line.
TEST(OmaOutputTest, DrillLines) {
  const StringList rightfirst = {"SPH=-1.00;-1.00", "DRILL=R;10.00;2.00;1.50",
                                 "DRILL=L;-10.00;2.00;1.50", "ENGMARK=MK;1"};
  Device device({"SPH", "DRILL"});
  StringList out = device.build(rightfirst);
  ASSERT_EQ(CountTag(out, "DRILL"), 1);
  EXPECT_EQ(Value(out, "DRILL").substr(0, 12), "B;10.00;2.00");
  EXPECT_EQ(CountTag(out, "ENGMARK"), 0);

  // A "B" line is written as seen for the right eye, so a left hole listed first has its x turned
  // round: 12.00 becomes -12.00. The right hole's -10.00 is not used.
  const StringList leftfirst = {"SPH=-1.00;-1.00", "DRILL=L;12.00;2.00;1.50",
                                "DRILL=R;-10.00;2.00;1.50"};
  out = device.build(leftfirst);
  ASSERT_EQ(CountTag(out, "DRILL"), 1);
  EXPECT_EQ(Value(out, "DRILL").substr(0, 13), "B;-12.00;2.00");

  // Each hole for its own eye, in the form the device wants.
  device.settings.drillbotheyesform = false;
  Device drille({"SPH", "DRILLE", "ENGMARK"});
  drille.settings.drillbotheyesform = false;
  out = drille.build(rightfirst);
  EXPECT_EQ(CountTag(out, "DRILLE"), 2);
  EXPECT_EQ(CountTag(out, "ENGMARK"), 1);
  // Nothing here sets this switch; building for a device that wants DRILLE turns it on.
  EXPECT_TRUE(drille.settings.usedrillE);
  // A hole of no diameter is not sent.
  EXPECT_EQ(CountTag(device.build({"SPH=-1.00", "DRILL=R;10.00;2.00;0"}), "DRILL"), 0);
}

// A wanted tag the record lacks is filled from a related one: DIAM from DIA, AXIS from GAX, FLATA
// from CRIB and FLATB from ELLH.
TEST(OmaOutputTest, SubstitutionsInTheRecord) {
  tomafileobj record = RecordOf(
      {"SPH=-1.00;-1.00", "DIA=65;70", "GAX=90;90", "CRIB=60;60", "ELLH=55;55", "_TREP=58;58"});
  Device device({"DIAM", "AXIS", "FLATA", "FLATB"});
  device.settings.UseOvalling = true;
  StringList out = device.build(record);
  EXPECT_EQ(Value(out, "DIAM"), "65;70");
  EXPECT_EQ(Value(out, "AXIS"), "90;90");
  EXPECT_EQ(Value(out, "FLATA"), "60;60");
  EXPECT_EQ(Value(out, "FLATB"), "55;55");
  // Without ovalling, _TREP overwrites CRIB and ELLH in the record itself, so this build goes
  // through the overload that keeps the caller's record.
  device.settings.UseOvalling = false;
  device.build(record);
  EXPECT_EQ(record.findvalue("CRIB"), "58;58");
  EXPECT_EQ(record.findvalue("ELLH"), "58;58");
}

struct RewriteCase {
  const char* name;
  StringList record;
  StringList tags;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*set)(tomaoutputobj&);
  StringList expected;  // lines the output holds ("TAG=<none>" for an absent tag)
};

// Each case turns on the switches it needs and lists only the lines it cares about. For minus
// cylinder, -1.00 with +0.50 at 10 becomes -0.50 with -0.50 at 100: the cylinder is added to the
// sphere, its sign is turned and the axis moves by 90; the left eye is already minus and stays.
// Empty eye parts stay empty, as in the bevel case, where 0.5 is added to OCHT but SEGHT remains
// ";".
TEST(OmaOutputTest, DeviceRewrites) {
  const RewriteCase cases[] = {
      {"LTYPE from LTYP",
       {"SPH=0;0", "LTYP=FT;FT"},
       {"LTYPE"},
       [](tomaoutputobj&) {},
       {"LTYPE=BI FT;BI FT"}},
      {"LTYPE of unknown types",
       {"SPH=0;0", "LTYP=PR;PR"},
       {"LTYPE"},
       [](tomaoutputobj&) {},
       {"LTYPE=;"}},
      {"LTYPE items combined",
       {"SPH=0;0", "LTYP=BI,AS;LT"},
       {"LTYPE"},
       [](tomaoutputobj&) {},
       {"LTYPE=BI AS;SV LT"}},
      {"LTYPE held is kept",
       {"SPH=0;0", "LTYP=FT;FT", "LTYPE=SV;SV"},
       {"LTYPE"},
       [](tomaoutputobj&) {},
       {"LTYPE=SV;SV"}},
      {"near PD as far",
       {"SPH=0;0", "LTYP=BI;BI", "IPD=32.00;32.00", "NPD=30.00;30.00"},
       {"LTYP;IPD;NPD"},
       [](tomaoutputobj& o) { o.SendNearasfar = true; },
       {"IPD=30.00;30.00"}},
      {"near PD kept",
       {"SPH=0;0", "LTYP=BI;BI", "IPD=32.00;32.00", "NPD=30.00;30.00"},
       {"LTYP;IPD;NPD"},
       [](tomaoutputobj&) {},
       {"IPD=32.00;32.00"}},
      {"executive near PD",
       {"SPH=0;0", "LTYP=EX;EX", "IPD=32.00;32.00", "NPD=30.00;30.00"},
       {"LTYP;IPD;NPD"},
       [](tomaoutputobj&) {},
       {"NPD=32.00;32.00"}},
      {"PINB and LTYP left out",
       {"SPH=0;0", "PINB=1;1", "LTYP=SV;SV"},
       {"PINB;LTYP"},
       [](tomaoutputobj& o) { o.SendPinb = o.SendLtyp = false; },
       {"PINB=<none>", "LTYP=<none>"}},
      {"excess prism",
       {"SPH=0;0", "KPRVM=3.00;2.50"},
       {"KPRVM"},
       [](tomaoutputobj& o) { o.MaxTransmitPrism = 200, o.SendExcessPrism = true; },
       {"KPRVM=1.00;0.50", "RPRVM=0.00;0.00"}},
      {"prism up to the most",
       {"SPH=0;0", "KPRVM=3.00;2.50"},
       {"KPRVM"},
       [](tomaoutputobj& o) { o.MaxTransmitPrism = 200, o.SendUptoMaxPrism = true; },
       {"KPRVM=2.00;2.00"}},
      {"both prism switches",
       {"SPH=0;0", "KPRVM=3.00;2.50"},
       {"KPRVM"},
       [](tomaoutputobj& o) {
         // The most is in hundredths, so 200 is 2.00. With both switches on the excess wins: 3.00
         // - 2.00 = 1.00, and not the capped 2.00.
         o.MaxTransmitPrism = 200, o.SendExcessPrism = o.SendUptoMaxPrism = true;
       },
       {"KPRVM=1.00;0.50"}},
      {"prism under the most",
       {"SPH=0;0", "KPRVM=1.50;1.00"},
       {"KPRVM"},
       [](tomaoutputobj& o) { o.MaxTransmitPrism = 200, o.SendExcessPrism = true; },
       {"KPRVM=1.50;1.00"}},
      {"no prism sent",
       {"SPH=0;0", "KPRVM=3.00;2.50", "KPRVA=90;90"},
       {"KPRVM;KPRVA"},
       [](tomaoutputobj& o) { o.DoNotSendPrism = true; },
       {"KPRVM=0.00", "KPRVA=0.00", "RPRVA=<none>"}},
      {"vertical segment signs",
       {"SPH=0;0", "SBSGUP=2.00;", "SBOCUP=-1.50;1.50"},
       {"SBSGUP;SBOCUP"},
       [](tomaoutputobj& o) { o.SegVertRev = true; },
       {"SBSGUP=-2.00;", "SBOCUP=1.50;-1.50"}},
      {"prism as an angle",
       {"SPH=0;0", "KPRVM=2.00;"},
       {"KPRVM"},
       [](tomaoutputobj& o) { o.PrisminRadians = true; },
       {"KPRVM=2.30;", "PIND=0;0"}},
      {"finished substance",
       {"SPH=0;0", "CTHICK=2.00;2.10"},
       {"CTHICK"},
       [](tomaoutputobj& o) { o.SendFinishedsubs = true; },
       {"GTHK=2.00;2.10", "FINCMP=0;0"}},
      {"axes 0 and 180",
       {"SPH=0;0", "GAX=0;180"},
       {"GAX"},
       [](tomaoutputobj& o) { o.BanLohZeroAxis = true; },
       {"GAX=1;179"}},
      {"exact base and cross curve",
       {"SPH=0;0", "GBASEX=5.12;5.13", "GCROSX=6.00;6.01", "GCROS=6;6"},
       {"GBASEX;GCROSX;GCROS"},
       [](tomaoutputobj& o) { o.SendExact = true; },
       {"GBASE=5.12;5.13", "GCROS=6.00;6.01"}},
      {"minus cylinder",
       {"SPH=-1.00;-1.00", "CYL=0.50;-0.50", "AX=10;100"},
       {"SPH;CYL;AX"},
       [](tomaoutputobj& o) { o.minuscyl = true; },
       {"SPH=-0.50;-1.00", "CYL=-0.50;-0.50", "AX=100;100"}},
      {"executive as single vision",
       {"SPH=0;0", "LTYP=EX;BI", "LTYPE=BI EX;BI", "ADD=2.00;2.00"},
       {"LTYP;LTYPE;ADD"},
       [](tomaoutputobj& o) { o.SendExecasSV = true; },
       {"LTYP=SV;BI", "LTYPE=SV;BI", "ADD=0;0"}},
      {"active blocking",
       {"SPH=0;0", "FBOCIN=2.00;2.50", "FBOCUP=1.00;1.50"},
       {"SPH"},
       [](tomaoutputobj& o) { o.ForceActive = true; },
       {"FBFCIN=2.00;2.50", "FBFCUP=1.00;1.50"}},
      {"no prism axis",
       {"SPH=0;0", "PRVM=0.00;1.00", "PRVA=90;90", "AX=10.4;20"},
       {"PRVM;PRVA;AX"},
       [](tomaoutputobj& o) { o.BriotAxcell = true; },
       {"PRVA=?;90", "AX=10;20"}},
      {"lens name cut",
       {"SPH=0;0", "LNAM=ABCDEFGHIJKLMNOPQRSTUVWXY;SHORT"},
       {"LNAM"},
       [](tomaoutputobj& o) { o.LimitLnam = true; },
       {"LNAM=ABCDEFGHIJKLMNOPQR;SHORT"}},
      {"blocking from the PAL values",
       {"SPH=0;0", "BCSGUP=4.00;4.50", "BCSGUP-=1.00"},
       {"BCSGUP;BCSGUP-"},
       [](tomaoutputobj& o) { o.UsePalBlocking = true; },
       {"SBSGUP=4.00;4.50", "SBSGUP-=1.00;1.00"}},
      {"default material id",
       {"SPH=0;0", "LMATTYPE=1;1", "LMATID=70;70"},
       {"LMATID"},
       [](tomaoutputobj&) {},
       {"LMATID=1;1"}},
      {"default material id of one eye",
       {"SPH=0;0", "LMATTYPE=1;", "LMATID=70;70"},
       {"LMATID"},
       [](tomaoutputobj&) {},
       {"LMATID=70;70"}},
      {"material macro",
       {"SPH=0;0", "LIND=1.498;1.498", "LMATTYPE=1;1", "DIA=65;65"},
       {"SPH"},
       [](tomaoutputobj& o) { o.UseDefaultLMatid = false; },
       {"LMATID=12;12"}},
      {"lenticular macro",
       {"SPH=0;0", "LIND=1.498;1.498", "LMATTYPE=1;1", "DIA=65;65", "_LENTFRNT=;1"},
       {"SPH"},
       [](tomaoutputobj& o) { o.UseDefaultLMatid = false, o.LenticMacroOffset = 100; },
       {"LMATID=12;112"}},
      {"no macro keeps the id, lenticular or not",
       {"SPH=0;0", "LIND=1.60;1.60", "LMATTYPE=3;3", "LMATID=7;7", "DIA=65;80", "_LENTFRNT=1;1"},
       {"SPH"},
       [](tomaoutputobj& o) { o.UseDefaultLMatid = false, o.LenticMacroOffset = 100; },
       {"LMATID=7;7"}},
      {"material macro of one eye",
       {"SPH=;0", "LIND=1498;1498", "LMATTYPE=1;1", "DIA=65;65"},
       {"SPH"},
       [](tomaoutputobj& o) { o.UseDefaultLMatid = false; },
       {"LMATID=;12"}},
      {"bevel",
       {"SPH=0;0", "OCHT=22.00;21.50", "SEGHT=;"},
       {"OCHT;SEGHT"},
       [](tomaoutputobj& o) { o.bevelcompensation = 0.5; },
       {"OCHT=22.50;22.00", "SEGHT=;"}},
  };
  for (const RewriteCase& c : cases) {
    // A new device for each case keeps switches from leaking into the next one. The case's
    // switches are set after the constructor has called setoutput, so they have the last word.
    Device device(c.tags);
    c.set(device.settings);
    // Every case gets this one macro entry, but it shows only where UseDefaultLMatid is off. An
    // index of 1.498 is compared as 1498, inside 1490 to 1510, and a diameter of 65 is under 70,
    // so macro 12 applies; a lenticular eye adds the offset, 12 + 100 = 112. An index of 1.60
    // falls outside the range, so the record's own id of 7 is kept without an offset.
    MacrodataDefn& entry = device.settings.UseMacroObj->d[0];
    entry.Material = 'O';
    entry.FromIndex = 1490;
    entry.ToIndex = 1510;
    entry.UptoDiameter = 70;
    entry.MacroNumber = 12;
    const StringList out = device.build(c.record);
    for (const std::string& line : c.expected) {
      const std::string tag = getnamepart(line);
      EXPECT_EQ(tag + "=" + Value(out, tag), line) << c.name;
    }
  }
}

}  // namespace
}  // namespace brevanth
