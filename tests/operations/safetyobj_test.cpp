// Safety-eyewear orders over the real database: XFR order files written by
// the session's EDI writer with safety records added, EDI order files of
// name=value lines, the order and jobs rows, the safety row and the
// customers.
#include "operations/orders/safetyobj.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exchange/jobdata/jobdatalist.h"
#include "exchange/jobdata/jobdatareader.h"
#include "exchange/sessionexchangeobjs.h"
#include "foundation/datetexts.h"
#include "foundation/folders.h"
#include "operations/common/zyglobals.h"
#include "platform/atomicfile.h"
#include "platform/datetime.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/safety.h"
#include "tests/exchange/orderfixture.h"
#include "tests/operations/inventoryfixture.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// One fixed-column line: texts placed at 1-based columns.
std::string hline(const std::string& ordno, char group, const std::vector<std::pair<size_t, std::string>>& fields) {
  // With a six-character order number the H stands in column 7 and the group digit in column 8, so
  // the first field starts at column 9.
  std::string text = ordno + "H" + group;
  for (const auto& [column, value] : fields) {
    // The line must reach the end of the field before the replace, because std::string::replace
    // throws when its position is past the end. "PR1" at column 39 grows the line to 38 + 3 = 41
    // characters, with blanks in the gap. An empty value writes nothing, and its columns become
    // blanks once a later field is placed.
    if (text.size() < column - 1 + value.size()) text.resize(column - 1 + value.size(), ' ');
    text.replace(column - 1, value.size(), value);
  }
  return text;
}

std::string address(const std::string& ordno, char group, const std::string& name, const std::string& cusno) {
  // The columns are the same for delivery, invoice and optician; only the group digit tells the
  // three addresses apart. The name has columns 9 to 38, which is 30 characters, and the account
  // number comes last, at 159.
  return hline(ordno, group, {{9, name}, {39, "1 High Street"}, {69, "Northside"}, {99, "Leeds"},
                              {129, "LS1 1AA"}, {139, "0113 111 222"}, {159, cusno}});
}

std::string value(const StringList& list, const char* name) {
  std::string v;
  findnamevalue(list, name, v);
  return v;
}

class SafetyTest : public test::InventoryTest {
 protected:
  // The order of steps matters: the tables are made before open(), the customer object opens on
  // that database, and CheckSafetyOpen then provides the safety object the tests use. The order
  // session comes last, and zyorderdata only borrows it from session_.
  void SetUp() override {
    jarfinalization();
    test::makeinventorydatabase(db_, files_);
    db_.exec(test::kJobsTableDdl);
    test::createcustomertable(db_);
    open();
    zyapp->customerobj = std::make_unique<tzycustomer>();
    ASSERT_TRUE(zyapp->customerobj->openprimary(db_.name()));
    ASSERT_TRUE(zyapp->CheckSafetyOpen("CLERK"));
    ASSERT_NE(zysafetyobj(), nullptr);
    session_ = test::ordersession(lab_);
    zyorderdata = session_.get();
  }
  void TearDown() override {
    // The global pointer is cleared before its session is destroyed, so it never points at a dead
    // object while the base class closes the rest.
    zyorderdata = nullptr;
    session_.reset();
    test::InventoryTest::TearDown();
  }
  tSafetyObj& safety() { return *zysafetyobj(); }

