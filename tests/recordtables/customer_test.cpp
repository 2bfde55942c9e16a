// The customer table against the real server: the columns an old table
// gains, its rows written and read back field by field, and the credit
// rules applied as a customer is read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/cipher.h"
#include "foundation/datetexts.h"
#include "platform/datetime.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/customer.h"
#include "tests/recordtables/customerfixture.h"

namespace brevanth {
namespace {

using test::CustomerTest;

// The first four characters of a yymmdd text are its year and month, the form that credityymm and
// the CreditReset column hold, such as 2601.
std::string thismonth() { return getyymmdd(0).substr(0, 4); }

// upgrade() comes first, so the columns are checked straight after it, and the object opened later
// must work out its field positions from the widened table.
TEST_F(CustomerTest, OldTableGetsTheLaterColumnsInOrderWhenAllowed) {
  upgrade();
  const auto cols = columns();
  // The old table has 34 columns and the list below adds 49, which makes 83. The count is asserted
  // before indexing, since a shorter list would be read past its end.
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
  // The later columns follow BankAccount, the last old one at position 33, so entry i of the list
  // must stand at 34 + i. The order matters because fields are addressed by position.
  for (size_t i = 0; i < std::size(later); ++i) EXPECT_EQ(cols[34 + i], later[i]) << i;
  EXPECT_EQ(columntype("CreditCheck"), "char(1)");
  auto def = db_.query("SELECT COLUMN_DEFAULT FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" + db_.name() +
                       "' AND TABLE_NAME='customer' AND COLUMN_NAME='CreditCheck'");
  // Only the digit is looked for, so a default reported as 1 passes and so does one reported with
  // quotes around it. A NULL default becomes empty text and fails.
  EXPECT_NE(def[0][0].value_or("").find('1'), std::string::npos);

  // The open that upgraded reads the new columns at once.
  setinfo(true);
  tzycustomer c;
  open(c);
  EXPECT_EQ(c.fieldnames.size(), 83u);
  // Positions count from 0: the last of the 83 columns is 82, and CreditCheck, the 21st of the
  // later ones, is 34 + 20 = 54.
  EXPECT_EQ(c.fdtarvemondframegroup, 82);
  EXPECT_EQ(c.fdcreditallowed, 54);
  EXPECT_EQ(c.credityymm, thismonth());
}

// There is no upgrade() here and setinfo(false) withholds the permission to alter, so the open
// must leave the 34 columns alone and the object must cope with the missing ones.
TEST_F(CustomerTest, WithoutPermissionAnOldTableOpensAndWorksAsItIs) {
  db_.exec("INSERT INTO customer (Account, Name, MatchName) VALUES ('100', 'Lab One', 'LABONE')");
  setinfo(false);
  tzycustomer c;
  open(c);
  EXPECT_EQ(columns().size(), 34u);
  // A field whose column the table lacks has position -1, which reading and writing must both
  // check before they use it.
  EXPECT_EQ(c.fdcreditlimit, -1);
  ASSERT_EQ(c.Readcustomerdata("100"), treadanswer::found);
  EXPECT_EQ(c.d.name, "Lab One");
  // A missing CreditCheck column reads as credit allowed, while a missing limit reads as 0 and a
  // missing text as empty, so an old table does not block its customers.
  EXPECT_TRUE(c.d.creditallowed);
  EXPECT_EQ(c.d.creditlimit, 0);
  EXPECT_EQ(c.d.CRM, "");
  // Writing fills what the table has and leaves the missing columns alone.
  c.d.town = "Leeds";
  c.d.creditlimit = 50;
  c.d.CRM = "X";
  tjarerror* e = jarerrorrecord();
  // The error record is shared by the session, so it is cleared first; otherwise an earlier error
  // could be taken for one of this write.
  e->clearerror();
  EXPECT_TRUE(c.updatedata());
  ASSERT_TRUE(c.forceflush()) << zylayererror();
  EXPECT_TRUE(e->pp()) << e->errormess;
  EXPECT_EQ(stored("100", "Town"), "Leeds");
}

// The table is spoilt before the open: one column is made too narrow and one that is no longer
// wanted is put back. With permission given, the open has to repair both.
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
  // A write that still named PackagePricelist would be refused by the server, so adding a row
  // shows that the field list was built again after the drop.
  add(c, "200", "After drop");
  EXPECT_EQ(stored("200", "Name"), "After drop");
}

TEST_F(CustomerTest, AccountsArePaddedToTheMinimumLength) {
  upgrade();
  setinfo(false);
  // Length 6 pads 123 with zeros to 000123, and the linked invoice account 45 to 000045. Lengths 0
  // and 10 leave the accounts as they were given. Each case uses its own account, as all three
  // rows go into the same table.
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
    ASSERT_TRUE(c.adddata()) << zylayererror();
    ASSERT_TRUE(c.forceflush()) << zylayererror();
    // The padding is made in the record itself, not just in the stored row, so a caller finds the
    // new account in c.d after adddata.
    EXPECT_EQ(c.d.account, k.want);
    EXPECT_EQ(c.d.invoice, k.wantinvoice);
    EXPECT_EQ(c.d.statement, "");  // an empty linked account stays empty
    EXPECT_EQ(stored(k.want, "Invoice"), k.wantinvoice) << k.length;
  }
}

