// The order session's own intake: its parameter list (or the next inbox
// file) into the session's order, lenses and treatments looked up in a
// small catalogue, and the flags the order screens get back.

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "catalogue/dataobj.h"
#include "catalogue/framedetail.h"
#include "lenscalc/shapes/radiilist.h"
#include "orderrules/intake/orderintake.h"
#include "orderrules/session/qvrdatadefn.h"
#include "orderrules/session/usersession.h"
#include "tests/catalogue/catalogfixture.h"
#include "tests/lenscalc/dcsrecords.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

// Lenses: single vision, a varifocal taking brands B and C of AR coat, a
// lens allowing no treatment, an integrated-coating family.
const char* kLenses =
    "Code,Material,Colour,Style,Design,Description,AR,Hard,Tint,UV,Index,Form,O/M,Coat Reqd.,"
    "Source,Min.Ht.\n"
    "SV15,CR39,Clear,SV,Std,Single vision 1.5,1:BRANDA,1,1,1,1500,1,O,,LabA,\n"
    "PAL1,CR39,Clear,PR,Soft,Varifocal one,BRANDB:BRANDC,1,1,1,1600,4,O,,LabB,16\n"
    "NOCT,GLASS,Clear,SV,Std,Glass no coat,0,0,0,0,1523,1,M,,LabC,\n"
    "ABC,CR39,Clear,PR,Soft,Integrated ABC,1,1,1,1,1600,4,O,,LabD,\n";

// The Brand column is a colon-separated list, matched against the lens's AR entry: AR2 carries A
// and B, so it shares BRANDB with PAL1, while AR1 carries only A and is refused there. HC1 and AR1
// have different types, yet both are asked for through "Coat".
const char* kTreatments =
    "Code,Description,Type,Brand\n"
    "HC1,Hard coat,1,\n"
    "AR1,Anti-reflection A,0,BRANDA\n"
    "AR2,Anti-reflection AB,0,BRANDA:BRANDB\n"
    "GR1,Grey tint,2,\n"
    "UV4,UV 400,3,\n";

// SV15 has two rows and PAL1 one, and the range test counts on that. PAL1's Inset of 2.5 comes
// back as 250 in the order, so the order holds it in hundredths.
const char* kRanges =
    "Code,Dia,Type,LowAdd1,UppAdd1,LowAdd2,UppAdd2,HDec,VDec,Inset,Prism,Ranges,PfD,Supplier,"
    "Step\n"
    "SV15,70,F,2.00,2.00,,,1,1,,~,,,,8\n"
    "SV15,75,F,,,,,,,,~,,,,\n"
    "PAL1,70,S,1.00,3.00,,,3,6,2.5,,,,,\n";

// What one call hands back.
struct Outcome {
  // These are passed to the intake by reference, so they are input as well as result: whatever a
  // call leaves alone comes back with the value it went in with.
  bool rfound = false, lfound = false, framefound = false;
  bool validcoat = false, validtint = false, validuv = false;
  std::string rcode, lcode, rdesc, ldesc;
};

class SessionIntake : public test::CatalogueTest {
 protected:
  // The base fixture goes first, and the three tables are on disk before the session is
  // constructed over their folder, so it can read them at any point from then on.
  void SetUp() override {
    test::CatalogueTest::SetUp();
    files_.write("Lenses.data", kLenses);
    files_.write("Treat.data", kTreatments);
    files_.write("Ranges.data", kRanges);
    session_ = std::make_unique<tQVRDatadefn>(files_.path().string());
    session_->catalogueoptions.logfolder = logs_.path().string() + "/";
    session_->catalogueoptions.Userfilesfolder = files_.path().string() + "/user/";
  }
  void TearDown() override {
    // The session goes before the base fixture is torn down, so it never outlives what the base
    // set up for it.
    session_.reset();
    test::CatalogueTest::TearDown();
  }

  // The three shortcuts dereference the session, so they hold only between SetUp and TearDown.
  tQVRDatadefn& s() { return *session_; }
  tInputdefn& inp() { return session_->inp; }
  usersessiondefn& settings() { return *session_->Usersessiondata; }

