#include "recordtables/tables/customer.h"

#include <gtest/gtest.h>

#include "foundation/cipher.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/encodings.h"
#include "foundation/qvrlib.h"
#include "platform/datetime.h"
#include "recordtables/jarsession.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

std::string thismonth() { return getyymmdd(0).substr(0, 4); }

class CustomerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::createcustomertable(db_);
    ASSERT_TRUE(conn_.opened());
  }

  void setinfo(bool autoadd, bool glazing = false, const std::string& floatcodes = "HK") {
    auto& info = conn_.get()->sharedopeninfolist;
    info = {std::string("GlazingPricing=") + (glazing ? "TRUE" : "FALSE"), "CreditFloatStatuscode=" + floatcodes,
            std::string("CustomerMySQLAdd=") + (autoadd ? "TRUE" : "FALSE")};
  }

  // Brings the table to its full shape the way a program would: one open
  // that is allowed to add columns.
  void upgrade() {
    setinfo(true);
    tzycustomer c;
    ASSERT_TRUE(c.openprimary(conn_.name()));
    c.close();
  }

  std::vector<std::string> columns() { return test::tablecolumns(db_, "customer"); }
  std::string columntype(const std::string& column) { return test::columntype(db_, "customer", column); }
  std::string stored(const std::string& account, const std::string& column) {
    auto rows = db_.query("SELECT `" + column + "` FROM customer WHERE Account='" + account + "'");
    return rows.empty() ? std::string("<none>") : rows[0][0].value_or("<null>");
  }
  void open(tzycustomer& c) {
    ASSERT_TRUE(c.openprimary(conn_.name()));
    c.refreshonfind = false;
  }
  // A new customer written through the table object.
  void add(tzycustomer& c, const std::string& account, const std::string& name, const std::string& match = "") {
    c.cleardata();
    c.d.account = account;
    c.d.name = name;
    c.d.match = match.empty() ? name : match;
    c.adddata();
    c.forceflush();
  }

  test::TestDatabase db_;
  test::TempDir dir_;
  test::BusinessConnection conn_{db_, dir_};
};

TEST_F(CustomerTest, OldTableGetsTheLaterColumnsInOrderWhenAllowed) {
  upgrade();
  const auto cols = columns();
  ASSERT_EQ(cols.size(), 83u);
  EXPECT_EQ(cols[33], "BankAccount");
  const char* later[] = {"Owner", "Alternate", "PaymentTerms", "Transportcode", "VanCode", "CustomerVAT",
                         "SettlementDiscount", "SettlementDays", "InvoiceMethod", "CompletePricelists",
                         "ShippingGroup", "Attributes", "OEMessage", "ProductionMessage", "TarvemondPassword",
                         "EmailInvoice", "WishEmailInvoice", "Servicecode", "Engraving", "CreditLimit",
                         "CreditCheck", "CollectionDays", "Packagelist", "DeliveryBox", "SettlementPhrase",
                         "EDIDiscount", "ZPCode", "CRM", "Root", "Catalogue", "MonthlyCreditLimit", "CreditReset",
                         "TarvemondLensGroup", "CreditCheckDate", "WeekendPostage", "BusinessArea", "CreditFloat",
                         "CreditEndDate", "EORINum", "EORIArea", "EORIBox", "Nominalcode", "Routingcode",
                         "Paytermscode", "Paymethodcode", "PODelay", "FOCPostage", "FOCPostagetypes",
                         "TarvemondFrameGroup"};
  for (size_t i = 0; i < std::size(later); ++i) EXPECT_EQ(cols[34 + i], later[i]) << i;
  EXPECT_EQ(columntype("CreditCheck"), "char(1)");
  auto def = db_.query("SELECT COLUMN_DEFAULT FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" + db_.name() +
                       "' AND TABLE_NAME='customer' AND COLUMN_NAME='CreditCheck'");
  EXPECT_NE(def[0][0].value_or("").find('1'), std::string::npos);

  // The open that upgraded reads the new columns at once.
  setinfo(true);
  tzycustomer c;
  open(c);
  EXPECT_EQ(c.fieldnames.size(), 83u);
  EXPECT_EQ(c.fdtarvemondframegroup, 82);
  EXPECT_EQ(c.fdcreditallowed, 54);
  EXPECT_EQ(c.credityymm, thismonth());
}

