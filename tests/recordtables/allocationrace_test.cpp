// Two programs handing out trays, invoice numbers and purchase-order numbers
// from the same tables at the same time: each runs in its own process with
// its own connection, and no number is handed out twice.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "recordtables/tables/invoice.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/tray.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

constexpr int kEach = 40;

// Runs `take` in a child process and in this one at once, each opening its
// own connection from a folder of its own; the numbers both got, the child's first. A child that
// fails reports no numbers.
struct Takes {
  std::vector<int64_t> child;
  std::vector<int64_t> parent;
};

Takes takeintwoprocesses(const std::function<std::vector<int64_t>(test::TempDir&)>& take) {
  // Each program reads its own configuration file.
  test::TempDir childdir, parentdir;
  int result[2];
  int go[2];
  if (pipe(result) != 0 || pipe(go) != 0) return {};
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    close(result[0]);
    close(go[1]);
    char start = 0;
    if (read(go[0], &start, 1) != 1) _exit(2);
    const std::vector<int64_t> got = take(childdir);
    const size_t bytes = got.size() * sizeof(int64_t);
    const bool sent = write(result[1], got.data(), bytes) == static_cast<ssize_t>(bytes);
    // _exit: the child must not run the parent's destructors (they would drop
    // the test database).
    _exit(sent ? 0 : 3);
  }
  close(result[1]);
  close(go[0]);
  Takes out;
  const char start = 1;
  if (write(go[1], &start, 1) == 1) out.parent = take(parentdir);
  close(go[1]);
  int64_t n = 0;
  while (read(result[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) out.child.push_back(n);
  close(result[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.child.clear();
  return out;
}

// Every number of both, each once; and how many there were.
size_t distinct(const Takes& t, std::set<int64_t>& all) {
  all.clear();
  all.insert(t.child.begin(), t.child.end());
  all.insert(t.parent.begin(), t.parent.end());
  return t.child.size() + t.parent.size();
}

class AllocationRace : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(setup_.opened()); }

  test::TestDatabase db_;
  test::TempDir dir_;
  test::BusinessConnection setup_{db_, dir_};
};

TEST_F(AllocationRace, TwoProgramsNeverGetTheSameTray) {
  db_.exec("CREATE TABLE tray (TrayId VARCHAR(8) NOT NULL PRIMARY KEY, OrderId VARCHAR(40))");
  db_.exec("INSERT INTO tray VALUES ('0001', 'busy'), ('0003', 'busy')");
  const Takes t = takeintwoprocesses([&](test::TempDir& dir) {
    std::vector<int64_t> got;
    test::BusinessConnection conn(db_, dir);
    tzytray tray;
    if (!conn.opened() || !tray.openprimary(conn.name())) return got;
    tray.refreshonfind = false;
    const pid_t me = getpid();
    for (int i = 0; i < kEach; ++i) {
      const std::string id =
          tray.assignnextautotray("1", "0250", "O" + std::to_string(me) + "-" + std::to_string(i), "");
      if (id.empty()) break;
      got.push_back(std::strtoll(id.c_str(), nullptr, 10));
    }
    tray.close();
    return got;
  });
  std::set<int64_t> all;
  EXPECT_EQ(distinct(t, all), 2u * kEach);
  EXPECT_EQ(all.size(), 2u * kEach);
  EXPECT_EQ(all.count(1) + all.count(3), 0u);
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM tray"), std::to_string(2 * kEach + 2));
}

TEST_F(AllocationRace, TwoProgramsNeverGetTheSameInvoiceNumber) {
  tzyinvoice make;
  ASSERT_TRUE(make.createinvoicetable(*setup_.get()));
  // Upgraded once beforehand: the race is about numbers, not columns.
  ASSERT_TRUE(make.openprimary(setup_.name()));
  make.close();
  const Takes t = takeintwoprocesses([&](test::TempDir& dir) {
    std::vector<int64_t> got;
    test::BusinessConnection conn(db_, dir);
    tzyinvoice inv;
    if (!conn.opened() || !inv.openprimary(conn.name())) return got;
    inv.refreshonfind = false;
    const pid_t me = getpid();
    for (int i = 0; i < kEach; ++i) {
      // Both start from the same running number, as two programs reading
      // one setting would.
      const int64_t n = inv.allocatenextnumber(1000, "O" + std::to_string(me) + "-" + std::to_string(i));
      if (n < 0) break;
      got.push_back(n);
    }
    inv.close();
    return got;
  });
  std::set<int64_t> all;
  EXPECT_EQ(distinct(t, all), 2u * kEach);
  EXPECT_EQ(all.size(), 2u * kEach);
  EXPECT_EQ(db_.cell("SELECT COUNT(DISTINCT Invoice) FROM invoice"), std::to_string(2 * kEach));
  EXPECT_EQ(db_.cell("SELECT MAX(Invoice) FROM invoice"), std::to_string(1000 + 2 * kEach));
}

TEST_F(AllocationRace, TwoProgramsNeverGetTheSamePurchaseOrderNumber) {
  tzypoheader make;
  ASSERT_TRUE(make.createpoheadertable(*setup_.get()));
  make.openprimary(setup_.name());
  ASSERT_TRUE(make.TableOpen);
  make.close();
  const Takes t = takeintwoprocesses([&](test::TempDir& dir) {
    std::vector<int64_t> got;
    test::BusinessConnection conn(db_, dir);
    tzypoheader header;
    header.openprimary(conn.name());
    if (!conn.opened() || !header.TableOpen) return got;
    header.refreshonfind = false;
    for (int i = 0; i < kEach; ++i) {
      header.cleardata();
      header.d.posupplier = std::to_string(getpid());
      const int32_t n = header.addwithnextponum(1);
      if (n < 0) break;
      got.push_back(n);
    }
    header.close();
    return got;
  });
  std::set<int64_t> all;
  EXPECT_EQ(distinct(t, all), 2u * kEach);
  EXPECT_EQ(all.size(), 2u * kEach);
  EXPECT_EQ(*all.rbegin(), 2 * kEach);
  EXPECT_EQ(db_.cell("SELECT COUNT(*) FROM po_header"), std::to_string(2 * kEach));
}

}  // namespace
}  // namespace brevanth