  // One intake over these parameter lines (the order cleared first unless
  // `keep`).
  Outcome intake(std::initializer_list<const char*> lines, bool keep = false) {
    // With `keep`, fields a test has set beforehand survive up to the intake, which is how a test
    // shows that a missing parameter leaves its field alone.
    if (!keep) s().clear();
    settings().UserParams.assign(lines.begin(), lines.end());
    return call();
  }
  // Runs the intake on whatever UserParams holds at the moment. The scan test needs this form,
  // because intake() would overwrite the parameters between two calls.
  Outcome call() {
    // Starting from a copy means the call's results never flow back into last_; each call in a
    // test begins from the same values unless the test changes them.
    Outcome o = last_;
    s().extractuserparams(200, 100, "", o.rfound, o.lfound, o.framefound, o.validcoat,
                          o.validtint, o.validuv, o.rcode, o.lcode, o.rdesc, o.ldesc, false);
    return o;
  }

  test::TempDir files_, logs_;
  std::unique_ptr<tQVRDatadefn> session_;
  // The starting values for the next call. A test sets them to play the caller's own texts and
  // flags, and they stay in force for its later intakes; each test begins with a fresh fixture.
  Outcome last_;
};

// Short codes are widened: 2 becomes 11, 3 becomes 21 and 4 becomes 41, while 11, 21 and 41 given
// outright stay as they are. An unlisted number such as 7 passes through, text that is no number
// gives 0, and without "OT" the field is not touched.
TEST_F(SessionIntake, OrderTypes) {
  const struct {
    const char* line;
    const char* expected;
  } cases[] = {
      {"Refer=R1", "KEPT"}, {"OT=0", "0"},   {"OT=1", "1"},   {"OT=2", "11"}, {"OT=11", "11"},
      {"OT=3", "21"},       {"OT=21", "21"}, {"OT=4", "41"},  {"OT=41", "41"}, {"OT=51", "51"},
      {"OT=7", "7"},        {"OT=x", "0"},
  };
  for (const auto& c : cases) {
    s().clear();
    // Set after the clear and before an intake that keeps the order; in any other sequence the
    // "KEPT" marker would be wiped before the call saw it.
    inp().ordertypecode = "KEPT";
    intake({c.line}, true);
    EXPECT_EQ(inp().ordertypecode, c.expected) << c.line;
  }
}

// The reference arrives URL-encoded: %2F is decoded to a slash, but a plus sign is not turned into
// a space as form decoding would do.
TEST_F(SessionIntake, CustomerAndReference) {
  intake({"user=acc1", "Refer=A%2FB+1", "Custreference=CR", "CustAccount=CA", "Tray=T9",
          "clipboard=1"});
  EXPECT_EQ(inp().cusno, "acc1");
  EXPECT_EQ(inp().jobreference, "A/B+1");  // "+" kept
  EXPECT_EQ(inp().CustReference, "CR");
  EXPECT_EQ(inp().CustAccount, "CA");
  EXPECT_EQ(inp().jobtray, "T9");
  EXPECT_TRUE(inp().answertoclipboard);
}

TEST_F(SessionIntake, PrescriptionPerEyeAndAxisRules) {
  s().clear();
  inp().rsph = "+3.00";
  inp().lsph = "+2.00";
  intake({"cyl=-0.50"}, true);
  EXPECT_EQ(inp().rsph, "+3.00");  // no "sph": both kept
  EXPECT_EQ(inp().lsph, "+2.00");

  // A value before the semicolon is the right eye's and one after it the left's; a single value
  // serves both, and "~" on the left repeats the right. With a cylinder, an axis of 0 or blank
  // becomes 180. Without one the axis is 0, so "45;90" over "-0.50;0.00" gives 45 right and 0
  // left.
  const struct {
    const char *cyl, *axis, *raxis, *laxis;
  } cases[] = {
      {"cyl=-0.50", "axis=0", "180", "180"},
      {"cyl=-0.50", "axis=", "180", "180"},
      {"cyl=0.00", "axis=90", "0", "0"},
      {"cyl=-0.50;0.00", "axis=45;90", "45", "0"},
      {"cyl=-0.75", "axis=12;~", "12", "12"},
  };
  for (const auto& c : cases) {
    intake({"sph=-1.00", c.cyl, c.axis});
    EXPECT_EQ(inp().rsph, "-1.00") << c.cyl << " " << c.axis;
    EXPECT_EQ(inp().lsph, "-1.00") << c.cyl << " " << c.axis;
    EXPECT_EQ(inp().raxis, c.raxis) << c.cyl << " " << c.axis;
    EXPECT_EQ(inp().laxis, c.laxis) << c.cyl << " " << c.axis;
  }
  // Prism directions are stored in capitals whatever the case of the input.
  intake({"vprismdir=down;Up", "hprismdir=in;OUT"});
  EXPECT_EQ(inp().rvprismdir, "DOWN");
  EXPECT_EQ(inp().lvprismdir, "UP");
  EXPECT_EQ(inp().rhprismdir, "IN");
  EXPECT_EQ(inp().lhprismdir, "OUT");
}