  // The uncut pair as the EDI writer puts it into an XFR file under the
  // order number, followed by `extra` lines.
  std::string xfrfile(const std::string& ordno, const StringList& extra) {
    test::uncutorder(*session_);
    session_->inp.cusno = "ACME1";
    usersessiondefn& u = *session_->Usersessiondata;
    u.LabEDIFolder = (lab_.dir.path() / "edi").string();
    u.LabEDIFileFormat = 1;
    fs::create_directories(u.LabEDIFolder);
    TEDIobj& edi = sessionediobj(*session_);
    // These checks are EXPECT and not ASSERT because an ASSERT returns without a value, which a
    // function returning a string cannot do. A failure here is reported, but the test runs on.
    EXPECT_TRUE(edi.makeedifile(ordno, "", u)) << edi.errormessage;
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(edi.edifilename, bytes));
    for (const std::string& line : extra) bytes += line + "\r\n";
    // The input record is emptied so that a later recording has to take the order from the file
    // and cannot succeed on what was left in the session.
    session_->clearinputrec();
    return lab_.dir.write("in/" + ordno + ".xfr", bytes).string();
  }
  // The standard safety records of order `ordno`; `examb` the examination
  // B amount.
  StringList hrecords(const std::string& ordno, const std::string& patient, const std::string& examb) {
    // Tests replace single records by position: index 0 is the delivery address, 1 the invoice
    // address and 2 the optician. Amounts are seven characters wide, so those in group 4 start at
    // 9, 16, 23 and 30. In group 6 the fifth charge starts at 9 + 4 * 7 = 37, and columns 16 to 36
    // stay blank for charges 2 to 4.
    return {address(ordno, '1', "Works Canteen", "D100"), address(ordno, '2', "Acme Steel Ltd", "I200"),
            address(ordno, '3', "Clear Sight Opticians", "O300"),
            hline(ordno, '4', {{9, "  12.50"}, {16, examb}, {23, "   8.00"}, {30, "   0.00"}}),
            hline(ordno, '5', {{9, patient}, {39, "PR1"}, {51, "PR2"}, {63, "ORD77"}, {71, "Acme Steel"}}),
            hline(ordno, '6', {{9, "   5.00"}, {37, "   1.25"}})};
  }
  // Decodes and records the XFR file.
  std::string record(const std::string& file) {
    StringList safetydata, xfr;
    safety().decodexfr(file, &safetydata, &xfr);
    // The text put in beforehand shows that writesafety empties the message on success; without it
    // an untouched string would look like a good result.
    std::string errmess = "stale";
    safety().writesafety(safetydata, xfr, true, errmess);
    return errmess;
  }
  std::string customer(const std::string& account, const char* column) {
    return cell(std::string("SELECT ") + column + " FROM customer WHERE Account = '" + account + "'");
  }
  std::string safetycell(int job, const char* column) {
    return cell(std::string("SELECT ") + column + " FROM safety WHERE Jobnum = " + std::to_string(job));
  }

  // lab_ is declared before session_, which is made from it, so members destroyed in reverse order
  // leave the folder standing longest.
  test::LabFolder lab_;
  std::unique_ptr<tQVRDatadefn> session_;
};