// The row is written by one object and read by another, which is opened after the first is gone,
// so what is compared has come from the table and not from a record still in memory.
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
    // The code is longer than its column part takes: method B and the first three characters of
    // ABCDE are stored as BABC, so the read gives back ABC.
    d.postagecode = "ABCDE";
    d.vatid = 'S';
    d.settlementdiscount = 1250;
    d.invoicemethod = 'E';
    // These two exclude each other. With both set, pref80 wins and pref70 is cleared as the row is
    // written.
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
    // With no monthly credit the monthly reset cannot replace the limit of 123.5 when the row is
    // read back.
    d.Monthlycredit = 0;
    // The end lies five days ahead, so the rule for an elapsed credit end does not touch this row
    // on reading.
    d.CreditEndDate = getyymmdd(Now() + 5);
    d.FOCPostageTypes = "JB";
    d.PODelay = 3;
    ASSERT_TRUE(c.adddata()) << zylayererror();
    ASSERT_TRUE(c.forceflush()) << zylayererror();
    EXPECT_FALSE(d.pref70);  // the correction stays in the record
  }
  // The column holds the escaped text: a backslash stands before the quote, and the single
  // backslash is doubled. The read must undo exactly one such level to give the name back.
  EXPECT_EQ(stored("300", "Name"), "O\\'Brien \\\\ Sons");
  EXPECT_EQ(stored("300", "PostageID"), "BABC");
  EXPECT_EQ(stored("300", "Attributes"), "68*");
  EXPECT_EQ(stored("300", "PriceList1"), "12:15");
  const std::string cipher = stored("300", "TarvemondPassword");
  EXPECT_NE(cipher, "s3cret");
  // The cipher is made readable again to show that the column holds the whole secret and not
  // merely some other text.
  EXPECT_EQ(decryptfromhex(cipher), "s3cret");
  EXPECT_EQ(stored("300", "CreditCheck"), "0");
  EXPECT_EQ(stored("300", "WishEmailInvoice"), "0");

  tzycustomer c;
  open(c);
  ASSERT_EQ(c.Readcustomerdata("300"), treadanswer::found);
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

// PostageID holds two fields in one column: its first character is the method, and the rest is the
// code. Reading splits them and writing joins them again.
TEST_F(CustomerTest, PostageColumnSplitsIntoMethodAndCode) {
  upgrade();
  db_.exec("INSERT INTO customer (Account, Name, PostageID) VALUES ('1','A','J12'),('2','B',''),('3','C','N'),"
           "('4','D','J\u00c5B1'),('5','E','\u00c912')");
  setinfo(false);
  tzycustomer c;
  open(c);
  // An empty column gives a zero character and an empty code, and must be written back as empty.
  // In the last two rows the accented letter takes two bytes in the UTF-8 column, yet as a method
  // it is held in a single char, \xC9.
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
    ASSERT_EQ(c.Readcustomerdata(k.account), treadanswer::found);
    EXPECT_EQ(c.d.postageid, k.id) << k.account;
    EXPECT_EQ(c.d.postagecode, k.code) << k.account;
    // Written back unchanged: the method is one character, the code counts
    // characters, not bytes.
    EXPECT_TRUE(c.updatedata()) << k.account;
    // The flush comes before the column is looked at, so that the comparison is with what the
    // write put there.
    ASSERT_TRUE(c.forceflush()) << zylayererror();
    EXPECT_EQ(stored(k.account, "PostageID"), k.column) << k.account;
  }
}

