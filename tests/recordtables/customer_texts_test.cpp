// The customer's texts: its export line and the comparison of two, its
// price-list code lists, its language's definition file and its box log.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "foundation/cipher.h"
#include "foundation/delimited.h"
#include "foundation/qvrlib.h"
#include "recordtables/tables/customer.h"
#include "tests/recordtables/customerfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::CustomerTest;

// Titles and values are made by separate methods and matched by position alone, so a field added
// to one must be added to the other at the same place.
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
  // The field holds one byte, which is not valid UTF-8 by itself, so the export has to convert it
  // into the two-byte character checked below.
  c.d.vatid = '\xC9';

  const std::string titles = c.makecsvdatatitle(',', false);
  std::vector<std::string> t, v;
  splitstrict(',', titles, t);
  ASSERT_EQ(t.size(), 87u);
  EXPECT_EQ(t[0], "Account");
  EXPECT_EQ(t[86], "FOC Postagetypes");
  // The title line takes its separator as an argument, but the data line uses the list separator
  // of the locale, so each is split by its own.
  const char sep = qvrlib().syslocaleinfo.listseparator;
  const std::string line = c.makecsvlinefromdata(false);
  splitstrict(sep, line, v);  // keeps an empty last field
  ASSERT_EQ(v.size(), 87u);
  // Finds a value by its title's position in t, which holds only while t and v come from the same
  // layout. An unknown title gives a text that no field would have.
  auto at = [&](const std::string& title) {
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i] == title) return v[i];
    return std::string("<no title>");
  };
  EXPECT_EQ(at("Account"), "100");  // quoted, the split removes the quotes
  EXPECT_NE(line.find("\"100\""), std::string::npos);
  EXPECT_EQ(at("Name"), "Smith, J");
  EXPECT_EQ(at("Rx Uncut"), "12:15");
  // The discount is kept in hundredths, so 1250 is exported as 12.50, whereas the credit limit is
  // already a decimal number.
  EXPECT_EQ(at("Settlement %"), "12.50");
  EXPECT_EQ(at("CreditLimit"), "12.50");
  EXPECT_EQ(at("WishEmailInvoice"), "TRUE");
  EXPECT_EQ(at("PO Delay"), "4");
  EXPECT_EQ(at("N/A"), "");
  EXPECT_EQ(at("Vat code"), "\u00c9");  // the character, not a lone byte
  EXPECT_EQ(at("TarvemondPassword"), encrypttohex("s3cret"));
  EXPECT_EQ(line.find("s3cret"), std::string::npos);

  // In this layout one address field replaces several, which brings 87 fields down to 84. The town
  // is joined into it, but the county Yorks is not.
  splitstrict(';', c.makecsvdatatitle(';', true), t);
  splitstrict(sep, c.makecsvlinefromdata(true), v);
  ASSERT_EQ(t.size(), 84u);
  ASSERT_EQ(v.size(), 84u);
  EXPECT_EQ(t[3], "Address (separate with |)");
  EXPECT_EQ(v[3], "1 High St|Upper|Leeds");
  EXPECT_EQ(t[4], "Postal Code");
}

// Fields are matched by position and named from the title list. In the third case the quoted comma
// does not split x,y, and the Name that the new line lacks counts as empty.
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

// Updating adds only codes not yet in the list: 15 is already there, 20 and 0000 are appended, and
// ABC and 0 are left out. Removing takes out every occurrence, so 12:15:12 without 12 is 15, and
// it respects case.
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
  // The output list may be null; the call must then do nothing, and codes keeps its three entries
  // for the join below.
  tzycustomer::pricelistaslist("1:2", nullptr);
  // The old text shows that the join replaces its target and does not append. A null list likewise
  // empties it.
  std::string joined = "old";
  tzycustomer::listaspricelist(&codes, joined);
  EXPECT_EQ(joined, "1:2:3");
  tzycustomer::listaspricelist(nullptr, joined);
  EXPECT_EQ(joined, "");
}

// The language code goes before the extension, so inv.def becomes inv_FR.def, but only if that
// file exists. There is none for DE, so its name stays as given, also inside the quoted defn=
// form.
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
    // Each case takes a new object, since cusloglist would otherwise carry lines over and spoil
    // the counts.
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
  // This call comes before setboxlog, and its text must not turn up later either: it is dropped,
  // not held back until a file is named.
  c.boxlog("nothing yet");  // no file named: nothing written
  const std::string name = (dir.path() / "box.log").string();
  c.setboxlog(name);
  c.boxlog("job 1");
  c.boxlog("job 2");
  const std::string text = dir.read("box.log");
  // The account, match name and delivery box come from the record at the time of the call. Finding
  // both jobs shows that the second call did not overwrite the first.
  EXPECT_NE(text.find(",100,LABONE,B7,job 1"), std::string::npos);
  EXPECT_NE(text.find(",100,LABONE,B7,job 2"), std::string::npos);
  EXPECT_EQ(text.find("nothing yet"), std::string::npos);
}

}  // namespace
}  // namespace brevanth
