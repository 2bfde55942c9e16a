// Finding customers in the customer table against the real server: by
// account, name, e-mail and alternate code, by group, by the highest and
// lowest account, and in match-name order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recordtables/jarsession.h"
#include "recordtables/tables/customer.h"
#include "tests/recordtables/customerfixture.h"

namespace brevanth {
namespace {

using test::CustomerTest;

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

  EXPECT_EQ(c.CustomerExists("100"), treadanswer::found);
  EXPECT_EQ(c.d.name, "Lab One");
  EXPECT_EQ(c.CustomerExists("150"), treadanswer::none);
  EXPECT_EQ(c.d.account, "200");  // where the search stopped
  EXPECT_EQ(c.CustomerExists("10"), treadanswer::none);

  ASSERT_EQ(c.Readcustomerdata("100"), treadanswer::found);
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

  ASSERT_EQ(c.Readcustomerdata("100"), treadanswer::found);
  EXPECT_EQ(c.getinvoiceaccount(), treadanswer::found);
  EXPECT_EQ(c.d.account, "200");
  EXPECT_EQ(c.getinvoiceaccount(), treadanswer::none);  // 200 has no invoice account
  ASSERT_EQ(c.Readcustomerdata("400"), treadanswer::found);
  EXPECT_EQ(c.getinvoiceaccount(), treadanswer::none);  // "0" is no account
  EXPECT_EQ(c.d.account, "400");
}

TEST_F(CustomerTest, ALeftOverErrorDoesNotHideACustomer) {
  upgrade();
  db_.exec("INSERT INTO customer (Account, Name) VALUES ('100','Lab One')");
  setinfo(false);
  tzycustomer c;
  open(c);
  jarerrorrecord()->seterror(10, "Write record error earlier");
  EXPECT_EQ(c.CustomerExists("100"), treadanswer::found);
}

// A read that did not come is no missing customer: with the table gone the
// look-up says not read, also for the customer whose row the object holds
// once a failed read has left the rows stale; with the table back the same
// object finds it again.
TEST_F(CustomerTest, ACustomerNotReadIsNoMissingCustomer) {
  upgrade();
  db_.exec("INSERT INTO customer (Account, Name) VALUES ('100','Lab One'),('200','Lab Two')");
  setinfo(false);
  tzycustomer c;
  open(c);
  ASSERT_EQ(c.Readcustomerdata("100"), treadanswer::found);
  db_.exec("RENAME TABLE customer TO elsewhere");
  // An earlier read that failed.
  ASSERT_FALSE(c.refresh());
  ASSERT_TRUE(c.rowsstale());
  EXPECT_EQ(c.CustomerExists("200"), treadanswer::notread);
  EXPECT_FALSE(jarok());
  EXPECT_EQ(c.Readcustomerdata("100"), treadanswer::notread);
  db_.exec("RENAME TABLE elsewhere TO customer");
  EXPECT_EQ(c.Readcustomerdata("100"), treadanswer::found);
  EXPECT_EQ(c.d.name, "Lab One");
  EXPECT_EQ(c.CustomerExists("150"), treadanswer::none);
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
  ASSERT_EQ(c.Readcustomerdata("3"), treadanswer::found);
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
  ASSERT_EQ(c.Readcustomerdata("3"), treadanswer::found);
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
  ASSERT_TRUE(c.forcereload()) << zylayererror();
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

}  // namespace
}  // namespace brevanth