TEST_F(CustomerTest, WithoutPermissionAnOldTableOpensAndWorksAsItIs) {
  db_.exec("INSERT INTO customer (Account, Name, MatchName) VALUES ('100', 'Lab One', 'LABONE')");
  setinfo(false);
  tzycustomer c;
  open(c);
  EXPECT_EQ(columns().size(), 34u);
  EXPECT_EQ(c.fdcreditlimit, -1);
  ASSERT_TRUE(c.Readcustomerdata("100"));
  EXPECT_EQ(c.d.name, "Lab One");
  EXPECT_TRUE(c.d.creditallowed);
  EXPECT_EQ(c.d.creditlimit, 0);
  EXPECT_EQ(c.d.CRM, "");
  // Writing fills what the table has and leaves the missing columns alone.
  c.d.town = "Leeds";
  c.d.creditlimit = 50;
  c.d.CRM = "X";
  tjarerror* e = jarerrorrecord();
  e->clearerror();
  EXPECT_TRUE(c.updatedata());
  c.forceflush();
  EXPECT_TRUE(e->pp()) << e->errormess;
  EXPECT_EQ(stored("100", "Town"), "Leeds");
}

TEST_F(CustomerTest, ColumnWidthsAreEnforcedAndAnOldColumnDropped) {
  upgrade();
  db_.exec("ALTER TABLE customer MODIFY TarvemondPassword VARCHAR(20) NULL");
  db_.exec("ALTER TABLE customer ADD PackagePricelist VARCHAR(10) NULL");
  setinfo(true);
  tzycustomer c;
  open(c);
  EXPECT_EQ(columntype("TarvemondPassword"), "varchar(30)");
  EXPECT_EQ(columntype("Packagelist"), "varchar(80)");
  EXPECT_EQ(columntype("PackagePricelist"), "<none>");
  // The reopened object no longer names the dropped column when it writes.
  EXPECT_EQ(c.fieldnames.size(), 83u);
  add(c, "200", "After drop");
  EXPECT_EQ(stored("200", "Name"), "After drop");
}

TEST_F(CustomerTest, AccountsArePaddedToTheMinimumLength) {
  upgrade();
  setinfo(false);
  struct Case {
    int32_t length;
    const char* account;
    const char* want;
    const char* wantinvoice;
  } cases[] = {{6, "123", "000123", "000045"}, {0, "124", "124", "45"}, {10, "125", "125", "45"}};
  for (const auto& k : cases) {
    tzycustomer c;
    open(c);
    c.mincustomerlength = k.length;
    c.cleardata();
    c.d.account = k.account;
    c.d.name = "Padded";
    c.d.invoice = "45";
    c.adddata();
    c.forceflush();
    EXPECT_EQ(c.d.account, k.want);
    EXPECT_EQ(c.d.invoice, k.wantinvoice);
    EXPECT_EQ(c.d.statement, "");  // an empty linked account stays empty
    EXPECT_EQ(stored(k.want, "Invoice"), k.wantinvoice) << k.length;
  }
}

