#include "integrations/orderstatus/externaltrack.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/cmdline.h"
#include "foundation/externaltrack.h"
#include "foundation/textfiles.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

// What the fake order-status service received, and whether it is up.
std::vector<std::string> received;
bool serviceup = true;

bool fakesender(const std::string& address, const TExternalTrackItem& item, long timeoutms,
                TExternalTrackReply& reply) {
  EXPECT_GT(timeoutms, 0);
  EXPECT_LE(timeoutms, 120000);
  if (!serviceup) {
    reply.errormessage = "connection with the server was lost";
    return false;
  }
  received.push_back(address + " " + item.jobtext + "/" + std::to_string(item.status) + "/" + item.user);
  reply.ok = true;
  reply.result = "done";
  return true;
}

class ExternalTrack : public ::testing::Test {
 protected:
  void SetUp() override {
    oldparams_ = cmdlineparams();
    setcmdlineparams({"LOCALFOLDER=" + dir_.path().string() + "/"});
    resetexternaltrack();
    setexternaltracksender(&fakesender);
    received.clear();
    serviceup = true;
  }
  void TearDown() override {
    setexternaltrackhook(nullptr);
    setexternaltracksender(nullptr);
    resetexternaltrack();
    setcmdlineparams(oldparams_);
  }

  std::string files() const { return (dir_.path() / "files").string(); }
  void configure(const std::string& body) { dir_.write("files/tracking.data", "[Tracking]\r\n" + body); }
  StringList eventlines() const {
    StringList all;
    fs::path folder = dir_.path() / "events";
    if (!fs::exists(folder)) return all;
    for (auto& e : fs::directory_iterator(folder)) {
      EXPECT_EQ(e.path().filename().string().rfind("Ext_", 0), 0u);
      EXPECT_EQ(e.path().extension(), ".vcatrk");
      StringList lines;
      loadlistfromfile(lines, e.path().string());
      all.insert(all.end(), lines.begin(), lines.end());
    }
    return all;
  }
  std::string sendlog() const {
    std::string text;
    if (fs::exists(dir_.path() / "files/logs"))
      for (auto& e : fs::directory_iterator(dir_.path() / "files/logs")) text += dir_.read("files/logs/" + e.path().filename().string());
    return text;
  }

  test::TempDir dir_;
  std::vector<std::string> oldparams_;
};

TEST_F(ExternalTrack, SettingsAndTheirDefaults) {
  struct Case { std::string body; int mode; std::string ext; };
  const std::vector<Case> cases = {
      {"Mode=2\r\nFolder=" + (dir_.path() / "events").string() + "\r\n", 2, ".vcatrk"},
      {"Mode=2\r\nFolder=\r\n", 0, ".vcatrk"},  // no folder: off
      {"Mode=1\r\nWS=https://status.lab/ws\r\nvcaext=.trk\r\n", 1, ".trk"},
      {"Mode=7\r\n", 0, ".vcatrk"},
  };
  for (const Case& c : cases) {
    configure(c.body);
    resetexternaltrack();
    EXPECT_FALSE(externaltrackloaded);
    loadexternaltracksettings(files());
    EXPECT_TRUE(externaltrackloaded);
    EXPECT_EQ(externaltracking().trackingmode, c.mode) << c.body;
    EXPECT_EQ(externaltracking().vcatrkext, c.ext) << c.body;
    EXPECT_EQ(externaltracking().logfolder, files() + "/logs/");
  }
  fs::remove(dir_.path() / "files/tracking.data");
  loadexternaltracksettings(files());
  EXPECT_EQ(externaltracking().trackingmode, 0);
}

TEST_F(ExternalTrack, FileModeAppendsOneLinePerEventThroughTheHook) {
  fs::create_directories(dir_.path() / "events");
  configure("Mode=2\r\nFolder=" + (dir_.path() / "events").string() + "\r\n");
  initexternaltrackqueue(files());
  installexternaltrack();
  addexternaltrack(5, "anna", 1234567);
  addexternaltrack(99, "b;c", 42);
  StringList lines = eventlines();
  ASSERT_EQ(lines.size(), 2u);
  StringList first, second;
  splitdelimited(lines[0], first, ';');
  splitdelimited(lines[1], second, ';');
  if (first[0] != "1234567") std::swap(first, second);
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[0], "1234567");
  EXPECT_EQ(first[1], "1005");
  EXPECT_EQ(first[2].size(), 12u);
  EXPECT_EQ(first[3], "anna");
  EXPECT_EQ(second[1], "1099");
  EXPECT_EQ(second[3], "b;c");
  // Without the hook, events go nowhere.
  setexternaltrackhook(nullptr);
  addexternaltrack(5, "anna", 7);
  EXPECT_EQ(eventlines().size(), 2u);
}

TEST_F(ExternalTrack, AnExtensionThatLeavesTheFolderIsRefused) {
  fs::create_directories(dir_.path() / "events");
  configure("Mode=2\r\nFolder=" + (dir_.path() / "events").string() + "\r\nvcaext=/../../escape\r\n");
  initexternaltrackqueue(files());
  EXPECT_FALSE(writeexternaltrackfile(1, 1, "u"));
  EXPECT_TRUE(fs::is_empty(dir_.path() / "events"));
  EXPECT_NE(sendlog().find("Event file name refused"), std::string::npos);
}