TEST_F(SafetyTest, XfrSafetyRecordsAreSeparatedFromTheOrderLines) {
  const std::string ordno = "B00012";
  StringList extra = hrecords(ordno, "J Smith", "   0.00");
  extra.push_back(hline(ordno, '7', {{9, "Not a group"}}));           // dropped from both
  extra.push_back(hline(ordno, '1', {{9, std::string(30, 'N')}}));    // 38 characters: Delname only
  extra.push_back("short");                                          // under 8 characters: dropped
  const std::string file = xfrfile(ordno, extra);
  // Both lists start with an entry so that the comparison also proves decoding replaces their
  // contents instead of adding to them.
  StringList safetydata{"old"}, xfr{"old"};
  safety().decodexfr(file, &safetydata, &xfr);
  // Values come out without their padding, "  12.50" as 12.50. A zero amount is kept as 0.00,
  // while the blank charges 2 to 4 give no entry at all. The second delivery record adds a second
  // Delname, since names are not merged.
  const StringList expected{
      "Delname=Works Canteen", "DelAdd1=1 High Street", "DelAdd2=Northside", "DelAdd3=Leeds", "Delzip=LS1 1AA",
      "Deltele=0113 111 222", "Delcusno=D100", "Invname=Acme Steel Ltd", "InvAdd1=1 High Street",
      "InvAdd2=Northside", "InvAdd3=Leeds", "Invzip=LS1 1AA", "Invtele=0113 111 222", "Invcusno=I200",
      "Optname=Clear Sight Opticians", "OptAdd1=1 High Street", "OptAdd2=Northside", "OptAdd3=Leeds",
      "Optzip=LS1 1AA", "Opttele=0113 111 222", "Optcusno=O300", "ExamA=12.50", "ExamB=0.00", "DispA=8.00",
      "DispB=0.00", "Patient=J Smith", "Patref1=PR1", "Patref2=PR2", "Ordno=ORD77", "Payable=Acme Steel",
      "Charge1=5.00", "Charge5=1.25", "Delname=" + std::string(30, 'N')};
  EXPECT_EQ(safetydata, expected);
  // Every other line of the file, as it stood.
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(file, bytes));
  std::string kept;
  for (const std::string& line : xfr) kept += line + "\r\n";
  // The safety records were appended after the order, so the order lines have to be the unbroken
  // beginning of the file. An empty list would pass both this comparison and the loop below, hence
  // the check that xfr holds something.
  EXPECT_EQ(bytes.substr(0, kept.size()), kept);
  EXPECT_FALSE(xfr.empty());
  for (const std::string& line : xfr) EXPECT_NE(line[6], 'H') << line;

  // A missing file gives empty lists; a list not given changes nothing.
  safety().decodexfr(file + ".none", &safetydata, &xfr);
  EXPECT_TRUE(safetydata.empty());
  EXPECT_TRUE(xfr.empty());
  StringList untouched{"kept"};
  // Without the second list the call returns with the first one as it was, even though the file
  // exists and has safety records.
  safety().decodexfr(file, &untouched, nullptr);
  EXPECT_EQ(untouched, StringList{"kept"});
}

TEST_F(SafetyTest, SourceOrderNumbers) {
  // Only the first five characters count, and a leading capital becomes two digits, A = 10 up to Z
  // = 35. B00012 is cut to B0001 and gives 11 followed by 0001, so it shares job 110001 with
  // B0001. A small letter is not converted.
  const std::pair<const char*, const char*> cases[] = {
      {"A1234", "101234"}, {"B0001", "110001"}, {"Z9999", "359999"}, {"12345X", "12345"},
      {"B00012", "110001"}, {"123", "123"},     {"", ""},            {"a1234", "a1234"}};
  for (const auto& [source, job] : cases) EXPECT_EQ(tSafetyObj::convertsourceordno(source), job) << source;
}