TEST_F(CustomerTest, RowRoundTripKeepsEveryKindOfField) {
  upgrade();
  setinfo(false, true, "HK");
  {
    tzycustomer c;
    open(c);
    c.cleardata();
    auto& d = c.d;
    d.account = "300";
    d.statuscode = 'H';
    d.name = "O'Brien \\ Sons";
    d.county = "West\\Yorks";
    d.match = "OBRIEN";
    d.basepricelists = "12:15";
    d.rimlesspricelists = "99";
    d.postageid = 'B';
    d.postagecode = "ABCDE";
    d.vatid = 'S';
    d.settlementdiscount = 1250;
    d.invoicemethod = 'E';
    d.pref70 = true;
    d.pref80 = true;
    d.PrismthinYes = true;
    d.Privatecustomer = true;
    d.OEMessage = "Call \"first\"";
    d.tarvemondpassword = "s3cret";
    d.wishemailinvoice = false;
    d.creditlimit = 123.5;
    d.creditallowed = false;
    d.EDIDiscount = 250;
    d.Monthlycredit = 0;
    d.CreditEndDate = getyymmdd(Now() + 5);
    d.FOCPostageTypes = "JB";
    d.PODelay = 3;
    c.adddata();
    c.forceflush();
    EXPECT_FALSE(d.pref70);  // the correction stays in the record
  }
  EXPECT_EQ(stored("300", "Name"), "O\\'Brien \\\\ Sons");
  EXPECT_EQ(stored("300", "PostageID"), "BABC");
  EXPECT_EQ(stored("300", "Attributes"), "68*");
  EXPECT_EQ(stored("300", "PriceList1"), "12:15");
  const std::string cipher = stored("300", "TarvemondPassword");
  EXPECT_NE(cipher, "s3cret");
  EXPECT_EQ(decryptfromhex(cipher), "s3cret");
  EXPECT_EQ(stored("300", "CreditCheck"), "0");
  EXPECT_EQ(stored("300", "WishEmailInvoice"), "0");

  tzycustomer c;
  open(c);
  ASSERT_TRUE(c.Readcustomerdata("300"));
  const auto& d = c.d;
  EXPECT_EQ(d.statuscode, 'H');
  EXPECT_EQ(d.name, "O'Brien \\ Sons");
  EXPECT_EQ(d.county, "West\\Yorks");
  EXPECT_EQ(d.basepricelists, "12:15");
  EXPECT_EQ(d.rimlesspricelists, "99");
  EXPECT_EQ(d.uncutrxpricelists, "");  // the other four are not read with glazing pricing
  EXPECT_EQ(d.postageid, 'B');
  EXPECT_EQ(d.postagecode, "ABC");
  EXPECT_EQ(d.vatid, 'S');
  EXPECT_EQ(d.settlementdiscount, 1250);
  EXPECT_EQ(d.invoicemethod, 'E');
  EXPECT_TRUE(d.pref80);
  EXPECT_FALSE(d.pref70);
  EXPECT_TRUE(d.PrismthinYes);
  EXPECT_TRUE(d.Privatecustomer);
  EXPECT_EQ(d.OEMessage, "Call \"first\"");
  EXPECT_EQ(d.tarvemondpassword, "s3cret");
  EXPECT_FALSE(d.wishemailinvoice);
  EXPECT_DOUBLE_EQ(d.creditlimit, 123.5);
  EXPECT_FALSE(d.creditallowed);
  EXPECT_EQ(d.EDIDiscount, 250);
  EXPECT_EQ(d.FOCPostageTypes, "JB");
  EXPECT_EQ(d.PODelay, 3);
  EXPECT_EQ(d.FloatStatuscodes, "HK");
}

TEST_F(CustomerTest, PostageColumnSplitsIntoMethodAndCode) {
  upgrade();
  db_.exec("INSERT INTO customer (Account, Name, PostageID) VALUES ('1','A','J12'),('2','B',''),('3','C','N'),"
           "('4','D','J\u00c5B1'),('5','E','\u00c912')");
  setinfo(false);
  tzycustomer c;
  open(c);
  struct Case {
    const char* account;
    char id;
    const char* code;
    const char* column;
  } cases[] = {{"1", 'J', "12", "J12"},
               {"2", '\0', "", ""},
               {"3", 'N', "", "N"},
               {"4", 'J', "\u00c5B1", "J\u00c5B1"},
               {"5", '\xC9', "12", "\u00c912"}};
  for (const auto& k : cases) {
    ASSERT_TRUE(c.Readcustomerdata(k.account));
    EXPECT_EQ(c.d.postageid, k.id) << k.account;
    EXPECT_EQ(c.d.postagecode, k.code) << k.account;
    // Written back unchanged: the method is one character, the code counts
    // characters, not bytes.
    EXPECT_TRUE(c.updatedata()) << k.account;
    c.forceflush();
    EXPECT_EQ(stored(k.account, "PostageID"), k.column) << k.account;
  }
}

