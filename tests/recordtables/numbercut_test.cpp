// Numbers handed out with the row that reserves them, whose write loses its
// link at the COMMIT: after the server committed (the answer lost, or the
// program's side of the link gone before the server had finished) the call
// answers the number when the row holds a value of the write's own, and
// names it otherwise; before (the server rolled back) it answers none and
// stores nothing. Either way the next call gives the next number. A number
// another program took meanwhile is never handed out to this one too.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/cipher.h"
#include "recordtables/businessdb.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/courier.h"
#include "recordtables/tables/invoice.h"
#include "recordtables/tables/lostanswer.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/settings.h"
#include "recordtables/tables/tray.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/support/commitcut.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

std::string lasterror() { return jarsession().jarerror->lasterror(); }

// Another program: a child process that, once told to, runs `take` on a
// connection of its own straight to the server (not through the relay) and
// sends back the number it got.
class OtherProgram {
 public:
  using Take = std::function<int64_t(const std::string& database)>;
  OtherProgram(test::TestDatabase& db, const Take& take) {
    if (pipe(go_) != 0 || pipe(result_) != 0) return;
    pid_ = fork();
    if (pid_ != 0) {
      close(go_[0]);
      close(result_[1]);
      go_[0] = result_[1] = -1;
      return;
    }
    close(go_[1]);
    close(result_[0]);
    // A copy of the relay's sockets held open here would keep the server
    // from seeing a link end: only the two pipes stay.
    std::vector<int> inherited;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      const int fd = std::atoi(entry.path().filename().c_str());
      if (fd > 2 && fd != go_[0] && fd != result_[1]) inherited.push_back(fd);
    }
    for (int fd : inherited) close(fd);
    char start = 0;
    if (read(go_[0], &start, 1) != 1) _exit(2);
    int64_t n = -1;
    {
      test::BusinessConnection conn(db, dir_);
      if (conn.opened()) n = take(conn.name());
    }
    const bool sent = write(result_[1], &n, sizeof n) == static_cast<ssize_t>(sizeof n);
    // _exit: the child must not run this process's destructors (they would
    // drop the test database).
    _exit(sent ? 0 : 3);
  }
  ~OtherProgram() {
    for (int fd : {go_[0], go_[1], result_[0], result_[1]})
      if (fd >= 0) close(fd);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  // Runs it and waits for it: its number, -1 when it got none.
  int64_t run() {
    int64_t n = -1;
    if (pid_ <= 0 || write(go_[1], "1", 1) != 1 || read(result_[0], &n, sizeof n) != static_cast<ssize_t>(sizeof n))
      return -1;
    return n;
  }

 private:
  test::TempDir dir_;
  int go_[2] = {-1, -1};
  int result_[2] = {-1, -1};
  pid_t pid_ = -1;
};

class NumberCut : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.exec("CREATE TABLE tray (TrayId VARCHAR(8) NOT NULL PRIMARY KEY, OrderId VARCHAR(40))");
    db_.exec("CREATE TABLE settings (IDField VARCHAR(50) NOT NULL PRIMARY KEY, Setting VARCHAR(50) NULL)");
    // The program reaches the server through the relay only.
    const test::ServerAddress& a = relay_.address();
    const auto config = dir_.write(
        "Labconfig.data", "[DATABASE]\r\nUSERNAME=" + a.user + "\r\nUSERPASSWORD=" +
                              (a.password.empty() ? std::string() : encrypttohex(a.password)) +
                              "\r\nDATABASENAME=" + db_.name() + "\r\nHOSTNAME=" + a.host +
                              "\r\nMYSQLPORT=" + std::to_string(a.port) + "\r\n");
    ASSERT_TRUE(openzyconnection(zy_, config.string(), nullptr));
    ASSERT_TRUE(headers_.createpoheadertable(*zy_));
    headers_.openprimary(db_.name());
    ASSERT_TRUE(headers_.TableOpen);
    ASSERT_TRUE(invoices_.createinvoicetable(*zy_));
    ASSERT_TRUE(invoices_.openprimary(db_.name()));
    ASSERT_TRUE(trays_.openprimary(db_.name()));
    ASSERT_TRUE(courier_.createcouriertable(*zy_));
    courier_.openprimary(db_.name());
    ASSERT_TRUE(courier_.TableOpen);
    ASSERT_TRUE(settings_.openprimary(db_.name()));
  }
  void TearDown() override {
    headers_.close();
    invoices_.close();
    trays_.close();
    courier_.close();
    settings_.close();
  }

  // The number the server holds for `tag` (the row's order or supplier);
  // -1 when it holds none.
  int64_t stored(const std::string& sql) {
    const std::string value = db_.cell(sql);
    return value == "<null>" ? -1 : std::stoll(value);
  }

  test::TestDatabase db_;
  test::CommitCut relay_{db_.address()};
  test::TempDir dir_;
  std::unique_ptr<tMysqlJardatabase> zy_;
  tzypoheader headers_;
  tzyinvoice invoices_;
  tzytray trays_;
  tzycourier courier_;
  tzysettings settings_;
};

