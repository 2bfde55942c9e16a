// The job-status queue against the loopback order-status service: the
// envelopes it sends, outages, recovery, skipping ahead and restarts.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/cmdline.h"
#include "foundation/externaltrack.h"
#include "foundation/listfiles.h"
#include "integrations/orderstatus/externaltrack.h"
#include "integrations/orderstatus/orderupdate.h"
#include "recordtables/zyfolders.h"
#include "tests/integrations/orderstatusservice.h"
#include "tests/platform/xml10.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;
using Kind = test::OrderStatusService::Kind;

class OrderStatusQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    oldparams_ = cmdlineparams();
    setcmdlineparams({"LOCALFOLDER=" + dir_.path().string() + "/"});
    saved_ = orderupdatehttpoptions();
    orderupdatehttpoptions().cafile = certificate_.pem;
    orderupdatehttpoptions().readtimeoutms = 1000;
    resetexternaltrack();
    installexternaltrack();
    dir_.write("files/tracking.data", "[Tracking]\r\nMode=1\r\nWS=" + service_.url() + "\r\n");
  }
  void TearDown() override {
    setexternaltrackhook(nullptr);
    setexternaltracksender(nullptr);
    resetexternaltrack();
    orderupdatehttpoptions() = saved_;
    setcmdlineparams(oldparams_);
  }

  // A new run of the program: settings and queue read again at its first event.
  void restart() {
    resetexternaltrack();
    initexternaltrackqueue(files());
  }
  std::string files() const { return (dir_.path() / "files").string(); }
  StringList queuefile() const {
    StringList lines;
    loadlistfromfile(lines, getlastexternaltrackfilename());
    return lines;
  }
  std::string sendlog() const {
    std::string text;
    if (fs::exists(dir_.path() / "files/logs"))
      for (auto& e : fs::directory_iterator(dir_.path() / "files/logs"))
        text += dir_.read("files/logs/" + e.path().filename().string());
    return text;
  }

  test::TempDir dir_;
  test::TestCertificate certificate_{dir_.path() / "ca.pem"};
  test::OrderStatusService service_{certificate_};
  HttpOptions saved_;
  std::vector<std::string> oldparams_;
};

TEST_F(OrderStatusQueue, AnEventGoesOutAsTheFixedEnvelopeAndIsLogged) {
  restart();
  addexternaltrack(5, "anna & bo", 1234567);
  const auto envelopes = service_.envelopes();
  ASSERT_EQ(envelopes.size(), 1u);
  EXPECT_EQ(envelopes[0], OrderUpdateEnvelope({"123", 1234567, "anna & bo", "5", "", ""}));
  ASSERT_EQ(service_.taken().size(), 1u);
  EXPECT_EQ(service_.taken()[0].user, "anna & bo");
  EXPECT_EQ(service_.taken()[0].warehouse, "");
  EXPECT_FALSE(fs::exists(getlastexternaltrackfilename()));
  EXPECT_NE(sendlog().find(" 1234567 5 anna & bo OK\r\n\r\nJob 1234567"), std::string::npos) << sendlog();

  // "Not ok" is an answer: logged, never sent again.
  service_.answer(Kind::NotOk);
  addexternaltrack(6, "c", 88);
  EXPECT_TRUE(externaltrackretry().empty());
  EXPECT_NE(sendlog().find(" 88 6 c Not worked\r\nJob not found\r\nJob 88"), std::string::npos) << sendlog();
}

TEST_F(OrderStatusQueue, EachSendIsLoggedWithTheUserCurrentThen) {
  restart();
  struct UserGuard {
    ~UserGuard() { zycurrentuser.clear(); }
  } guard;
  zycurrentuser = "OP7";
  addexternaltrack(5, "anna", 1234567);
  zycurrentuser = "OP8";
  addexternaltrack(6, "bo", 1234568);
  EXPECT_NE(sendlog().find(" OP7 1234567 5 anna OK\r\n"), std::string::npos) << sendlog();
  EXPECT_NE(sendlog().find(" OP8 1234568 6 bo OK\r\n"), std::string::npos) << sendlog();
}