TEST_F(SafetyTest, AnXfrOrderIsRecordedWithItsSafetyRowAndCustomers) {
  db_.exec("INSERT INTO customer (Account, Name) VALUES ('C900', 'Known before')");
  // The row was inserted past the customer object, so it has to be reloaded before C900 can be
  // expected in its look-ups.
  ASSERT_TRUE(zycustomerobj()->reload());
  const std::string file = xfrfile("B00012", hrecords("B00012", "J Smith", "  20.00"));
  // Another recording's temporary files, under names a clock alone would give.
  std::vector<std::string> others;
  // They go when the test ends, however it ends: the folder is the test
  // program's, and the tests after this one look for files left behind there.
  const std::unique_ptr<std::vector<std::string>, void (*)(std::vector<std::string>*)> removed(
      &others, [](std::vector<std::string>* names) {
        // `others` is declared before this guard and therefore destroyed after it, so the names
        // are still there when the files are removed. The error_code form keeps a file that is
        // already gone from throwing out of the deleter.
        std::error_code ec;
        for (const std::string& name : *names) fs::remove(getlocalfolder() + name, ec);
      });
  const int64_t now = ToUnixLocal(Now());
  // Ten seconds of names are taken, so a recording that starts within that time and names its file
  // by the second alone would meet one of these files and overwrite it.
  for (int64_t second = now; second < now + 10; ++second) {
    others.push_back("__tmp" + datetimetoyymmddhhmmss(FromUnixLocal(second)) + ".xfr");
    ASSERT_TRUE(WriteFileAtomic(getlocalfolder() + others.back(), "another recording"));
  }
  EXPECT_EQ(record(file), "");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM orders WHERE AutoJobnum = 110001"), "1");
  EXPECT_EQ(cell("SELECT AccountNo FROM orders WHERE AutoJobnum = 110001"), "ACME1");
  // The order id is assigned during recording, so it is read back here and then looked for in the
  // jobs row and in the stored safety data.
  const std::string orderid = cell("SELECT OrderId FROM orders WHERE AutoJobnum = 110001");
  EXPECT_EQ(cell("SELECT OrderId FROM jobs WHERE AutoJobnum = 110001"), orderid);
  EXPECT_THAT(cell("SELECT JobData FROM jobs WHERE AutoJobnum = 110001"), HasSubstr("USER=ACME1"));

  EXPECT_EQ(safetycell(110001, "Del_Account"), "D100");
  EXPECT_EQ(safetycell(110001, "Inv_Account"), "I200");
  EXPECT_EQ(safetycell(110001, "Optician"), "O300");
  EXPECT_EQ(safetycell(110001, "RefOrdno"), "ORD77");
  EXPECT_EQ(safetycell(110001, "Entered"), getyymmdd(Now()));
  EXPECT_EQ(safetycell(110001, "Veza"), "");
  EXPECT_EQ(safetycell(110001, "Statuscode"), "0");
  EXPECT_EQ(safetycell(110001, "Chqno"), "");  // an examination B amount
  EXPECT_EQ(safetycell(110001, "LensIndex"), "150");
  StringList stored;
  ASSERT_EQ(safety().readsafetydata(110001, &stored), treadanswer::found);
  // The addresses went into their fields, the rest is kept in order.
  EXPECT_EQ(stored, (StringList{"Orderid=" + orderid, "ExamA=12.50", "ExamB=20.00", "DispA=8.00", "DispB=0.00",
                                "Patient=J Smith", "Patref1=PR1", "Patref2=PR2", "Ordno=ORD77",
                                "Payable=Acme Steel", "Charge1=5.00", "Charge5=1.25"}));
  // 20.5 is ExamA 12.50 plus DispA 8.00. ExamB 20.00 and the charges 5.00 and 1.25 are not part of
  // it.
  EXPECT_DOUBLE_EQ(zysafetytableobj()->Invoicevalue(), 20.5);

  // The program's customer look-ups still see every customer, the new ones too.
  EXPECT_EQ(zycustomerobj()->CustomerExists("C900"), treadanswer::found);
  // O300 was unknown before the recording, and C900 was not in the order: the first shows that new
  // customers become visible, the second that storing them does not narrow the look-ups to this
  // order's accounts.
  EXPECT_EQ(zycustomerobj()->CustomerExists("O300"), treadanswer::found);
  const std::pair<const char*, const char*> customers[] = {
      {"D100", "Works Canteen"}, {"I200", "Acme Steel Ltd"}, {"O300", "Clear Sight Opticians"}};
  for (const auto& [account, name] : customers) {
    EXPECT_EQ(customer(account, "Name"), name) << account;
    EXPECT_EQ(customer(account, "Address1"), "1 High Street") << account;
    EXPECT_EQ(customer(account, "Address2"), "Northside") << account;
    EXPECT_EQ(customer(account, "Town"), "Leeds") << account;
    EXPECT_EQ(customer(account, "Postcode"), "LS1 1AA") << account;
    EXPECT_EQ(customer(account, "Telephone"), "0113 111 222") << account;
  }
  // The temporary order file is gone; those of the other recording are not touched.
  for (const std::string& name : others) {
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(getlocalfolder() + name, bytes)) << name;
    EXPECT_EQ(bytes, "another recording") << name;
  }
  for (const auto& entry : fs::directory_iterator(getlocalfolder())) {
    const std::string name = entry.path().filename().string();
    // Only names with the __tmp prefix that this test did not make count as left behind; other
    // files in the folder are ignored.
    if (std::find(others.begin(), others.end(), name) == others.end()) {
      EXPECT_THAT(name, ::testing::Not(::testing::StartsWith("__tmp")));
    }
  }
}

