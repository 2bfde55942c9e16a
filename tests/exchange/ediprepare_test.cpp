/*
 * Checks the changes made to an order before it goes out by EDI: its trace record is converted,
 * corrected, evened or thinned, and polish is switched on for polycarbonate. Tests put a record in
 * the session's omafile, choose settings through us(), call prepareorderforedi or
 * adjustomatraceforedi, and compare the record's text (omastr) or its lines (omalist). The record
 * is changed in place and settings last for the whole test, so a second check in one test has to
 * load the record again.
 */
#include "exchange/xfr/ediprepare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "lenscalc/vca/omafile.h"
#include "orderrules/session/qvrdatadefn.h"
#include "orderrules/session/sessionslot.h"
#include "tests/lenscalc/dcsrecords.h"
#include "tests/catalogue/catalogfixture.h"
#include "tests/exchange/orderfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// PC59 and GL59 have nearly the same index, 1591 and 1590, and differ in material, so the polish
// test can tell a check of the material from one of the index.
const char* kPrepLenses =
    "Code,Material,Colour,Style,Design,Description,AR,Hard,Tint,UV,Index,Form,O/M,Coat Reqd.,"
    "Source,Min.Ht.\n"
    "SV15,CR39,Clear,SV,Std,Single vision 1.5,1,1,1,1,1500,1,O,,LabA,\n"
    "PC59,PC,Clear,SV,Std,Poly SV,1,1,1,1,1591,1,O,,LabD,\n"
    "GL59,GLASS,Clear,SV,Std,Glass 1.59,1,1,1,1,1590,1,M,,LabE,\n";

class EdiPrepare : public test::CatalogueTest {
 protected:
  void SetUp() override {
    test::CatalogueTest::SetUp();
    // Written before the session is made, so the lenses are there whenever the catalogue is read.
    lab_.dir.write("Lenses.data", kPrepLenses);
    session_ = test::ordersession(lab_);
    test::uncutorder(*session_);
  }
  void TearDown() override {
    session_.reset();
    test::CatalogueTest::TearDown();
  }
  tQVRDatadefn& s() { return *session_; }
  usersessiondefn& us() { return *session_->Usersessiondata; }
  // The order carries the named record; `type` is its order type.
  void withrecord(const std::string& name, const std::string& type) {
    s().inp.ordertypecode = type;
    s().LoadTraceData(test::dcsrecordbase64(name));
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(s().omafile);
    ASSERT_FALSE(s().omafile->omastr.empty());
  }

  test::LabFolder lab_;
  std::unique_ptr<tQVRDatadefn> session_;
};

TEST_F(EdiPrepare, UncutOrderKeepsItsRecordWhateverTheSettings) {
  withrecord("binary-trace.oma", "0");
  // Each setting that could alter a trace is turned on, so only the order type "0" can account for
  // the record staying the same.
  us().LabAsciitracesonly = us().LabEvenTracesonly = us().LabTracerCorr = true;
  us().UserMetalCorr = us().UserPlasticCorr = 50;
  us().LabLowZCount = 6;
  const std::string before = s().omafile->omastr;
  prepareorderforedi(s());
  EXPECT_EQ(s().omafile->omastr, before);
}

TEST_F(EdiPrepare, AsciiPairLeftAloneWhenOnlyAsciiIsAsked) {
  withrecord("tracer-upload.oma", "1");
  us().LabAsciitracesonly = true;
  const std::string before = s().omafile->omastr;
  adjustomatraceforedi(s());
  EXPECT_EQ(s().omafile->omastr, before);
}

TEST_F(EdiPrepare, TracerCorrectionOfTheFrameTypeRewritesAnAsciiRecord) {
  withrecord("tracer-upload.oma", "1");
  // The frame type picks the correction: 1 takes UserMetalCorr, here 30, and 0 takes
  // UserPlasticCorr, here 0.
  s().inp.frametypecode = 1;  // metal
  us().LabTracerCorr = true;
  us().UserMetalCorr = 30;
  us().UserPlasticCorr = 0;
  const std::string before = s().omafile->omastr;
  adjustomatraceforedi(s());
  tomafileobj& oma = *s().omafile;
  EXPECT_NE(oma.omastr, before);
  EXPECT_EQ(oma.traceformat(), U'1');
  // The rewritten record must still hold both eyes.
  EXPECT_FALSE(oma.singleeyetraced());
  // The plastic correction of 0 changes nothing on the same record.
  withrecord("tracer-upload.oma", "11");
  // LabTracerCorr is still on, so the unchanged text comes from the zero correction. "before"
  // still serves, as the same record was loaded afresh.
  s().inp.frametypecode = 0;
  adjustomatraceforedi(s());
  EXPECT_EQ(s().omafile->omastr, before);
}