TEST_F(SessionIntake, HeightDefaultsAndTheLeftHeightToTheRightsReference) {
  // Only the left eye has an add here, so the right may default to 0 while the left stays blank.
  intake({"add=;2.00"});
  EXPECT_EQ(inp().rht, "0");
  EXPECT_EQ(inp().rboxht, "0");
  EXPECT_EQ(inp().lht, "");  // an add needs a measured height
  // Under this setting the right height stays blank even without an add. It is switched off again
  // below so that the remaining height cases do not run under it.
  settings().BottomRimOnly = true;
  intake({"add=;2.00"});
  EXPECT_EQ(inp().rht, "");
  settings().BottomRimOnly = false;

  // "Ht" serves when a direction is given without heights.
  intake({"Htdir=1", "Ht=20.00;21.00", "add=2.00"});
  EXPECT_EQ(inp().rht, "20.00");
  EXPECT_EQ(inp().lht, "21.00");
  EXPECT_EQ(inp().rhtdircode, 1);

  // Right above the rim, left above the centre line of a 40 mm box: the
  // left height is moved to the right's reference.
  intake({"add=2.00", "height=24.00;4.00", "Htdir=3;1", "FrameB=40"});
  // Half of the 40 mm box is 20, and 4.00 above the centre line is therefore 24.00 above the rim,
  // the same as the right.
  EXPECT_EQ(inp().lht, "24.00");
  EXPECT_EQ(inp().lhtdircode, 3);
  EXPECT_EQ(inp().lboxht, "24.00");
  intake({"add=2.00", "height=24.00;4.20", "Htdir=3;1", "FrameB=40"});
  // 4.20 + 20 gives 24.20, only 0.20 away from the right's 24.00, so the left takes the right's
  // height exactly.
  EXPECT_EQ(inp().lht, "24.00");  // within 0.30 mm
  intake({"add=2.00", "height=24.00;5.00", "Htdir=3;1", "FrameB=40"});
  // 5.00 + 20 gives 25.00. That is a full millimetre from the right, so the difference is kept.
  EXPECT_EQ(inp().lht, "25.00");
  // The single Htdir applies to both eyes, unlike the "3;1" above.
  intake({"add=2.00", "height=24.00;5.00", "Htdir=3", "FrameB=40"});
  EXPECT_EQ(inp().lht, "5.00");  // same reference: nothing to move
}

// Halves go to the even neighbour, so 52.5 falls to 52 and 53.5 rises to 54, while anything past
// the half, such as 52.51, goes up. Zero counts as no size and leaves the field blank, and only
// the part before a semicolon is read.
TEST_F(SessionIntake, WholeMillimetreSizes) {
  const struct {
    const char *line, *a;
  } cases[] = {{"FrameA=52.5", "52"}, {"FrameA=53.5", "54"}, {"FrameA=52.51", "53"},
               {"FrameA=0", ""},      {"FrameA=51.00;x", "51"}};
  for (const auto& c : cases) {
    intake({c.line});
    EXPECT_EQ(inp().framea, c.a) << c.line;
  }
}

// A shape number alone means source 1 and a library frame alone means source 3. An explicit source
// 1 beats the library frame, except on order type 21, where the frame wins.
TEST_F(SessionIntake, ShapeSourceRules) {
  const struct {
    std::initializer_list<const char*> lines;
    const char* source;
    int selected;
  } cases[] = {
      {{"Shapeno=12"}, "1", 12},
      {{"Shapeno=12", "Shapesource=2"}, "0", 12},  // no trace came: not a traced shape
      {{"Shapeno=99", "Shapesource=5", "FrameA=50", "FrameB=40", "ED=52"}, "5", 99},
      {{"Libframecode=F1"}, "3", 0},
      {{"Libframecode=F1", "Shapesource=1", "OT=21"}, "3", 0},
      {{"Libframecode=F1", "Shapesource=1"}, "1", 0},
  };
  for (const auto& c : cases) {
    intake(c.lines);
    EXPECT_EQ(inp().shapesource, c.source) << *c.lines.begin();
    EXPECT_EQ(inp().Shapeselected, c.selected) << *c.lines.begin();
  }
  // Source 5 makes its shape from the box.
  intake({"Shapeno=99", "Shapesource=5", "FrameA=50", "FrameB=40", "ED=52"});
  EXPECT_EQ(inp().frameed, "52");
  // An ASSERT, because the next line dereferences the list and a missing one must end the test
  // here.
  ASSERT_NE(s().inpshapelist, nullptr);
  EXPECT_EQ(s().inpshapelist->count(), 128);

  // An own-trace order without any trace: the expected trace is named after
  // the reference, and with none found the source falls back.
  intake({"user=acc1", "OT=2", "Refer=R/1"});
  // The slash in the reference cannot stand in a file name, so it is replaced by an underscore.
  EXPECT_EQ(inp().tracefilename, "R_1.oma");
  EXPECT_EQ(inp().shapesource, "1");
}