TEST_F(SafetyTest, RecordingAJobTwice) {
  // An ExamB amount above zero leaves Chqno empty, and a second recording then replaces the safety
  // data. With 0.00 or a blank amount Chqno is NONE and the first data stay. The order and jobs
  // rows are never doubled in either case.
  struct Case {
    const char* examb;
    const char* chqno;
    bool replaced;
  } cases[] = {{"  20.00", "", true}, {"   0.00", "NONE", false}, {"", "NONE", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("ExamB ") + c.examb);
    // The three tables are emptied so that each case starts with an order not yet recorded.
    // Customers remain, which is why I200 is changed again in every round.
    db_.exec("DELETE FROM orders");
    db_.exec("DELETE FROM jobs");
    db_.exec("DELETE FROM safety");
    EXPECT_EQ(record(xfrfile("A01234", hrecords("A01234", "First Patient", c.examb))), "");
    // A01234 is cut to A0123, and A becomes 10, which gives job 100123.
    EXPECT_EQ(safetycell(100123, "Chqno"), c.chqno);
    // Name is a field the order brings and County one it does not, so the second recording has to
    // overwrite the first and leave the second alone.
    db_.exec("UPDATE customer SET Name = 'Changed', County = 'Kept' WHERE Account = 'I200'");

    StringList later = hrecords("A01234", "Second Patient", c.examb);
    later[1] = address("A01234", '2', "Acme Steel Group", "I200");
    // The message comes back even in the case where the safety row was replaced, so it does not
    // mean that nothing was stored.
    EXPECT_EQ(record(xfrfile("A01234", later)), "This order is already recorded");
    EXPECT_EQ(cell("SELECT COUNT(*) FROM orders"), "1");
    EXPECT_EQ(cell("SELECT COUNT(*) FROM jobs"), "1");
    StringList stored;
    ASSERT_EQ(safety().readsafetydata(100123, &stored), treadanswer::found);
    EXPECT_EQ(value(stored, "Patient"), c.replaced ? "Second Patient" : "First Patient");
    // The customers are stored again either way: name and address only.
    EXPECT_EQ(customer("I200", "Name"), "Acme Steel Group");
    EXPECT_EQ(customer("I200", "County"), "Kept");
  }
}

// An order whose number could not be looked for is not written: it could
// be there already. The same file recorded later records it once.
TEST_F(SafetyTest, AnOrderThatCouldNotBeLookedForIsNotRecorded) {
  const std::string file = xfrfile("A01234", hrecords("A01234", "First Patient", "  20.00"));
  // Only the orders table is taken away; jobs and safety could still be written, so their zero
  // counts show that recording stopped before reaching them.
  db_.exec("RENAME TABLE orders TO orders_away");
  const std::string errmess = record(file);
  // The table has to be back before the counts below, which query it. The message was kept in
  // errmess first, so the check can wait until then.
  db_.exec("RENAME TABLE orders_away TO orders");
  EXPECT_THAT(errmess, HasSubstr("could not be looked for"));
  EXPECT_EQ(cell("SELECT COUNT(*) FROM orders"), "0");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM jobs"), "0");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM safety"), "0");
  // The empty message shows that the failed attempt left nothing behind that would make the order
  // look already recorded.
  EXPECT_EQ(record(file), "");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM orders"), "1");
  EXPECT_EQ(safetycell(100123, "Jobnum"), "100123");
}