TEST_F(NumberCut, ANumberWhoseCommitAnswerIsLostIsAnsweredByWhatTheServerHolds) {
  struct Counter {
    const char* name;
    const char* marker;  // the statement that writes the reserving row
    // The row holds a value of the write's own (its order): a row the
    // server kept is this write's, and its number is handed out.
    bool own;
    std::function<int64_t(const std::string& tag)> take;    // -1 for no number
    std::function<int64_t(const std::string& tag)> stored;  // -1 when no row
  };
  const Counter counters[] = {
      {"purchase order", "INSERT INTO `po_header`", false,
       [&](const std::string& tag) {
         headers_.cleardata();
         headers_.d.posupplier = tag;
         headers_.d.podate = "240101120000";
         headers_.d.postatus = U'A';
         return static_cast<int64_t>(headers_.addwithnextponum(1));
       },
       [&](const std::string& tag) {
         return stored("SELECT CAST(PONum AS UNSIGNED) FROM po_header WHERE POSupplier = '" + tag + "'");
       }},
      {"invoice", "INSERT INTO `invoice`", true,
       [&](const std::string& tag) { return invoices_.allocatenextnumber(1000, tag); },
       [&](const std::string& tag) { return stored("SELECT Invoice FROM invoice WHERE OrderId = '" + tag + "'"); }},
      {"tray", "INSERT INTO `tray`", true,
       [&](const std::string& tag) {
         const std::string tray = trays_.assignnextautotray("1", "50", tag, "");
         return tray.empty() ? int64_t{-1} : std::stoll(tray);
       },
       [&](const std::string& tag) { return stored("SELECT TrayId FROM tray WHERE OrderId = '" + tag + "'"); }},
      {"courier", "INSERT INTO `courier`", true,
       [&](const std::string& tag) {
         courier_.cleardata();
         courier_.d.OrderID = tag;
         courier_.d.CourierID = "QX";
         courier_.d.Veza = "240101";
         const std::string number = courier_.addwithnextdefnumber(settings_);
         return number.empty() ? int64_t{-1} : std::stoll(number);
       },
       [&](const std::string& tag) {
         return stored("SELECT CourierNum FROM courier WHERE OrderID = '" + tag + "'");
       }},
  };
  for (const Counter& c : counters) {
    SCOPED_TRACE(c.name);
    const int64_t first = c.take("FIRST");
    ASSERT_GT(first, 0) << lasterror();
    int64_t next = first + 1;
    int n = 0;
    for (const test::CommitCut::Case& k : test::CommitCut::cases) {
      SCOPED_TRACE(k.what);
      const std::string tag = std::string("CUT") + (k.kept ? "KEPT" : "LOST") + std::to_string(++n);
      relay_.arm(k.when, c.marker);
      const int64_t got = c.take(tag);
      ASSERT_TRUE(relay_.cut()) << "the write did not reach its COMMIT";
      if (k.kept) {
        EXPECT_EQ(c.stored(tag), next);
        if (c.own) {
          EXPECT_EQ(got, next) << lasterror();
        } else {
          // Not handed out, but named so that it can be looked for.
          EXPECT_EQ(got, -1);
          EXPECT_NE(lasterror().find("reserving " + std::to_string(next) + " "), std::string::npos) << lasterror();
        }
        ++next;
      } else {
        EXPECT_EQ(got, -1);
        EXPECT_EQ(c.stored(tag), -1);
      }
      const std::string after = tag + "NEXT";
      EXPECT_EQ(c.take(after), next) << lasterror();
      EXPECT_EQ(c.stored(after), next);
      ++next;
    }
  }
}

