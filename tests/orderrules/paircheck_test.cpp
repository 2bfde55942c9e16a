/*
 * Puts pairs of lens codes through InpCheckColours and looks at the three labels it may fill:
 * right lens, left lens and tint. A small lens table is written to a temporary folder and a
 * session is opened on it. The cases share that session, so the loops clear it and enter a
 * complete pair before a case changes what it is about. The check also writes to the record, since
 * it fills empty corridors from the lens descriptions, which the second test covers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "orderrules/session/qvrdatadefn.h"
#include "tests/orderrules/inputfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Lenses of one supplier: colours, designs, materials and progressive forms
// that the cases pair up.
constexpr const char* kLenses =
    "Code,Material,Colour,Style,Design,Description,AR,Hard,Tint,UV,Index,Form,O/M,Coat Reqd.,"
    "Source\n"
    "WH1,CR39,white,Std,Single,Single white,0,0,0,0,1500,1,O,,SUP\n"
    "CL1,CR39,CLEAR,Std,Single,Single clear,0,0,0,0,1500,1,O,,SUP\n"
    "GR1,CR39,Grey,Std,Single,Single grey,0,0,0,0,1500,1,O,,SUP\n"
    "GR2,CR39,grey,Std,Single,Single grey too,0,0,0,0,1500,1,O,,SUP\n"
    "HI1,HI,Clear,Std,Single,Single high index,0,0,0,0,1600,1,O,,SUP\n"
    "AL1,CR39,Clear,Std,Alpha,Alpha,0,0,0,0,1500,1,O,,SUP\n"
    "BE1,CR39,Clear,Std,Beta,Beta,0,0,0,0,1500,1,O,,SUP\n"
    "BE2,CR39,Clear,Other,Beta,Beta other style,0,0,0,0,1500,1,O,,SUP\n"
    "PR1,CR39,Clear,Prog,Prog,Free 14mm,0,0,0,0,1500,4,O,,SUP\n"
    "PR2,CR39,Clear,Prog,PROGRESSIVE,Free 14mm,0,0,0,0,1500,4,O,,SUP\n";

// The lens table is written before the session is made, so it is in place whenever the session
// reads its folder. The rows differ in as little as a case needs: CL1 and HI1 in material and
// index, BE1 and BE2 in style, GR1 and GR2 in the capital letter of the colour.
class PairCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("logs/.keep", "");
    dir_.write("Lenses.1", kLenses);
    session_ = std::make_unique<tQVRDatadefn>(dir_.path().string() + "/");
  }
  test::TempDir dir_;
  std::unique_ptr<tQVRDatadefn> session_;
};

TEST_F(PairCheckTest, Cases) {
  const userconstdefn m = test::englishmessages();
  // The expected texts are taken from the same message record that is passed to the check, so a
  // change of wording does not break the cases.
  const std::string colours = m.Oddcoloursmess, designs = m.Odddesignsmess,
                    corridors = m.Oddcorridorsmess, treat = m.Oddtreatmess;
  struct Case {
    const char *name, *right, *left;
    // Runs after the common values are set and may override them; nullptr means the pair is
    // checked with those values as they are.
    std::function<void(tQVRDatadefn&)> set;
    std::string rlab, llab, tintlab;
    // Rows that do not mention it get false, so coatings are compared in just the two rows that
    // ask for it.
    bool inclusivecoat = false;
  } cases[] = {
      {"same lens", "WH1", "WH1", nullptr, "", "", ""},
      {"white and CLEAR match", "WH1", "CL1", nullptr, "", "", ""},
      {"Grey and grey differ", "GR1", "GR2", nullptr, "", colours, ""},
      {"different makers are not compared", "GR1", "GR2",
       [](tQVRDatadefn& s) { s.inp.rmanuf = "A"; }, "", "", ""},
      {"tinted lenses of two materials", "CL1", "HI1",
       [](tQVRDatadefn& s) { s.inp.ltintcode = "BRN"; }, "", "", colours},
      {"untinted lenses of two materials", "CL1", "HI1",
       [](tQVRDatadefn& s) { s.inp.rtintcode = "None"; }, "", "", ""},
      // The session's own not-wanted code means no tint.
      {"untinted by the session's not-wanted code", "CL1", "HI1",
       [](tQVRDatadefn& s) {
         // With "Nil" as the not-wanted code both eyes count as untinted, so CR39 against HI
         // raises nothing.
         s.genNotWantedCode = "Nil";
         s.inp.rtintcode = s.inp.ltintcode = "Nil";
       },
       "", "", ""},
      {"a tint named like another session's not-wanted code", "CL1", "HI1",
       [](tQVRDatadefn& s) {
         // Here "None" is an ordinary tint code because the session's own word is "Nil". One
         // tinted eye is enough for the two materials to be reported on the tint label.
         s.genNotWantedCode = "Nil";
         s.inp.rtintcode = "None";
       },
       "", "", colours},
      {"designs differ", "AL1", "BE1", nullptr, designs, "", ""},
      {"designs differ, finished lens", "AL1", "BE1",
       [](tQVRDatadefn& s) { s.inp.finleft = true; }, "", "", ""},
      {"designs differ, other style", "AL1", "BE2", nullptr, "", "", ""},
      {"designs differ, allowed", "AL1", "BE1",
       [](tQVRDatadefn& s) { s.Usersessiondata->AllowDifferentDesigns = true; }, "", "", ""},
      {"Prog and PROGRESSIVE on single vision", "PR1", "PR2", nullptr, "", "", ""},
      {"Prog and PROGRESSIVE on a progressive pair", "PR1", "PR2",
       [](tQVRDatadefn& s) { s.inp.rlensform = s.inp.llensform = 4; }, designs, "", ""},
      {"corridors from the descriptions differ", "PR1", "PR1",
       [](tQVRDatadefn& s) {
         // Forms 4 and 5 are both compared by corridor, and the 14 and 16 come from the
         // descriptions because no corridor is typed.
         s.inp.rlensform = 4;
         s.inp.llensform = 5;
         s.inp.rlensdescrip = "Free 14mm";
         s.inp.llensdescrip = "Free 16mm";
       },
       corridors, "", ""},
      {"typed corridors win over the description", "PR1", "PR1",
       [](tQVRDatadefn& s) {
         // The descriptions still disagree, 14 against 16, but the typed 18 on both sides is what
         // gets compared.
         s.inp.rlensform = s.inp.llensform = 4;
         s.inp.rlensdescrip = "Free 14mm";
         s.inp.llensdescrip = "Free 16mm";
         s.inp.rcorridor = s.inp.lcorridor = "18";
       },
       "", "", ""},
      {"Short on the right only", "PR1", "PR1",
       [](tQVRDatadefn& s) {
         // With no number in either description the word itself is compared. The message goes to
         // the eye without it, here the left.
         s.inp.rlensform = s.inp.llensform = 4;
         s.inp.rlensdescrip = "Free Short";
         s.inp.llensdescrip = "Free";
       },
       "", corridors, ""},
      {"xs on the left only", "PR1", "PR1",
       [](tQVRDatadefn& s) {
         // The mirror case: the mark is on the left, in lower case after two spaces, and the label
         // moves to the right.
         s.inp.rlensform = s.inp.llensform = 4;
         s.inp.rlensdescrip = "Free";
         s.inp.llensdescrip = "Free  xs";
       },
       corridors, "", ""},
      {"coatings in the codes match", "ABC/AR", "XYZ/AR", nullptr, "", "", "", true},
      {"coatings in the codes differ", "ABC/AR", "ABC/HC", nullptr, treat, "", "", true},
      {"coatings not compared when not asked", "ABC/AR", "ABC/HC", nullptr, "", "", ""},
      {"a set lens label stops the checks", "GR1", "GR2",
       [](tQVRDatadefn& s) { s.inp.rlenserrlab = "Lens not available"; }, "Lens not available",
       "", ""},
      {"one eye only", "GR1", "", [](tQVRDatadefn& s) { s.inp.lsph.clear(); }, "", "", ""},
      // A lens code alone enters the eye.
      {"left by code only", "GR1", "GR2", [](tQVRDatadefn& s) { s.inp.lsph.clear(); }, "",
       colours, ""},
  };
  for (const Case& c : cases) {
    tQVRDatadefn& s = *session_;
    // One session serves all rows. The not-wanted code and AllowDifferentDesigns are set again on
    // each pass because some rows change them.
    s.clear();
    s.genNotWantedCode = "None";
    s.Usersessiondata->AllowDifferentDesigns = false;
    s.inp.rlenscode = c.right;
    s.inp.llenscode = c.left;
    // A sphere on both sides makes both eyes count as entered; the one-eye rows take the left one
    // away again.
    s.inp.rsph = "+1.00";
    s.inp.lsph = "+1.25";
    // Form 1 is the starting point, so the rows about progressive lenses have to raise the form
    // themselves.
    s.inp.rlensform = s.inp.llensform = 1;
    // Calling an empty std::function throws, so rows with nullptr must be skipped here.
    if (c.set) c.set(s);
    s.InpCheckColours(m, c.inclusivecoat);
    // Comparing all three labels also catches a message that lands on the wrong one.
    EXPECT_EQ(s.inp.rlenserrlab, c.rlab) << c.name;
    EXPECT_EQ(s.inp.llenserrlab, c.llab) << c.name;
    EXPECT_EQ(s.inp.tinterrlab, c.tintlab) << c.name;
  }
}

TEST_F(PairCheckTest, CorridorsFromDescriptions) {
  const userconstdefn m = test::englishmessages();
  struct Case {
    // A number before "mm" becomes the corridor of both eyes if it is in range: 8 and 30 are
    // taken, 7 and 40 are not. "08mm" loses its leading zero and gives 8.
    const char *descrip, *corridor;
  } cases[] = {
      {"Free 14mm", "14"}, {"7mm", ""}, {"Free 7mm", ""}, {"Free 40mm", ""},
      {"Free 30mm wide", "30"}, {"Free 8mm", "8"}, {"Free 08mm", "8"}, {"Free", ""},
  };
  for (const Case& c : cases) {
    tQVRDatadefn& s = *session_;
    s.clear();
    s.inp.rlenscode = s.inp.llenscode = "PR1";
    s.inp.rsph = s.inp.lsph = "+1.00";
    s.inp.rlensform = s.inp.llensform = 4;
    s.inp.rlensdescrip = s.inp.llensdescrip = c.descrip;
    // A typed 0 counts as no corridor: it is replaced by the number found, or emptied when there
    // is none.
    s.inp.rcorridor = "0";
    s.InpCheckColours(m, false);
    EXPECT_EQ(s.inp.rcorridor, c.corridor) << c.descrip;
    EXPECT_EQ(s.inp.lcorridor, c.corridor) << c.descrip;
    // Both eyes share one description, so their corridors agree and no label may appear.
    EXPECT_EQ(s.inp.rlenserrlab, "") << c.descrip;
  }
}

}  // namespace
}  // namespace brevanth
