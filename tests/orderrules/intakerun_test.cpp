/*
 * Sends parameter lists through the intake and compares what the caller gets back. The set-up
 * first writes a small frame catalogue, so that a library frame can be found or missed. One test
 * flattens the filled order record, the actions, the error text and the result into name=value
 * lines and compares them with a stored text. The other runs short lists with frame and shape
 * problems and checks only the actions, the error text and the result.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "catalogue/framedetail.h"
#include "foundation/delimited.h"
#include "orderrules/input/userparams.h"
#include "platform/base64.h"
#include "tests/lenscalc/dcsrecords.h"
#include "tests/orderrules/intakefixture.h"
#include "tests/orderrules/intakerun_expected.h"

namespace brevanth {
namespace {

// The order record's fields that the intake fills, one "name=value" line
// each, then what the caller is told.
#define INTAKE_TEXTS(X)                                                                          \
  X(cusno) X(jobreference) X(CustReference) X(CustAccount) X(jobtray) X(ordertypecode)           \
  X(rphysicaldia) X(lphysicaldia) X(rvertdia) X(lvertdia) X(ropticaldia) X(lopticaldia)          \
  X(rsph) X(lsph) X(rcyl) X(lcyl) X(raxis) X(laxis) X(radd) X(ladd)                              \
  X(rhprism) X(lhprism) X(rhprismdir) X(lhprismdir) X(rvprism) X(lvprism) X(rvprismdir)          \
  X(lvprismdir) X(rsprism) X(lsprism) X(rsprismbase) X(lsprismbase)                              \
  X(rpd) X(lpd) X(rnearpd) X(lnearpd) X(rorderpd) X(lorderpd) X(rht) X(lht) X(rboxht) X(lboxht)  \
  X(rocht) X(locht) X(rcent) X(lcent) X(redge) X(ledge) X(rreqedge) X(lreqedge) X(rbase)         \
  X(lbase) X(specins) X(sundries) X(WantedDate) X(Shipto) X(sendinframe) X(framename)           \
  X(framea) X(frameb) X(framedbl) X(shapesource) X(frameactioncode) X(frametype) X(polish)       \
  X(bevelcode) X(bevelmm) X(glazecell) X(ExpressDeliverycode)                                    \
  X(libframecode) X(libframedescrip) X(libframeeye) X(libframedbl) X(libframecolourcode)         \
  X(libframecolourdescrip) X(libframefamily) X(libframesupplier) X(libframebrand) X(LibFrameOPC) \
  X(rlenscode) X(llenscode) X(rlensdescrip) X(llensdescrip) X(rmanuf) X(lmanuf) X(rlensqty)      \
  X(llensqty) X(rcoatcode) X(lcoatcode) X(rcoatdescrip) X(lcoatdescrip) X(rcoatform)             \
  X(lcoatform) X(rtintcode) X(ltintcode) X(rtintdescrip) X(ltintdescrip) X(rusertintdescrip)     \
  X(lusertintdescrip) X(ruvcode) X(luvcode) X(ruvdescrip) X(luvdescrip) X(rlenserrlab)           \
  X(llenserrlab) X(coaterrlab) X(tinterrlab) X(uverrlab) X(Frameerrlab) X(freeformanswerstr)     \
  X(Rsupplier) X(Lsupplier) X(privatedatastr)
// Like the list above, this applies X to its field names in turn. A field's place here is its
// place in the dump, so adding or moving one changes the expected text.
#define INTAKE_NUMBERS(X)                                                                        \
  X(raxisint) X(laxisint) X(rhtdircode) X(lhtdircode) X(rochtdircode) X(lochtdircode)            \
  X(rlabsupplyformcode) X(llabsupplyformcode) X(frametypecode) X(Shapeselected) X(rrefindex)     \
  X(lrefindex) X(rlensform) X(llensform) X(rdefinset) X(ldefinset) X(rfitth) X(lfitth)           \
  X(rfittv) X(lfittv)
// Kept apart from the numbers because fmt would print a bool as true or false, and the dump uses 1
// and 0.
#define INTAKE_FLAGS(X)                                                                          \
  X(bevelincline) X(bevelstep) X(bevelT) X(ExpressDelivery) X(GenericFrame) X(inpallow0axis)

// Writes the order in a fixed sequence: texts, numbers, flags, lens material, step, then what the
// caller was told. A material character that is zero is written as nothing, which keeps zero bytes
// out of the text.
std::string dumporder(const tInputdefn& inp, const StringList& actions, const std::string& error,
                      bool result, const StringList& params) {
  std::string out;
// #name turns the field name into a string that joins the literal after it, so X(rsph) writes
// "rsph=" and the value of inp.rsph.
#define DUMP_TEXT(name) out += fmt::format(#name "={}\n", inp.name);
#define DUMP_NUMBER(name) out += fmt::format(#name "={}\n", inp.name);
#define DUMP_FLAG(name) out += fmt::format(#name "={}\n", inp.name ? 1 : 0);
  INTAKE_TEXTS(DUMP_TEXT)
  INTAKE_NUMBERS(DUMP_NUMBER)
  INTAKE_FLAGS(DUMP_FLAG)
#undef DUMP_TEXT
#undef DUMP_NUMBER
#undef DUMP_FLAG
  out += fmt::format("rlensmat={}\nllensmat={}\n", inp.rlensmat ? std::string(1, inp.rlensmat) : "",
                     inp.llensmat ? std::string(1, inp.llensmat) : "");
  out += fmt::format("Rxstep={}\n", inp.Rxstep);
  out += "actions=" + joindelimited(actions, '|') + "\n";
  out += "error=" + error + "\n";
  out += fmt::format("result={}\n", result ? 1 : 0);
  // Read from the list after the run, since the intake rewrites it when a coat is split off the
  // lens code.
  out += "Coat line=" + readparam(params, "Coat") + "\n";
  return out;
}

class IntakeRunTest : public test::IntakeTest {
 protected:
  void SetUp() override {
    IntakeTest::SetUp();
    // The catalogue gets a title line and this one frame. The frame cases below rely on FR100
    // having a single line.
    framedetaildefn frame;
    frame.incode = "FR100";
    frame.indescrip = "Metro 52";
    frame.ineye = "52";
    frame.indbl = "18";
    frame.incolourcode = "BLK";
    frame.incolourdescrip = "Black";
    frame.inframetype = "Metal";
    frame.infamily = "Metro";
    frame.insupplier = "FrameCo";
    frame.inOPC = "OPC100";
    frame.inglazeable = true;
    write("Frames.data", framedetaildefn::maketitlestring(',') + "\n" + frame.frameencode() + "\n");
  }
};

// A whole order from its parameter list: every field the intake fills, the
// action codes, the error text, the result and the rewritten coat line.
TEST_F(IntakeRunTest, AWholeOrderMatchesItsDump) {
  // The trace text holds semicolons, which also part right from left in a parameter; Base64 has
  // none, so the trace can travel as one value. Its DBL of 17.50 differs from the 18 sent as a
  // parameter, which keeps the two apart in the dump.
  const std::string trace = base64encode(test::Crlf(
      {"REQ=FIL", "JOB=77", "TRCFMT=1;36;E;R;F", test::kTracerRight[0], test::kTracerRight[1],
       test::kTracerRight[2], test::kTracerRight[3], "FTYP=2", "ETYP=33", "DBL=17.50"}));
  // Several values need care in parsing: %2B is an encoded plus sign, "hprism=1.00;" has an empty
  // left part, PrivateData holds equals signs of its own, and BF28+HC1 joins a coat to the lens.
  params_ = {"user=AC1001",
             "Refer=Smith/J 12",
             "Custreference=PAT-77",
             "Custaccount=ACC9",
             "Tray=T12",
             "OT=1",
             "Password=hunter2",
             "dia=65.00;70",
             "opt=60;65",
             "sph=-1.25;%2B0.50",
             "cyl=-0.50;-0.75",
             "axis=90;180",
             "add=2.00;~",
             "hprism=1.00;",
             "hprismdir=in;",
             "pd=32.00;31.50",
             "height=22;21",
             "BoxHt=24;23",
             "Htdir=1",
             "OCht=18.00",
             "Cent=2.0",
             "Edge=0;1.20",
             "Base=4.00",
             "Form2=1",
             "Comment=;Handle with care",
             "Sundries=Cloth",
             "Want=261220",
             "Ship=Main St",
             "Frame=Y",
             "FrameAction=2",
             "Ftypecode=1",
             "Polish=1",
             "Bevel=2",
             "BM=1.0",
             "BI=13",
             "XP=2",
             "GC=5",
             "Libframecode=FR100",
             "Eye=52",
             "DBL=18",
             "Colourcode=BLK",
             "Case=C1",
             "Tracedata=" + trace,
             "Lens=BF28+HC1",
             "tint=GR1",
             "UV=UVX",
             "Notes=urgent",
             "Panto=8",
             "BVD=12",
             "Sup=LabB;~",
             "PrivateData=x=1&y=2"};
  const bool result = createfromuserparams(*data_, params_, actions_, inp_, settings_, shape_,
                                           error_, false);
  const std::string dump = dumporder(inp_, actions_, error_, result, params_);
  // With one field to a line, a mismatch points straight at the fields that changed.
  EXPECT_EQ(dump, test::kIntakeRunExpected);
}

// How the frame and shape problems reach the caller: the library lookup
// starts its own error text, so an earlier one does not survive it, but the
// result stays false.
TEST_F(IntakeRunTest, FrameProblemsAreReportedAndTheIntakeGoesOn) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> params;
    const char* actions;
    const char* error;
    bool result;
  };
  // FR100 with eye 54 and DBL 20 is found although the catalogue has 52 and 18, because it is the
  // only line of its code. FR999 is not there: action 3 and a message are added, yet the intake
  // goes on to action 2, and a bad tint after it replaces the error text.
  const Case cases[] = {
      {"own frame", {"Libframecode=OWNMETAL", "tint=GR1"}, "1|2|8", "", true},
      {"catalogue frame", {"Libframecode=FR100", "Eye=52", "DBL=18"}, "1|2", "", true},
      {"the only line of its code", {"Libframecode=FR100", "Eye=54", "DBL=20"}, "1|2", "", true},
      {"unknown frame",
       {"Libframecode=FR999", "Eye=50", "DBL=20", "Colourcode=RED", "tint=XX"},
       "1|3|Invalid Frame not found FR999 50 20 RED|2|6|Invalid Tint XX",
       "Invalid Tint XX",
       false},
      {"frame error last",
       {"Libframecode=FR999", "Eye=50", "DBL=20", "Colourcode=RED"},
       "1|3|Invalid Frame not found FR999 50 20 RED|2",
       "Invalid Frame Frame not found FR999 50 20 RED",
       false},
      {"missing shape number", {"Shapesource=1", "Shapeno=0"}, "1", "Missing Shape number", false},
      {"missing shape number, then a library frame",
       {"Shapesource=1", "Shapeno=0", "Libframecode=FR100", "Eye=52", "DBL=18"},
       "1|2",
       "",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inp_ = tInputdefn();
    // Must follow the reset, which would overwrite it.
    inp_.frametypecode = -1;
    // Result and error text are checked separately because they can disagree: a missing shape
    // number followed by a good library frame returns false with an empty text.
    EXPECT_EQ(intake(c.params), c.result);
    EXPECT_EQ(joindelimited(actions_, '|'), c.actions);
    EXPECT_EQ(error_, c.error);
  }
}

}  // namespace
}  // namespace brevanth
