// A list that could not be read, where the caller goes on with the empty
// list, is told once to the program's notice listener; a list that is not
// there is no failure and tells nothing.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/cmdline.h"
#include "foundation/listfiles.h"
#include "foundation/notices.h"
#include "foundation/qvrlib.h"
#include "foundation/urldownload.h"
#include "tests/platform/localhttpserver.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::LocalHttpServer;

// Downloads go to a local data folder of the test's own; the notices told
// meanwhile are kept.
class ListFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = cmdlineparams();
    setcmdlineparams({"LOCALFOLDER=" + dir_.path().string() + "/"});
    setnoticelistener([this](const std::string& line) { said.push_back(line); });
  }
  void TearDown() override {
    setnoticelistener(nullptr);
    setcmdlineparams(old_);
  }
  std::string at(const std::string& name) const { return (dir_.path() / name).string(); }

  test::TempDir dir_;
  std::vector<std::string> old_;
  std::vector<std::string> said;
};

TEST_F(ListFailures, AreToldOnceUnlessTheCallerAnswersThem) {
  LocalHttpServer server;
  server.on("/cut.txt", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nA=1\r\n"});
  server.on("/found.txt", {LocalHttpServer::status(302, "Found", "<p>see elsewhere</p>", "text/html")});
  server.on("/part.txt", {"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-3/10\r\nContent-Length: 4\r\n"
                          "Connection: close\r\n\r\nA=1\n"});
  server.on("/same.txt", {"HTTP/1.1 304 Not Modified\r\nConnection: close\r\n\r\n"});
  server.on("/none.txt", {"HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n"});
  server.on("/huge.txt", {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(HttpOptions::kReplyLimitBytes + 1) +
                          "\r\nConnection: close\r\n\r\n"});
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  ASSERT_EQ(::mkfifo(at("queue.txt").c_str(), 0600), 0);
  std::filesystem::create_directory(at("folder.txt"));
  struct Case {
    std::string name;
    std::string shown;  // in the line; empty: no line, the list is not there
    std::string why;    // in the reason
  } cases[] = {
      {"http://127.0.0.1:1/codes.txt", "http://127.0.0.1:1/codes.txt", "onnect"},
      {"http://" + host + "/cut.txt", "http://" + host + "/cut.txt", "partial"},
      {"http://" + host + "/huge.txt", "http://" + host + "/huge.txt", "larger than 64 MiB"},
      {"http://" + host + "/found.txt", "http://" + host + "/found.txt", "(HTTP/1.1 302 Found: "},
      {"http://" + host + "/part.txt", "http://" + host + "/part.txt", "(HTTP/1.1 206 Partial Content: "},
      {"http://" + host + "/same.txt", "http://" + host + "/same.txt", "(HTTP/1.1 304 Not Modified: "},
      // The server has nothing: an empty list, no failure.
      {"http://" + host + "/none.txt", "", ""},
      {"http://lab:Pw5ecret@" + host + "/codes.txt", "http://lab:***@" + host + "/codes.txt", "unencrypted"},
      {at("queue.txt"), at("queue.txt"), "(not a file)"},
      // Reading it at offset 0 fails, even for the superuser.
      {"/proc/self/mem", "/proc/self/mem", "(Input/output error)"},
      {at("missing.txt"), "", ""},
      {at("folder.txt"), "", ""},
  };
  const std::string tail = "): it is used empty";
  for (const Case& c : cases) {
    for (const bool bylines : {false, true}) {
      for (const tlistfailure told : {tlistfailure::byloader, tlistfailure::bycaller}) {
        SCOPED_TRACE(c.name + (bylines ? " (lines)" : " (list)") +
                     (told == tlistfailure::bycaller ? " by the caller" : ""));
        said.clear();
        StringList list{"stale"};
        const bool loaded = bylines ? loadlinesfromfile(list, c.name, told) : loadlistfromfile(list, c.name, told);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(loaded, c.shown.empty());
        if (c.shown.empty() || told == tlistfailure::bycaller) {
          EXPECT_TRUE(said.empty()) << said.front();
          continue;
        }
        // The caller still hears it in its answer.
        EXPECT_EQ(qvrlib().lasterrorcode, -4);
        ASSERT_EQ(said.size(), 1u);
        const std::string& line = said.front();
        EXPECT_EQ(line.rfind("The list " + c.shown + " could not be read (", 0), 0u) << line;
        EXPECT_NE(line.find(c.why), std::string::npos) << line;
        EXPECT_EQ(line.find("Pw5"), std::string::npos) << line;
        ASSERT_GE(line.size(), tail.size());
        EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
      }
    }
  }
}

}  // namespace
}  // namespace brevanth