TEST_F(CustomerTest, PasswordTooLongForItsColumnIsNotCut) {
  upgrade();
  setinfo(false);
  tzycustomer c;
  open(c);
  c.cleardata();
  c.d.account = "400";
  c.d.name = "Long";
  c.d.tarvemondpassword = "short";
  c.adddata();
  c.forceflush();
  const std::string before = stored("400", "TarvemondPassword");
  ASSERT_EQ(decryptfromhex(before), "short");
  c.d.tarvemondpassword = "a-password-of-twenty";  // 40 hex digits, column holds 30
  jarsession().loglist.clear();
  c.updatedata();
  c.forceflush();
  EXPECT_EQ(stored("400", "TarvemondPassword"), before);
  for (const auto& line : jarsession().loglist) {
    EXPECT_EQ(line.find(encrypttohex("a-password-of-twenty")), std::string::npos) << line;
    EXPECT_EQ(line.find("a-password-of-twenty"), std::string::npos) << line;
  }
}

TEST_F(CustomerTest, PasswordTooLongForANewRowIsNotTakenFromTheRowReadBefore) {
  upgrade();
  setinfo(false);
  tzycustomer c;
  open(c);
  c.cleardata();
  c.d.account = "1";
  c.d.name = "First";
  c.d.tarvemondpassword = "alpha";
  c.adddata();
  c.forceflush();
  ASSERT_TRUE(c.Readcustomerdata("1"));
  c.cleardata();
  c.d.account = "2";
  c.d.name = "Second";
  c.d.tarvemondpassword = "a-password-of-twenty";
  c.adddata();
  c.forceflush();
  EXPECT_EQ(stored("2", "Name"), "Second");
  EXPECT_EQ(stored("2", "TarvemondPassword"), "");  // no password, not the first customer's
  EXPECT_EQ(decryptfromhex(stored("1", "TarvemondPassword")), "alpha");
}

TEST_F(CustomerTest, LookupsByAccountNameEmailAndAlternate) {
  upgrade();
  db_.exec(
      "INSERT INTO customer (Account, Name, MatchName, Email, Alternate, Invoice) VALUES "
      "('100','Lab One','LABONE','one@lab.example','ALT_1','200'),"
      "('200','O\\\\\\'Hara Optics','OHARA','Two@Lab.example','ALTX1',''),"
      "('300','Third','THIRD','','A%',''),"
      "('400','Fourth','FOURTH','','','0')");
  setinfo(false);
  tzycustomer c;
  open(c);

  EXPECT_TRUE(c.CustomerExists("100"));
  EXPECT_EQ(c.d.name, "Lab One");
  EXPECT_FALSE(c.CustomerExists("150"));
  EXPECT_EQ(c.d.account, "200");  // where the search stopped
  EXPECT_FALSE(c.CustomerExists("10"));

  ASSERT_TRUE(c.Readcustomerdata("100"));
  EXPECT_EQ(c.Findcustomername("200"), "O'Hara Optics");
  EXPECT_EQ(c.d.account, "100");  // the record is not disturbed
  EXPECT_EQ(c.Findcustomername("999"), "999");

  EXPECT_EQ(c.findcustomerfromemail("TWO@lab.EXAMPLE"), "200");
  EXPECT_EQ(c.findcustomerfromemail("none@lab.example"), "");
  EXPECT_EQ(c.findcustomerfromemail(""), "");

  EXPECT_EQ(c.FindCustomerFromAlt("ALT_1"), "100");
  EXPECT_EQ(c.FindCustomerFromAlt("A%"), "300");      // taken literally
  EXPECT_EQ(c.FindCustomerFromAlt("ALT%"), "ALT%");   // no wildcard match
  EXPECT_EQ(c.FindCustomerFromAlt("x' OR '1'='1"), "x' OR '1'='1");
  EXPECT_EQ(c.FindCustomerFromAlt(""), "");  // not the first customer without one
  EXPECT_EQ(c.numberofrecords(), 4);  // the whole table is loaded again

  ASSERT_TRUE(c.Readcustomerdata("100"));
  EXPECT_TRUE(c.getinvoiceaccount());
  EXPECT_EQ(c.d.account, "200");
  EXPECT_FALSE(c.getinvoiceaccount());  // 200 has no invoice account
  ASSERT_TRUE(c.Readcustomerdata("400"));
  EXPECT_FALSE(c.getinvoiceaccount());  // "0" is no account
  EXPECT_EQ(c.d.account, "400");
}