TEST_F(SessionIntake, TraceAndLibraryFrame) {
  // A trace of 52.50 by 40.50 in the customer's folder, named by its ID.
  files_.write("trace_files/acc1/T1.oma",
               test::Crlf({"REQ=FIL", "TRCFMT=1;12;E;R;F",
                           "R=2625;1800;1800;2025;1800;1800;2625;1800;1800;2025", "R=1800;1800",
                           "DBL=17.50"}));
  Outcome o = intake({"user=acc1", "OT=2", "TraceID=T1", "FrameA=60"});
  EXPECT_EQ(inp().shapesource, "2");
  EXPECT_EQ(inp().tracefilename, "T1.oma");
  // The trace's size overrides the FrameA=60 that was sent. Opposite radii of 26.25 mm add up to
  // 52.50, and the half goes to the even 52; 20.25 twice is 40.50 and becomes 40 in the same way.
  EXPECT_EQ(inp().framea, "52");
  EXPECT_EQ(inp().frameb, "40");
  ASSERT_NE(s().inpshapelist, nullptr);
  EXPECT_GT(s().inpshapelist->count(), 0);
  EXPECT_FALSE(o.framefound);  // no library frame looked up: left as given

  framedetaildefn frame;
  frame.incode = "F100";
  frame.ineye = "52";
  frame.indbl = "18";
  frame.incolourcode = "C1";
  frame.indescrip = "Acme round";
  frame.inframetype = "Metal";
  // Replaces the session's whole frame list with this one encoded entry, so a lookup can match
  // nothing else.
  s().dataobj->Framedatalist = {frame.frameencode()};
  const struct {
    const char* eye;
    bool found;
  } cases[] = {{"Eye=52", true}, {"Eye=54", false}};
  for (const auto& c : cases) {
    // The flag starts as the opposite of what is expected, so the check passes only if the call
    // itself wrote it. Code F100 is matched regardless of case, but the eye size must agree; on a
    // miss the code as typed serves as the description.
    last_.framefound = !c.found;
    o = intake({"Libframecode=f100", c.eye, "DBL=18", "Colourcode=C1"});
    EXPECT_EQ(inp().shapesource, "3") << c.eye;
    EXPECT_EQ(o.framefound, c.found) << c.eye;
    EXPECT_EQ(inp().libframedescrip, c.found ? "Acme round" : "f100") << c.eye;
  }
  last_.framefound = false;
}

