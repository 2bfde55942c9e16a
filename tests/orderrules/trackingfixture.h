// The test base of whole tracking files applied to orders: a session and
// the database module over the test database, with the account's orders
// and tracking folder.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/delimited.h"
#include "foundation/listfiles.h"
#include "orderrules/session/qvrdatadefn.h"
#include "tests/foundation/uploads.h"
#include "tests/orderdb/orderdbfixture.h"

namespace brevanth::test {

// A line of the client laboratories' tab-delimited formats.
inline std::string tabs(const StringList& fields) {
  std::string s;
  for (size_t i = 0; i < fields.size(); ++i) s += (i ? "\t" : "") + fields[i];
  return s;
}

class Tracking : public OrderDbTest {
 protected:
  void SetUp() override {
    maketables();
    insertorder(101, "acc1", "R1", 0, "2401101000");
    insertorder(102, "acc1", "R2", 5, "2401111000", "240112");
    insertorder(103, "acc1", "R3", 99, "2401121000");
    insertorder(104, "acc1", "R4", 0, "2401121000");
    insertorder(105, "acc1", "5001", 0, "2401121000");
    insertorder(201, "acc2", "R1", 0, "2401101000");
    open();
    session_ = std::make_unique<tQVRDatadefn>(files_.path().string());
    session_->catalogueoptions.logfolder = logs_.path().string() + "/";
    QVRDataModule = &m_;
    std::filesystem::create_directories(files_.path() / "tracking");
  }
  void TearDown() override {
    QVRDataModule = nullptr;
    session_.reset();
    OrderDbTest::TearDown();
  }

  std::filesystem::path trackfile(const std::string& name) const { return files_.path() / "tracking" / name; }
  void writetrack(const std::string& name, const StringList& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\r\n";
    landed(files_.write("tracking/" + name, all));
  }
  StringList readlines(const std::filesystem::path& p) const {
    StringList l;
    loadlistfromfile(l, p.string());
    return l;
  }
  // status, received date and tracking text of a job
  std::vector<std::string> row(int jobnum) {
    const auto rows =
        db_.query("SELECT OrderStatus, ReceivedDate, TrackData FROM orders WHERE AutoJobnum = " +
                  std::to_string(jobnum));
    std::vector<std::string> out;
    if (!rows.empty())
      for (const auto& cell : rows[0]) out.push_back(cell.value_or(""));
    return out;
  }
  // Every order by job number: status, received date and tracking text.
  std::map<int, std::vector<std::string>> orders() {
    std::map<int, std::vector<std::string>> all;
    for (const auto& r : db_.query("SELECT AutoJobnum, OrderStatus, ReceivedDate, TrackData FROM orders"))
      all[std::stoi(r[0].value_or("0"))] = {r[1].value_or(""), r[2].value_or(""), r[3].value_or("")};
    return all;
  }
  // More lines than acc1 has orders: none of them is applied.
  static StringList morelinesthanorders() {
    StringList lines;
    for (int i = 1; i <= 6; ++i) lines.push_back("R" + std::to_string(i) + ",L,Z,15/01/24,S,150124,101500,N,N");
    return lines;
  }
  bool logged(const std::string& part) const { return anyline(*session_->QVRLoglist, part); }

  TempDir logs_;
  std::unique_ptr<tQVRDatadefn> session_;
};

}  // namespace brevanth::test
