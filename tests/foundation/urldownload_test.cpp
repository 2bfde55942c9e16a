#include "foundation/urldownload.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "foundation/cipher.h"
#include "foundation/cmdline.h"
#include "foundation/qvrlib.h"
#include "foundation/textfiles.h"
#include "tests/platform/encodedreplies.h"
#include "tests/platform/localhttpserver.h"
#include "tests/platform/testcertificate.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;
using test::LocalHttpServer;

// A local data folder of the test's own, through LOCALFOLDER.
class LocalFolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = cmdlineparams();
    setcmdlineparams({"LOCALFOLDER=" + dir_.path().string() + "/"});
  }
  void TearDown() override { setcmdlineparams(old_); }
  fs::path local() const { return dir_.path() / "Tarvemond"; }
  size_t downloads() const {
    size_t n = 0;
    if (fs::exists(local() / "downloads"))
      for (auto& e : fs::directory_iterator(local() / "downloads")) { (void)e; ++n; }
    return n;
  }

  test::TempDir dir_;
  std::vector<std::string> old_;
};

using ListFromUrl = LocalFolderFixture;

TEST_F(ListFromUrl, LoadsThroughTheDownloadsFolderAndErasesTheDownload) {
  LocalHttpServer server;
  server.on("/codes.txt", {LocalHttpServer::ok("A=1\r\ncaf\xE9\r\n")});
  StringList list;
  EXPECT_TRUE(loadlistfromfile(list, server.url("/codes.txt")));
  EXPECT_EQ(list, (StringList{"A=1", "café"}));
  EXPECT_TRUE(fs::is_directory(local() / "downloads"));
  EXPECT_EQ(downloads(), 0u);

  loadlinesfromfile(list, server.url("/codes.txt"));
  EXPECT_EQ(list, (StringList{"A=1", "café"}));
  EXPECT_EQ(downloads(), 0u);
}

