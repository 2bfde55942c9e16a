/*
 * Exercises the rules a customer record and its table object apply without writing any customer
 * row: switches packed into text, credit standing, status messages, payment dates, postage texts,
 * prism choice and package lists. Most tests set fields on a fresh record, call one method and
 * compare the result. The status message tests also need a settings table in a test database,
 * since the messages are read from there. The payment date and translation tests change state
 * shared by the whole process and put it back at their end.
 */
#include <gtest/gtest.h>

#include "foundation/datetexts.h"
#include "foundation/language.h"
#include "foundation/qvrlib.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zyfolders.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

TEST(CustomerSwitches, DecodeFindsEachCharacterAnywhere) {
  struct Case {
    const char* attributes;
    // A pointer to member lets each row name the one switch it checks; it is read below as
    // d.*k.flag.
    bool customerdefn::*flag;
    bool want;
  } cases[] = {
      {"XT1", &customerdefn::AOS, true},
      {"XT1", &customerdefn::sendtracking, true},
      {"XT1", &customerdefn::testcustomer, true},
      {"xt", &customerdefn::testcustomer, false},  // case-sensitive
      {"^*", &customerdefn::pickingnoteinenteredorder, true},
      {"^*", &customerdefn::Privatecustomer, true},
      {"E", &customerdefn::ShipDirectfromSupplier, true},
      {"F", &customerdefn::removeoutofstocks, true},
      {"M", &customerdefn::ManualEDI, true},
      {"", &customerdefn::hideprices, false},
      {"65", &customerdefn::PrismthinNO, true},
      {"65", &customerdefn::PrismthinYes, false},
      {"6", &customerdefn::PrismthinYes, true},
      {"6", &customerdefn::PrismthinNO, false},
  };
  for (const auto& k : cases) {
    customerdefn d;
    // Set beforehand so that the rows with "65" and "6" show what the text decides. With "65" both
    // characters are there and PrismthinNO wins, so PrismthinYes must be switched off again, not
    // just left alone.
    d.PrismthinYes = true;  // decoding decides both prism switches
    d.attributes = k.attributes;
    d.decodeattributes();
    EXPECT_EQ(d.*k.flag, k.want) << k.attributes;
  }
}

// Sets both sides of each excluding pair. In "158FEH*" the 5 of PrismthinNO appears without the 6
// of PrismthinYes, and encoding also changes the record itself: pref70 and listonly come back
// false. The order is fixed but not alphabetical, F standing before E, so stored texts compare
// equal only when written this way.
TEST(CustomerSwitches, EncodeWritesInFixedOrderWithExclusions) {
  customerdefn d;
  d.Privatecustomer = true;
  d.AOS = true;
  d.pref70 = true;
  d.pref80 = true;
  d.hideprices = true;
  d.listonly = true;
  d.PrismthinNO = true;
  d.PrismthinYes = true;
  d.removeoutofstocks = true;
  d.ShipDirectfromSupplier = true;
  d.encodeattributes();
  EXPECT_EQ(d.attributes, "158FEH*");
  EXPECT_FALSE(d.pref70);
  EXPECT_FALSE(d.listonly);

  // Every switch survives a write and a read.
  customerdefn all;
  // pref70, listonly and PrismthinNO are left out because they cannot stand beside pref80,
  // hideprices and PrismthinYes. The 27 switches listed give the 27 characters expected below.
  for (bool customerdefn::*f :
       {&customerdefn::AOS, &customerdefn::Newcustomer, &customerdefn::LocalGlaze, &customerdefn::LockNewOrders,
        &customerdefn::PrismthinYes, &customerdefn::pref80, &customerdefn::PolishAll,
        &customerdefn::PrintReturnLabel, &customerdefn::bulkcustomer, &customerdefn::owncatalogue,
        &customerdefn::hidedetailprices, &customerdefn::removeoutofstocks, &customerdefn::ShipDirectfromSupplier,
        &customerdefn::glazedpricedasuncut, &customerdefn::hideprices, &customerdefn::HtatPD,
        &customerdefn::lowestprice, &customerdefn::ManualEDI, &customerdefn::DoNotPrice, &customerdefn::Del2Notes,
        &customerdefn::sourceasre, &customerdefn::surfacesupra, &customerdefn::sendtracking,
        &customerdefn::testcustomer, &customerdefn::thickersupra, &customerdefn::pickingnoteinenteredorder,
        &customerdefn::Privatecustomer})
    all.*f = true;
  all.encodeattributes();
  EXPECT_EQ(all.attributes, "1234689ABCDFEGHILMNQRSTXZ^*");
  customerdefn back;
  back.attributes = all.attributes;
  back.decodeattributes();
  // Emptied so that the text compared has to be rebuilt from the decoded switches and cannot be
  // the input left in place.
  back.attributes.clear();
  back.encodeattributes();
  EXPECT_EQ(back.attributes, all.attributes);
}