TEST_F(SafetyTest, ASentRowIsNeverReplaced) {
  // ExamB 20.00 is chosen on purpose: such a row would be replaced by a second recording, so only
  // the Veza date set below can be what keeps the first patient.
  EXPECT_EQ(record(xfrfile("A01234", hrecords("A01234", "First Patient", "  20.00"))), "");
  db_.exec("UPDATE safety SET Veza = '261201' WHERE Jobnum = 100123");
  EXPECT_EQ(record(xfrfile("A01234", hrecords("A01234", "Second Patient", "  20.00"))),
            "This order is already recorded");
  StringList stored;
  ASSERT_EQ(safety().readsafetydata(100123, &stored), treadanswer::found);
  EXPECT_EQ(value(stored, "Patient"), "First Patient");
}

TEST_F(SafetyTest, AddressNamesCountOnlyInTheirOwnSpelling) {
  const std::string ordno = "A01234";
  StringList lines = hrecords(ordno, "J Smith", "   0.00");
  lines[0] = hline(ordno, '1', {{9, "No account here"}});  // delivery without Delcusno
  StringList safetydata, xfr;
  safety().decodexfr(xfrfile(ordno, lines), &safetydata, &xfr);
  // The capitalised address names are taken out into the row's own fields; this spelling is not
  // one of them and has to stay in the data as an ordinary entry.
  safetydata.push_back("delname=lower case stays");
  safetydata.push_back("Note=holds | a bar");
  std::string errmess;
  safety().writesafety(safetydata, xfr, true, errmess);
  EXPECT_EQ(errmess, "");
  // Without an account number there is no key to store a customer under, so the delivery name
  // gives neither an account in the safety row nor a customer.
  EXPECT_EQ(safetycell(100123, "Del_Account"), "");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM customer WHERE Name = 'No account here'"), "0");
  StringList stored;
  ASSERT_EQ(safety().readsafetydata(100123, &stored), treadanswer::found);
  // Asked for as "Delname", the small-letter entry is found, so this look-up ignores case although
  // the sorting out of addresses does not.
  EXPECT_EQ(value(stored, "Delname"), "lower case stays");
  EXPECT_EQ(stored.back(), "Note=holds | a bar");  // read back whole
  // A job without a safety row answers none and also empties the list, so entries of the job read
  // before cannot be taken for its own.
  EXPECT_EQ(safety().readsafetydata(999, &stored), treadanswer::none);
  EXPECT_TRUE(stored.empty());
}

TEST_F(SafetyTest, AnEdiOrderIsRecordedTwice) {
  test::uncutorder(*session_);
  session_->inp.cusno = "ACME2";
  StringList order;
  makejobdatalist(*session_, order, false);
  StringList file = order;
  for (const char* line : {"Delname=Works Canteen", "Delcusno=D100", "Invname=Acme Steel Ltd", "Invcusno=I200",
                           "ExamA=10.00", "ExamB=", "DispA=5.00", "Patient=J Smith", "Ordno=ORD-2026-000005", "Unknown=1"})
    file.push_back(line);
  const std::string path = lab_.dir.write("in/order.ediorder", joindelimited(file, '\n')).string();
  session_->clearinputrec();

  // The first round records the order and the second meets it again. Both decode the file afresh,
  // so the second also shows that decoding gives the same lists each time.
  for (const char* expected : {"", "This order is already recorded"}) {
    StringList safetydata, edilist;
    safety().decodeediorder(path, &safetydata, edilist);
    // ExamB has no value and Unknown is no safety name, so both are left out here. The other list
    // keeps every line of the file, the safety lines included, as its size shows.
    EXPECT_EQ(safetydata, (StringList{"Delname=Works Canteen", "Delcusno=D100", "Invname=Acme Steel Ltd",
                                      "Invcusno=I200", "ExamA=10.00", "DispA=5.00", "Patient=J Smith",
                                      "Ordno=ORD-2026-000005"}));
    EXPECT_EQ(edilist.size(), file.size());
    // The caller puts the order into the input record, with its source number.
    readjobdatalist(*session_, edilist);
    session_->inp.jobnum = "C0042";
    std::string errmess;
    // With false the order is taken from the input record filled just above, so no XFR lines are
    // needed.
    safety().writesafety(safetydata, {}, false, errmess);
    EXPECT_EQ(errmess, expected);
  }
  // C becomes 12, so C0042 gives job 120042.
  EXPECT_EQ(cell("SELECT AccountNo FROM orders WHERE AutoJobnum = 120042"), "ACME2");
  EXPECT_EQ(safetycell(120042, "Chqno"), "NONE");
  // Only the column is cut; the stored safety data checked next still hold the full order number.
  EXPECT_EQ(safetycell(120042, "RefOrdno"), "ORD-2026-000");  // the column's 12 characters
  EXPECT_THAT(safetycell(120042, "Safetydata"), HasSubstr("Ordno=ORD-2026-000005"));
  EXPECT_EQ(safetycell(120042, "Inv_Account"), "I200");
  EXPECT_EQ(customer("D100", "Name"), "Works Canteen");
}

