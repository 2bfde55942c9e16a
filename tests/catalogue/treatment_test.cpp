/*
 * Runs treatment and combination lines through their decoders and checks the fields, flags and
 * re-encoded text that result. A decode splits at the separator held in the shared
 * cataloguedelimiters, and the treatment decoder can fall back to another one, which it notes in
 * the object. Encoding goes back to the configured separator. The family test and the title check
 * are called directly, without a decode first.
 */
#include <gtest/gtest.h>

#include "catalogue/combidetail.h"
#include "catalogue/treatdetail.h"
#include "tests/catalogue/catalogfixture.h"

namespace brevanth {
namespace {

class TreatmentTest : public test::CatalogueTest {};

TEST_F(TreatmentTest, TypeLettersReadAsDigits) {
  struct Case {
    const char* type;
    const char* held;
    bool ar, hard, tint, uv, mirror;
  };
  // Single capitals A, H, T, U and M are held as 0 to 4, while inorigtype keeps the text as read.
  // A small a or the pair AH is held unchanged and sets no flag.
  const Case cases[] = {{"A", "0", true, false, false, false, false},
                        {"H", "1", false, true, false, false, false},
                        {"T", "2", false, false, true, false, false},
                        {"U", "3", false, false, false, true, false},
                        {"M", "4", false, false, false, false, true},
                        {"3", "3", false, false, false, true, false},
                        {"a", "a", false, false, false, false, false},
                        {"AH", "AH", false, false, false, false, false}};
  // One object serves all rows, so a flag left over from the row before would show up as a
  // failure.
  treatdetaildefn t;
  for (const Case& c : cases) {
    t.treatdecode(std::string("C,Coat,") + c.type);
    EXPECT_EQ(t.intype, c.held) << c.type;
    EXPECT_EQ(t.inorigtype, c.type) << c.type;
    EXPECT_EQ(t.isarcoat(), c.ar) << c.type;
    EXPECT_EQ(t.ishardcoat(), c.hard) << c.type;
    EXPECT_EQ(t.istint(), c.tint) << c.type;
    EXPECT_EQ(t.isuv(), c.uv) << c.type;
    EXPECT_EQ(t.ismirror(), c.mirror) << c.type;
    EXPECT_EQ(t.iscoat(), c.ar || c.hard) << c.type;
  }
}

TEST_F(TreatmentTest, TintFormKeptOnlyForSolidGradientOrOther) {
  const std::pair<const char*, const char*> cases[] = {
      {"Solid", "Solid"}, {"G", "G"}, {"Other", "Other"}, {"s", ""}, {"X", ""}, {"", ""}};
  treatdetaildefn t;
  for (const auto& [form, want] : cases) {
    // The form is the sixth column, hence the empty fifth one before it.
    t.treatdecode(std::string("T1,Tint,2,TF,,") + form);
    EXPECT_EQ(t.intintform, want) << form;
  }
}

TEST_F(TreatmentTest, RetryRemembersTheSeparatorItFellBackTo) {
  treatdetaildefn t;
  EXPECT_EQ(t.useddelimiter, 0);
  t.treatdecode("T1;Brown;2;TF;;S;Brown;50;;;UV1");
  EXPECT_EQ(t.useddelimiter, ';');
  EXPECT_EQ(t.inUVcode, "UV1");
  t.treatdecode("T2,Grey,2");
  EXPECT_EQ(t.useddelimiter, ';');  // a line that needs no retry leaves it
  EXPECT_EQ(t.incode, "T2");
  // Now the comma line is the one that does not split, so the fallback runs the other way.
  // Encoding still writes semicolons, the configured separator.
  cataloguedelimiters.treat = ';';
  t.treatdecode("T3,Green,2,TF");
  EXPECT_EQ(t.useddelimiter, ',');
  EXPECT_EQ(t.inbrand, "TF");
  EXPECT_EQ(t.treatencode(), "T3;Green;2;TF;;;;;;;");
}

TEST_F(TreatmentTest, FamilyMembership) {
  treatdetaildefn t;
  t.inbrand = "AB:CD";
  struct Case {
    const char* family;
    bool member;
  };
  // Case is ignored, and the end of an entry also matches: B ends AB, but A only begins it.
  const Case cases[] = {{"AB", true}, {"cd", true}, {"B", true}, {"A", false}, {"ABC", false}};
  for (const Case& c : cases) EXPECT_EQ(t.memberoffamily(c.family), c.member) << c.family;
}

TEST_F(TreatmentTest, CheckTitleCompletesTheTitleLine) {
  const treatdetaildefn t;
  StringList list = {"Code,Description,,Family", "AR1,Coat,0,AR"};
  bool changed = false;
  t.checktitle(list, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(list[0], treatdetaildefn::maketitlestring(','));
  EXPECT_EQ(list[1], "AR1,Coat,0,AR");

  // Set to true beforehand to show that checktitle clears the flag itself when the title is
  // complete.
  changed = true;
  t.checktitle(list, changed);
  EXPECT_FALSE(changed);

  // A complete title with semicolons counts as complete and is not rewritten with commas.
  StringList semicolons = {
      "Code;Description;Type;Family;Restrictions;Form(S/G/O);Colour;Percent;"
      "Commercial;Traffic;UV Code;Extra"};
  t.checktitle(semicolons, changed);
  EXPECT_FALSE(changed);

  StringList empty;
  t.checktitle(empty, changed);
  EXPECT_FALSE(changed);
  EXPECT_TRUE(empty.empty());
}

TEST_F(TreatmentTest, CombinationSplitsAtTheFirstPlus) {
  struct Case {
    const char* combi;
    const char* lens;
    const char* coat;
  };
  // A plus directly followed by another stays with the lens, so A++B gives A+ and B. A plus with
  // nothing after it does not split.
  const Case cases[] = {{"LENS+HC", "LENS", "HC"}, {"LENS + HC", "LENS", "HC"},
                        {"LENS", "LENS", ""},      {"LENS+", "LENS+", ""},
                        {"A++B", "A+", "B"},       {"A+B+C", "A", "B+C"},
                        {"+HC", "", "HC"},         {"", "", ""}};
  combidetaildefn c;
  for (const Case& k : cases) {
    c.combidecode(std::string("C1,") + k.combi + ", desc ");
    EXPECT_EQ(c.incombilens, k.lens) << k.combi;
    EXPECT_EQ(c.incombicoat, k.coat) << k.combi;
    EXPECT_EQ(c.indescrip, " desc ") << k.combi;
  }
  cataloguedelimiters.combi = '|';
  c.combidecode("C2|L1+AR|d");
  EXPECT_EQ(c.incombicoat, "AR");
  // Encoding rebuilds incombi from the lens and coat parts, so a changed part reaches the line.
  c.incombicoat = "HC";
  EXPECT_EQ(c.combiencode(), "C2|L1+HC|d");
  EXPECT_EQ(c.incombi, "L1+HC");
}

}  // namespace
}  // namespace brevanth