// A code of NUL, space or '0' is good by itself. Another code must be in the float list and also
// have one of three grounds: a credit float, an end date not yet past, or the external check. So
// 'H' with "HK" passes with tomorrow's date and fails with yesterday's, while '$' fails with all
// three grounds because the list lacks it.
TEST(CustomerCredit, GoodCreditByStatusFloatEndDateOrExternalCheck) {
  const std::string yesterday = getyymmdd(Now() - 1), tomorrow = getyymmdd(Now() + 1), today = getyymmdd(0);
  struct Case {
    char status;
    const char* floatcodes;
    double creditfloat;
    std::string enddate;
    bool external;
    bool want;
  } cases[] = {
      {'\0', "", 0, "", false, true},
      {' ', "", 0, "", false, true},
      {'0', "", 0, "", false, true},
      {'H', "HK", 0, tomorrow, false, true},
      {'H', "HK", 0, today, false, true},
      {'H', "HK", 0, yesterday, false, false},
      {'H', "HK", 10, "", false, true},
      {'H', "HK", 0, "", true, true},
      {'H', "HK", 0, "", false, false},
      {'$', "HK", 10, tomorrow, true, false},  // not a code a float may override
      {'\xC9', "H\u00c9", 10, "", false, true},  // a code outside ASCII is a character of the list
      {'\xC3', "H\u00c9", 10, "", false, false},  // not a byte of one
  };
  for (const auto& k : cases) {
    customerdefn d;
    d.statuscode = k.status;
    d.FloatStatuscodes = k.floatcodes;
    d.CreditFloat = k.creditfloat;
    d.CreditEndDate = k.enddate;
    d.creditallowed = false;
    EXPECT_EQ(d.hasgoodcredit(k.external), k.want) << k.status << " " << k.enddate;
    // creditallowed is raised only when a float or check overrides a code that would otherwise
    // block. A customer who is good anyway leaves it false.
    const bool overridden = k.want && k.status != '\0' && k.status != ' ' && k.status != '0';
    EXPECT_EQ(d.creditallowed, overridden) << k.status << " " << k.enddate;
  }
}

// Only '0' and '$' are exchanged here: a limit of -10 turns '0' into '$', and a limit of 5 turns
// it back unless the external check is on.
TEST(CustomerCredit, StatusFollowsTheCreditLimit) {
  tzycustomer c;
  c.d.creditlimit = -10;
  c.d.statuscode = '0';
  c.checkcustomercreditstatus(false);
  EXPECT_EQ(c.d.statuscode, '$');
  c.d.creditlimit = 5;
  c.checkcustomercreditstatus(true);
  EXPECT_EQ(c.d.statuscode, '$');  // an external check keeps it
  c.checkcustomercreditstatus(false);
  EXPECT_EQ(c.d.statuscode, '0');
  c.d.statuscode = 'H';
  c.checkcustomercreditstatus(false);
  EXPECT_EQ(c.d.statuscode, 'H');  // other codes are not the limit's business
  // Neither a negative limit nor a float list without H moves the customer off 'H'.
  c.d.creditlimit = -1;
  c.d.FloatStatuscodes = "K";
  c.checkcustomercreditstatus(false);
  EXPECT_EQ(c.d.statuscode, 'H');
}

class CustomerStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::createsettingstable(db_);
    ASSERT_TRUE(conn_.opened());
  }
  // Called after a test has inserted its rows: with refreshonfind off, finds answer from the rows
  // loaded at the open. A failed assertion here leaves only this helper, not the calling test.
  void opensettings() {
    ASSERT_TRUE(s_.openprimary(conn_.name()));
    s_.refreshonfind = false;
  }
  test::TestDatabase db_;
  test::TempDir dir_;
  // Declared after db_ and dir_, which it is built from, and before s_, so the table object is
  // destroyed while its connection still exists.
  test::BusinessConnection conn_{db_, dir_};
  tzysettings s_;
};

