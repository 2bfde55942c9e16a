/*
 * Tests two checks of an order against a small catalogue written to a temporary folder.
 * inpchecklens looks up the chosen codes and puts short labels into the input record, while
 * checkvalidtreatments compares each eye's treatments with the families its lens allows or
 * requires and adds messages to a list. The table-driven tests use one session for their cases, so
 * each case starts with clearinputrec before it sets its fields.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "catalogue/dataobj.h"
#include "orderrules/session/qvrdatadefn.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Lenses with the treatment families they allow and the treatments they
// require.
constexpr const char* kLenses =
    "Code,Material,Colour,Style,Design,Description,AR,Hard,Tint,UV,Index,Form,O/M,Coat Reqd.,"
    "Source\n"
    "SV1,CR39,Clear,Std,Single,All families,A:C,A:C,T,U,1500,1,O,,SUP\n"
    "NOC,CR39,Clear,Std,Single,No treatments,0,0,0,0,1500,1,O,0,SUP\n"
    "TR1,CR39,Clear,Std,Single,Tint required,A,0,T,0,1500,1,O,tint,SUP\n"
    "CT1,CR39,Clear,Std,Single,Coat and tint required,A,0,T,0,1500,1,O,A:TINT,SUP\n"
    "CR1,CR39,Clear,Std,Single,Coat required,A,0,T,0,1500,1,O,A,SUP\n"
    "CR0,CR39,Clear,Std,Single,Coat required none allowed,0,0,T,0,1500,1,O,A,SUP\n";

// Treatments: code, description, type, family. The first line is a real
// treatment, not a title.
constexpr const char* kTreatments =
    "HC0,First hard coat,H,A\n"
    "ARA,AR family A,A,A\n"
    "ARB,AR family B,A,B\n"
    "HCB,Hard family B,H,B\n"
    "HCA,Hard family a,H,a\n"
    "NOF,AR without family,A,\n"
    "TNT,Tint grey,T,T\n"
    "TNX,Tint other family,T,X\n"
    "UV1,UV filter,U,U\n";

class LensChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file itself is not used; writing it makes the logs folder exist before the session
    // starts.
    dir_.write("logs/.keep", "");
    dir_.write("Lenses.1", kLenses);
    dir_.write("Treat.1", kTreatments);
    // Made after the catalogue files are written, so the session finds them from its first
    // look-up.
    session_ = std::make_unique<tQVRDatadefn>(dir_.path().string() + "/");
  }
  test::TempDir dir_;
  std::unique_ptr<tQVRDatadefn> session_;
};

// Each eye has a lens label of its own, but coat, tint and UV have one label for both eyes.
struct Labels {
  std::string rlens, llens, coat, tint, uv;
};

TEST_F(LensChecksTest, CodesInTheCatalogue) {
  struct Case {
    const char* name;
    std::function<void(tQVRDatadefn&)> set;
    Labels expected;
  } cases[] = {
      {"nothing chosen", [](tQVRDatadefn&) {}, {"", "", "", "", ""}},
      {"known lenses and treatments",
       [](tQVRDatadefn& s) {
         s.inp.rlenscode = "SV1";
         s.inp.llenscode = "NOC";
         // The coat is on the right eye, the tint and UV on the left, whose lens NOC allows no
         // treatments. The labels stay empty all the same: this check asks whether a code exists,
         // not whether it suits the lens.
         s.inp.rcoatcode = "ARA";
         s.inp.ltintcode = "TNT";
         s.inp.luvcode = "UV1";
       },
       {"", "", "", "", ""}},
      {"not wanted",
       [](tQVRDatadefn& s) { s.inp.rcoatcode = s.inp.ltintcode = "None"; },
       {"", "", "", "", ""}},
      {"unknown lens on both eyes",
       [](tQVRDatadefn& s) { s.inp.rlenscode = s.inp.llenscode = "ZZZ"; },
       {"Invalid Lens", "Invalid Lens", "", "", ""}},
      {"unknown left lens",
       [](tQVRDatadefn& s) {
         s.inp.rlenscode = "SV1";
         s.inp.llenscode = "ZZZ";
       },
       {"", "Invalid Lens", "", "", ""}},
      // An empty left code equals the empty right one and shares its result.
      {"a description without a code",
       [](tQVRDatadefn& s) { s.inp.rlensdescrip = "Some lens"; },
       {"Invalid Lens", "Invalid Lens", "", "", ""}},
      {"a left description without a code",
       [](tQVRDatadefn& s) {
         // Here the codes differ, SV1 against empty, so the left eye gets a result of its own and
         // the right one stays clear.
         s.inp.rlenscode = "SV1";
         s.inp.llensdescrip = "Some lens";
       },
       {"", "Invalid Lens", "", "", ""}},
      {"a treatment on the first line only",
       [](tQVRDatadefn& s) { s.inp.rcoatcode = "HC0"; },
       {"", "", "Invalid Coat", "", ""}},
      {"treatment codes compare exactly",
       [](tQVRDatadefn& s) {
         // tnt is not the catalogue's TNT, and none is not the word None that stands for no
         // treatment, so both are reported.
         s.inp.ltintcode = "tnt";
         s.inp.ruvcode = "none";
       },
       {"", "", "", "Invalid Tint", "Invalid UV"}},
  };
  for (const Case& c : cases) {
    session_->clearinputrec();
    c.set(*session_);
    // Old labels are planted after the input is cleared, to show that the check itself removes
    // them when there is nothing to report.
    session_->inp.rlenserrlab = session_->inp.coaterrlab = "old";
    session_->inpchecklens();
    const tInputdefn& i = session_->inp;
    EXPECT_EQ(i.rlenserrlab, c.expected.rlens) << c.name;
    EXPECT_EQ(i.llenserrlab, c.expected.llens) << c.name;
    EXPECT_EQ(i.coaterrlab, c.expected.coat) << c.name;
    EXPECT_EQ(i.tinterrlab, c.expected.tint) << c.name;
    EXPECT_EQ(i.uverrlab, c.expected.uv) << c.name;
    EXPECT_EQ(i.Notwantedcode, "None") << c.name;
  }
}

TEST_F(LensChecksTest, VirtualLensNeedsTheOtherEye) {
  tdataobj& catalogue = *session_->dataobj;
  // The flags are set by hand in place of a technical data file, so the test needs no lens codes.
  catalogue.TechnicalExists = true;
  catalogue.RTechdata.d.invirtuallens = true;
  session_->inp.rsph = "1.00";
  session_->inpchecklens();
  // The right lens is virtual and has a sphere, while the left sphere was never filled in.
  EXPECT_EQ(session_->inp.llenserrlab, "Left Missing");
  catalogue.LTechdata.d.invirtuallens = true;
  session_->inp.rsph = "";
  session_->inpchecklens();
  // The message about the right eye goes into the left eye's label as well. The left sphere is
  // still empty at this point, so the flag on the left lens is enough to ask for the right eye.
  EXPECT_EQ(session_->inp.llenserrlab, "Right Missing");
  session_->inp.lsph = session_->inp.rsph = "1.00";
  session_->inpchecklens();
  EXPECT_EQ(session_->inp.llenserrlab, "");
  catalogue.TechnicalExists = false;
  // The same empty spheres gave Right Missing above; without technical data the virtual flags are
  // not looked at.
  session_->inp.lsph = session_->inp.rsph = "";
  session_->inpchecklens();
  EXPECT_EQ(session_->inp.llenserrlab, "");
}

TEST_F(LensChecksTest, TreatmentsOnTheLens) {
  using Lines = std::vector<std::string>;
  // A coat is judged by its own type: HCB is a hard coat of family B, SV1 allows A:C for hard
  // coats, hence the message A:C v B. A 0 in the lens column gives Not allowed instead, and a
  // treatment with an empty family is reported as 1.
  struct Case {
    const char *name, *lens, *coat, *tint, *uv;
    // The messages in their exact order. A missing required treatment gives Wanted: CT1 requires
    // A:TINT, so it reports the coat and then the tint. CR0 also requires a coat but allows none,
    // and reports nothing.
    Lines expected;
  } cases[] = {
      {"allowed families", "SV1", "ARA", "TNT", "UV1", {}},
      {"family compared ignoring case", "SV1", "HCA", "", "", {}},
      {"treatment on the list's first line", "SV1", "HC0", "", "", {}},
      {"hard coat of another family",
       "SV1",
       "HCB",
       "",
       "",
       {"Invalid Hard Coating (Different Family A:C v B)"}},
      {"AR coat of another family",
       "SV1",
       "arb",
       "",
       "",
       {"Invalid AR Coating (Different Family A:C v B)"}},
      {"treatment without a family",
       "SV1",
       "NOF",
       "",
       "",
       {"Invalid AR Coating (Different Family A:C v 1)"}},
      {"hard coat on a lens without hard coats",
       "NOC",
       "HCB",
       "",
       "",
       {"Hard Coating Not allowed"}},
      {"tint of another family",
       "SV1",
       "",
       "TNX",
       "",
       {"Invalid Tinting (Different Family T v X)"}},
      {"UV on a lens without UV", "NOC", "None", "None", "UV1", {"UV Not allowed"}},
      {"only the first family message",
       "SV1",
       "HCB",
       "TNX",
       "",
       {"Invalid Hard Coating (Different Family A:C v B)"}},
      {"tint required", "TR1", "", "", "", {"Tint Wanted"}},
      {"tint required and chosen", "TR1", "", "TNT", "", {}},
      {"coat and tint required", "CT1", "None", "", "", {"Coat Wanted", "Tint Wanted"}},
      {"coat required", "CR1", "", "TNT", "", {"Coat Wanted"}},
      {"coat required and chosen", "CR1", "ARA", "", "", {}},
      {"coat required where none is allowed", "CR0", "", "", "", {}},
      {"unknown lens", "ZZZ", "ARA", "", "", {"Invalid Lens"}},
  };
  for (const Case& c : cases) {
    session_->clearinputrec();
    tInputdefn& i = session_->inp;
    // An eye without a sphere is passed over, so without this no case would report anything. The
    // left sphere stays empty, which keeps these cases to the right eye.
    i.rsph = "1.00";
    i.rlenscode = c.lens;
    i.rcoatcode = c.coat;
    i.rtintcode = c.tint;
    i.ruvcode = c.uv;
    StringList errors;
    // The result is true exactly when the case expects no messages.
    EXPECT_EQ(session_->checkvalidtreatments(&errors, false), c.expected.empty()) << c.name;
    EXPECT_EQ(errors, c.expected) << c.name;
  }
}

TEST_F(LensChecksTest, TreatmentsOfBothEyes) {
  tInputdefn& i = session_->inp;
  StringList errors{"earlier"};
  // Without a list to write to, the result is false, even before anything has been entered for
  // either eye.
  EXPECT_FALSE(session_->checkvalidtreatments(nullptr, false));

  // The left eye is checked only when it differs from the right.
  i.rsph = i.lsph = "1.00";
  i.rlenscode = i.llenscode = "NOC";
  i.rcoatcode = i.lcoatcode = "HCB";
  EXPECT_FALSE(session_->checkvalidtreatments(&errors, true));
  // Both eyes break the same rule but are equal, so the message comes once. It follows the earlier
  // entry: the check adds to the list and does not clear it.
  EXPECT_EQ(errors, (StringList{"earlier", "Hard Coating Not allowed"}));

  errors.clear();
  i.lcoatcode = "HCA";
  EXPECT_FALSE(session_->checkvalidtreatments(&errors, false));
  // Changing the left coat makes the eyes differ, so the left is checked too. HCA is also a hard
  // coat, which NOC forbids, and the same text appears twice.
  EXPECT_EQ(errors, (StringList{"Hard Coating Not allowed", "Hard Coating Not allowed"}));

  // Without a sphere an eye is not checked.
  errors.clear();
  i.rsph = "";
  i.llenscode = "SV1";
  // The right eye still has a forbidden coat but no sphere, so it is skipped. The left passes
  // because SV1 allows family A and HCA has family a, compared without regard to case.
  EXPECT_TRUE(session_->checkvalidtreatments(&errors, false));
  EXPECT_EQ(errors, StringList{});
}

}  // namespace
}  // namespace brevanth