TEST_F(OrderStatusQueue, WhatXml10CannotCarryIsReplacedAndLogged) {
  restart();
  addexternaltrack(5, "bob\x01", 1234567);
  const auto envelopes = service_.envelopes();
  ASSERT_EQ(envelopes.size(), 1u);
  EXPECT_EQ(test::xml10problem(envelopes[0]), "") << envelopes[0];
  ASSERT_EQ(service_.taken().size(), 1u);
  EXPECT_EQ(service_.taken()[0].user, "bob?");
  EXPECT_NE(sendlog().find("Job 1234567\r\n1 character that XML 1.0 cannot carry replaced in ip_User\r\n"),
            std::string::npos)
      << sendlog();
}

TEST_F(OrderStatusQueue, OutageRecoveryAMinuteLaterAndRestartLoseNoEvent) {
  restart();
  for (Kind outage : {Kind::Down, Kind::Fault, Kind::Silence}) {
    service_.answer(outage);
    addexternaltrack(static_cast<int32_t>(outage), "u", 100 + static_cast<int>(outage));
  }
  EXPECT_TRUE(service_.taken().empty());
  EXPECT_EQ(externaltrackretry().size(), 3u);
  EXPECT_NE(sendlog().find("Update refused (Store 102 unknown)"), std::string::npos) << sendlog();
  // Each failed event waits in the queue file, so a crash loses none.
  EXPECT_EQ(queuefile(), externaltrackretry());

  // The program ends during the outage; the next run sends what waited with
  // its first event once the service is back.
  restart();
  service_.answer(Kind::Ok);
  addexternaltrack(9, "v", 200);
  EXPECT_EQ(service_.takensummary(),
            (std::vector<std::string>{"104/4/u", "102/2/u", "103/3/u", "200/9/v"}));
  EXPECT_FALSE(fs::exists(getlastexternaltrackfilename()));

  // Down again, back within the minute: the waiting event stays; a minute
  // after the first failure it follows the next event sent.
  service_.answer(Kind::Down);
  addexternaltrack(1, "w", 300);
  service_.answer(Kind::Ok);
  addexternaltrack(2, "w", 301);
  EXPECT_EQ(queuefile(), StringList{"300|1|w"});
  externaltrackfailtime() = Now() - 2.0 / 1440;
  addexternaltrack(3, "w", 302);
  const auto taken = service_.takensummary();
  EXPECT_EQ(std::vector<std::string>(taken.end() - 3, taken.end()),
            (std::vector<std::string>{"301/2/w", "302/3/w", "300/1/w"}));
  EXPECT_TRUE(externaltrackretry().empty());
  EXPECT_EQ(externaltrackfailtime(), 0);
  EXPECT_FALSE(fs::exists(getlastexternaltrackfilename()));
}

TEST_F(OrderStatusQueue, AFailingServiceIsSkippedAheadAndEveryEventKept) {
  StringList waiting;
  for (int i = 1; i <= 10; ++i) waiting.push_back(std::to_string(500 + i) + "|1|q");
  ASSERT_TRUE(savelisttofile(waiting, getlastexternaltrackfilename()));
  restart();
  service_.answer(Kind::Down);
  addexternaltrack(1, "q", 511);
  // Four failures in a row skip part of the queue: six tries, not eleven.
  EXPECT_EQ(service_.envelopes().size(), 6u);
  EXPECT_EQ(externaltrackretry().size(), 6u);
  EXPECT_EQ(externaltrackqueue().size(), 5u);
  StringList kept = queuefile();
  EXPECT_EQ(kept.size(), 11u);
  std::sort(kept.begin(), kept.end());
  waiting.push_back("511|1|q");
  EXPECT_EQ(kept, waiting);

  service_.answer(Kind::Ok);
  externaltrackfailtime() = Now() - 2.0 / 1440;
  addexternaltrack(1, "q", 512);
  EXPECT_EQ(service_.taken().size(), 12u);
  EXPECT_TRUE(externaltrackqueue().empty());
  EXPECT_TRUE(externaltrackretry().empty());
  EXPECT_FALSE(fs::exists(getlastexternaltrackfilename()));
}

}  // namespace
}  // namespace brevanth