TEST_F(CustomerStatusTest, GoodStandingShowsNothing) {
  opensettings();
  tzycustomer c;
  c.d.statuscode = '0';
  c.d.creditallowed = true;
  EXPECT_EQ(c.findcustomerstatus2(&s_, false, false), "");
  // The test added no message row, so the code serves as its own text, as 'Q' does in the next
  // test. It is kept here while the caller gets an empty answer.
  EXPECT_EQ(c.goodcreditmess, "0");
  EXPECT_EQ(c.findcustomerstatus2(nullptr, false, false), "");  // from the cache
}

// The settings key is "_STATUS" followed by the code. '0' answers empty even though its row says
// OK, and 'Q', having no row, answers itself.
TEST_F(CustomerStatusTest, MessagesComeFromSettingsAndAreCached) {
  db_.exec("INSERT INTO settings VALUES ('_STATUS0','OK'),('_STATUSH','On hold'),('_STATUS$','Over limit'),"
           "('_STATUS\u00c9','\u00c9tude')");
  opensettings();
  tzycustomer c;
  c.d.creditallowed = true;
  struct Case {
    char status;
    const char* want;
  } cases[] = {{'H', "On hold"}, {'0', ""}, {'Q', "Q"}, {'$', "Over limit"}, {'H', "On hold"}, {'\xC9', "\u00c9tude"}};
  for (const auto& k : cases) {
    c.d.statuscode = k.status;
    EXPECT_EQ(c.findcustomerstatus2(&s_, true, false), k.want) << k.status;
  }
  // Changed rows show only in a new table object.
  db_.exec("UPDATE settings SET Setting='Stopped' WHERE IDField='_STATUSH'");
  // Opened after the update, so its loaded rows already say Stopped. That c still answers "On
  // hold" shows that the cache belongs to the customer object and not to the settings table.
  tzysettings fresh;
  ASSERT_TRUE(fresh.openprimary(conn_.name()));
  c.d.statuscode = 'H';
  EXPECT_EQ(c.findcustomerstatus2(&fresh, false, false), "On hold");
  tzycustomer other;
  other.d.statuscode = 'H';
  EXPECT_EQ(other.findcustomerstatus2(&fresh, false, false), "Stopped");
}

TEST_F(CustomerStatusTest, EmptyMessageOverTheLimitBecomesCreditExceeded) {
  db_.exec("INSERT INTO settings VALUES ('_STATUS0','')");
  opensettings();
  for (bool creditmode : {false, true}) {
    // A new object for each pass, since the call changes the status code and caches messages. The
    // code becomes '$' in both modes; creditmode only suppresses the text.
    tzycustomer c;
    c.d.statuscode = '0';
    c.d.creditallowed = false;
    c.d.creditlimit = -1;
    EXPECT_EQ(c.findcustomerstatus2(&s_, false, creditmode), creditmode ? "" : "Credit limit exceeded");
    EXPECT_EQ(c.d.statuscode, '$');
  }
  // With creditallowed set, the limit of -1 is passed over: no text, and the code stays '0'.
  tzycustomer allowed;
  allowed.d.statuscode = '0';
  allowed.d.creditallowed = true;
  allowed.d.creditlimit = -1;
  EXPECT_EQ(allowed.findcustomerstatus2(&s_, false, false), "");
  EXPECT_EQ(allowed.d.statuscode, '0');
}