TEST_F(SessionIntake, LensLookUp) {
  // Code and description both match regardless of case. "SV15+HC1" or "SV15 HC1" splits into lens
  // and coat, but not when "Coat" is given as well: the whole text is then sought as a lens and
  // not found. An unknown lens leaves rlenscode blank and joins typed code and description with a
  // space, hence the trailing space when there is no description.
  const struct {
    std::initializer_list<const char*> lines;
    bool rfound, lfound;
    const char *rcode, *lcode, *rlens, *rdescrip, *rcoat;
  } cases[] = {
      {{"sph=-1.00", "Lens=sv15"}, true, true, "SV15", "SV15", "SV15", "Single vision 1.5", ""},
      {{"sph=-1.00", "Lensdesc=varifocal ONE"}, true, true, "PAL1", "PAL1", "PAL1", "Varifocal one", ""},
      {{"sph=-1.00", "Lens=ZZZ", "Lensdesc=Mystery"}, false, false, "ZZZ", "ZZZ", "", "ZZZ Mystery", ""},
      {{"sph=-1.00", "Lens=SV15+HC1;"}, true, true, "SV15", "", "SV15", "Single vision 1.5", "HC1"},
      {{"sph=-1.00", "Lens=SV15+HC1", "Coat=INCL"}, false, false, "SV15+HC1", "SV15+HC1", "", "SV15+HC1 ", "INCL"},
      {{"sph=-1.00", "Lens=SV15 HC1"}, true, true, "SV15", "SV15", "SV15", "Single vision 1.5", "HC1"},
      {{"sph=-1.00", "Lens=SV15+"}, false, false, "SV15+", "SV15+", "", "SV15+ ", ""},
  };
  for (const auto& c : cases) {
    Outcome o = intake(c.lines);
    // Each row's first line is the same sphere, so the second one is used to tell the cases apart
    // in a failure message.
    const std::string what = *(c.lines.begin() + 1);
    EXPECT_EQ(o.rfound, c.rfound) << what;
    EXPECT_EQ(o.lfound, c.lfound) << what;
    EXPECT_EQ(o.rcode, c.rcode) << what;
    EXPECT_EQ(o.lcode, c.lcode) << what;
    EXPECT_EQ(inp().rlenscode, c.rlens) << what;
    EXPECT_EQ(inp().rlensdescrip, c.rdescrip) << what;
    EXPECT_EQ(inp().rcoatcode, c.rcoat) << what;
  }
  // The caller's own texts stand when no "Lens" is given.
  last_.rcode = "pal1";
  last_.lcode = "";
  Outcome o = intake({"sph=-1.00"});
  EXPECT_TRUE(o.rfound);
  EXPECT_TRUE(o.lfound);  // nothing asked for the left eye
  EXPECT_EQ(o.rcode, "PAL1");
  // Form, index and minimum height come from PAL1's catalogue row, which shows that a lens named
  // by the caller is read as fully as one from "Lens".
  EXPECT_EQ(inp().rlensform, 4);
  EXPECT_EQ(inp().rrefindex, 1600);
  EXPECT_EQ(inp().rminfittht, "16");
}

TEST_F(SessionIntake, IntegratedCoatingLooksUpTheFamily) {
  // ABC1 is not in the catalogue; with this setting on, the lookup settles on its family ABC
  // instead of failing.
  settings().LabIntegratedcoating = true;
  Outcome o = intake({"sph=-1.00", "add=2.00", "Lens=ABC1", "Coat=HC1"});
  EXPECT_TRUE(o.rfound);
  EXPECT_EQ(o.rcode, "ABC");
  EXPECT_EQ(inp().rlenscode, "ABC");
  EXPECT_EQ(inp().rcoatcode, "HC1");  // still from "Coat"
  EXPECT_EQ(inp().rcoatdescrip, "Hard coat");
  EXPECT_TRUE(o.validcoat);
  // A coat the treatments lack counts as found and stays as given.
  o = intake({"sph=-1.00", "add=2.00", "Lens=ABC1", "Coat=Q7", "Coatdesc=Special"});
  // The treatment test below expects false for an unknown coat on SV15; here the integrated lens
  // makes the flag true.
  EXPECT_TRUE(o.validcoat);
  EXPECT_EQ(inp().rcoatcode, "Q7");
  EXPECT_EQ(inp().rcoatdescrip, "Special");
}

TEST_F(SessionIntake, SingleVisionTakesItsAddIntoTheSphere) {
  // The right eye's -2.00 + 1.00 gives a sphere of -1.00, and its add drops to 0.00 so that it
  // cannot be counted twice.
  intake({"sph=-2.00", "add=1.00", "Lens=SV15;PAL1"});
  EXPECT_EQ(inp().rsph, "-1.00");
  EXPECT_EQ(inp().radd, "0.00");
  EXPECT_EQ(inp().lsph, "-2.00");  // a varifocal keeps its add
  EXPECT_EQ(inp().ladd, "1.00");
}

TEST_F(SessionIntake, DeletedEyeLosesItsLensAndPrescription) {
  // The single values fill both eyes, so the left has something to lose. DELETED stands after the
  // semicolon and so strikes only the left; lfound is still true because no lens is asked for
  // there any more.
  Outcome o = intake({"sph=-2.00", "cyl=-0.50", "axis=90", "pd=31", "height=20", "add=2.00",
                      "Lens=PAL1", "Lensdesc=;DELETED"});
  EXPECT_EQ(o.lcode, "");
  EXPECT_EQ(o.ldesc, "");
  EXPECT_TRUE(o.lfound);
  for (const std::string* field : {&inp().lsph, &inp().lcyl, &inp().laxis, &inp().ladd,
                                   &inp().lpd, &inp().lht})
    EXPECT_EQ(*field, "");
  EXPECT_EQ(inp().rsph, "-2.00");
  EXPECT_EQ(inp().rpd, "31");
}