TEST_F(ExternalTrack, QueuedLinesFromTheLastRunAreSentWithTheFirstEvent) {
  configure("Mode=1\r\nWS=https://status.lab/ws\r\n");
  const std::string queuefile = getlastexternaltrackfilename();
  ASSERT_TRUE(savelisttofile(StringList{"111|3|old", "222|4|"}, queuefile));
  initexternaltrackqueue(files());
  EXPECT_FALSE(fs::exists(queuefile));
  externaltrackevent(5, "new", 333);
  EXPECT_EQ(received, (std::vector<std::string>{"https://status.lab/ws 111/3/old",
                                                "https://status.lab/ws 222/4/",
                                                "https://status.lab/ws 333/5/new"}));
  EXPECT_TRUE(externaltrackqueue().empty());
  std::string log = sendlog();
  EXPECT_NE(log.find(" 333 5 new OK"), std::string::npos) << log;
}

TEST_F(ExternalTrack, FailedSendsWaitAndFollowOnceTheServiceAnswersAMinuteLater) {
  configure("Mode=1\r\nWS=https://status.lab/ws\r\n");
  initexternaltrackqueue(files());
  serviceup = false;
  externaltrackevent(1, "u", 10);
  externaltrackevent(2, "u", 11);
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(externaltrackretry(), (StringList{"10|1|u", "11|2|u"}));
  EXPECT_NE(externaltrackfailtime(), 0);
  EXPECT_NE(sendlog().find("Error"), std::string::npos);

  serviceup = true;
  externaltrackevent(3, "u", 12);  // within the minute: the waiting events stay
  EXPECT_EQ(received.size(), 1u);
  EXPECT_EQ(externaltrackretry().size(), 2u);

  externaltrackfailtime() = Now() - 2.0 / 1440;
  externaltrackevent(4, "u", 13);
  EXPECT_EQ(received.size(), 4u);
  EXPECT_TRUE(externaltrackretry().empty());
  EXPECT_EQ(externaltrackfailtime(), 0);
  EXPECT_TRUE(externaltrackqueue().empty());
}

TEST_F(ExternalTrack, ALineWithoutJobIsLoggedAndDroppedAndStopsNoPass) {
  configure("Mode=1\r\nWS=https://status.lab/ws\r\n");
  ASSERT_TRUE(savelisttofile(StringList{"0|3|", "0|0|", "x|0|someone", "50|1|x"}, getlastexternaltrackfilename()));
  initexternaltrackqueue(files());
  externaltrackevent(2, "y", 51);
  EXPECT_EQ(received, (std::vector<std::string>{"https://status.lab/ws 50/1/x", "https://status.lab/ws 51/2/y"}));
  EXPECT_TRUE(externaltrackqueue().empty());
  EXPECT_FALSE(fs::exists(getlastexternaltrackfilename()));
  const std::string log = sendlog();
  EXPECT_NE(log.find("Dropped, no job: 0|3|"), std::string::npos) << log;
  EXPECT_NE(log.find("Dropped, no job: x|0|someone"), std::string::npos) << log;
  EXPECT_EQ(log.find("Dropped, no job: 0|0|"), std::string::npos) << log;
}

TEST_F(ExternalTrack, WithoutAnOrderStatusClientTheQueueIsKeptForTheNextRun) {
  setexternaltracksender(nullptr);
  configure("Mode=1\r\nWS=https://status.lab/ws\r\n");
  initexternaltrackqueue(files());
  externaltrackevent(6, "a|b", 77);
  StringList kept;
  loadlistfromfile(kept, getlastexternaltrackfilename());
  EXPECT_EQ(kept, StringList{"77|6|\"a|b\""});
  EXPECT_NE(sendlog().find("No order-status client: 1 events kept in"), std::string::npos) << sendlog();
  // The next run reads it back, user and all.
  resetexternaltrack();
  setexternaltracksender(&fakesender);
  initexternaltrackqueue(files());
  externaltrackevent(7, "c", 78);
  EXPECT_EQ(received, (std::vector<std::string>{"https://status.lab/ws 77/6/a|b", "https://status.lab/ws 78/7/c"}));
}

TEST_F(ExternalTrack, WithoutAnAddressEventsAreKeptNotSent) {
  configure("Mode=1\r\n");
  initexternaltrackqueue(files());
  externaltrackevent(6, "a", 77);
  externaltrackevent(7, "b", 78);
  EXPECT_TRUE(received.empty());
  StringList kept;
  loadlistfromfile(kept, getlastexternaltrackfilename());
  EXPECT_EQ(kept, (StringList{"77|6|a", "78|7|b"}));
  EXPECT_NE(sendlog().find("No order-status address (\"WS\"): 2 events kept in"), std::string::npos) << sendlog();
}

TEST_F(ExternalTrack, ARunThatDoesNotSendLeavesTheQueueFileForOneThatDoes) {
  fs::create_directories(dir_.path() / "events");
  configure("Mode=2\r\nFolder=" + (dir_.path() / "events").string() + "\r\n");
  ASSERT_TRUE(savelisttofile(StringList{"111|3|old"}, getlastexternaltrackfilename()));
  initexternaltrackqueue(files());
  externaltrackevent(5, "anna", 1);
  EXPECT_TRUE(fs::exists(getlastexternaltrackfilename()));
  EXPECT_TRUE(received.empty());
}

}  // namespace
}  // namespace brevanth