TEST_F(CustomerTest, ALeftOverErrorDoesNotHideACustomer) {
  upgrade();
  db_.exec("INSERT INTO customer (Account, Name) VALUES ('100','Lab One')");
  setinfo(false);
  tzycustomer c;
  open(c);
  jarerrorrecord()->seterror(10, "Write record error earlier");
  EXPECT_TRUE(c.CustomerExists("100"));
}

TEST_F(CustomerTest, GroupFindersFilterExactlyOrByList) {
  upgrade();
  db_.exec(
      "INSERT INTO customer (Account, Name, Chain, BuyingGroup, Salespersoncode, BusinessArea) VALUES "
      "('1','A','C1','B1','S1','N'),('2','B','c1','B1','S2','N'),('3','C','C2','B2','S1','S'),"
      "('4','D','C1','B2','S1','S')");
  setinfo(false);
  tzycustomer c;
  open(c);
  ASSERT_TRUE(c.Readcustomerdata("3"));
  std::vector<std::string> found;
  c.findcustomers(found, "", "C1", "", "");
  EXPECT_EQ(found, (std::vector<std::string>{"1", "4"}));
  c.findcustomers(found, "S1", "", "B2", "S");
  EXPECT_EQ(found, (std::vector<std::string>{"3", "4"}));
  c.findcustomers(found, "", "", "", "");
  EXPECT_EQ(found.size(), 4u);

  std::vector<std::string> sales, chains{"c1"}, buying, areas;
  c.findcustomersinlist(found, sales, chains, buying, areas);
  EXPECT_EQ(found, (std::vector<std::string>{"1", "2", "4"}));
  sales = {"S2", "s1"};
  areas = {"n"};
  ASSERT_TRUE(c.Readcustomerdata("3"));
  c.findcustomersinlist(found, sales, chains, buying, areas);
  EXPECT_EQ(found, (std::vector<std::string>{"1", "2"}));
  c.readrecord();
  EXPECT_EQ(c.getfield(0), "3");  // back on the customer it started from
}

TEST_F(CustomerTest, HighestAndLowestAccountAreInTextOrder) {
  upgrade();
  db_.exec("INSERT INTO customer (Account, Name) VALUES ('9','A'),('10','B'),('250','C')");
  setinfo(false);
  tzycustomer c;
  open(c);
  EXPECT_EQ(c.maxvalue(), 9);
  EXPECT_EQ(c.lastmaxvalue, "9");
  EXPECT_EQ(c.minvalue(), 10);
  db_.exec("INSERT INTO customer (Account, Name) VALUES ('95','D')");
  c.forcereload();
  EXPECT_EQ(c.maxvalue(), 95);
  EXPECT_EQ(c.d.account, "");
  tzycustomer second;
  ASSERT_TRUE(second.opensecondary(conn_.name()));
  EXPECT_EQ(second.maxvalue(), -1);  // no aggregates on the match-name object
  EXPECT_EQ(second.lastmaxvalue, "");
}

TEST_F(CustomerTest, SecondaryOpenOrdersByMatchName) {
  upgrade();
  db_.exec("INSERT INTO customer (Account, Name, MatchName) VALUES ('1','A','ZED'),('2','B','ALPHA'),('3','C','MID')");
  setinfo(false, true, "X");
  tzycustomer c;
  ASSERT_TRUE(c.opensecondary(conn_.name()));
  EXPECT_TRUE(c.glazingpricing);
  EXPECT_EQ(c.d.FloatStatuscodes, "X");
  EXPECT_EQ(c.credityymm, "");
  std::vector<std::string> order;
  if (c.gotofirst()) {
    do {
      c.readdata();
      order.push_back(c.d.match);
    } while (c.gotonext());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"ALPHA", "MID", "ZED"}));
  c.setkeys("MI");
  EXPECT_TRUE(c.searchkey());
  c.readdata();
  EXPECT_EQ(c.d.account, "3");
}