// A download that failed is no missing file: both loaders answer false with
// an empty list, lasterrorcode -4 and the reason in lasterrortext, which
// names the address without its password, and leave no download behind.
TEST_F(ListFromUrl, AFailedDownloadIsToldAsOne) {
  LocalHttpServer server;
  server.on("/cut.txt", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nA=1\r\n"});
  server.on("/huge.txt", {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(HttpOptions::kReplyLimitBytes + 1) +
                          "\r\nConnection: close\r\n\r\n"});
  server.on("/moved.txt", {LocalHttpServer::status(301, "Moved Permanently", "<p>moved</p>", "text/html")});
  server.on("/part.txt", {"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-4/10\r\nContent-Length: 5\r\n"
                          "Connection: close\r\n\r\nA=1\r\n"});
  server.on("/same.txt", {"HTTP/1.1 304 Not Modified\r\nConnection: close\r\n\r\n"});
  server.on("/foo.txt", {test::encodedreply("x-foo", "A=1\r\n", false)});
  server.on("/foo-chunked.txt", {test::encodedreply("x-foo", "A=1\r\n", true)});
  server.on("/admin.txt", {"HTTP/1.1 404 ad\xE1\xA0\x8Emin\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"});
  const std::string account = "http://lab:Pw5ecret@127.0.0.1:" + std::to_string(server.port()) + "/codes.txt";
  struct Case {
    std::string url;
    std::string why;  // in lasterrortext
  } cases[] = {
      {server.url("/missing.txt"), "404 Not Found"},
      {server.url("/cut.txt"), "partial"},
      {server.url("/huge.txt"), "larger than 64 MiB"},
      {"http://127.0.0.1:1/codes.txt", "connect"},
      // Not a list, though the transfer completed: the address and the status.
      {server.url("/moved.txt"), server.url("/moved.txt") + ": HTTP/1.1 301 Moved Permanently: "},
      {server.url("/part.txt"), server.url("/part.txt") + ": HTTP/1.1 206 Partial Content: "},
      {server.url("/same.txt"), server.url("/same.txt") + ": HTTP/1.1 304 Not Modified: "},
      {account, "http://lab:***@127.0.0.1:" + std::to_string(server.port()) + "/codes.txt"},
      // Bytes in an encoding that cannot be decoded are no list.
      {server.url("/foo.txt"), "content encoding \"x-foo\" cannot be decoded"},
      {server.url("/foo-chunked.txt"), "content encoding \"x-foo\" cannot be decoded"},
      // The peer's words, with what shows nothing written visibly.
      {server.url("/admin.txt"), "HTTP/1.1 404 ad\\u180Emin"},
  };
  for (const Case& c : cases) {
    for (const bool bylines : {false, true}) {
      SCOPED_TRACE(c.url + (bylines ? " (lines)" : " (list)"));
      StringList list{"stale"};
      qvrlib().lasterrortext.clear();
      EXPECT_FALSE(bylines ? loadlinesfromfile(list, c.url) : loadlistfromfile(list, c.url));
      EXPECT_TRUE(list.empty());
      EXPECT_EQ(qvrlib().lasterrorcode, -4);
      const std::string why = qvrlib().lasterrortext;
      EXPECT_EQ(why.rfind("cannot download ", 0), 0u) << why;
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
      EXPECT_EQ(why.find("Pw5"), std::string::npos) << why;
      EXPECT_EQ(downloads(), 0u);
    }
  }
}

// A list a server sent compressed, though the request named no encoding,
// is its lines, never the compressed bytes; both loaders alike.
TEST_F(ListFromUrl, AListSentCompressedIsReadDecoded) {
  const std::string body = "A=1\r\ncaf\xE9\r\n" + std::string(200, 'z') + "\r\n";
  const StringList lines{"A=1", "café", std::string(200, 'z')};
  LocalHttpServer server;
  struct Case {
    std::string path;
    std::string reply;
  } cases[] = {
      {"/gzip.txt", test::encodedreply("gzip", test::gzipped(body), false)},
      {"/gzip-chunked.txt", test::encodedreply("gzip", test::gzipped(body), true)},
      {"/deflate.txt", test::encodedreply("deflate", test::deflated(body), false)},
  };
  for (const Case& c : cases) {
    server.on(c.path, {c.reply});
    for (const bool bylines : {false, true}) {
      SCOPED_TRACE(c.path + (bylines ? " (lines)" : " (list)"));
      StringList list{"stale"};
      EXPECT_TRUE(bylines ? loadlinesfromfile(list, server.url(c.path)) : loadlistfromfile(list, server.url(c.path)));
      EXPECT_EQ(list, lines);
      EXPECT_EQ(downloads(), 0u);
    }
  }
}

// A server that answers 204 has nothing to give: the list is empty, and
// that is no failure.
TEST_F(ListFromUrl, ANoContentReplyIsAnEmptyList) {
  LocalHttpServer server;
  server.on("/none.txt", {"HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n"});
  for (const bool bylines : {false, true}) {
    SCOPED_TRACE(bylines ? "lines" : "list");
    StringList list{"stale"};
    qvrlib().lasterrorcode = 7;
    EXPECT_TRUE(bylines ? loadlinesfromfile(list, server.url("/none.txt"))
                        : loadlistfromfile(list, server.url("/none.txt")));
    EXPECT_TRUE(list.empty());
    // The line loader leaves lasterrorcode to the failures it meets.
    EXPECT_EQ(qvrlib().lasterrorcode, bylines ? 7 : 0);
    EXPECT_EQ(downloads(), 0u);
  }
}

// Two programs sharing the local data folder load different lists by
// address at the same moments, round after round: each gets its own list,
// whole, every time, and no download is left behind.
TEST_F(ListFromUrl, ProgramsSharingTheFolderEachGetTheirOwnList) {
  const auto listof = [](char mark, int lines) {
    StringList list;
    for (int i = 0; i < lines; ++i) list.push_back(mark + std::to_string(i));
    return list;
  };
  const auto bodyof = [](const StringList& list) {
    std::string body;
    for (const std::string& line : list) body += line + "\r\n";
    return body;
  };
  const StringList mine = listof('A', 200), theirs = listof('B', 300);
  constexpr int kRounds = 100;
  // The rounds whose list was not the program's own.
  const auto rounds = [](int port, const std::string& path, const StringList& own) {
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
    int wrong = 0;
    for (int round = 0; round < kRounds; ++round) {
      StringList list;
      if (!loadlistfromfile(list, url) || list != own) ++wrong;
    }
    return wrong;
  };
  // The other program is forked before the server's thread exists: a child
  // forked from a threaded process may inherit a lock another thread held
  // (the sanitizers' allocator does not guard fork) and wait on it forever.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(go[1]);
    int port = 0;
    if (::read(go[0], &port, sizeof port) != static_cast<ssize_t>(sizeof port)) ::_exit(100);
    // _exit: the child runs none of this process's destructors.
    ::_exit(std::min(rounds(port, "/b.txt", theirs), 99));
  }
  ::close(go[0]);
  LocalHttpServer server;
  server.on("/a.txt", {LocalHttpServer::ok(bodyof(mine))});
  server.on("/b.txt", {LocalHttpServer::ok(bodyof(theirs))});
  const int port = server.port();
  ASSERT_EQ(::write(go[1], &port, sizeof port), static_cast<ssize_t>(sizeof port));
  ::close(go[1]);
  const int wrong = rounds(port, "/a.txt", mine);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(wrong, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the rounds the other program's list was not its own";
  EXPECT_EQ(downloads(), 0u);
}

// A list's download is bounded as a reply kept in memory is, since the list
// is read whole: its body by the same limit, the whole transfer by the read
// time-out of other replies; silence ends it sooner.
TEST_F(ListFromUrl, TheDownloadIsBoundedAsRepliesAre) {
  const HttpDownloadOptions options = urldownloadoptions();
  EXPECT_EQ(options.filelimitbytes, HttpOptions::kReplyLimitBytes);
  EXPECT_EQ(options.totaltimeoutms, HttpOptions().readtimeoutms);
  EXPECT_GT(options.totaltimeoutms, 0);
  EXPECT_EQ(options.readtimeoutms, 5000);
}

using ProxySettings = LocalFolderFixture;

TEST_F(ProxySettings, ReadFromTheLocalFolderWithTheCipheredPassword) {
  fs::create_directories(local());
  LocalHttpServer proxy;
  proxy.on("/p.txt", {LocalHttpServer::ok("via proxy")});
  dir_.write("Tarvemond/proxysettings.INI",
             "[PROXY]\r\nHOST= 127.0.0.1 \r\nPORT=" + std::to_string(proxy.port()) +
                 "\r\nUSER=lab\r\nPASS=" + encrypttohex(" pw ") + "\r\n");
  HttpProxy p = readproxysettings((local() / "proxysettings.INI").string());
  EXPECT_EQ(p.host, "127.0.0.1");
  EXPECT_EQ(p.user, "lab");
  EXPECT_EQ(p.password, "pw");

  StringList log;
  const std::string target = (dir_.path() / "p.txt").string();
  HttpDownloadResult r = urlgetfile("http://example.invalid/p.txt", target, &log);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(dir_.read("p.txt"), "via proxy");
  ASSERT_EQ(proxy.requests().size(), 1u);
  // "lab:pw" in base64.
  EXPECT_NE(proxy.requests()[0].find("Proxy-Authorization: Basic bGFiOnB3"), std::string::npos);
  EXPECT_EQ(log.front(), "Proxy Info:");
}

TEST_F(ProxySettings, NoHostMeansNoProxy) {
  dir_.write("settings.ini", "[PROXY]\r\nHOST=  \r\nPORT=1\r\n");
  HttpProxy p = readproxysettings((dir_.path() / "settings.ini").string());
  EXPECT_EQ(p.host, "");
  dir_.write("port.ini", "[PROXY]\r\nHOST=proxy.lab\r\n");
  EXPECT_EQ(readproxysettings((dir_.path() / "port.ini").string()).port, 3128);
  EXPECT_EQ(readproxysettings((dir_.path() / "none.ini").string()).host, "");
}

using TrustedAuthority = LocalFolderFixture;

TEST_F(TrustedAuthority, AnHttpsServerOfTheLabsOwnAuthorityIsReachedOnlyWhenTrusted) {
  test::TestCertificate certificate(dir_.path() / "lab-ca.pem");
  LocalHttpServer server(certificate);
  server.on("/list.txt", {LocalHttpServer::ok("A=1\r\n")});
  const std::string target = (dir_.path() / "list.txt").string();
  EXPECT_FALSE(urlgetfile(server.url("/list.txt"), target, nullptr).ok);
  EXPECT_FALSE(fs::exists(target));

  sethttptrustedcafile(certificate.pem);
  EXPECT_EQ(installationhttpoptions(false).cafile, certificate.pem);
  HttpDownloadResult r = urlgetfile(server.url("/list.txt"), target, nullptr);
  sethttptrustedcafile("");
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(dir_.read("list.txt"), "A=1\r\n");
}

}  // namespace
}  // namespace brevanth
