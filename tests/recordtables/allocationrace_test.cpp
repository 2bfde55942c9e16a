// Programs handing out trays, invoice numbers, purchase-order numbers and
// consignment numbers from the same tables at the same time: each runs in its
// own process with its own connection, and no number is handed out twice.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "recordtables/tables/courier.h"
#include "recordtables/tables/invoice.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/settings.h"
#include "recordtables/tables/tray.h"
#include "tests/recordtables/businessfixture.h"

namespace brevanth {
namespace {

constexpr int kEach = 40;

// Runs `take` in `processes` processes at once (this one among them), each
// opening its own connection from a folder of its own; the numbers each got,
// this process's last. A child that fails reports no numbers.
using Take = std::function<std::vector<int64_t>(test::TempDir&)>;

std::vector<std::vector<int64_t>> takeinprocesses(int processes, const Take& take) {
  // Each program reads its own configuration file.
  std::vector<std::unique_ptr<test::TempDir>> dirs;
  for (int i = 0; i < processes; ++i) dirs.push_back(std::make_unique<test::TempDir>());
  int go[2];
  if (pipe(go) != 0) return {};
  struct Child {
    pid_t pid;
    int result;
  };
  std::vector<Child> children;
  for (int i = 0; i + 1 < processes; ++i) {
    int result[2];
    if (pipe(result) != 0) break;
    const pid_t pid = fork();
    if (pid < 0) {
      close(result[0]);
      close(result[1]);
      break;
    }
    if (pid == 0) {
      close(result[0]);
      close(go[1]);
      char start = 0;
      if (read(go[0], &start, 1) != 1) _exit(2);
      const std::vector<int64_t> got = take(*dirs[static_cast<size_t>(i)]);
      const size_t bytes = got.size() * sizeof(int64_t);
      const bool sent = write(result[1], got.data(), bytes) == static_cast<ssize_t>(bytes);
      // _exit: the child must not run the parent's destructors (they would
      // drop the test database).
      _exit(sent ? 0 : 3);
    }
    close(result[1]);
    children.push_back({pid, result[0]});
  }
  close(go[0]);
  // One byte each sets every child going together with this process.
  const std::string start(children.size(), '1');
  std::vector<std::vector<int64_t>> out;
  const bool started = write(go[1], start.data(), start.size()) == static_cast<ssize_t>(start.size());
  std::vector<int64_t> mine;
  if (started) mine = take(*dirs.back());
  close(go[1]);
  for (const Child& c : children) {
    std::vector<int64_t> got;
    int64_t n = 0;
    while (read(c.result, &n, sizeof n) == static_cast<ssize_t>(sizeof n)) got.push_back(n);
    close(c.result);
    int status = 0;
    waitpid(c.pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) got.clear();
    out.push_back(std::move(got));
  }
  out.push_back(std::move(mine));
  return out;
}

// `take` in a child process and in this one at once; the child's numbers
// first.
struct Takes {
  std::vector<int64_t> child;
  std::vector<int64_t> parent;
};

Takes takeintwoprocesses(const Take& take) {
  std::vector<std::vector<int64_t>> got = takeinprocesses(2, take);
  if (got.size() != 2) return {};
  return {std::move(got[0]), std::move(got[1])};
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

TEST_F(AllocationRace, FourProgramsNeverGetTheSameConsignmentNumber) {
  test::createsettingstable(db_);
  tzycourier make;
  ASSERT_TRUE(make.createcouriertable(*setup_.get()));
  // Opened once beforehand: the race is about numbers, not the index.
  make.openprimary(setup_.name());
  ASSERT_TRUE(make.TableOpen);
  make.close();
  constexpr int kPrograms = 4;
  const std::vector<std::vector<int64_t>> got = takeinprocesses(kPrograms, [&](test::TempDir& dir) {
    std::vector<int64_t> numbers;
    test::BusinessConnection conn(db_, dir);
    tzycourier courier;
    tzysettings settings;
    if (!conn.opened() || !settings.openprimary(conn.name())) return numbers;
    courier.openprimary(conn.name());
    if (!courier.TableOpen) return numbers;
    courier.refreshonfind = false;
    settings.refreshonfind = false;
    const pid_t me = getpid();
    for (int i = 0; i < kEach; ++i) {
      courier.cleardata();
      courier.d.OrderID = "O" + std::to_string(me) + "-" + std::to_string(i);
      courier.d.CourierID = "XKR";
      courier.d.CourierService = "NX";
      const std::string number = courier.addwithnextservicenumber(settings);
      if (number.empty()) break;
      numbers.push_back(std::strtoll(number.c_str(), nullptr, 10));
    }
    settings.close();
    courier.close();
    return numbers;
  });
  std::set<int64_t> all;
  size_t count = 0;
  for (const auto& numbers : got) {
    EXPECT_EQ(numbers.size(), static_cast<size_t>(kEach));
    count += numbers.size();
    all.insert(numbers.begin(), numbers.end());
  }
  EXPECT_EQ(count, static_cast<size_t>(kPrograms * kEach));
  EXPECT_EQ(all.size(), count);
  EXPECT_EQ(db_.cell("SELECT COUNT(DISTINCT CourierNum) FROM courier"), std::to_string(kPrograms * kEach));
}

}  // namespace
}  // namespace brevanth