TEST_F(CustomerTest, MonthlyCreditIsRestoredOncePerMonth) {
  upgrade();
  const std::string lastmonth = getyymmdd(Now() - 35).substr(0, 4);
  db_.exec("INSERT INTO customer (Account, Name, MonthlyCreditLimit, CreditLimit, CreditReset) VALUES "
           "('1','A',500,-20,'" + lastmonth + "'),('2','B',0,-20,'" + lastmonth + "')");
  db_.exec("UPDATE customer SET MatchName=Name");
  setinfo(false);
  {
    tzycustomer c;
    open(c);
    ASSERT_TRUE(c.Readcustomerdata("1"));
    EXPECT_DOUBLE_EQ(c.d.creditlimit, 500);
    EXPECT_EQ(c.d.CreditReset, thismonth());
    c.forceflush();
    EXPECT_EQ(stored("1", "CreditReset"), thismonth());
    // Spent again after the reset: a second read this month leaves it.
    db_.exec("UPDATE customer SET CreditLimit=-5 WHERE Account='1'");
    ASSERT_TRUE(c.Readcustomerdata("2"));
    EXPECT_DOUBLE_EQ(c.d.creditlimit, -20);  // no monthly credit
  }
  tzycustomer again;
  open(again);
  ASSERT_TRUE(again.Readcustomerdata("1"));
  EXPECT_DOUBLE_EQ(again.d.creditlimit, -5);
  EXPECT_EQ(stored("2", "CreditReset"), lastmonth);

  db_.exec("UPDATE customer SET CreditReset='" + lastmonth + "' WHERE Account='1'");
  tzycustomer bymatch;
  ASSERT_TRUE(bymatch.opensecondary(conn_.name()));
  ASSERT_TRUE(bymatch.gotofirst());
  bymatch.readdata();
  bymatch.forceflush();
  EXPECT_EQ(stored("1", "CreditReset"), lastmonth);  // only the primary object resets
}

TEST_F(CustomerTest, ElapsedCreditEndWithdrawsCreditOnRead) {
  upgrade();
  const std::string yesterday = getyymmdd(Now() - 1), tomorrow = getyymmdd(Now() + 1);
  db_.exec("INSERT INTO customer (Account, Name, CreditCheck, CreditEndDate) VALUES "
           "('1','A','1','" + yesterday + "'),('2','B','1','" + tomorrow + "')");
  setinfo(false);
  tzycustomer c;
  open(c);
  ASSERT_TRUE(c.Readcustomerdata("1"));
  EXPECT_FALSE(c.d.creditallowed);
  EXPECT_EQ(c.d.CreditEndDate, "");
  EXPECT_EQ(stored("1", "CreditEndDate"), yesterday);  // in the record only
  ASSERT_TRUE(c.Readcustomerdata("2"));
  EXPECT_TRUE(c.d.creditallowed);
  EXPECT_EQ(c.d.CreditEndDate, tomorrow);
}

TEST_F(CustomerTest, SimpleReadFillsTheListFieldsOnly) {
  upgrade();
  db_.exec("INSERT INTO customer (Account, Name, Town, Postcode, MatchName, CRM, Chain) VALUES "
           "('1','A\\\\\\'s','Leeds','LS1','AS','C9','CH')");
  setinfo(false);
  tzycustomer c;
  open(c);
  c.cleardata();
  c.d.chain = "kept";
  ASSERT_TRUE(c.gotofirst());
  EXPECT_TRUE(c.simpleread());
  EXPECT_EQ(c.d.account, "1");
  EXPECT_EQ(c.d.name, "A's");
  EXPECT_EQ(c.d.town, "Leeds");
  EXPECT_EQ(c.d.postcode, "LS1");
  EXPECT_EQ(c.d.match, "AS");
  EXPECT_EQ(c.d.CRM, "C9");
  EXPECT_EQ(c.d.chain, "kept");
}