TEST_F(SessionIntake, TreatmentsAndTheirFlags) {
  // The flags go in as false, so each true was set by the call. A refusal lowers only its own
  // treatment's flag, and "None" counts as no request, which is why it passes even on a lens that
  // allows nothing.
  const struct {
    std::initializer_list<const char*> lines;
    bool coat, tint, uv;
  } cases[] = {
      {{"Lens=SV15", "Coat=AR1", "Tint=GR1", "UV=UV4"}, true, true, true},
      {{"Lens=PAL1", "Coat=AR2"}, true, true, true},     // brands A:B on a B:C lens
      {{"Lens=PAL1", "Coat=AR1"}, false, true, true},    // brand A only
      {{"Lens=NOCT", "Coat=HC1"}, false, true, true},    // the lens allows no coat
      {{"Lens=NOCT", "Tint=GR1"}, true, false, true},
      {{"Lens=NOCT", "UV=UV4"}, true, true, false},
      {{"Lens=NOCT", "Tint=None", "UV=None"}, true, true, true},
      {{"Lens=SV15", "Coat=XX9"}, false, true, true},    // unknown
      {{"Lens=SV15", "UV=1"}, true, true, true},         // "1" counts as found
      {{"Lens=NOCT;NOCT", "Coat=;HC1"}, true, true, true},  // same lens: left not checked
      {{"Lens=SV15;NOCT", "Coat=;HC1"}, false, true, true},
  };
  for (const auto& c : cases) {
    Outcome o = intake(c.lines);
    const std::string what = std::string(*c.lines.begin()) + " " + *(c.lines.begin() + 1);
    EXPECT_EQ(o.validcoat, c.coat) << what;
    EXPECT_EQ(o.validtint, c.tint) << what;
    EXPECT_EQ(o.validuv, c.uv) << what;
  }
}

TEST_F(SessionIntake, TreatmentTextsIntoTheOrder) {
  intake({"Lens=SV15", "Coat=ar1;hc1", "Tint=GR1;PINK", "ReqTintdesc=;Rose", "UV=uv 400"});
  EXPECT_EQ(inp().rcoatcode, "AR1");
  EXPECT_EQ(inp().rcoatdescrip, "Anti-reflection A");
  EXPECT_EQ(inp().lcoatcode, "HC1");
  EXPECT_EQ(inp().rtintcode, "GR1");
  EXPECT_EQ(inp().rtintdescrip, "Grey tint");
  // The user's description keeps the text as typed, while rtintdescrip takes the catalogue's
  // wording.
  EXPECT_EQ(inp().rusertintdescrip, "GR1");
  EXPECT_EQ(inp().ltintcode, "");  // unknown: only its description is kept
  EXPECT_EQ(inp().ltintdescrip, "Rose");
  EXPECT_EQ(inp().lusertintdescrip, "Rose");
  EXPECT_EQ(inp().ruvcode, "UV4");  // by description
  EXPECT_EQ(inp().luvcode, "UV4");  // same text: copied

  // Without a description of its own, the unknown tint's typed code takes that place.
  Outcome o = intake({"Lens=SV15", "Tint=GR1;PINK"});
  EXPECT_FALSE(o.validtint);
  EXPECT_EQ(inp().ltintdescrip, "PINK");

  // The typed code is put in front of its description unless the description already contains it:
  // "Super MX coat" stays as it is, "Plain" becomes "MY Plain".
  intake({"Lens=SV15", "Coat=MX;MY", "Coatdesc=Super MX coat;Plain"});
  EXPECT_EQ(inp().rcoatdescrip, "Super MX coat");
  EXPECT_EQ(inp().lcoatdescrip, "MY Plain");

  // "none" clears the description along with the code, even though a description was sent.
  intake({"Lens=SV15", "Coat=none;HC1", "Coatdesc=No coat;"});
  EXPECT_EQ(inp().rcoatcode, "");
  EXPECT_EQ(inp().rcoatdescrip, "");
  EXPECT_EQ(inp().lcoatcode, "HC1");
}

