// Alternative lenses over a small catalogue and lookup file.
#include "operations/common/altlens.h"

#include <gtest/gtest.h>

#include <memory>

#include "operations/common/zyglobals.h"
#include "orderrules/session/qvrdatadefn.h"
#include "tests/operations/commonfixture.h"
#include "tests/orderrules/sessionfixture.h"

namespace brevanth {
namespace {

// The tests write a small lens catalogue, a treatment list and a lookup text to disk, put an order
// into the session record, and check which alternatives are found and what is written back to that
// order. The fixture points the global zyorderdata at its own session before it builds the object
// under test, and order() fills both eyes alike. A test then loads the requested lens, which
// builds the item lists, and steps through them, and each step copies codes and catalogue details
// into the order. The last test runs without the fixture, where no session exists.
constexpr const char* kLenses =
    "Code,Material,Colour,Style,Design,Description,AR,Hard,Tint,UV,Index,Form,O/M,Coat Reqd.,"
    "Source,Min.Ht.\n"
    "L1,CR39,Clear,SV,Std,Lens one,1,1,1,1,1500,1,O,,LabA,\n"
    "L2,CR39,Clear,SV,Std,Lens two no tint,1,1,0,1,1500,1,O,,LabB,\n"
    "L3,CR39,Clear,PR,Std,Lens three,1,1,1,1,1500,4,M,,LabC,16\n"
    "LT,CR39,Clear,SV,Std,Transitions grey,1,1,1,1,1500,1,O,,LabD,\n"
    "LHI,CR39,Clear,SV,Std,High index,1,1,1,0,1600,1,O,,LabE,\n"
    "L4,CR39,Clear,SV,Std,Lens four no UV,1,1,1,0,1500,1,O,,LabF,\n"
    "L6,CR39,Clear,SV,Std,Lens six,1,1,1,1,1500,1,O,,LabG,\n";

constexpr const char* kTreatments =
    "Code,Description,Type,Brand\n"
    "AR1,Anti-reflection,0,\n"
    "AR2,Anti-reflection two,0,\n"
    "GR1,Grey tint,2,\n"
    "BR1,Brown tint,2,\n"
    "UV4,UV 400,3,\n";

// The left side is a lens, a lens and coating joined by "+", or a treatment; the right side lists
// alternatives split by ":". L1 stands twice alone, so "ignored" must not appear in a result.
constexpr const char* kLookup =
    "L1=L2:L3\n"
    "L1+AR1=L3+AR2\n"
    "L1=ignored\n"
    "LT=L1\n"
    "L6=L4:LHI\n"
    "AR1=AR2\n"
    "GR1=BR1\n"
    "SINGLE=L3\n";

class AltLens : public test::CommonTest {
 protected:
  void SetUp() override {
    test::CommonTest::SetUp();
    lab_.dir.write("Lenses.data", kLenses);
    lab_.dir.write("Treat.data", kTreatments);
    session_ = lab_.session();
    zyorderdata = session_.get();
    write("Altlenslookup.txt", kLookup);
    alt_ = std::make_unique<tzyAltlensobj>(nullptr);
  }
  // The object goes before the global is cleared, while the session still exists. The null is also
  // what the test without a session asserts.
  void TearDown() override {
    alt_.reset();
    zyorderdata = nullptr;
    test::CommonTest::TearDown();
  }
  tInputdefn& inp() { return session_->inp; }
  void order(const std::string& lens, const std::string& coat, const std::string& tint,
             const std::string& uv) {
    inp().rlenscode = inp().llenscode = lens;
    inp().rcoatcode = inp().lcoatcode = coat;
    inp().rtintcode = inp().ltintcode = tint;
    inp().ruvcode = inp().luvcode = uv;
  }

