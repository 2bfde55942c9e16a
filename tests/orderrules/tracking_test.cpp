// Supplier tracking files: the reference split, dates, the two laboratories'
// formats and query lines, then whole tracking files applied to orders on the
// test server.

#include "orderrules/jobs/trackinglines.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/listfiles.h"
#include "foundation/renamecalls.h"
#include "orderrules/session/jobslist.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/datetime.h"
#include "tests/foundation/sharecalls.h"
#include "tests/orderdb/orderdbfixture.h"
#include "tests/orderrules/trackingfixture.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

TEST(TrackingLines, SplitsTheSuppliersReference) {
  struct Case {
    const char* field;
    const char* first;
    const char* second;
    int fallback;
  };
  for (const Case& c : {Case{"123456AB;77", "123456", "AB 77", 0}, Case{"1234-X", "1234", "X", 0},
                        Case{"12345-AB;77", "12345", "AB 77", 0}, Case{"12-34;9", "12-34", "9", 12},
                        Case{"1234567;5", "1234567", "5", 0}, Case{"R1 A", "R1", "A", 0},
                        Case{"REF", "REF", "", 0}, Case{"ABC ", "ABC ", "", 0}, Case{"", "", "", 0}}) {
    const ttrackreference r = splittrackreference(c.field);
    EXPECT_EQ(r.first, c.first) << c.field;
    EXPECT_EQ(r.second, c.second) << c.field;
    EXPECT_EQ(r.fallbackjob, c.fallback) << c.field;
  }
}

TEST(TrackingLines, DatesInEveryForm) {
  for (const char* d : {"15/01/24", "150124", "15012024", "15/01/2024"})
    EXPECT_EQ(trackdatetoyymmdd(d), "240115") << d;
  // Places of the day, month or year without digits make no date.
  for (const char* d : {"03/12/2x", "ab/12/24", " 3/12/24", "03/1 /24", "0312 4", "31/02/24", "15/01/24\x01",
                        "15/01/20x4", "15/01/ 024", ""})
    EXPECT_EQ(trackdatetoyymmdd(d), "") << d;
}

using test::tabs;

TEST(TrackingLines, FirstLaboratorysFormat) {
  const TDateTime now = EncodeDate(2024, 3, 1) + EncodeTime(9, 30, 0, 0);
  auto line = [](const std::string& account, const std::string& status) {
    return tabs({"x", "LAB7", "x", account, "REF7", "x", status, "D24011512", "D24011608", "10:20:30", "x", "x"});
  };
  const StringList out = convertwendraketrack(
      {line("acc1", "S"), line("acc1", "X"), line("acc1", ""), line("acc1", "Q"), line("ACC1", "S"),
       line("acc1", "S") + "\textra", "garbage"},
      "acc1", now);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], "REF7,LAB7,Z,18012024,Veza,160124,102030,N,N");
  EXPECT_EQ(out[1], "REF7,LAB7,!,18012024,Cancelled,160124,102030,N,N");
  EXPECT_EQ(out[2], "REF7,LAB7,P,18012024,In Production,160124,102030,N,N");
  EXPECT_EQ(out[3], "REF7,LAB7,Q,18012024,In Production,160124,102030,N,N");

  // No date and no time: the given moment stands in.
  const StringList bare = convertwendraketrack(
      {tabs({"x", "L", "x", "acc1", "R", "x", "S", "", "", "", "x", "x"})}, "acc1", now);
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0], "R,L,Z,04032024,Veza," + datetoddmmyy(Today()) + ",093000,N,N");
}

TEST(TrackingLines, SecondLaboratorysFormat) {
  const TDateTime now = EncodeDate(2024, 3, 1) + EncodeTime(9, 30, 0, 0);
  auto line = [](const std::string& status, const std::string& stamp) {
    return tabs({"x", "LAB8", "x", "REF8", status, "x", "11:12:13", stamp});
  };
  StringList out;
  std::string error;
  ASSERT_TRUE(convertostreltrack({line("Order shipped", "2024-01-15 10:00"), "heading",
                                  line("Order shipped", "2024-01-15 10:00"), line("Order cancelled", "2024-02-29"),
                                  line("Packed, waiting", "2024-01-15"), "short\tline"},
                                 now, out, error));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], "REF8,LAB8,Z,15012024,Order shipped,15012024,111213,N,N");
  EXPECT_EQ(out[1], "REF8,LAB8,!,29022024,Order cancelled,29022024,111213,N,N");
  EXPECT_EQ(out[2], "REF8,LAB8,P,15012024,\"Packed, waiting\",15012024,111213,N,N");

  EXPECT_FALSE(convertostreltrack({"h1", "h2", line("Order shipped", "2024-02-30")}, now, out, error));
  EXPECT_TRUE(out.empty());
  EXPECT_NE(error.find("Line 3"), std::string::npos) << error;
}