TEST_F(CustomerTest, ClearAndCheckData) {
  setinfo(false, false, "HK");
  tzycustomer c;
  open(c);
  c.d.account = "1";
  c.d.CreditReset = "2601";
  c.d.creditlimit = 7;
  c.d.hideprices = true;
  c.cleardata();
  EXPECT_EQ(c.d.account, "");
  EXPECT_EQ(c.d.CreditReset, "2601");
  EXPECT_EQ(c.d.FloatStatuscodes, "HK");
  EXPECT_TRUE(c.d.creditallowed);
  EXPECT_EQ(c.d.creditlimit, 0);
  EXPECT_FALSE(c.d.hideprices);

  c.d.countrycode = "FR";
  EXPECT_EQ(c.findcountryname(), "France");
  c.d.countrycode = "";
  EXPECT_EQ(c.findcountryname(), "");

  struct Case {
    const char* engraving;
    const char* want;
  } cases[] = {{"false", ""}, {"TRUE", ""}, {"F", "F"}, {"True1", "True1"}, {"", ""}};
  for (const auto& k : cases) {
    c.d.engraving = k.engraving;
    c.checkdata();
    EXPECT_EQ(c.d.engraving, k.want) << k.engraving;
  }
}

TEST_F(CustomerTest, ExportLineHasEveryFieldAndNoClearPassword) {
  upgrade();
  setinfo(false);
  tzycustomer c;
  open(c);
  c.cleardata();
  c.d.account = "100";
  c.d.name = "Smith, J";
  c.d.address1 = "1 High St";
  c.d.address2 = "Upper";
  c.d.town = "Leeds";
  c.d.county = "Yorks";
  c.d.uncutrxpricelists = "12:15";
  c.d.settlementdiscount = 1250;
  c.d.tarvemondpassword = "s3cret";
  c.d.creditlimit = 12.5;
  c.d.wishemailinvoice = true;
  c.d.PODelay = 4;
  c.d.vatid = '\xC9';

  const std::string titles = c.makecsvdatatitle(',', false);
  std::vector<std::string> t, v;
  splitstrict(',', titles, t);
  ASSERT_EQ(t.size(), 87u);
  EXPECT_EQ(t[0], "Account");
  EXPECT_EQ(t[86], "FOC Postagetypes");
  const char sep = qvrlib().syslocaleinfo.listseparator;
  const std::string line = c.makecsvlinefromdata(false);
  splitstrict(sep, line, v);  // keeps an empty last field
  ASSERT_EQ(v.size(), 87u);
  auto at = [&](const std::string& title) {
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i] == title) return v[i];
    return std::string("<no title>");
  };
  EXPECT_EQ(at("Account"), "100");  // quoted, the split removes the quotes
  EXPECT_NE(line.find("\"100\""), std::string::npos);
  EXPECT_EQ(at("Name"), "Smith, J");
  EXPECT_EQ(at("Rx Uncut"), "12:15");
  EXPECT_EQ(at("Settlement %"), "12.50");
  EXPECT_EQ(at("CreditLimit"), "12.50");
  EXPECT_EQ(at("WishEmailInvoice"), "TRUE");
  EXPECT_EQ(at("PO Delay"), "4");
  EXPECT_EQ(at("N/A"), "");
  EXPECT_EQ(at("Vat code"), "\u00c9");  // the character, not a lone byte
  EXPECT_EQ(at("TarvemondPassword"), encrypttohex("s3cret"));
  EXPECT_EQ(line.find("s3cret"), std::string::npos);

  splitstrict(';', c.makecsvdatatitle(';', true), t);
  splitstrict(sep, c.makecsvlinefromdata(true), v);
  ASSERT_EQ(t.size(), 84u);
  ASSERT_EQ(v.size(), 84u);
  EXPECT_EQ(t[3], "Address (separate with |)");
  EXPECT_EQ(v[3], "1 High St|Upper|Leeds");
  EXPECT_EQ(t[4], "Postal Code");
}

