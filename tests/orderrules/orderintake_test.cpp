/*
 * Sends lists of "name=value" texts through createfromuserparams and compares the record fields
 * they end up in with expected values. The record lives on from one intake() call to the next
 * inside a test, so a case sees what the case before left there unless the test clears or presets
 * it. Some tables pair a parameter list with a pointer to the field it should reach. The two tests
 * at the end bypass intake() and set UserParams on the session directly, to see how parameters are
 * turned back into text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalogue/dataobj.h"
#include "lenscalc/shapes/radiilist.h"
#include "orderrules/input/userparams.h"
#include "orderrules/intake/orderintake.h"
#include "orderrules/session/qvrdatadefn.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// One session over an empty catalogue folder; each test runs the intake on
// the session's own order record.
class OrderIntakeTest : public ::testing::Test {
 protected:
  // The shape list has to be filled here because intake() dereferences it. dataobj and
  // Usersessiondata are dereferenced as well and nothing here sets them, so they must come out of
  // the session's constructor.
  void SetUp() override {
    session_ = std::make_unique<tQVRDatadefn>(dir_.path().string());
    session_->catalogueoptions.logfolder = dir_.path().string() + "/";
    session_->inpshapelist = makeslot<tradiilist>();
  }
  // The parameters are copied into userlist_ first, so the callee works on the fixture's list and
  // the case tables stay as written. actions_ and error_ are members too, which lets a test seed
  // them before the call and look at them after it. With isdecoded left at false, values count as
  // still percent-encoded.
  bool intake(const StringList& params, bool isdecoded = false) {
    userlist_ = params;
    return createfromuserparams(*session_->dataobj, userlist_, actions_, session_->inp,
                                *session_->Usersessiondata, *session_->inpshapelist, error_,
                                isdecoded);
  }
  tInputdefn& inp() { return session_->inp; }

  // Members are destroyed in reverse order, so declaring the folder first keeps it alive until the
  // session is gone.
  test::TempDir dir_;
  std::unique_ptr<tQVRDatadefn> session_;
  StringList userlist_, actions_;
  std::string error_;
};

TEST_F(OrderIntakeTest, OrderTypeCodes) {
  struct Case {
    StringList params;
    const char* expected;
  };
  // Codes 2, 3 and 4 are translated to 11, 21 and 41, while 0, 1, 7 and 21 pass through unchanged.
  // An empty, non-numeric or absent value gives "0".
  const Case cases[] = {
      {{"OT=0"}, "0"},    {{"OT=1"}, "1"},   {{"OT=2"}, "11"}, {{"OT=3"}, "21"},
      {{"OT=4"}, "41"},   {{"OT=21"}, "21"}, {{"OT=7"}, "7"},  {{"OT="}, "0"},
      {{"OT=x"}, "0"},    {{}, "0"},         {{"ot=4"}, "41"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.empty() ? std::string("none") : c.params[0]);
    // The preset differs from every expected code, so a "0" must have been written by this call
    // and cannot be a leftover.
    inp().ordertypecode = "99";
    intake(c.params);
    EXPECT_EQ(inp().ordertypecode, c.expected);
  }
}

// Per-eye values: "R;L", a missing side, "~" for the same as the right, the
// name in any case and the first line winning; percent-decoding only for
// per-eye reads and only when the caller has not decoded already.
TEST_F(OrderIntakeTest, PerEyeValueForms) {
  struct Case {
    StringList params;
    bool isdecoded;
    const char *right, *left;
  };
  // One value without a semicolon serves both eyes, but "-1.25;" leaves the left one empty.
  // Decoding comes before the split: "%2D1.00%3B%2D2.00" turns into "-1.00;-2.00" and then gives
  // two values. A bare plus sign stays a plus and is not read as a space.
  const Case cases[] = {
      {{"sph=-1.25"}, false, "-1.25", "-1.25"},
      {{"sph=-1.25;"}, false, "-1.25", ""},
      {{"sph=;-2.00"}, false, "", "-2.00"},
      {{"sph=-1.25;~"}, false, "-1.25", "-1.25"},
      {{"sph=-1.25; ~ "}, false, "-1.25", "-1.25"},
      {{"sph= -1.25 ; -1.50 "}, false, "-1.25", "-1.50"},
      {{"SPH=+1.00"}, false, "+1.00", "+1.00"},
      {{"sph=+1.00", "sph=+2.00"}, false, "+1.00", "+1.00"},
      {{"sph=%2B1.00"}, false, "+1.00", "+1.00"},
      {{"sph=%2B1.00"}, true, "%2B1.00", "%2B1.00"},
      {{"sph=%2D1.00%3B%2D2.00"}, false, "-1.00", "-2.00"},
      {{"sph =-1.00", "sph=-3.00"}, false, "-3.00", "-3.00"},  // names are not trimmed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params[0]);
    intake(c.params, c.isdecoded);
    EXPECT_EQ(inp().rsph, c.right);
    EXPECT_EQ(inp().lsph, c.left);
  }
}

TEST_F(OrderIntakeTest, DiametersLoseAZeroFraction) {
  struct Case {
    const char* param;
    const char *right, *left;
  };
  // A fraction of zeros goes together with its point, so 65.00 becomes 65, while 65.5 stays whole.
  // A fraction that is not a number is dropped in the same way: 58.x becomes 58.
  const Case cases[] = {
      {"dia=65.00;70.0", "65", "70"},
      {"dia=65.5", "65.5", "65.5"},
      {"dia=70", "70", "70"},
      {"dia=58.x", "58", "58"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    intake({c.param});
    EXPECT_EQ(inp().rphysicaldia, c.right);
    EXPECT_EQ(inp().lphysicaldia, c.left);
  }
}

// Absent per-eye parameters keep what the caller put in the record
// (trimmed); absent single and plain ones empty their field.
TEST_F(OrderIntakeTest, AbsentParametersKeepOrEmpty) {
  // These values stand in for what a caller filled in earlier; the spaces around -0.50 are there
  // to show the trimming.
  inp().rcyl = " -0.50 ";
  inp().lcyl = "-0.75";
  inp().specins = "old comment";
  inp().cusno = "old";
  inp().jobtray = "12";
  intake({"sph=-1.00"});
  EXPECT_EQ(inp().rcyl, "-0.50");
  EXPECT_EQ(inp().lcyl, "-0.75");
  EXPECT_EQ(inp().specins, "");
  EXPECT_EQ(inp().cusno, "");
  EXPECT_EQ(inp().jobtray, "");
}

TEST_F(OrderIntakeTest, SingleAndPlainReads) {
  struct Case {
    StringList params;
    // A pointer to a member lets one loop check a different field for each row.
    std::string tInputdefn::*field;
    const char* expected;
  };
  // A fallback applies when the preferred value is empty: "Comment=;ring binder" takes the second
  // part, an empty Frame gives way to SendinFrame, and an Eye of 0 or nothing takes FrameA as a
  // whole number. There 52.4 and 52.5 both give 52, while a DBL of 17.6 gives 18. A frame code
  // alone sets the shape source to 3, but a Shapesource that is sent wins. The euro literal is
  // split before the B because a hex escape would otherwise take the B as one more digit.
  const Case cases[] = {
      {{"Comment=;ring binder"}, &tInputdefn::specins, "ring binder"},
      {{"Comment= first ;second"}, &tInputdefn::specins, "first"},
      {{"Comment=%2B1"}, &tInputdefn::specins, "%2B1"},  // single reads never decode
      {{"user= AB1 "}, &tInputdefn::cusno, " AB1 "},     // plain reads keep spaces
      {{"user"}, &tInputdefn::cusno, ""},
      {{"XYZ=a;b"}, &tInputdefn::XYZfile, "a;b"},
      {{"Tray=%41"}, &tInputdefn::jobtray, "%41"},
      {{"Frame=", "SendinFrame=Y"}, &tInputdefn::sendinframe, "Y"},
      {{"Frame=N", "SendinFrame=Y"}, &tInputdefn::sendinframe, "N"},
      {{"Libframecode=\"none\""}, &tInputdefn::libframecode, ""},
      {{"Libframecode=AB12"}, &tInputdefn::libframecode, "AB12"},
      {{"Libframedescrip=Round"}, &tInputdefn::framename, "Round"},
      {{"Libframecode=AB12"}, &tInputdefn::shapesource, "3"},
      {{"Libframecode=AB12", "Shapesource=2"}, &tInputdefn::shapesource, "2"},
      {{"FrameA=52.4", "Eye=0"}, &tInputdefn::libframeeye, "52"},
      {{"FrameA=52.5", "Eye="}, &tInputdefn::libframeeye, "52"},
      {{"FrameA=52", "Eye=54"}, &tInputdefn::libframeeye, "54"},
      {{"FrameDBL=17.6", "DBL="}, &tInputdefn::libframedbl, "18"},
      {{"Refer=Café"}, &tInputdefn::jobreference, "Café"},
      {{"Refer=A\xE2\x82\xAC" "B"}, &tInputdefn::jobreference, "A\xE2\x82\xAC" "B"},  // euro sign
      {{"Refer=\xE6\x97\xA5"}, &tInputdefn::jobreference, "?"},
  };
  // The record is not cleared between rows, so "user" without a value must actively empty the
  // field that the row before filled with " AB1 ".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params[0]);
    intake(c.params);
    EXPECT_EQ(inp().*c.field, c.expected);
  }
}

TEST_F(OrderIntakeTest, NotesFollowTheComment) {
  intake({"Comment= ring ", "Notes= fragile "});
  EXPECT_EQ(inp().specins, "ring fragile");
  // Without a comment the joining space still goes in, hence the leading blank in " fragile". The
  // "ring" of the first call is gone because the comment is read afresh.
  intake({"Notes=fragile"});
  EXPECT_EQ(inp().specins, " fragile");
}

TEST_F(OrderIntakeTest, Flags) {
  struct Case {
    StringList params;
    bool tInputdefn::*field;
    bool expected;
  };
  // BI is read digit by digit: 13 sets the flags for 1 and 3 and leaves the one for 2 alone. CM
  // accepts 1 but not TRUE, whereas XP also counts 2 as set. For "1;0" the first part decides.
  const Case cases[] = {
      {{"CM=1"}, &tInputdefn::corridorinput, true},
      {{"CM=TRUE"}, &tInputdefn::corridorinput, false},
      {{"Prs=1;0"}, &tInputdefn::pairs, true},
      {{"URG= 1 "}, &tInputdefn::urgentrequest, true},
      {{"K/E=1"}, &tInputdefn::Knifeedge, true},
      {{"F/B=1"}, &tInputdefn::Flatterbase, true},
      {{"NoThin=1"}, &tInputdefn::withoutprismthinning, true},
      {{"STA=1"}, &tInputdefn::StoreAssembly, true},
      {{"OAG=1"}, &tInputdefn::OrderasGlazed, true},
      {{"PRO=1"}, &tInputdefn::PriorityOrder, true},
      {{"AOS=1"}, &tInputdefn::AutoOrdering, true},
      {{"FrameWait=1"}, &tInputdefn::Waitingforframe, true},
      {{"BI=13"}, &tInputdefn::bevelincline, true},
      {{"BI=13"}, &tInputdefn::bevelstep, false},
      {{"BI=13"}, &tInputdefn::bevelT, true},
      {{"BI=2"}, &tInputdefn::bevelstep, true},
      {{"XP=0"}, &tInputdefn::ExpressDelivery, false},
      {{"XP=2"}, &tInputdefn::ExpressDelivery, true},
      {{}, &tInputdefn::ExpressDelivery, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.empty() ? std::string("none") : c.params[0]);
    // Clearing first keeps a flag raised by an earlier row from making this one pass.
    inp().clear();
    intake(c.params);
    EXPECT_EQ(inp().*c.field, c.expected);
  }
}

TEST_F(OrderIntakeTest, PrismDirectionsInUpperCase) {
  // Both directions come with a prism of 1 for each eye, so nothing is shown here about a
  // direction sent without an amount.
  intake({"vprismdir=down;Up", "hprismdir=in;Out", "vprism=1;1", "hprism=1;1"});
  EXPECT_EQ(inp().rvprismdir, "DOWN");
  EXPECT_EQ(inp().lvprismdir, "UP");
  EXPECT_EQ(inp().rhprismdir, "IN");
  EXPECT_EQ(inp().lhprismdir, "OUT");
}

TEST_F(OrderIntakeTest, HeightsAndTheirDirections) {
  struct Case {
    StringList params;
    const char *rht, *rboxht, *lht;
    int rhtdir, lhtdir, rocdir, locdir;
  };
  // The direction for the optical centre height follows Htdir when OCht comes alone (1 and 2 in
  // the third row), takes OCHtdir when that is sent (4), and is 0 when there is no OCht. The eyes
  // are judged separately: with "add=2.00;" the right keeps direction 3 and the left falls back to
  // height 0 and direction 0.
  const Case cases[] = {
      // No height and no add: measured on the box centre line.
      {{"Htdir=3"}, "0", "0", "0", 0, 0, 0, 0},
      // An eye with an add keeps an empty height and its direction.
      {{"add=2.00;", "Htdir=3"}, "", "", "0", 3, 0, 0, 0},
      {{"height=22;21", "Htdir=1;2", "OCht=18.00"}, "22", "", "21", 1, 2, 1, 2},
      {{"height=22", "Htdir=3", "OCht=18.00", "OCHtdir=4"}, "22", "", "22", 3, 3, 4, 4},
      {{"height=22", "Htdir=3"}, "22", "", "22", 3, 3, 0, 0},
      {{"height=22", "Htdir=;2"}, "22", "", "22", 7, 2, 0, 0},  // empty keeps the code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params[0] + " " + (c.params.size() > 1 ? c.params[1] : ""));
    inp().clear();
    // The 7 shows up again in the last row, where the right side of Htdir is empty. The 5 must
    // never survive, since the optical centre direction is rewritten in all rows.
    inp().rhtdircode = 7;
    inp().rochtdircode = 5;
    intake(c.params);
    EXPECT_EQ(inp().rht, c.rht);
    EXPECT_EQ(inp().rboxht, c.rboxht);
    EXPECT_EQ(inp().lht, c.lht);
    EXPECT_EQ(inp().rhtdircode, c.rhtdir);
    EXPECT_EQ(inp().lhtdircode, c.lhtdir);
    EXPECT_EQ(inp().rochtdircode, c.rocdir);
    EXPECT_EQ(inp().lochtdircode, c.locdir);
  }
}

TEST_F(OrderIntakeTest, NumbersEdgesAndFinishedLenses) {
  // An axis of 90.6 is cut to 90, not rounded to 91. An edge of 0.00 counts as no edge and ends up
  // empty, while 1.50 reaches both the edge and the requested edge. "Form2=2;" leaves the left
  // form at 0.
  intake({"cat=65;70", "fin=60", "dia=60;65", "opt=55;55", "fpk=1;0", "Edge=0.00;1.50",
          "Form2=2;", "axis=90.6;180", "Clc=A;B"});
  EXPECT_EQ(inp().rcatdia, 65);
  EXPECT_EQ(inp().lcatdia, 70);
  EXPECT_EQ(inp().rfindia, 60);
  EXPECT_TRUE(inp().finright);
  EXPECT_FALSE(inp().finleft);
  EXPECT_EQ(inp().ropticaldia, "60");  // a finished lens: optical is physical
  EXPECT_EQ(inp().lopticaldia, "55");
  EXPECT_EQ(inp().redge, "");
  EXPECT_EQ(inp().ledge, "1.50");
  EXPECT_EQ(inp().rreqedge, "");
  EXPECT_EQ(inp().lreqedge, "1.50");
  EXPECT_EQ(inp().rlabsupplyformcode, 2);
  EXPECT_EQ(inp().llabsupplyformcode, 0);
  EXPECT_EQ(inp().raxisint, 90);
  EXPECT_EQ(inp().laxisint, 180);
  EXPECT_EQ(inp().RCalcEnginecode, "A");
  EXPECT_EQ(inp().LCalcenginecode, "B");
  // Whole numbers come from texts that start empty: absent gives 0.
  intake({});
  // The same record held 65 and 2 a moment ago, so numbers do not keep earlier values the way the
  // per-eye texts do.
  EXPECT_EQ(inp().rcatdia, 0);
  EXPECT_EQ(inp().lfindia, 0);
  EXPECT_EQ(inp().rlabsupplyformcode, 0);
}

TEST_F(OrderIntakeTest, BevelFieldsNeedABevel) {
  // Without a Bevel code the measurements are dropped even though they were sent; the second call
  // sends the same ones with a code and they are stored.
  intake({"BM=1.0", "BP=40", "BC=5"});
  EXPECT_EQ(inp().bevelmm, "");
  EXPECT_EQ(inp().bevelcurve, "");
  intake({"Bevel=2", "BM=1.0", "BP=40", "BC=5"});
  EXPECT_EQ(inp().bevelcode, "2");
  EXPECT_EQ(inp().bevelmm, "1.0");
  EXPECT_EQ(inp().bevelpc, "40");
  EXPECT_EQ(inp().bevelcurve, "5");
}

TEST_F(OrderIntakeTest, FreeformMeasurementsWhenNoAnswerString) {
  struct Case {
    StringList params;
    const char* expected;
  };
  // The measurements are joined in an order of their own, not the order sent: BVD comes first in
  // the list and last in the result. An FFData value is used as it is and Panto is then left out.
  // A value holding the "|" separator gets its whole pair put in quotes.
  const Case cases[] = {
      {{"BVD=12", "Panto=8", "WKD=5"}, "Panto=8|WKD=5|BVD=12"},
      {{"FFData=A=1", "Panto=8"}, "A=1"},
      {{"Ztilt=a|b"}, "\"Ztilt=a|b\""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    intake(c.params);
    EXPECT_EQ(inp().freeformanswerstr, c.expected);
  }
  intake({"FFError=bad", "TrialError=worse"});
  EXPECT_EQ(inp().freeformerror, "bad");
  EXPECT_EQ(inp().Freeformerrlab, "worse");
  // An empty TraceID gives way to Tracefilename.
  intake({"TraceID=", "Tracefilename=t.oma"});
  EXPECT_EQ(inp().tracefilename, "t.oma");
}

TEST_F(OrderIntakeTest, ZeroAxisSettingAndActionStart) {
  // Both outputs start with old content. Finding "1" at the front afterwards shows that the action
  // list is begun anew and not appended to.
  actions_ = {"stale"};
  error_ = "stale";
  for (bool allow : {true, false}) {
    session_->Usersessiondata->LabAllow0Axis = allow;
    intake({});
    EXPECT_EQ(inp().inpallow0axis, allow);
    // ASSERT stops the test here on an empty list, before the next line would index into it.
    ASSERT_FALSE(actions_.empty());
    EXPECT_EQ(actions_[0], "1");
    EXPECT_NE(error_, "stale");
  }
}

TEST_F(OrderIntakeTest, SessionParameters) {
  tQVRDatadefn& s = *session_;
  EXPECT_EQ(s.UserParamsAsString(), "");
  EXPECT_EQ(s.findvaluefromuserparams("user"), "");
  // The password entry is left out, and in the values "-" and "." are encoded too, so -1.00
  // becomes %2D1%2E00. Lookup ignores case, and a missing name gives an empty text, just as an
  // empty value would.
  s.Usersessiondata->UserParams = {"user=AB", "Password=x", "sph=-1.00"};
  EXPECT_EQ(s.UserParamsAsString(), "?user=AB&sph=%2D1%2E00");
  EXPECT_EQ(s.findvaluefromuserparams("USER"), "AB");
  EXPECT_EQ(s.findvaluefromuserparams("lens"), "");
  // Dropping the first entry must not leave a stray "&" after the "?". An entry without "=" passes
  // through as it is, and the space is encoded in the value but not in the name.
  s.Usersessiondata->UserParams = {"WSPASS=x", "notes", "a b=c d"};
  EXPECT_EQ(s.UserParamsAsString(), "?notes&a b=c%20d");
}

// Password-like parameters never reach the settings dump, which callers log.
TEST_F(OrderIntakeTest, PasswordParametersLeftOutOfTheDump) {
  session_->Usersessiondata->UserParams = {"user=AB", "userpass=secret", "PassWord=x", "sph=-1"};
  std::string line;
  // If no line starts with "UserParams=", the text stays empty and the comparison below fails.
  for (const std::string& l : session_->Usersessiondata->dumpsettings())
    if (l.rfind("UserParams=", 0) == 0) line = l;
  EXPECT_EQ(line, "UserParams=user=AB|sph=-1");
}

}  // namespace
}  // namespace brevanth