TEST_F(SafetyTest, ASourceNumberThatIsNoJobNumberRecordsNothing) {
  // These fail in different ways: letters or a dash after the first character leave no number, a
  // small first letter is not converted, and 00000 is a number but zero. The customer number is
  // valid, so the source number is the only reason to refuse.
  for (const char* source : {"ABCDE", "a1234", "A-123", "00000"}) {
    test::uncutorder(*session_);
    session_->inp.cusno = "ACME1";
    session_->inp.jobnum = source;
    std::string errmess;
    safety().writesafety({"Delname=Works Canteen", "Delcusno=D100"}, {}, false, errmess);
    EXPECT_THAT(errmess, HasSubstr("Source order number " + std::string(source))) << source;
    EXPECT_EQ(cell("SELECT COUNT(*) FROM orders"), "0") << source;
    EXPECT_EQ(cell("SELECT COUNT(*) FROM safety"), "0") << source;
    // The order given has a complete delivery address, so a count of zero shows that the number is
    // checked before customers are stored.
    EXPECT_EQ(cell("SELECT COUNT(*) FROM customer"), "0") << source;
  }
}

TEST_F(SafetyTest, AnOrderThatCannotBeWrittenLeavesNoSafetyRow) {
  // Without a source number the order takes the counter's number; a second
  // order under the same key is refused by the server.
  test::uncutorder(*session_);
  session_->inp.cusno = "ACME1";
  std::string errmess;
  safety().writesafety({"Patient=First"}, {}, false, errmess);
  EXPECT_EQ(errmess, "");
  // The test cannot know the counter's number beforehand, so it is read from the only order row
  // and compared with the safety row.
  const std::string job = cell("SELECT AutoJobnum FROM orders");
  ASSERT_NE(job, "");
  EXPECT_EQ(cell("SELECT Jobnum FROM safety"), job);

  test::uncutorder(*session_);
  session_->inp.cusno = "ACME1";
  safety().writesafety({"Patient=Second"}, {}, false, errmess);
  EXPECT_THAT(errmess, HasSubstr("could not be written"));
  EXPECT_EQ(cell("SELECT COUNT(*) FROM orders"), "1");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM safety"), "1");
  // The count alone would also be right if the second order had overwritten the first one's safety
  // row; the patient shows that it did not.
  EXPECT_THAT(cell("SELECT Safetydata FROM safety"), HasSubstr("Patient=First"));
}