  test::LabFolder lab_;
  std::unique_ptr<tQVRDatadefn> session_;
  std::unique_ptr<tzyAltlensobj> alt_;
};

TEST_F(AltLens, BothEyesOfOneLensShareTheAlternatives) {
  order("L1", "None", "None", "None");
  alt_->loadrequestedlens();
  EXPECT_TRUE(alt_->loaded);
  EXPECT_EQ(alt_->rAltItems, (StringList{"L2", "L3"}));  // the first line of a name wins
  EXPECT_EQ(alt_->lAltItems, alt_->rAltItems);
  EXPECT_EQ(alt_->raltcoatitems, StringList{"None"});
  EXPECT_EQ(alt_->rselected, -1);
  // nextchoice only reports the index that selectnext will take; rselected stays -1 until then.
  EXPECT_EQ(alt_->nextchoice(), 0);
  alt_->selectnext();
  EXPECT_EQ(alt_->rselected, 0);
  EXPECT_TRUE(alt_->rchanged && alt_->lchanged);
  EXPECT_EQ(inp().rlenscode, "L2");
  EXPECT_EQ(inp().llenscode, "L2");
  EXPECT_EQ(inp().rlensdescrip, "Lens two no tint");
  EXPECT_EQ(inp().rmanuf, "LabB");
  EXPECT_EQ(alt_->nextchoice(), 1);
  alt_->selectnext();
  EXPECT_EQ(inp().rlenscode, "L3");
  // These come from L3's catalogue row: form 4, "M" under O/M and 16 as the minimum height, which
  // stays text.
  EXPECT_EQ(inp().rlensform, 4);
  EXPECT_EQ(inp().rminfittht, "16");
  EXPECT_EQ(inp().rlensmat, 'M');
  // Index 1 was the last of two items, and the choice does not wrap round to 0.
  EXPECT_EQ(alt_->nextchoice(), -1);
}

TEST_F(AltLens, ASingleAlternativeIsNoChoice) {
  order("SINGLE", "", "", "");
  alt_->loadrequestedlens();
  EXPECT_EQ(alt_->rAltItems, StringList{"L3"});
  // One item gives -1 here, yet selectnext still takes a sole alternative, as the LT order shows
  // with L1.
  EXPECT_EQ(alt_->nextchoice(), -1);
}

TEST_F(AltLens, TheLensAndCoatingPairAndTheItemsParts) {
  order("L1", "AR1", "None", "None");
  alt_->loadrequestedlens();
  // With a coating ordered, the pair key L1+AR1 is preferred to plain L1, which would give L2 and
  // L3.
  EXPECT_EQ(alt_->rAltItems, StringList{"L3+AR2"});
  EXPECT_EQ(alt_->raltcoatitems, (StringList{"AR1", "AR2"}));
  alt_->selectaltnext(0);
  EXPECT_EQ(inp().rlenscode, "L3");
  EXPECT_EQ(inp().rcoatcode, "AR2");
  EXPECT_EQ(inp().rcoatdescrip, "Anti-reflection two");
  // AR2 came from the lens item "L3+AR2" and not from the coating list, so no coating counts as
  // selected.
  EXPECT_EQ(alt_->rcoatselected, -1);
  EXPECT_EQ(inp().rtintcode, "None");
  EXPECT_EQ(inp().rtintdescrip, "");
}

TEST_F(AltLens, ATintAPhotochromicLensDoesNotNeedIsDroppedFirst) {
  order("LT", "None", "GR1", "None");
  inp().rtintdescrip = inp().rusertintdescrip = "Grey tint";
  alt_->loadrequestedlens();
  alt_->selectnext();
  EXPECT_TRUE(alt_->rtintdrop);
  EXPECT_EQ(alt_->rtintselected, -1);
  EXPECT_EQ(inp().rlenscode, "L1");  // the tint no longer rules L1 out
  EXPECT_EQ(inp().rtintcode, "None");
  EXPECT_EQ(inp().rusertintdescrip, "");
}

TEST_F(AltLens, NoAlternativeTakesTheUVSoNothingChanges) {
  order("L6", "None", "None", "UV4");
  inp().ruvdescrip = "UV 400";
  alt_->loadrequestedlens();
  alt_->selectnext();
  // L6 offers L4 and LHI, and both have 0 in the UV column while UV4 is ordered. With no candidate
  // left the order keeps its codes and texts.
  EXPECT_EQ(alt_->rselected, -1);
  EXPECT_FALSE(alt_->rchanged);
  EXPECT_EQ(inp().rlenscode, "L6");
  EXPECT_EQ(inp().ruvcode, "UV4");
  EXPECT_EQ(inp().ruvdescrip, "UV 400");
  EXPECT_EQ(inp().rlensdescrip, "");
}

TEST_F(AltLens, AHighIndexLensDropsTheUV) {
  order("LHI", "None", "None", "UV4");
  alt_->dropnotrequiredtreatments();
  EXPECT_TRUE(alt_->ruvdrop);
  // A dropped UV leaves an empty code, whereas a dropped tint leaves "None".
  EXPECT_EQ(inp().ruvcode, "");
}

TEST_F(AltLens, AnUnknownLensDropsNothingOnAnotherLensData) {
  order("LT", "None", "None", "UV4");
  alt_->dropnotrequiredtreatments();  // reads the photochromic LT
  EXPECT_TRUE(alt_->ruvdrop);
  order("NOSUCH", "None", "GR1", "UV4");
  // The first call set the flags, so they are reset by hand; a true below could then only come
  // from the second call.
  alt_->ruvdrop = alt_->luvdrop = false;
  alt_->dropnotrequiredtreatments();
  EXPECT_EQ(inp().rtintcode, "GR1");
  EXPECT_EQ(inp().ruvcode, "UV4");
  EXPECT_FALSE(alt_->ruvdrop);
}

TEST_F(AltLens, ClearTakesTheRequestedCodes) {
  order("L1", "AR1", "GR1", "UV4");
  alt_->clear();
  EXPECT_TRUE(alt_->cleared);
  EXPECT_EQ(alt_->rreqlens, "L1");
  EXPECT_EQ(alt_->lreqtint, "GR1");
  // clear() leaves 0 here, unlike the -1 that stands after loading a lens.
  EXPECT_EQ(alt_->rselected, 0);
}

TEST(AltLensWithoutSession, FindsAndChangesNothing) {
  ASSERT_EQ(zyorderdata, nullptr);
  tzyAltlensobj alt(nullptr);
  alt.loadrequestedlens();
  alt.selectnext();
  EXPECT_TRUE(alt.rAltItems.empty());
  EXPECT_EQ(alt.nextchoice(), -1);
}

}  // namespace
}  // namespace brevanth