// A plain number adds days: 15 December 2021 plus 30 is 14 January 2022. An ordinal picks that day
// of the next month, cut to the month's length, so "31st" gives 28 February 2022 but 29 February
// 2024. Terms that fit neither, and "99", fall back to the same day one month later, cut likewise.
TEST(CustomerPaymentDate, FromTermsOfDaysOrADayOfNextMonth) {
  FormatSettings saved = ProcessFormatSettings();
  ProcessFormatSettings().ShortDateFormat = "dd/mm/yyyy";
  ProcessFormatSettings().DateSeparator = '/';
  const bool monthfirst = qvrlib().monthfirstdate;
  qvrlib().monthfirstdate = false;
  struct Case {
    const char* terms;
    const char* invoice;
    const char* want;
  } cases[] = {
      {"30", "211215", "14/01/2022"},  {" 7 ", "220226", "05/03/2022"}, {"20th", "211215", "20/01/2022"},
      {"1st", "211215", "01/01/2022"}, {"31st", "220115", "28/02/2022"}, {"", "220131", "28/02/2022"},
      {"99", "220310", "10/04/2022"},  {"2ND", "220310", "02/04/2022"}, {"23rd of month", "220310", "23/04/2022"},
      {"31st", "240131", "29/02/2024"}, {"40th", "220310", "30/04/2022"}, {"Month end", "220310", "10/04/2022"},
      {"th", "220310", "10/04/2022"},
  };
  for (const auto& k : cases) {
    customerdefn d;
    d.paymentterms = k.terms;
    EXPECT_EQ(d.calcpaymentdate(k.invoice), k.want) << k.terms << " " << k.invoice;
  }
  // The short date format is still dd/mm/yyyy here, so the month-first switch decides the order by
  // itself.
  qvrlib().monthfirstdate = true;
  customerdefn d;
  d.paymentterms = "20th";
  EXPECT_EQ(d.calcpaymentdate("211215"), "01/20/2022");
  // The checks above use EXPECT, which carries on after a failure, so these restores are still
  // reached.
  qvrlib().monthfirstdate = monthfirst;
  ProcessFormatSettings() = saved;
}

// Texts match in any case. An unknown text gives a blank code, while an unknown code is shown as
// itself.
TEST(CustomerPostage, CodesAndTexts) {
  customerdefn d;
  EXPECT_EQ(d.postagestrtoid("postage PER box"), 'B');
  EXPECT_EQ(d.postagestrtoid("No Postage"), 'N');
  EXPECT_EQ(d.postagestrtoid("Courier"), ' ');
  EXPECT_EQ(d.postageidtostr('V'), "Postage per Invoice");
  EXPECT_EQ(d.postageidtostr('K'), "K");
}

TEST(CustomerPostage, TextsAreTranslatedForTheCurrentLanguage) {
  test::TempDir dir;
  dir.write("lang_files/FR_Customer.lang", "message_Postage_per_Box=Port par colis\r\n");
  const std::string savedfolder = zyfilesfolder, savedlang = currentlangcode();
  zyfilesfolder = dir.path().string() + "/";
  currentlangcode() = "FR";
  customerdefn d;
  d.readlanguages();
  EXPECT_EQ(d.postageidtostr('B'), "Port par colis");
  EXPECT_EQ(d.postagestrtoid("port PAR colis"), 'B');
  EXPECT_EQ(d.postageidtostr('N'), "No Postage");  // no translation: English
  d.readlanguages();                                // again: the English text is the key
  EXPECT_EQ(d.postageidtostr('B'), "Port par colis");
  // No DE file was written, so reading again must bring back the English text instead of keeping
  // the French.
  currentlangcode() = "DE";
  d.readlanguages();
  EXPECT_EQ(d.postageidtostr('B'), "Postage per Box");
  zyfilesfolder = savedfolder;
  currentlangcode() = savedlang;
}

TEST(CustomerPrismthin, ChoiceIsCaseSensitive) {
  struct Case {
    char code;
    bool no, yes;
  } cases[] = {{'N', true, false}, {'Y', false, true}, {'y', false, false}, {' ', false, false}};
  for (const auto& k : cases) {
    customerdefn d;
    // Both start set, so 'y' and ' ' prove that an unrecognised code clears the pair, which is
    // what prismthindefault reports.
    d.PrismthinNO = d.PrismthinYes = true;
    d.setprismthin(k.code);
    EXPECT_EQ(d.PrismthinNO, k.no) << k.code;
    EXPECT_EQ(d.PrismthinYes, k.yes) << k.code;
    EXPECT_EQ(d.prismthindefault(), !k.no && !k.yes) << k.code;
  }
}

// Here decode goes from list to text and encode from text to list, the reverse of the attribute
// methods. An entry holding the separator is quoted, so "P:2" comes back whole, and the target
// list is replaced, not added to.
TEST(CustomerPackages, ListAndTextBothWays) {
  customerdefn d;
  std::vector<std::string> t{"P1", "P:2", "P3"};
  d.decodepackagelist(t);
  EXPECT_EQ(d.packagelist, "P1:\"P:2\":P3");
  std::vector<std::string> back{"stale"};
  d.encodepackagelist(back);
  EXPECT_EQ(back, t);
  d.packagelist.clear();
  d.encodepackagelist(back);
  EXPECT_TRUE(back.empty());
}

}  // namespace
}  // namespace brevanth