// A secret too wide for its column is never cut. An edited row's column is
// left out of the write, whatever it stored (a NULL too), while the rest of
// the row is written; a new row gets none, not the secret of the row read
// before it. The layer's log says which, and never holds the secret.
TEST_F(CustomerTest, PasswordTooLongForItsColumnIsNotCut) {
  upgrade();
  db_.exec("INSERT INTO customer (Account, Name, MatchName, TarvemondPassword) VALUES ('401','Null','NULL',NULL)");
  setinfo(false);
  tzycustomer c;
  open(c);
  // Account 400 gets a secret that fits, to be kept later. Account 1 gets the one that must not
  // turn up in a new row.
  for (const char* account : {"400", "1"}) {
    c.cleardata();
    c.d.account = account;
    c.d.name = "First";
    // Converting to std::string makes this compare the text; two plain char pointers would be
    // compared by address.
    c.d.tarvemondpassword = account == std::string("1") ? "alpha" : "short";
    ASSERT_TRUE(c.adddata()) << zylayererror();
    ASSERT_TRUE(c.forceflush()) << zylayererror();
  }
  const std::string shortcipher = stored("400", "TarvemondPassword");
  ASSERT_EQ(decryptfromhex(shortcipher), "short");
  const std::string toolong = "a-password-of-twenty";  // 40 hex digits, the column holds 30
  struct Case {
    const char* what;
    const char* account;
    bool edit;  // false: a new row, written after reading customer 1
    std::string want;
    const char* line;
  } cases[] = {
      {"an edited row keeps its secret", "400", true, shortcipher, "the stored one is kept"},
      {"an edited row keeps its NULL", "401", true, "<null>", "the stored one is kept"},
      {"a new row gets none, not the one read before", "2", false, "", "the new row gets none"},
  };
  for (const auto& k : cases) {
    if (k.edit) {
      ASSERT_EQ(c.Readcustomerdata(k.account), treadanswer::found) << k.what;
    } else {
      // Customer 1 is read first so that the object has just held the secret alpha. If the write
      // fell back on the row last read, customer 2 would be stored with it.
      ASSERT_EQ(c.Readcustomerdata("1"), treadanswer::found) << k.what;
      c.cleardata();
      c.d.account = k.account;
    }
    c.d.name = std::string("Written ") + k.account;
    c.d.tarvemondpassword = toolong;
    // The log gathers lines across cases, so it is emptied to make sure the expected line comes
    // from this write.
    jarsession().loglist.clear();
    // Leaving the secret out does not count as a failure: the write still reports success, and the
    // log is where the omission shows.
    EXPECT_TRUE(k.edit ? c.updatedata() : c.adddata()) << k.what;
    ASSERT_TRUE(c.forceflush()) << zylayererror();
    EXPECT_EQ(stored(k.account, "Name"), std::string("Written ") + k.account) << k.what;
    EXPECT_EQ(stored(k.account, "TarvemondPassword"), k.want) << k.what;
    const auto& log = jarsession().loglist;
    EXPECT_THAT(log, ::testing::Contains("customer " + std::string(k.account) +
                                         " TarvemondPassword too long for its column; " + k.line))
        << k.what;
    for (const auto& l : log) {
      // Both forms are looked for, as the cipher can be turned back into the secret with
      // decryptfromhex.
      EXPECT_EQ(l.find(encrypttohex(toolong)), std::string::npos) << l;
      EXPECT_EQ(l.find(toolong), std::string::npos) << l;
    }
  }
  EXPECT_EQ(decryptfromhex(stored("1", "TarvemondPassword")), "alpha");
}

TEST_F(CustomerTest, MonthlyCreditIsRestoredOncePerMonth) {
  upgrade();
  // No month is longer than 31 days, so 35 days back lies in an earlier month whatever the day of
  // the test.
  const std::string lastmonth = getyymmdd(Now() - 35).substr(0, 4);
  db_.exec("INSERT INTO customer (Account, Name, MonthlyCreditLimit, CreditLimit, CreditReset) VALUES "
           "('1','A',500,-20,'" + lastmonth + "'),('2','B',0,-20,'" + lastmonth + "')");
  // MatchName follows Name, so customer 1 comes first when the table is opened in match-name order
  // further down.
  db_.exec("UPDATE customer SET MatchName=Name");
  setinfo(false);
  {
    tzycustomer c;
    open(c);
    ASSERT_EQ(c.Readcustomerdata("1"), treadanswer::found);
    // The reset sets the limit to the monthly amount and does not add to it: -20 becomes 500, not
    // 480. CreditReset takes the current month, which is what stops a second reset.
    EXPECT_DOUBLE_EQ(c.d.creditlimit, 500);
    EXPECT_EQ(c.d.CreditReset, thismonth());
    ASSERT_TRUE(c.forceflush()) << zylayererror();
    EXPECT_EQ(stored("1", "CreditReset"), thismonth());
    // Spent again after the reset: a second read this month leaves it.
    db_.exec("UPDATE customer SET CreditLimit=-5 WHERE Account='1'");
    ASSERT_EQ(c.Readcustomerdata("2"), treadanswer::found);
    EXPECT_DOUBLE_EQ(c.d.creditlimit, -20);  // no monthly credit
  }
  // A new object is opened so that the limit of -5 is read from the table; the first one may still
  // hold the row with 500.
  tzycustomer again;
  open(again);
  ASSERT_EQ(again.Readcustomerdata("1"), treadanswer::found);
  EXPECT_DOUBLE_EQ(again.d.creditlimit, -5);
  EXPECT_EQ(stored("2", "CreditReset"), lastmonth);

  // Putting the old month back makes a reset due again, so the unchanged column below shows that
  // the match-name object left it alone.
  db_.exec("UPDATE customer SET CreditReset='" + lastmonth + "' WHERE Account='1'");
  tzycustomer bymatch;
  ASSERT_TRUE(bymatch.opensecondary(conn_.name()));
  ASSERT_TRUE(bymatch.gotofirst());
  bymatch.readdata();
  ASSERT_TRUE(bymatch.forceflush()) << zylayererror();
  EXPECT_EQ(stored("1", "CreditReset"), lastmonth);  // only the primary object resets
}