TEST_F(SafetyTest, OrdersOfTheOutsideSourceWriteTheirDraftAndNoCustomers) {
  const std::string drafts = (lab_.dir.path() / "drafts").string();
  fs::create_directories(drafts);
  struct Case {
    // Either switch makes a draft, but only quorax keeps the order's addresses out of the customer
    // table. The folder is given once without and once with a closing slash, and the draft has to
    // land in the same place.
    bool quorax, edimode;
    const char* folder;
    bool draft;
    const char* customers;
  } cases[] = {{true, false, "", true, "0"}, {false, true, "/", true, "1"}, {false, false, "", false, "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.quorax) + std::to_string(c.edimode));
    // The same source number is used in every round, so the order has to go before it can be
    // recorded again. Customers and drafts are cleared so that a count or file from the round
    // before cannot answer for this one.
    db_.exec("DELETE FROM orders");
    db_.exec("DELETE FROM customer");
    fs::remove_all(drafts);
    fs::create_directories(drafts);
    safety().QuoraxAddMode = c.quorax;
    safety().MakeDraftinEDIMode = c.edimode;
    safety().QuoraxAddfolder = drafts + c.folder;
    test::uncutorder(*session_);
    session_->inp.cusno = "ACME1";
    session_->inp.jobnum = "D0007";
    std::string errmess;
    // An outside-source order is the one in the input record: XFR lines are not read.
    safety().writesafety({"Delname=Works Canteen", "Delcusno=D100"}, {"123456S not an order"}, c.quorax, errmess);
    EXPECT_EQ(errmess, "");
    EXPECT_EQ(cell("SELECT COUNT(*) FROM orders WHERE AutoJobnum = 130007"), "1");
    EXPECT_EQ(cell("SELECT COUNT(*) FROM customer"), c.customers);
    // The draft is named after the converted job number, not the source: D becomes 13, so D0007
    // gives 130007.
    const fs::path draft = fs::path(drafts) / "130007_quorax.draft";
    EXPECT_EQ(fs::exists(draft), c.draft);
    if (c.draft) {
      std::string bytes;
      ASSERT_TRUE(ReadFileBytes(draft.string(), bytes));
      // The first text comes from the uncut order and the second from the customer number set
      // above, so the draft holds the order in the input record.
      EXPECT_THAT(bytes, HasSubstr("refer=SMITH 12"));
      EXPECT_THAT(bytes, HasSubstr("USER=ACME1"));
    }
  }
}

TEST_F(SafetyTest, TheTableIsMadeWhenMissingAndAFailedOpenIsLogged) {
  EXPECT_EQ(cell("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() AND "
                 "table_name = 'safety'"),
            "1");
  EXPECT_EQ(safety().OperatorID, "CLERK");
  zyapp->CloseSafetytable();
  EXPECT_EQ(zysafetyobj(), nullptr);
  EXPECT_EQ(zysafetytableobj(), nullptr);
  // The connection is moved aside, not closed, so the same one can be put back below. While dbobj
  // is null the safety table cannot be opened.
  auto database = std::move(zyapp->dbobj);
  // Emptying the log first means the message found in it must come from this attempt.
  zyapp->Openlog.clear();
  EXPECT_FALSE(zyapp->CheckSafetyOpen("CLERK"));
  EXPECT_THAT(test::alllines(zyapp->Openlog), HasSubstr("Open failed safety"));
  zyapp->dbobj = std::move(database);
  // The failed attempt must not block a later one: with the database back, the same call succeeds.
  EXPECT_TRUE(zyapp->CheckSafetyOpen("CLERK"));
}

TEST_F(SafetyTest, NothingIsRecordedWithoutTheOrderSession) {
  // Only the global pointer is taken away; session_ still owns the session and TearDown releases
  // it as usual.
  zyorderdata = nullptr;
  std::string errmess;
  safety().writesafety({"Patient=x"}, {"line"}, true, errmess);
  EXPECT_THAT(errmess, HasSubstr("No order session"));
  // The second call takes the order from the input record instead of from XFR lines, and this way
  // too has to notice the absent session before it writes a row.
  safety().writesafety({"Patient=x"}, {}, false, errmess);
  EXPECT_THAT(errmess, HasSubstr("No order session"));
  EXPECT_EQ(cell("SELECT COUNT(*) FROM safety"), "0");
}

}  // namespace
}  // namespace brevanth
