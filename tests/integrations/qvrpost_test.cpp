#include "integrations/qvrpost.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/cmdline.h"
#include "tests/platform/localhttpserver.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::LocalHttpServer;

class QVRPostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = cmdlineparams();
    // No proxy settings file in a fresh local folder.
    setcmdlineparams({"LOCALFOLDER=" + dir_.path().string() + "/"});
  }
  void TearDown() override { setcmdlineparams(old_); }
  test::TempDir dir_;
  std::vector<std::string> old_;
};

TEST_F(QVRPostTest, GetFileLogsTheRequestAndReply) {
  LocalHttpServer server;
  server.on("/f.txt", {LocalHttpServer::ok("body")});
  auto client = TQVRPost::Create();
  const std::string target = (dir_.path() / "f.txt").string();
  EXPECT_TRUE(client->GetFile(server.url("/f.txt"), target));
  EXPECT_EQ(dir_.read("f.txt"), "body");
  EXPECT_EQ(client->ResponseCode, 200);
  EXPECT_EQ(client->pLogList, (StringList{"Asking for: " + server.url("/f.txt"),
                                          "Reply: 200: HTTP/1.1 200 OK"}));
  EXPECT_EQ(client->ReportError(), "");
  TQVRPost::Free(client);
  EXPECT_EQ(client, nullptr);
}

TEST_F(QVRPostTest, FailedGetFileKeepsTheOldFileAndTheErrorText) {
  LocalHttpServer server;
  auto client = TQVRPost::Create();
  dir_.write("f.txt", "old");
  EXPECT_FALSE(client->GetFile(server.url("/missing"), (dir_.path() / "f.txt").string()));
  EXPECT_EQ(dir_.read("f.txt"), "old");
  EXPECT_EQ(client->ResponseCode, 404);
  EXPECT_EQ(client->ReportError(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(client->pLogList.back(), "Exception:HTTP/1.1 404 Not Found " + server.url("/missing"));
  EXPECT_EQ(client->ErrorStr, "");

  EXPECT_FALSE(client->GetFile(server.url("/x"), (dir_.path() / "no/such/f.txt").string()));
  EXPECT_FALSE(client->ErrorStr.empty());
  EXPECT_EQ(client->ErrorStr, client->ReportError());
}

}  // namespace
}  // namespace brevanth