TEST_F(SessionIntake, RangeDataOfTheLensFound) {
  // Different lenses per eye, so each eye's range fields must come from its own lens; the list
  // size of 2 matches SV15's two rows.
  intake({"sph=-1.00", "Lens=SV15;PAL1"});
  EXPECT_EQ(s().inprangedatalist.size(), 2u);
  EXPECT_TRUE(inp().rplanoonly);
  EXPECT_TRUE(inp().ravailableonlyinfinished);
  EXPECT_EQ(inp().ldefinset, 250);
  EXPECT_FALSE(inp().lplanoonly);
  intake({"sph=-1.00", "Lens=PAL1"});
  EXPECT_EQ(inp().rdefinset, 250);
  EXPECT_EQ(inp().ldefinset, 250);  // the same lens copies the right's data
}

TEST_F(SessionIntake, OptionsAndLastParameters) {
  intake({"Comment=Rush;", "Notes= call me ", "XP=2", "Frame=;Own frame", "Bevel=",
          "BC=4", "BI=13", "Sell=12.50 ", "PrivateData=a;b", "NoValid=1", "URG=1"});
  // "Comment" and "Notes" share one field: the semicolon and the outer blanks are dropped and the
  // two are joined by one space.
  EXPECT_EQ(inp().specins, "Rush call me");
  EXPECT_TRUE(inp().ExpressDelivery);
  EXPECT_EQ(inp().sendinframe, "Own frame");
  EXPECT_EQ(inp().bevelcurve, "");  // no bevel, no curve
  EXPECT_TRUE(inp().bevelincline);
  EXPECT_FALSE(inp().bevelstep);
  EXPECT_TRUE(inp().bevelT);
  EXPECT_EQ(inp().reqsell, "12.50");
  // Only the part before the semicolon is kept.
  EXPECT_EQ(inp().privatedatastr, "a");
  EXPECT_TRUE(inp().NoValidationOnLoad);
  EXPECT_TRUE(inp().urgentrequest);
}

TEST_F(SessionIntake, ScanModeTakesInboxFilesUntilNoneIsLeft) {
  files_.write("inbox/a.url", "user=acc1&Refer=R1&sph=-1.00&Lens=SV15\r\n");
  // The parameter only switches scan mode on; the order itself comes from the inbox file, whose
  // "&"-separated pairs are read like ordinary parameter lines.
  Outcome o = intake({"scanfile=1"});
  EXPECT_TRUE(s().Autoflags.ScanMode);
  EXPECT_EQ(inp().jobreference, "R1");
  EXPECT_EQ(inp().rsph, "-1.00");
  EXPECT_TRUE(o.rfound);
  EXPECT_EQ(s().Autoflags.ScanFilename, (files_.path() / "inbox" / "a.url").string());

  // Emptying the inbox makes the next call find nothing. Scan mode has to survive the clear()
  // below, since that call is given no new "scanfile" parameter by the test.
  fs::remove(files_.path() / "inbox" / "a.url");
  s().clear();
  call();
  EXPECT_TRUE(s().Autoflags.CloseRequest);
  EXPECT_FALSE(s().Autoflags.ScanMode);
  EXPECT_TRUE(settings().UserParams.empty());

  // With the session closing, a call changes nothing.
  s().clear();
  // These markers and the parameters below disagree on purpose: a call that still read its input
  // would change the customer, the order type and the lens code.
  inp().cusno = "before";
  inp().ordertypecode = "KEPT";
  last_.rcode = "X1";
  settings().UserParams = {"user=acc2", "Lens=SV15", "OT=2"};
  o = call();
  EXPECT_EQ(inp().cusno, "before");
  EXPECT_EQ(inp().ordertypecode, "KEPT");
  EXPECT_EQ(o.rcode, "X1");
}