TEST_F(NumberCut, ANumberAnotherProgramTookAfterTheRollBackIsNotHandedOutAgain) {
  // This program's write is rolled back and the other program numbers
  // before this one hears of it: the other takes the same number, with a
  // row like this write's in every value it holds.
  struct Case {
    const char* name;
    const char* marker;
    std::function<int64_t()> take;  // this program; -1 for no number
    OtherProgram::Take other;
    std::string count;  // rows holding the number, "{}" standing for it
  };
  auto header = [](tzypoheader& h, const std::string& date) {
    h.cleardata();
    h.d.posupplier = "SUP1";
    h.d.podate = date;
    h.d.postatus = U'A';
    return static_cast<int64_t>(h.addwithnextponum(1));
  };
  auto otherheader = [&](const std::string& date) {
    return [&header, date](const std::string& database) {
      tzypoheader h;
      h.openprimary(database);
      const int64_t n = h.TableOpen ? header(h, date) : -1;
      h.close();
      return n;
    };
  };
  const std::string headers = "SELECT COUNT(*) FROM po_header WHERE CAST(PONum AS UNSIGNED) = {}";
  const Case cases[] = {
      {"purchase orders of one supplier at the same time", "INSERT INTO `po_header`",
       [&] { return header(headers_, "240101120000"); }, otherheader("240101120000"), headers},
      {"purchase orders of one supplier without a date", "INSERT INTO `po_header`",
       [&] { return header(headers_, ""); }, otherheader(""), headers},
      {"an invoice number for no order", "INSERT INTO `invoice`",
       [&] { return invoices_.allocatenextnumber(1000, ""); },
       [](const std::string& database) {
         tzyinvoice i;
         const int64_t n = i.openprimary(database) ? i.allocatenextnumber(1000, "OTHER") : -1;
         i.close();
         return n;
       },
       "SELECT COUNT(*) FROM invoice WHERE Invoice = {}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OtherProgram other(db_, c.other);
    int64_t theirs = -1;
    relay_.arm(test::CommitCut::When::beforecommit, c.marker, [&] { theirs = other.run(); });
    const int64_t got = c.take();
    ASSERT_TRUE(relay_.cut()) << "the write did not reach its COMMIT";
    ASSERT_GT(theirs, 0) << "the other program got no number";
    EXPECT_EQ(got, -1) << "the other program's number " << theirs << " was handed out to this one too";
    EXPECT_NE(lasterror().find("reserving " + std::to_string(theirs) + " "), std::string::npos) << lasterror();
    std::string count = c.count;
    count.replace(count.find("{}"), 2, std::to_string(theirs));
    EXPECT_EQ(db_.cell(count), "1");
    // The next number is past the other program's.
    EXPECT_GT(c.take(), theirs) << lasterror();
  }
}

TEST_F(NumberCut, TheLookUpWaitsForTheWritingSessionNoLongerThanItsWait) {
  // A session the server has not ended holds the table's lock: here another
  // link holds it throughout.
  test::TestSession writer(db_);
  writer.exec("SELECT GET_LOCK(LEFT(CONCAT('invoice', '@', DATABASE()), 64), 0)");
  const auto start = std::chrono::steady_clock::now();
  const zyrowstate state = zylookforrow(invoices_, {"invoice", {{5, "1234"}, {3, "ORDER1"}}, 3}, 2);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(state, zyrowstate::unended);
  EXPECT_GE(waited, std::chrono::seconds(2));
  EXPECT_LT(waited, std::chrono::seconds(10));
  const std::string error = zylostanswererror("No invoice number", "1234 for order ORDER1", state, 2);
  EXPECT_NE(error.find("1234 for order ORDER1 was lost with its link, and the server had not ended the session "
                       "that wrote it within 2 s"),
            std::string::npos)
      << error;
}

}  // namespace
}  // namespace brevanth