TEST(CustomerCompare, ListsTheFieldsThatDiffer) {
  struct Case {
    const char* oldline;
    const char* newline;
    const char* want;
  } cases[] = {
      {"1,A,B", "1,A,C", "Name: B => C\n"},
      {"1,A,B", "1,A,B", ""},
      {"1,\"x,y\",B", "2,\"x,y\"", "Account: 1 => 2\nName: B => \n"},
      {"1", "1,A,B", ""},  // positions beyond the old line are not compared
  };
  for (const auto& k : cases)
    EXPECT_EQ(tzycustomer::comparerecords(k.oldline, k.newline, "Account,Match,Name"), k.want) << k.oldline;
}

TEST(CustomerPricelists, UpdateAndRemoveCodes) {
  struct Case {
    const char* list;
    const char* item;
    bool update;
    const char* want;
  } cases[] = {
      {"12:15", "15:20:ABC:0:0000", true, "12:15:20:0000"},
      {"", "7", true, "7"},
      {"12:15:12", "12", false, "15"},
      {"12:15", "99", false, "12:15"},
      {"A:a", "a", false, "A"},
  };
  for (const auto& k : cases) {
    std::string list = k.list;
    if (k.update) {
      tzycustomer::updatepricelist(list, k.item);
    } else {
      tzycustomer::removepricelist(list, k.item);
    }
    EXPECT_EQ(list, k.want) << k.list << " " << k.item;
  }
  std::vector<std::string> codes;
  tzycustomer::pricelistaslist("1:2:3", &codes);
  EXPECT_EQ(codes, (std::vector<std::string>{"1", "2", "3"}));
  tzycustomer::pricelistaslist("1:2", nullptr);
  std::string joined = "old";
  tzycustomer::listaspricelist(&codes, joined);
  EXPECT_EQ(joined, "1:2:3");
  tzycustomer::listaspricelist(nullptr, joined);
  EXPECT_EQ(joined, "");
}

TEST(CustomerDefnfile, LanguageVariantUsedWhenItExists) {
  test::TempDir dir;
  const std::string folder = dir.path().string() + "/";
  dir.write("inv.def", "x");
  dir.write("inv_FR.def", "x");
  struct Case {
    const char* lang;
    std::string defn;
    std::string want;
    size_t loglines;
  } cases[] = {
      {"FR", folder + "inv.def", folder + "inv_FR.def", 3},
      {"DE", folder + "inv.def", folder + "inv.def", 3},
      {"", folder + "inv.def", folder + "inv.def", 2},
      {"FR", "\"defn=" + folder + "inv.def\"", "\"defn=" + folder + "inv_FR.def\"", 4},
      {"DE", "\"defn=" + folder + "inv.def\"", "\"defn=" + folder + "inv.def\"", 5},
  };
  for (const auto& k : cases) {
    tzycustomer c;
    c.d.account = "1";
    c.d.languagecode = k.lang;
    std::string defn = k.defn;
    c.CheckDefnfile(defn);
    EXPECT_EQ(defn, k.want) << k.lang << " " << k.defn;
    EXPECT_EQ(c.cusloglist.size(), k.loglines) << k.lang << " " << k.defn;
    EXPECT_EQ(c.cusloglist.back(), "CheckDefn End");
  }
}

TEST(CustomerBoxlog, AppendsOneLinePerCallWhenNamed) {
  test::TempDir dir;
  tzycustomer c;
  c.d.account = "100";
  c.d.match = "LABONE";
  c.d.Deliverybox = "B7";
  c.boxlog("nothing yet");  // no file named: nothing written
  const std::string name = (dir.path() / "box.log").string();
  c.setboxlog(name);
  c.boxlog("job 1");
  c.boxlog("job 2");
  const std::string text = dir.read("box.log");
  EXPECT_NE(text.find(",100,LABONE,B7,job 1"), std::string::npos);
  EXPECT_NE(text.find(",100,LABONE,B7,job 2"), std::string::npos);
  EXPECT_EQ(text.find("nothing yet"), std::string::npos);
}

}  // namespace
}  // namespace brevanth
