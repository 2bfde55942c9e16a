/*
 * Product combination rules of an order, each checked on a real session that reads small catalogue
 * files from a temporary folder. The fixture writes those files before it builds the session, and
 * the table tests clear the session before each case, fill the order record and call one rule.
 * Exclusions, sunglass lists, packages and the lip test add lines to an error list; the mirror,
 * polish and both-eyes rules answer with a bool. Expected lists are compared whole, so the order
 * and number of lines count as much as their text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "catalogue/dataobj.h"
#include "catalogue/lensdetail.h"
#include "catalogue/lenstech.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/vca/omafile.h"
#include "orderdb/vocabularies.h"
#include "orderrules/session/qvrdatadefn.h"
#include "tests/orderrules/inputfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// POL1 and TP1 separate the two ways a lens can count as polarised: POL1 says so in its
// description and gets no technical record, while TP1 is described as plain sun grey and depends
// on its record. GL1 is in the catalogue but in neither the sunglass nor the package list of F1,
// so it serves as the lens that fails there.
constexpr const char* kLenses =
    "Code,Material,Colour,Style,Design,Description,AR,Hard,Tint,UV,Index,Form,O/M,Coat Reqd.,"
    "Source\n"
    "CR1,CR39,Clear,Std,Single,Hard resin,0,0,0,0,1500,1,O,,SUP\n"
    "PC1,PC,Clear,Std,Single,Polycarbonate,0,0,0,0,1590,1,O,,SUP\n"
    "GL1,Glass,Clear,Std,Single,Mineral,0,0,0,0,1523,1,O,,SUP\n"
    "POL1,CR39,Grey,Std,Single,Polar grey,0,0,0,0,1500,1,O,,SUP\n"
    "TP1,CR39,Grey,Std,Single,Sun grey,0,0,0,0,1500,1,O,,SUP\n"
    "LIP1,CR39,Clear,Std,Bifocal,Lipped bifocal,0,0,0,0,1500,2,O,,SUP\n"
    "LIP0,CR39,Clear,Std,Bifocal,Lipped bifocal,0,0,0,0,1500,2,O,,SUP\n";

// The technical file: TP1 is polarised by its technical record only, LIP1
// has a lip of 100 %, LIP0 one of "0".
std::string technicalfile() {
  // The title line comes from the same class that encodes the records, so the columns of both stay
  // in step when the record changes.
  std::string text = lens_techdefn::maketitlestring(',') + "\n";
  auto add = [&](const char* code, bool polarised, const char* lip) {
    // A new record for each line keeps the polarised flag and lip of one lens from reaching the
    // next.
    lens_techdefn t;
    t.d.incode = code;
    t.d.inpolarised = polarised;
    t.d.inlippc = lip;
    text += t.techencode() + "\n";
  };
  add("CR1", false, "");
  add("TP1", true, "");
  add("LIP1", false, "100");
  add("LIP0", false, "0");
  return text;
}

// Coating AR1 excludes the brown tint, UV4, the polycarbonate lens and frame
// F9 (over two lines of the same key); HC1 excludes the grey tint.
constexpr const char* kExclusions =
    "Code,Incompatible\n"
    "TAR1,TBRN:LPC1:FF9\n"
    "THC1,TGRY\n"
    "TAR1,TUV4\n";

// Frame F1 allows the lenses and treatments of two named sets; F2 has an
// empty list.
constexpr const char* kSunglass =
    "F1=SUNLENS:SUNTREAT\n"
    "SUNLENS=CR1:PC1\n"
    "SUNTREAT=AR1:BRN:UV4\n"
    "F2=\n";

// Lens codes of a package are parted by semicolons here, while the sunglass lists above use
// colons.
constexpr const char* kPackages = "F1=CR1;PC1\n";

// Each test gets its own folder and its own session, so a test may change session settings without
// touching another test. Cases inside one test share the session and have to go through fresh() to
// start from an empty order.
class ProductCombosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("logs/.keep", "");
    dir_.write("Lenses.1", kLenses);
    dir_.write("Technical.1", technicalfile());
    dir_.write("ExcludeCombo.1", kExclusions);
    dir_.write("Sunglass.1", kSunglass);
    dir_.write("packages.1", kPackages);
    dir_.write("Labconfig.data", "[POLISH]\nRIMLESS=0\n[DATA]\nNAME=Northgate Optical Lab\n");
    // Built last, once the catalogue files are in place. The folder is passed with a closing slash
    // because the session receives it as a plain string prefix.
    session_ = std::make_unique<tQVRDatadefn>(dir_.path().string() + "/");
  }
  // Clears and returns the one shared session, not a new one. A reference kept from an earlier
  // call therefore sees the cleared order too, and every input a case relies on must be set again
  // afterwards.
  tQVRDatadefn& fresh() {
    session_->clear();
    return *session_;
  }
  // Declared before the session so that it is destroyed after it: the folder outlives the object
  // that reads from it.
  test::TempDir dir_;
  std::unique_ptr<tQVRDatadefn> session_;
};

// A code is null when it is empty or equals the session's not-wanted code exactly. Letter case
// counts: with "None" set, "none" is an ordinary code. The word itself has no fixed meaning
// either, since "None" stops being null once the setting is "Nil".
TEST_F(ProductCombosTest, NullCode) {
  struct Case {
    const char *notwanted, *code;
    bool null;
  } cases[] = {
      {"None", "", true},   {"None", "None", true}, {"None", "none", false},
      {"None", "AR1", false}, {"Nil", "Nil", true},   {"Nil", "None", false},
  };
  tQVRDatadefn& s = *session_;
  EXPECT_EQ(s.genNotWantedCode, "None");
  for (const Case& c : cases) {
    s.genNotWantedCode = c.notwanted;
    EXPECT_EQ(s.nullcode(c.code), c.null) << c.notwanted << " / " << c.code;
  }
}

// The exclusion file is keyed by coating. An order coating AR1 is looked up as TAR1, and its
// entries carry a leading letter for the kind of item: T for a tint or UV code, L for a lens, F
// for a frame.
TEST_F(ProductCombosTest, ExcludedCombinations) {
  struct Case {
    const char* name;
    // Changes the base order made in the loop; a null function leaves that order as it is.
    std::function<void(tInputdefn&)> set;
    StringList expected;
  } cases[] = {
      {"nothing excluded", nullptr, {}},
      {"coating without exclusions", [](tInputdefn& i) { i.rcoatcode = i.lcoatcode = "HC2"; }, {}},
      {"excluded tint",
       [](tInputdefn& i) {
         i.rcoatcode = i.lcoatcode = "AR1";
         i.rtintcode = "BRN";
       },
       {"Incompatiblity between Anti-reflex  and Brown"}},
      {"keys compare ignoring case",
       [](tInputdefn& i) {
         i.rcoatcode = i.lcoatcode = "ar1";
         i.rtintcode = "brn";
       },
       {"Incompatiblity between Anti-reflex  and Brown"}},
      {"UV, lens and frame, from both lines of the key",
       [](tInputdefn& i) {
         // AR1 has the entries TBRN, LPC1 and FF9 on one line and TUV4 on a later one. All three
         // clashes are found, and they are reported as UV, lens, frame, which is not the order of
         // the file.
         i.rcoatcode = i.lcoatcode = "AR1";
         i.ruvcode = "UV4";
         i.rlenscode = "PC1";
         i.libframecode = "F9";
       },
       {"Incompatiblity between Anti-reflex  and UV 400",
        "Incompatiblity between Anti-reflex  and Polycarbonate",
        "Incompatiblity between Anti-reflex  and Frame nine"}},
      {"a left coating equal to the right tests the right eye only",
       [](tInputdefn& i) {
         // Left tint BRN and UV4 would both clash with AR1, yet no line is expected: with equal
         // coatings the left eye is skipped, and the right eye has neither code.
         i.rcoatcode = i.lcoatcode = "AR1";
         i.ltintcode = "BRN";
         i.luvcode = "UV4";
       },
       {}},
      {"each eye by its own coating",
       [](tInputdefn& i) {
         // Different coatings make both eyes count. HC1 meets its excluded GRY on the right and
         // AR1 its excluded BRN on the left, and each line uses the descriptions of its own eye.
         i.rcoatcode = "HC1";
         i.rcoatdescrip = "Hard coat";
         i.rtintcode = "GRY";
         i.rtintdescrip = "Grey";
         i.lcoatcode = "AR1";
         i.ltintcode = "BRN";
         i.ltintdescrip = "Left brown";
       },
       {"Incompatiblity between Hard coat  and Grey",
        "Incompatiblity between Anti-reflex  and Left brown"}},
      {"a not-wanted right coating",
       [](tInputdefn& i) {
         // Both eyes carry the brown tint, but the right has no coating to clash with, so a single
         // line from the left eye is expected.
         i.rcoatcode = "None";
         i.lcoatcode = "AR1";
         i.ltintcode = "BRN";
         i.rtintcode = "BRN";
       },
       {"Incompatiblity between Anti-reflex  and Brown"}},
  };
  // The exclusion list is loaded once, before the loop. The cases still find it after fresh(), so
  // clearing the session must keep the loaded list.
  tdataobj& d = *session_->dataobj;
  ASSERT_TRUE(d.LoadExcludeCombolist());
  for (const Case& c : cases) {
    tQVRDatadefn& s = fresh();
    tInputdefn& i = s.inp;
    // Error lines take their wording from these descriptions in the order record, not from the
    // catalogue. That is why the texts can stay fixed while the cases change only codes. Lens CR1
    // and frame F1 appear in no exclusion, so the base order passes.
    i.rcoatdescrip = i.lcoatdescrip = "Anti-reflex";
    i.rtintdescrip = i.ltintdescrip = "Brown";
    i.ruvdescrip = i.luvdescrip = "UV 400";
    i.rlenscode = i.llenscode = "CR1";
    i.rlensdescrip = "Polycarbonate";
    i.libframecode = "F1";
    i.libframedescrip = "Frame nine";
    if (c.set) c.set(i);
    StringList errors;
    s.checkexclusioncombos(errors);
    EXPECT_EQ(errors, c.expected) << c.name;
  }
}

// The sunglass and package lists of the library frame: the first code
// missing from the list is reported, once.
TEST_F(ProductCombosTest, SunglassList) {
  // F1 names two sets, which open into the lenses CR1 and PC1 and the treatments AR1, BRN and UV4.
  // A code outside them, such as GL1 or HC1, gives the message for its kind. A frame that is not
  // listed, or whose list is empty, restricts nothing.
  const userconstdefn m = test::englishmessages();
  struct Case {
    const char* name;
    std::function<void(tInputdefn&)> set;
    StringList expected;
    // Error lines already present when the check starts. With one there the check adds nothing, so
    // the GL1 lens of the last case goes unreported.
    StringList before = {};
  } cases[] = {
      {"all allowed", nullptr, {}},
      {"codes compare ignoring case", [](tInputdefn& i) { i.rlenscode = "cr1"; }, {}},
      {"frame without a list", [](tInputdefn& i) { i.libframecode = "F3"; }, {}},
      {"frame with an empty list", [](tInputdefn& i) { i.libframecode = "F2"; }, {}},
      {"right lens", [](tInputdefn& i) { i.rlenscode = "GL1"; }, {m.LensandFramenotcompatiblemess}},
      {"left lens", [](tInputdefn& i) { i.llenscode = "GL1"; }, {m.LensandFramenotcompatiblemess}},
      {"coating", [](tInputdefn& i) { i.lcoatcode = "HC1"; }, {m.CoatingandFramenotcompatiblemess}},
      {"tint", [](tInputdefn& i) { i.rtintcode = "GRY"; }, {m.TintingandFramenotcompatiblemess}},
      {"UV", [](tInputdefn& i) { i.luvcode = "UV9"; }, {m.UVandFramenotcompatiblemess}},
      {"not-wanted codes pass",
       [](tInputdefn& i) { i.rcoatcode = i.lcoatcode = i.rtintcode = i.ltintcode = "None"; }, {}},
      {"only the first line",
       [](tInputdefn& i) {
         // Lens and coating are both outside the lists, but only the lens line is expected: the
         // check ends at its first finding.
         i.rlenscode = "GL1";
         i.rcoatcode = "HC1";
       },
       {m.LensandFramenotcompatiblemess}},
      {"an earlier line stops the check", [](tInputdefn& i) { i.rlenscode = "GL1"; },
       {"Lens not specified"}, {"Lens not specified"}},
  };
  for (const Case& c : cases) {
    tQVRDatadefn& s = fresh();
    tInputdefn& i = s.inp;
    i.libframecode = "F1";
    i.rlenscode = i.llenscode = "CR1";
    i.rcoatcode = i.lcoatcode = "AR1";
    i.rtintcode = i.ltintcode = "BRN";
    i.ruvcode = i.luvcode = "UV4";
    if (c.set) c.set(i);
    StringList errors = c.before;
    s.checksunglass(errors);
    EXPECT_EQ(errors, c.expected) << c.name;
  }
}

// Packages are tested per lens but reported once per order: GL1 and POL1 together still give one
// line. Codes match in any letter case, empty or not-wanted codes pass, and a frame without
// packages accepts every lens tried here.
TEST_F(ProductCombosTest, PackageList) {
  const std::string invalid = "Not a valid package combo";
  struct Case {
    const char *name, *frame, *right, *left;
    StringList expected;
    StringList before = {};
  } cases[] = {
      {"listed lenses", "F1", "CR1", "pc1", {}},
      {"right lens not in a package", "F1", "GL1", "CR1", {invalid}},
      {"left lens not in a package", "F1", "CR1", "GL1", {invalid}},
      {"both lenses, one line", "F1", "GL1", "POL1", {invalid}},
      {"not-wanted lens codes", "F1", "None", "", {}},
      {"frame without packages", "F3", "GL1", "GL1", {}},
      {"an earlier line stops the check", "F1", "GL1", "GL1", {"Lens not specified"},
       {"Lens not specified"}},
  };
  for (const Case& c : cases) {
    tQVRDatadefn& s = fresh();
    s.inp.libframecode = c.frame;
    s.inp.rlenscode = c.right;
    s.inp.llenscode = c.left;
    StringList errors = c.before;
    s.checkpackage(errors);
    EXPECT_EQ(errors, c.expected) << c.name;
  }

  // The same rule for a single lens code. The answer is the message text itself, with an empty
  // string meaning that the lens is allowed.
  struct ByCode {
    const char *frame, *code, *expected;
  } bycode[] = {
      {"F1", "PC1", ""},  {"F1", "GL1", "Not a valid package combo"},
      {"F1", "None", ""}, {"F1", "", ""},
      {"F3", "GL1", ""},
  };
  for (const ByCode& c : bycode) {
    tQVRDatadefn& s = fresh();
    s.inp.libframecode = c.frame;
    EXPECT_EQ(s.checkpackagebylenscode(c.code), c.expected) << c.frame << " " << c.code;
  }
}

// A mirror coating needs a lens that is tinted or polarised, and a not-wanted tint counts as no
// tint. When the left eye has another lens or tint it must pass as well: POL1 right with a plain
// CR1 left is refused, and giving that CR1 the tint BRN makes it allowed. With no lens at all
// nothing is refused.
TEST_F(ProductCombosTest, MirrorRule) {
  struct Case {
    const char *name, *rlens, *rtint, *llens, *ltint;
    bool allowed;
  } cases[] = {
      {"plain lens", "CR1", "", "CR1", "", false},
      {"tinted", "CR1", "BRN", "CR1", "BRN", true},
      {"not-wanted tint", "CR1", "None", "CR1", "None", false},
      {"polarised by its description", "POL1", "", "POL1", "", true},
      {"polarised by its technical record", "TP1", "", "TP1", "", true},
      {"no lens at all", "", "", "", "", true},
      {"a left eye that differs must allow it too", "POL1", "", "CR1", "", false},
      {"a left eye that differs and allows it", "POL1", "", "CR1", "BRN", true},
      {"a left eye with another tint", "CR1", "BRN", "CR1", "None", false},
      {"left eye only", "", "", "TP1", "", true},
  };
  for (const Case& c : cases) {
    tQVRDatadefn& s = fresh();
    s.inp.rlenscode = c.rlens;
    s.inp.rtintcode = c.rtint;
    s.inp.llenscode = c.llens;
    s.inp.ltintcode = c.ltint;
    EXPECT_EQ(s.checkmirror(), c.allowed) << c.name;
  }
}

// Each frame type follows one of four lab switches, and the thick and safety types are tested
// along with the plain ones. The failing rows set only a neighbouring switch: FrameSupra does not
// follow the rimless switch, nor FramePlasticSafety the metal one. FrameExtraBase follows none of
// the four and is polished only through LabPolishonAll.
TEST_F(ProductCombosTest, DefaultPolish) {
  struct Case {
    int frametype;
    bool rimless, supra, metal, plastic, all, polished;
  } cases[] = {
      {FrameRimless, true, false, false, false, false, true},
      {FrameThickRimless, true, false, false, false, false, true},
      {FrameSupra, true, false, false, false, false, false},
      {FrameThickSupra, false, true, false, false, false, true},
      {FrameMetal, false, false, true, false, false, true},
      {FrameMetalSafety, false, false, true, false, false, true},
      {FramePlasticCold, false, false, false, true, false, true},
      {FramePlasticSafety, false, false, true, false, false, false},
      {FramePlastic, false, false, false, true, false, true},
      {FrameExtraBase, true, true, true, true, false, false},
      {FrameExtraBase, false, false, false, false, true, true},
  };
  for (const Case& c : cases) {
    tQVRDatadefn& s = fresh();
    usersessiondefn& u = *s.Usersessiondata;
    // All five switches are set in each case, so no value is left over from the row before.
    u.DefPolishRimless = c.rimless;
    u.DefPolishSupra = c.supra;
    u.DefPolishMetal = c.metal;
    u.DefPolishPlastic = c.plastic;
    u.LabPolishonAll = c.all;
    s.inp.frametypecode = c.frametype;
    EXPECT_EQ(s.CheckPolish(), c.polished) << c.frametype << (c.all ? " all" : "");
  }
}

// Section and key are found in any letter case: "data" and "name" reach NAME under [DATA]. A
// missing key and a missing section both give an empty string, so a caller can't tell them apart.
TEST_F(ProductCombosTest, LabConfigValue) {
  tQVRDatadefn& s = *session_;
  EXPECT_EQ(s.getlabconfigdata("POLISH", "RIMLESS"), "0");
  EXPECT_EQ(s.getlabconfigdata("data", "name"), "Northgate Optical Lab");
  EXPECT_EQ(s.getlabconfigdata("POLISH", "SUPRA"), "");
  EXPECT_EQ(s.getlabconfigdata("NOSUCH", "NAME"), "");

  // A folder without a lab configuration file must act like a missing key, not stop the session
  // from being built.
  test::TempDir empty;
  empty.write("logs/.keep", "");
  tQVRDatadefn without(empty.path().string() + "/");
  EXPECT_EQ(without.getlabconfigdata("POLISH", "RIMLESS"), "");
}

// Remote-edged orders in full-rim frames: a trace of one eye, or a mirrored
// one, serves only from the trace library or the generic upload device.
TEST_F(ProductCombosTest, BothEyesTraced) {
  // Trace records in OMA form. The fourth part of TRCFMT names the eye, and the R line after it
  // holds that eye's radii. Here only the right eye has a trace.
  const std::string oneeye = "REQ=FIL\r\nTRCFMT=1;4;E;R;F\r\nR=2500;2400;2500;2400\r\n";
  // The left radii differ from the right ones, 2600 against 2500 at the start, which makes this a
  // real trace of both eyes.
  const std::string botheyes =
      "REQ=FIL\r\nTRCFMT=1;4;E;R;F\r\nR=2500;2400;2500;2400\r\n"
      "TRCFMT=1;4;E;L;F\r\nR=2600;2450;2600;2450\r\n";
  // Both eyes are present, but the left radii repeat the right ones number for number. That
  // equality is what marks the trace as mirrored.
  const std::string mirrored =
      "REQ=FIL\r\nTRCFMT=1;4;E;R;F\r\nR=2500;2400;2500;2400\r\n"
      "TRCFMT=1;4;E;L;F\r\nR=2500;2400;2500;2400\r\n";
  struct Case {
    const char* name;
    std::function<void(tQVRDatadefn&)> set;
    bool served;
  } cases[] = {
      {"one eye traced", nullptr, false},
      {"setting off", [](tQVRDatadefn& s) { s.Usersessiondata->LabTraceBothFullRim = false; },
       true},
      {"not remote edged", [](tQVRDatadefn& s) { s.inp.ordertypecode = "1"; }, true},
      {"rimless frame", [](tQVRDatadefn& s) { s.inp.frametypecode = FrameRimless; }, true},
      {"supra frame", [](tQVRDatadefn& s) { s.inp.frametypecode = FrameSupra; }, true},
      {"metal safety frame", [](tQVRDatadefn& s) { s.inp.frametypecode = FrameMetalSafety; },
       false},
      {"plastic cold frame", [](tQVRDatadefn& s) { s.inp.frametypecode = FramePlasticCold; },
       false},
      {"one lens only", [](tQVRDatadefn& s) { s.inp.llenscode.clear(); }, true},
      {"both eyes traced", [&](tQVRDatadefn& s) { s.omafile->omastr = botheyes; }, true},
      {"mirrored trace", [&](tQVRDatadefn& s) { s.omafile->omastr = mirrored; }, false},
      {"mirrored trace from the trace library",
       [&](tQVRDatadefn& s) {
         // The same record as in the case before, which was refused; only the file name is new, so
         // the name alone decides.
         s.omafile->omastr = mirrored;
         s.omafile->omadatafilename = "/data/Library_Traces/F1.oma";
       },
       true},
      {"generic upload device",
       [](tQVRDatadefn& s) { s.omafile->omastr += "VEN=bri\r\nDEV=UPL\r\nMODEL=Gener\r\n"; },
       true},
      {"upload device of another model",
       [](tQVRDatadefn& s) { s.omafile->omastr += "VEN=BRI\r\nDEV=UPL\r\nMODEL=X1\r\n"; },
       false},
  };
  for (const Case& c : cases) {
    tQVRDatadefn& s = fresh();
    // The base order meets every condition of the rule and has one traced eye, so it is refused.
    // Each case then changes one thing, which shows that this one thing is enough to lift the rule
    // or not.
    s.Usersessiondata->LabTraceBothFullRim = true;
    s.inp.ordertypecode = "11";
    s.inp.frametypecode = FramePlastic;
    s.inp.rlenscode = s.inp.llenscode = "CR1";
    s.omafile = makeslot<tomafileobj>();
    s.omafile->omastr = oneeye;
    if (c.set) c.set(s);
    EXPECT_EQ(s.CheckForBothEyes(), c.served) << c.name;
  }

  tQVRDatadefn& s = fresh();
  s.Usersessiondata->LabTraceBothFullRim = true;
  s.inp.ordertypecode = "11";
  s.inp.rlenscode = s.inp.llenscode = "CR1";
  // With no trace record there is nothing to judge, and the call must accept the order without
  // reading through the empty pointer.
  s.omafile.reset();
  EXPECT_TRUE(s.CheckForBothEyes()) << "no record";
}

// The lip test compares the diameter the shape needs with the lip diameter
// of the lens, from 180 degrees round to 359.
TEST_F(ProductCombosTest, LensLip) {
  // Front curve and add are in hundredths, so 300 is the same add as the "3.00" given to the order
  // below. The two must stay equal, or the limit worked out here is no longer the one the check
  // uses.
  constexpr int kCatdia = 70, kFront = 400, kAdd = 300;
  // The lip diameter of a 100 % lip at the bottom, in hundredths.
  const int bottom = findlipdia(kCatdia, kFront, kAdd, 270, 100) * 100;
  // Guards for the table: if the lip did not narrow the 70 mm blank, the cases around the limit
  // would prove nothing.
  ASSERT_GT(bottom, 0);
  ASSERT_LT(bottom, kCatdia * 100) << "the lip must narrow the lens";
  const std::string rightline = "Right Cuts into lens lip", leftline = "Left Cuts into lens lip";
  // One need for all directions. The array is indexed by degree, and its 362 places are all filled
  // so that no angle reads as zero.
  auto flat = [](int need) {
    std::array<int, 362> a{};
    a.fill(need);
    return a;
  };
  // Needs lie 50 hundredths, half a millimetre, to either side of the limit at 270 degrees. A lip
  // of 0 gives a wider limit than one of 100, so the same larger need passes. With index 1600 on
  // the right eye only, that eye passes and the left is still reported. An index of 0 gives the
  // result of 1498.
  struct Case {
    const char* name;
    const char *rlens, *llens;
    std::array<int, 362> rneed, lneed;
    std::function<void(tInputdefn&)> set;
    StringList expected;
  } cases[] = {
      {"shape within the lip", "LIP1", "LIP1", flat(bottom - 50), flat(bottom - 50), nullptr, {}},
      {"right shape into the lip", "LIP1", "LIP1", flat(bottom + 50), flat(bottom - 50), nullptr,
       {rightline}},
      {"both shapes into the lip", "LIP1", "LIP1", flat(bottom + 50), flat(bottom + 50), nullptr,
       {rightline, leftline}},
      {"lenses without a lip", "CR1", "CR1", flat(bottom + 50), flat(bottom + 50), nullptr, {}},
      {"a lip of 0 is taken as half", "LIP0", "LIP0", flat(bottom + 50), flat(bottom + 50),
       nullptr, {}},
      {"an index of 1.600 makes the add a flatter curve", "LIP1", "LIP1", flat(bottom + 50),
       flat(bottom + 50),
       [](tInputdefn& i) { i.rrefindex = 1600; }, {leftline}},
      {"an order without an index is taken at the standard one", "LIP1", "LIP1",
       flat(bottom + 50), flat(bottom + 50), [](tInputdefn& i) { i.lrefindex = 0; },
       {rightline, leftline}},
  };
  for (const Case& c : cases) {
    tQVRDatadefn& s = fresh();
    tInputdefn& i = s.inp;
    i.rlenscode = c.rlens;
    i.llenscode = c.llens;
    i.radd = i.ladd = "3.00";
    i.rrefindex = i.lrefindex = 1498;
    i.rcatdia = i.lcatdia = kCatdia;
    i.Rcalc.front = i.LCalc.front = kFront;
    i.Rcalc.msuresults = c.rneed;
    i.LCalc.msuresults = c.lneed;
    // Applied last, so that a case can replace the index set for both eyes above.
    if (c.set) c.set(i);
    StringList errors;
    s.checkeffectivediameter(errors);
    EXPECT_EQ(errors, c.expected) << c.name;
  }
}

// A shape that stays well inside the lip at the bottom and at 240 and 300
// degrees is not walked round, so a need elsewhere is not looked at; one
// close to the lip is walked and fails where it reaches into it.
TEST_F(ProductCombosTest, LensLipScreen) {
  // The screen is shown with a need of 9000, wider than the 70 mm blank, placed only around 200
  // degrees. With the rest 10 mm inside the limit that spot is never reached and no error comes;
  // with the rest 5 mm inside, the walk finds it. The third case takes the spot away and passes,
  // so closeness alone is no failure.
  const int bottom = findlipdia(70, 400, 300, 270, 100) * 100;
  struct Case {
    const char* name;
    int need, at200;
    bool cuts;
  } cases[] = {
      {"far inside, wide at 200 degrees", bottom - 1000, 9000, false},
      {"close to the lip, wide at 200 degrees", bottom - 500, 9000, true},
      {"close to the lip", bottom - 500, bottom - 500, false},
  };
  for (const Case& c : cases) {
    tQVRDatadefn& s = fresh();
    tInputdefn& i = s.inp;
    i.rlenscode = "LIP1";
    i.radd = "3.00";
    i.rrefindex = 1498;
    i.rcatdia = 70;
    i.Rcalc.front = 400;
    i.Rcalc.msuresults.fill(c.need);
    // Widens five neighbouring degrees, 198 to 202, and keeps clear of the 240, 270 and 300
    // degrees used by the screen.
    for (int a = 198; a <= 202; ++a) i.Rcalc.msuresults[static_cast<size_t>(a)] = c.at200;
    StringList errors;
    s.checkeffectivediameter(errors);
    EXPECT_EQ(errors, c.cuts ? StringList{"Right Cuts into lens lip"} : StringList{}) << c.name;
  }
}

}  // namespace
}  // namespace brevanth