// The two intakes read their shared groups of keys into the same fields: one
// parameter list, its names in capitals or small letters, gives both the
// same order.
TEST_F(SessionIntake, BothIntakesReadTheSharedGroupsIntoTheSameFields) {
  const std::initializer_list<const char*> lines = {
      "OT=1", "USER=C100", "custreference=Mrs Smith", "CUSTACCOUNT=A77", "TRAY=T12",
      "comment=Fit with care", "SUNDRIES=S1:Cloth", "want=210320", "SHIP=Shop", "sb=Van", "RMK=R1",
      "cm=1", "PRS=1", "SENDINFRAME=Own frame", "framea=52", "FRAMEB=40", "framedbl=18",
      "LIBFRAMEOPC=5012345", "framewait=1", "EYE=52", "dbl=18", "COLOURCODE=C3",
      "colourdescrip=Black", "LFR=89.00", "CASE=CS1", "cth=CL1", "CLN=CN1", "genfrm=1",
      "HEIGHT=20;21", "boxht=22;23", "HTDIR=1;2", "sup=;Stock", "RCS=S1;S2", "clc=E1;E2",
      "MARK=Logo", "se=Initials", "CC=Card", "kit=K1", "FFERROR=Too steep", "trialdata=T=1",
      "TRIALERROR=No trial", "auth=A1", "CUSTCD=CD9", "passthroughdata=P1", "FRONTLENSORDERDATA=F1",
      "op=Ann", "VN=7", "sal=Bob"};
  // Shared by both intakes, so a key that either one reads into another field fails against the
  // same table.
  const auto check = [](const tInputdefn& in) {
    const std::pair<const std::string*, const char*> texts[] = {
        {&in.cusno, "C100"},           {&in.CustReference, "Mrs Smith"}, {&in.CustAccount, "A77"},
        {&in.jobtray, "T12"},          {&in.sundries, "S1:Cloth"},       {&in.WantedDate, "210320"},
        {&in.Shipto, "Shop"},          {&in.Shipby, "Van"},              {&in.RemakeCode, "R1"},
        {&in.sendinframe, "Own frame"}, {&in.framea, "52"},              {&in.frameb, "40"},
        {&in.framedbl, "18"},          {&in.LibFrameOPC, "5012345"},     {&in.libframeeye, "52"},
        {&in.libframedbl, "18"},       {&in.libframecolourcode, "C3"},   {&in.libframecolourdescrip, "Black"},
        {&in.libframeretail, "89.00"}, {&in.fcase[0], "CS1"},            {&in.fcase[1], "CL1"},
        {&in.fcase[2], "CN1"},         {&in.rht, "20"},                  {&in.lht, "21"},
        {&in.rboxht, "22"},            {&in.lboxht, "23"},               {&in.Rsupplier, ""},
        {&in.Lsupplier, "Stock"},      {&in.rcatsupp, "S1"},             {&in.lcatsupp, "S2"},
        {&in.RCalcEnginecode, "E1"},   {&in.LCalcenginecode, "E2"},      {&in.Markingstr, "Logo"},
        {&in.SupplierEngraving, "Initials"}, {&in.Carecard, "Card"},     {&in.Kitting, "K1"},
        {&in.freeformerror, "Too steep"},    {&in.trialframeanswerstr, "T=1"},
        {&in.trialframeerror, "No trial"},   {&in.Authorisation, "A1"},  {&in.CustCD, "CD9"},
        {&in.PassThroughData, "P1"},   {&in.Frontlensorderdata, "F1"},   {&in.EntryOperator, "Ann"},
        {&in.VersionID, "7"},          {&in.Salesman, "Bob"},
    };
    for (const auto& [field, expected] : texts) EXPECT_EQ(*field, expected) << expected;
    // Only the beginning is compared, so an intake may add further text after the comment.
    EXPECT_EQ(in.specins.rfind("Fit with care", 0), 0u) << in.specins;
    EXPECT_TRUE(in.corridorinput);
    EXPECT_TRUE(in.pairs);
    EXPECT_TRUE(in.Waitingforframe);
    EXPECT_TRUE(in.GenericFrame);
    EXPECT_EQ(in.rhtdircode, 1);
    EXPECT_EQ(in.lhtdircode, 2);
  };
  {
    // Both runs fail on the same lines inside the lambda, so the trace is what tells which intake
    // was at fault.
    SCOPED_TRACE("the session's intake");
    intake(lines);
    check(inp());
  }
  {
    SCOPED_TRACE("the parameter-list intake");
    // Without this clear the second check could pass on fields left behind by the first intake.
    s().clear();
    // The list is handed over by reference below, so one must exist even if the cleared session
    // holds none.
    if (!s().inpshapelist) s().inpshapelist = makeslot<tradiilist>();
    StringList params(lines.begin(), lines.end()), actions;
    std::string error;
    createfromuserparams(*s().dataobj, params, actions, inp(), settings(), *s().inpshapelist, error, false);
    check(inp());
  }
}

}  // namespace
}  // namespace brevanth