TEST(TrackingLines, QueryLinesFromTheErrorFile) {
  EXPECT_EQ(trackquerylines({"R1,15/01/24,Frame missing", "R2", "\"R,3\",16/01/24"}, "Query"),
            (StringList{"R1,,0,15/01/24,Query,15/01/24,Frame missing,N,N", "R2,,0,,Query,,,N,N",
                        "\"R,3\",,0,16/01/24,Query,16/01/24,,N,N"}));
}

// A field in the form splitstrict reads back (the error file and the two
// laboratories' tab-delimited files are read so).
std::string strictfield(const std::string& value) {
  std::string out = "\"";
  for (char c : value) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

StringList trackfields(const std::string& line) {
  StringList f;
  splitdelimited(line, f, ',');
  f.resize(std::max<size_t>(f.size(), 9));
  return f;
}

TEST(TrackingLines, FieldsHoldingDoubleQuotesReadBack) {
  const TDateTime now = EncodeDate(2024, 3, 1) + EncodeTime(9, 30, 0, 0);
  const std::string ref = "\"R4", lab = "LAB \"9\"", text = "\"Held\"", both = "\"\"";

  const StringList query = trackquerylines({strictfield(ref) + ",15/01/24," + strictfield(text)}, "Query");
  ASSERT_EQ(query.size(), 1u);
  EXPECT_EQ(trackfields(query[0]),
            (StringList{ref, "", "0", "15/01/24", "Query", "15/01/24", text, "N", "N"}))
      << query[0];

  const StringList wendrake = convertwendraketrack(
      {tabs({"x", strictfield(lab), "x", "acc1", strictfield(ref), "x", "S", "D24011512", "D24011608",
             "10:20:30", "x", "x"})},
      "acc1", now);
  ASSERT_EQ(wendrake.size(), 1u);
  EXPECT_EQ(trackfields(wendrake[0]),
            (StringList{ref, lab, "Z", "18012024", "Veza", "160124", "102030", "N", "N"}))
      << wendrake[0];

  StringList ostrel;
  std::string error;
  ASSERT_TRUE(convertostreltrack(
      {"h1", "h2", tabs({"x", strictfield(both), "x", strictfield(ref), strictfield(text), "x", "11:12:13", "2024-01-15"})},
      now, ostrel, error));
  ASSERT_EQ(ostrel.size(), 1u);
  EXPECT_EQ(trackfields(ostrel[0]),
            (StringList{ref, both, "P", "15012024", text, "15012024", "111213", "N", "N"}))
      << ostrel[0];

  // A double quote before a comma has no form the rule reads back: the
  // fields stay in place and that quote is written as a single one.
  const StringList odd = trackquerylines({strictfield("5\", left") + "," + strictfield("x,\"y\"")}, "Query");
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(trackfields(odd[0]),
            (StringList{"5', left", "", "0", "x,\"y\"", "Query", "x,\"y\"", "", "N", "N"}))
      << odd[0];
}

// Random tracking lines through the writer and the reader give their fields
// back. The texts are made of the characters that matter to the line form,
// letters and a non-ASCII one. A value whose first double quote comes before
// a comma may have no form the rule reads back: it then reads back with
// single quotes for its double quotes; every other value reads back as it is.
TEST(TrackingLines, RandomLinesReadBackFieldForField) {
  const std::vector<std::string> pieces = {"a", "Z", "7", ",", "\"", " ", ";", "-", "/", ":", "\xC3\xA9"};
  std::mt19937 random(2024);
  std::uniform_int_distribution<size_t> length(0, 8), pick(0, pieces.size() - 1), count(4, 9);
  auto text = [&] {
    std::string t;
    for (size_t i = length(random); i > 0; --i) t += pieces[pick(random)];
    return t;
  };
  auto readsback = [](const std::string& value, const std::string& got) {
    if (got == value) return true;
    const size_t comma = value.rfind(',');
    if (comma == std::string::npos || value.find('"') > comma) return false;
    std::string single = value;
    std::replace(single.begin(), single.end(), '"', '\'');
    return got == single;
  };
  for (int n = 0; n < 3000; ++n) {
    StringList fields(count(random));
    for (std::string& f : fields) f = text();
    fields.back() = "N";  // a line's last field is never empty (trailing empties are not kept)
    const std::string line = maketrackline(fields);
    StringList back;
    splitdelimited(line, back, ',');
    ASSERT_EQ(back.size(), fields.size()) << line;
    for (size_t i = 0; i < fields.size(); ++i)
      ASSERT_TRUE(readsback(fields[i], back[i])) << line << " field " << i << ": " << back[i];

    // The query lines take their fields from an error line read strictly.
    const std::string f0 = text(), f1 = text(), f2 = text();
    const StringList query = trackquerylines({strictfield(f0) + "," + strictfield(f1) + "," + strictfield(f2)}, "Q");
    const StringList got = trackfields(query[0]);
    ASSERT_EQ(got.size(), 9u) << query[0];
    const StringList fixed = {got[1], got[2], got[4], got[7], got[8]};
    ASSERT_EQ(fixed, (StringList{"", "0", "Q", "N", "N"})) << query[0];
    ASSERT_TRUE(readsback(f0, got[0]) && readsback(f1, got[3]) && readsback(f1, got[5]) &&
                readsback(f2, got[6]))
        << query[0];
  }
}

using test::Tracking;

TEST_F(Tracking, UpdatesOrdersAndTheJobsListAndKeepsTheUnmatchedLine) {
  TJobslistobj& jobs = *session_->JobsEnteredlist;
  jobs.addtolist(101, "R1", "2401101000", "", "acc1", "", "", 0, 0, 0, 0, "", "", "");
  jobs.addtolist(102, "R2", "2401111000", "240112", "acc1", "", "", 5, 0, 0, 0, "", "", "");
  const StringList lines = {
      "r1,LAB1,Z,15/01/24,Shipped,150124,101500,N,N",   // the whole reference, any case
      "102;XYZ,LAB2,?,16012024,Problem,160124,101600,N,N",  // the job number before ";"
      "R3,LAB3,P,17/01/2024,In production,170124,101700,N,N",  // shipped before: back in production
      "NOPE,LAB4,Z,15/01/24,Shipped,150124,101500,N,N",
      "too,few,fields",
  };
  writetrack("acc1.TRK", lines);
  session_->UpdateTracking("acc1");

  EXPECT_EQ(row(101), (std::vector<std::string>{"99", "240115", lines[0]}));
  EXPECT_EQ(row(102), (std::vector<std::string>{"14", "240116", lines[1]}));
  EXPECT_EQ(row(103), (std::vector<std::string>{"1", "240117", lines[2]}));
  EXPECT_EQ(row(201), (std::vector<std::string>{"0", "", ""}));  // another account's R1
  EXPECT_FALSE(fs::exists(trackfile("acc1.TRK")));
  EXPECT_EQ(readlines(trackfile("acc1.NFT")), StringList{lines[3]});

  ASSERT_TRUE(jobs.DecodeItem(0));
  EXPECT_EQ(trimstr(jobs.astatus), "99");
  EXPECT_EQ(trimstr(jobs.areceived), "240115");
  ASSERT_TRUE(jobs.DecodeItem(1));
  EXPECT_EQ(trimstr(jobs.astatus), "14");
  EXPECT_TRUE(logged("5 records in tracking"));
  EXPECT_TRUE(logged("Update record ACC1      R1"));
}

// Orders that cannot be read are not an account without orders: the
// tracking file is kept for the next run, none of its lines set aside as
// not found.
TEST_F(Tracking, AFileIsKeptWhenTheOrdersCannotBeRead) {
  const StringList lines = {"R1,LAB1,Z,15/01/24,Shipped,150124,101500,N,N"};
  writetrack("acc1.TRK", lines);
  db_.exec("RENAME TABLE orders TO orders_away");
  session_->UpdateTracking("acc1");
  db_.exec("RENAME TABLE orders_away TO orders");
  EXPECT_EQ(readlines(trackfile("acc1.TRK")), lines);
  EXPECT_FALSE(fs::exists(trackfile("acc1.NFT")));
  EXPECT_FALSE(fs::exists(trackfile("acc1.TRK.ignored")));
  EXPECT_TRUE(logged("the orders could not be read")) << test::alllines(*session_->QVRLoglist);
  session_->UpdateTracking("acc1");
  EXPECT_EQ(row(101)[0], "99");
  EXPECT_FALSE(fs::exists(trackfile("acc1.TRK")));
}

TEST_F(Tracking, FindsOrdersByReferenceJobNumberOrBoth) {
  struct Case {
    const char* field0;
    int jobnum;
  };
  const Case cases[] = {
      {"R4;104", 104},    // reference and job number
      {"5001 ZZ", 105},   // reference before a blank
      {"05001-X", 105},   // the same number written with a leading zero
      {"101;QQ", 101},    // the job number alone
      {"103-9;Q", 103},   // the job number before a "-"
  };
  for (const Case& c : cases) {
    db_.exec("UPDATE orders SET OrderStatus = 0");
    writetrack("acc1.TRK", {std::string(c.field0) + ",L,?,15/01/24,Problem,150124,101500,N,N"});
    session_->UpdateTracking("acc1");
    const auto changed = db_.query("SELECT AutoJobnum FROM orders WHERE OrderStatus = 14");
    ASSERT_EQ(changed.size(), 1u) << c.field0;
    EXPECT_EQ(changed[0][0].value_or(""), std::to_string(c.jobnum)) << c.field0;
  }
}

TEST_F(Tracking, LaterLinesOfTheSameOrderWinAndQueriesAreAdded) {
  writetrack("acc1.TRK", {"R1,L,Z,15/01/24,Shipped,150124,101500,N,N", "R1,L,P,16/01/24,Again,160124,101500,N,N"});
  writetrack("acc1.err", {"R2,18/01/24,Frame missing"});
  session_->UpdateTracking("acc1", " ");
  EXPECT_EQ(row(101)[0], "1");
  EXPECT_EQ(row(101)[1], "240116");
  EXPECT_EQ(row(102), (std::vector<std::string>{"5", "240118", "R2,,0,18/01/24,Query,18/01/24,Frame missing,N,N"}));
  EXPECT_FALSE(fs::exists(trackfile("acc1.NFT")));
  EXPECT_TRUE(fs::exists(trackfile("acc1.err")));
}

TEST_F(Tracking, AFileWithMoreLinesThanOrdersIsKeptAsideUntouched) {
  const StringList lines = morelinesthanorders();
  for (const char* kept : {"acc1.TRK.ignored", "acc1.TRK.ignored1"}) {
    writetrack("acc1.TRK", lines);
    session_->UpdateTracking("acc1");
    EXPECT_FALSE(fs::exists(trackfile("acc1.TRK"))) << test::alllines(*session_->QVRLoglist);
    EXPECT_EQ(readlines(trackfile(kept)), lines) << kept;
    EXPECT_EQ(row(101)[0], "0");
  }
  EXPECT_TRUE(logged("Tracking file kept as"));
}

// On a share without the rename that never replaces whose links fail, a
// file that can be moved neither aside nor back to the run's own name is
// kept under a dot name around that one, which the log gives.
TEST_F(Tracking, AFileThatCannotBeMovedAsideIsLoggedWhereItStands) {
  const StringList lines = morelinesthanorders();
  writetrack("acc1.TRK", lines);
  RenameCalls calls = systemrenamecalls();
  calls.noreplacerename = test::noreplacerenameinvalid;
  calls.hardlink = test::linkfailswith<EIO>;
  const RenameCalls before = setrenamecalls(calls);
  session_->UpdateTracking("acc1");
  setrenamecalls(before);
  std::vector<fs::path> kept;
  for (const auto& e : fs::directory_iterator(trackfile("")))
    if (e.path().filename().string().rfind("..acc1.TRK.tracking-", 0) == 0) kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(readlines(kept[0]), lines);
  EXPECT_TRUE(logged("Cannot move aside " + trackfile("acc1.TRK").string() + ": "))
      << test::alllines(*session_->QVRLoglist);
  EXPECT_TRUE(logged("the file is kept as " + kept[0].string())) << test::alllines(*session_->QVRLoglist);
}

TEST_F(Tracking, NamesThatAreNotPlainFileNamesAreRefused) {
  files_.write("acc1.TRK", "R1,L,Z,15/01/24,S,150124,101500,N,N\r\n");
  for (const char* name : {"../acc1", "a/b", "..", "-x"}) {
    session_->UpdateTracking("acc1", name);
    session_->TrkToEnteredList(name);
  }
  EXPECT_TRUE(fs::exists(files_.path() / "acc1.TRK"));
  EXPECT_EQ(row(101)[0], "0");
  EXPECT_TRUE(logged("Tracking name refused: \"../acc1\""));
}

TEST_F(Tracking, AWriteTheServerRefusesKeepsTheFile) {
  db_.exec("CREATE TRIGGER refuse_r2 BEFORE UPDATE ON orders FOR EACH ROW BEGIN "
           "IF NEW.AutoJobnum = 102 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END");
  const StringList lines = {"R1,L,Z,15/01/24,S,150124,101500,N,N", "R2,L,Z,15/01/24,S,150124,101500,N,N"};
  writetrack("acc1.TRK", lines);
  session_->UpdateTracking("acc1");
  EXPECT_EQ(readlines(trackfile("acc1.TRK")), lines);
  EXPECT_EQ(row(102)[0], "5");
  EXPECT_TRUE(logged("not every change was written")) << test::alllines(*session_->QVRLoglist);
}

TEST_F(Tracking, WithoutADatabaseTheFileStays) {
  writetrack("acc1.TRK", {"R1,L,Z,15/01/24,S,150124,101500,N,N"});
  QVRDataModule = nullptr;
  session_->UpdateTracking("acc1");
  EXPECT_TRUE(fs::exists(trackfile("acc1.TRK")));
  EXPECT_TRUE(logged("no database connection"));
}

TEST_F(Tracking, ClientLaboratoryFormatsAreConvertedFirst) {
  session_->Usersessiondata->Labname = "The WENDRAKE lab";
  writetrack("acc1.TRK",
             {tabs({"x", "LAB7", "x", "acc1", "R2", "x", "X", "D24011512", "D24011608", "10:20:30", "x", "x"})});
  session_->UpdateTracking("acc1");
  EXPECT_EQ(row(102)[0], "13");
  EXPECT_EQ(row(102)[1], "240118");
  EXPECT_TRUE(logged("Wendrake tracking file = "));

  // A date the second format cannot read changes nothing and keeps the file.
  session_->Usersessiondata->Labname = "Ostrel";
  const StringList bad = {"h1", "h2", tabs({"x", "L", "x", "R1", "Order shipped", "x", "10:00:00", "2024-13-01"})};
  writetrack("acc1.TRK", bad);
  session_->UpdateTracking("acc1");
  EXPECT_EQ(readlines(trackfile("acc1.TRK")), bad);
  EXPECT_EQ(row(101)[0], "0");
}

TEST_F(Tracking, EnteredListFromTheTrackingFile) {
  writetrack("acc1.TRK", {"S000R1,LAB1,a,15/01/2024,x,160124", "R2,LAB2,Z,17/01/24,x,180124", "R3,,P"});
  session_->TrkToEnteredList("acc1");
  TJobslistobj& jobs = *session_->JobsEnteredlist;
  ASSERT_EQ(jobs.Count(), 3);
  struct Want {
    const char* ref;
    const char* status;
    const char* entered;
    const char* received;
    const char* labref;
  };
  const Want want[] = {{"R1", "0", "240115", "240116", "LAB1"},
                       {"R2", "99", "240117", "240118", "LAB2"},
                       {"R3", "1", "", "", ""}};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(jobs.DecodeItem(i));
    EXPECT_EQ(trimstr(jobs.aref), want[i].ref);
    EXPECT_EQ(trimstr(jobs.astatus), want[i].status);
    EXPECT_EQ(trimstr(jobs.aentered), want[i].entered);
    EXPECT_EQ(trimstr(jobs.areceived), want[i].received);
    EXPECT_EQ(trimstr(jobs.aLabRef), want[i].labref);
    EXPECT_EQ(trimstr(jobs.acusno), "ACC1");
  }
  EXPECT_EQ(jobs.DisplayList, jobs.jobslist);
  EXPECT_TRUE(fs::exists(trackfile("acc1.TRK")));
}

TEST_F(Tracking, CancelOrderSetsTheStatus) {
  session_->CancelOrder("acc1", "  ");
  session_->CancelOrder("acc1", "r2");
  EXPECT_EQ(row(102)[0], "13");
  EXPECT_EQ(row(201)[0], "0");
  session_->CancelOrder("acc1", "R9");  // no such order: nothing happens
  EXPECT_EQ(row(101)[0], "0");
}

// An order that could not be read is not cancelled, and the run says so
// rather than ending as if there were no such order.
TEST_F(Tracking, ACancelWhoseOrderCannotBeReadSaysSo) {
  db_.exec("RENAME TABLE orders TO orders_away");
  session_->CancelOrder("acc1", "r2");
  db_.exec("RENAME TABLE orders_away TO orders");
  EXPECT_EQ(row(102)[0], "5");
  EXPECT_TRUE(logged("Cannot cancel r2: Orders not read: ")) << test::alllines(*session_->QVRLoglist);
  session_->CancelOrder("acc1", "r2");
  EXPECT_EQ(row(102)[0], "13");
}

}  // namespace
}  // namespace brevanth
