// Supplier source rules of the common options record.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "operations/common/commondata.h"
#include "orderrules/session/qvrdatadefn.h"
#include "tests/operations/commonfixture.h"
#include "tests/orderrules/sessionfixture.h"

namespace brevanth {
namespace {

// Fixture that writes a rules file, loads it into the global zycommondata and asks for suppliers.
// Since a second load keeps the first rules, each test needs a zycommondata with no rules loaded
// yet.
class SourceRules : public test::CommonTest {
 protected:
  void load(const std::string& text) {
    write("rules.csv", text);
    zycommondata.loadsourcerules(files() + "rules.csv");
  }
  std::string supplier(const std::string& code, int dia, int days, bool tinted = false,
                       bool repossible = false, const std::string& exclusions = "") {
    // The marker shows whether the lookup wrote its output: it stays "unset" when no rules are
    // loaded, and becomes empty when loaded rules give no supplier.
    rxorfin_ = "unset";
    return zycommondata.getsupplierfromsourcerules(code, dia, days, rxorfin_, tinted, repossible,
                                                   exclusions, *session_);
  }

  // lab_ must stay declared before session_, whose initialiser calls it.
  test::LabFolder lab_;
  std::unique_ptr<tQVRDatadefn> session_ = lab_.session();
  std::string rxorfin_;
};

// Each supplier is followed by its largest diameter and fewest days. The closing LAST row keeps
// the account rule off the last line, where it would not be seen.
constexpr const char* kRules =
    "Code,Supplier1,Dia1,Days1,RxFin,Supplier2,Dia2,Days2,Spare,Remote\n"
    "SV15,LABA,0,0,RX,LABB,65,2,,\n"
    "BF28,remoteedging,70,0,FIN,LABC,80,1,,\n"
    "BF28,LABD,80,0,FIN2,,,,,\n"
    "PR1,LABE,80,0,RX,,,,,REMOTE1\n"
    "ACCOUNT:1001,LABX,,,,,,,,\n"
    "LAST,LABS\n";

TEST_F(SourceRules, DiameterAndDaysLimitsPickTheSupplier) {
  load(kRules);
  EXPECT_TRUE(zycommondata.Sourcerulesloaded);
  EXPECT_EQ(supplier("SV15", 70, 3), "LABA");  // a diameter limit of 0 is 99
  EXPECT_EQ(rxorfin_, "RX");
  EXPECT_EQ(supplier("SV15", 100, 3), "");  // above both limits
  EXPECT_EQ(rxorfin_, "");
  // The no-tint list is matched without regard to case, so "laba" rules out LABA for tinted lenses
  // and leaves LABB, which takes diameters up to 65 and needs 2 days.
  zycommondata.SourceNoTintlist = {"laba"};
  EXPECT_EQ(supplier("SV15", 70, 3, true), "");  // 70 is above the second's 65
  EXPECT_EQ(supplier("SV15", 60, 3, true), "LABB");
  EXPECT_EQ(supplier("SV15", 60, 1, true), "");  // too few days for LABB
  EXPECT_EQ(supplier("NONE", 60, 1), "");
}

TEST_F(SourceRules, RemoteEdgingOnlyWhenPossible) {
  load(kRules);
  // Without remote edging the first rule's first supplier is dropped and
  // its second takes the order.
  EXPECT_EQ(supplier("BF28", 70, 3), "LABC");
  // FIN comes from the first BF28 rule, so the second, with LABD and FIN2, was not reached.
  EXPECT_EQ(rxorfin_, "FIN");
  EXPECT_EQ(supplier("BF28", 70, 3, false, true), "remoteedging");
  // Field 10 names the remote-edging supplier when remote edging is possible.
  EXPECT_EQ(supplier("PR1", 70, 3, false, true), "REMOTE1");
  EXPECT_EQ(supplier("PR1", 70, 3), "LABE");
}

TEST_F(SourceRules, AnExcludedSupplierStaysUnlessALaterOneIsAccepted) {
  load("Code,S1,D1,Y1,RF,S2,D2,Y2,Spare,Remote\n"
       "TN1,LABT,0,0,RX,,,,,HAS TINT\n"
       "TN1,LABU,0,0,FIN,,,,,\n");
  session_->inp.rtintcode = "GR1";
  // Here field 10 holds an exclusion text. It matches the one passed in, so LABT gives way to LABU
  // from the next rule, along with that rule's FIN.
  EXPECT_EQ(supplier("TN1", 70, 3, true, false, "HAS TINT"), "LABU");
  EXPECT_EQ(rxorfin_, "FIN");
  load("");  // loaded once: the rules stay
  EXPECT_EQ(supplier("TN1", 70, 3), "LABT");
}

TEST_F(SourceRules, AccountRulesAndTheSplitMarker) {
  load(kRules);
  EXPECT_TRUE(zycommondata.Sourcerulesbyaccount);
  EXPECT_FALSE(zycommondata.SourcerulesSplitbyOT);
  EXPECT_EQ(zycommondata.supplierbyaccount("1001"), "LABX");
  EXPECT_EQ(zycommondata.supplierbyaccount("1002"), "");
  // This lookup takes the first supplier of the first matching rule, ignoring case and applying no
  // limits, so it names remoteedging where supplier() without remote edging gives LABC.
  EXPECT_EQ(zycommondata.getsourcefromrules("BF28"), "remoteedging");
  EXPECT_EQ(zycommondata.getsourcefromrules("bf28"), "remoteedging");
}

TEST_F(SourceRules, AnAccountRuleOnTheLastLineOnlyIsNotSeen) {
  load("Code,S1\nSplitbyOT,1\nSV15,LABA\nACCOUNT:1001,LABX\n");
  EXPECT_FALSE(zycommondata.Sourcerulesbyaccount);
  // The SplitbyOT row acts as a switch for the whole file.
  EXPECT_TRUE(zycommondata.SourcerulesSplitbyOT);
  EXPECT_EQ(zycommondata.supplierbyaccount("1001"), "");
}

TEST_F(SourceRules, AFileOfSemicolons) {
  load("Code;S1;D1;Y1;RF\nSV15;LABS;65;0;RX\n");
  EXPECT_EQ(supplier("SV15", 60, 1), "LABS");
  EXPECT_EQ(rxorfin_, "RX");
  // 70 is above the limit of 65, which shows that the fields after the supplier were split at the
  // semicolons too.
  EXPECT_EQ(supplier("SV15", 70, 1), "");
}

TEST_F(SourceRules, NothingBeforeTheRulesAreLoaded) {
  EXPECT_EQ(supplier("SV15", 70, 3), "");
  EXPECT_EQ(rxorfin_, "unset");
  EXPECT_EQ(zycommondata.getsourcefromrules("SV15"), "");
}

}  // namespace
}  // namespace brevanth