TEST_F(EdiPrepare, EvenTracesOnlyMakesAnUnevenTraceEven) {
  withrecord("lab-order.oma", "1");
  // Guards the premise: with a trace that was even already, the check after the call would prove
  // nothing.
  ASSERT_FALSE(s().omafile->omafileiseven());
  us().LabEvenTracesonly = true;
  adjustomatraceforedi(s());
  EXPECT_TRUE(s().omafile->omafileiseven()) << s().omafile->omastr;
  EXPECT_EQ(s().omafile->traceformat(), U'1');
}

TEST_F(EdiPrepare, BinaryRecordIsRewrittenAsAscii) {
  for (const char* name : {"binary-trace.oma"}) {
    SCOPED_TRACE(name);
    withrecord(name, "11");
    us().LabAsciitracesonly = true;
    const std::string before = s().omafile->omastr;
    adjustomatraceforedi(s());
    tomafileobj& oma = *s().omafile;
    EXPECT_NE(oma.omastr, before);
    EXPECT_EQ(oma.traceformat(), U'1');
    // The conversion leaves a _ASASCII entry in the record, which marks it as rewritten.
    EXPECT_NE(oma.findvalue("_ASASCII"), "");
    // Tag list and text agree.
    std::string text;
    // Every line, the last included, must end in CR LF in the text.
    for (const std::string& line : oma.omalist) text += line + "\r\n";
    EXPECT_EQ(oma.omastr, text);
  }
}

// Values of the record's lines that begin with `tag` and "=".
int countvalues(const tomafileobj& oma, const std::string& tag) {
  // Values are separated by semicolons, so a line has one more value than semicolons:
  // "Z=120;121;122" has two and counts 3. The "=" in the prefix keeps ZFMT lines out of a count of
  // Z.
  int n = 0;
  for (const std::string& line : oma.omalist)
    if (line.rfind(tag + "=", 0) == 0)
      n += 1 + static_cast<int>(std::count(line.begin(), line.end(), ';'));
  return n;
}

// A record of both eyes: 40 radii and 40 heights each, ASCII and even.
std::string heightrecord() {
  std::string text = "REQ=FIL\r\nJOB=Z5\r\nDO=B\r\n";
  auto trace = [&](const std::string& fmt, const std::string& tag, int value) {
    text += fmt + "\r\n";
    // Four lines of ten values make the 40 points that the format line announces; change one and
    // the other must follow.
    for (int line = 0; line < 4; ++line) {
      text += tag + "=";
      for (int i = 0; i < 10; ++i) text += (i ? ";" : "") + std::to_string(value + i);
      text += "\r\n";
    }
  };
  trace("TRCFMT=1;40;E;R;F", "R", 2200);
  trace("TRCFMT=1;40;E;L;F", "R", 2200);
  trace("ZFMT=1;40;E;R;F", "Z", 120);
  trace("ZFMT=1;40;E;L;F", "Z", 120);
  return text;
}

// The low count works only together with LabAsciitracesonly. With it, 40 heights an eye become 20,
// so Z falls from 80 values to 40; without it all 80 stay. The radii keep their 80 in both cases.
TEST_F(EdiPrepare, HeightTracesCutToTheLowPointCount) {
  for (bool ascii : {true, false}) {
    SCOPED_TRACE(ascii);
    s().inp.ordertypecode = "1";
    s().omafile = makeslot<tomafileobj>();
    tomafileobj& oma = *s().omafile;
    oma.omastr = heightrecord();
    // Assigning omastr does not fill omalist, so the text is parsed into lines before the record
    // is queried.
    oma.omastrtolist();
    ASSERT_NE(oma.zformat(), 0u);
    us().LabAsciitracesonly = ascii;
    us().LabLowZCount = 20;
    adjustomatraceforedi(s());
    EXPECT_EQ(oma.findvalue("ZFMT").rfind(ascii ? "1;20;" : "1;40;", 0), 0u) << oma.omastr;
    EXPECT_EQ(countvalues(oma, "Z"), ascii ? 40 : 80) << oma.omastr;  // both eyes
    EXPECT_EQ(countvalues(oma, "R"), 80) << oma.omastr;
  }
}

// Polycarbonate in either eye is enough, and an empty left lens code is accepted. With
// ForcePolishOnPoly off, the order's own polish value stays.
TEST_F(EdiPrepare, PolycarbonateLensForcesPolish) {
  struct Case {
    const char *right, *left;
    bool force;
    const char* polish;
  } cases[] = {
      {"SV15", "PC59", true, "1"},
      {"PC59", "", true, "1"},
      {"SV15", "GL59", true, "0"},  // glass of the same index is not polycarbonate
      {"SV15", "PC59", false, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.right) + "/" + c.left);
    s().inp.rlenscode = c.right;
    s().inp.llenscode = c.left;
    // Reset for each case, since an earlier one may have left "1" in the shared session.
    s().inp.polish = "0";
    us().ForcePolishOnPoly = c.force;
    prepareorderforedi(s());
    EXPECT_EQ(s().inp.polish, c.polish);
  }
}

}  // namespace
}  // namespace brevanth