// A reset the server refused stands for the read; the next look-up of the
// same account reads the row again and stores it, even with the row held.
TEST_F(CustomerTest, AMonthlyCreditNotStoredIsStoredAtTheNextLookUp) {
  upgrade();
  const std::string lastmonth = getyymmdd(Now() - 35).substr(0, 4);
  db_.exec("INSERT INTO customer (Account, Name, MonthlyCreditLimit, CreditLimit, CreditReset) VALUES "
           "('1','A',500,-20,'" + lastmonth + "')");
  setinfo(false);
  // The trigger makes the server refuse every UPDATE of the table, while reads go on working. The
  // row is inserted before it exists, and an INSERT would not fire it.
  db_.exec("CREATE TRIGGER refused BEFORE UPDATE ON customer FOR EACH ROW "
           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
  tzycustomer c;
  open(c);
  ASSERT_EQ(c.Readcustomerdata("1"), treadanswer::found);
  EXPECT_DOUBLE_EQ(c.d.creditlimit, 500);
  EXPECT_EQ(stored("1", "CreditReset"), lastmonth);
  db_.exec("DROP TRIGGER refused");
  // The same object is used again on purpose. It already holds account 1 with a limit of 500, and
  // answering from that held row would leave the reset unstored for good.
  ASSERT_EQ(c.Readcustomerdata("1"), treadanswer::found);
  EXPECT_DOUBLE_EQ(c.d.creditlimit, 500);
  ASSERT_TRUE(c.forceflush()) << zylayererror();
  EXPECT_EQ(stored("1", "CreditReset"), thismonth());
  EXPECT_EQ(stored("1", "CreditLimit"), "500");
}

// Both rows have CreditCheck 1, so the end date alone decides: yesterday's withdraws the credit
// and is emptied in the record, tomorrow's leaves both as they are.
TEST_F(CustomerTest, ElapsedCreditEndWithdrawsCreditOnRead) {
  upgrade();
  const std::string yesterday = getyymmdd(Now() - 1), tomorrow = getyymmdd(Now() + 1);
  db_.exec("INSERT INTO customer (Account, Name, CreditCheck, CreditEndDate) VALUES "
           "('1','A','1','" + yesterday + "'),('2','B','1','" + tomorrow + "')");
  setinfo(false);
  tzycustomer c;
  open(c);
  ASSERT_EQ(c.Readcustomerdata("1"), treadanswer::found);
  EXPECT_FALSE(c.d.creditallowed);
  EXPECT_EQ(c.d.CreditEndDate, "");
  EXPECT_EQ(stored("1", "CreditEndDate"), yesterday);  // in the record only
  ASSERT_EQ(c.Readcustomerdata("2"), treadanswer::found);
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
  // The row itself has CH in Chain, so the old value surviving shows that simpleread does not
  // touch fields outside its short list.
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
  // No upgrade() is needed, as this test works on the record in memory and stores no row.
  setinfo(false, false, "HK");
  tzycustomer c;
  open(c);
  c.d.account = "1";
  c.d.CreditReset = "2601";
  c.d.creditlimit = 7;
  c.d.hideprices = true;
  // cleardata is no plain reset to zero: CreditReset and FloatStatuscodes survive it, and
  // creditallowed goes to true, so a new customer starts with credit allowed.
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

  // Just the whole words true and false, in either case, are emptied. F and True1 merely resemble
  // them and stay as real engraving texts.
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

}  // namespace
}  // namespace brevanth
