#include "platform/httpdownload.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/urlmask.h"
#include "tests/platform/encodedreplies.h"
#include "tests/platform/localhttpserver.h"
#include "tests/platform/proxyforms.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;
using test::LocalHttpServer;

std::vector<std::string> entries(const test::TempDir& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool haslog(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

TEST(HttpDownload, CompleteReplyReplacesTheTarget) {
  LocalHttpServer server;
  server.on("/list.txt", {LocalHttpServer::ok("a\r\nb\r\n")});
  test::TempDir dir;
  dir.write("out.txt", "old");
  std::vector<std::string> log;
  HttpDownloadResult r = HttpGetFile(server.url("/list.txt"), (dir.path() / "out.txt").string(), {}, &log);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(dir.read("out.txt"), "a\r\nb\r\n");
  EXPECT_EQ(entries(dir), std::vector<std::string>{"out.txt"});
  EXPECT_EQ(log, (std::vector<std::string>{"Asking for: " + server.url("/list.txt"),
                                            "Reply: 200: HTTP/1.1 200 OK"}));
}

TEST(HttpDownload, FailuresKeepTheOldFileAndLeaveNothingNew) {
  LocalHttpServer server;
  server.on("/short", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly part"});
  server.on("/slow", {LocalHttpServer::ok("late"), 2500});
  struct Case { std::string what; std::string url; long status; };
  const std::vector<Case> cases = {
      {"not found", server.url("/missing"), 404},
      {"cut short", server.url("/short"), 200},
      {"no answer in time", server.url("/slow"), 0},
      {"nobody listening", "http://127.0.0.1:1/x", 0},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    dir.write("out.txt", "old");
    std::vector<std::string> log;
    HttpDownloadOptions options;
    options.readtimeoutms = 1000;
    auto start = std::chrono::steady_clock::now();
    HttpDownloadResult r = HttpGetFile(c.url, (dir.path() / "out.txt").string(), options, &log);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.what;
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_FALSE(r.error.empty()) << c.what;
    EXPECT_EQ(dir.read("out.txt"), "old") << c.what;
    EXPECT_EQ(entries(dir), std::vector<std::string>{"out.txt"}) << c.what;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Exception:" + r.error + " " + c.url) << c.what;
  }
  // Without an old file, a failure leaves no file at all.
  test::TempDir dir;
  EXPECT_FALSE(HttpGetFile(server.url("/missing"), (dir.path() / "new.txt").string(), {}).ok);
  EXPECT_TRUE(entries(dir).empty());
}

// A download given bounds keeps to them: a body past its size bound, sent
// or announced, and a transfer not whole within its whole time fail and
// leave the old file; without bounds the same body comes.
TEST(HttpDownload, ADownloadPastItsBoundsFailsAndLeavesTheOldFile) {
  LocalHttpServer server;
  const std::string within(1000, 'w');
  const std::string past(1001, 'p');
  server.on("/within", {LocalHttpServer::ok(within)});
  server.on("/announced", {"HTTP/1.1 200 OK\r\nContent-Length: 1001\r\nConnection: close\r\n\r\n"});
  server.on("/sent", {LocalHttpServer::ok(past)});
  server.on("/chunked", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n3e9\r\n" + past +
                         "\r\n0\r\n\r\n"});
  // Small as it came, past the bound once decoded.
  server.on("/gzip", {test::encodedreply("gzip", test::gzipped(past), false)});
  LocalHttpServer::Reply drip{LocalHttpServer::ok(std::string(200, 'd'))};
  drip.dripms = 50;  // never silent, ten seconds in all
  server.on("/drip", drip);
  HttpDownloadOptions bounded;
  bounded.filelimitbytes = 1000;
  bounded.totaltimeoutms = 1000;
  struct Case {
    std::string path;
    HttpDownloadOptions options;
    std::string why;  // in the error; empty: the download completes
    std::string body;
  } cases[] = {
      {"/within", bounded, "", within},
      {"/announced", bounded, "larger than 1000 bytes", ""},
      {"/sent", bounded, "larger than 1000 bytes", ""},
      {"/chunked", bounded, "larger than 1000 bytes", ""},
      {"/gzip", bounded, "larger than 1000 bytes", ""},
      {"/drip", bounded, "Timeout", ""},
      {"/sent", {}, "", past},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    dir.write("out.txt", "old");
    std::vector<std::string> log;
    const HttpDownloadResult r = HttpGetFile(server.url(c.path), (dir.path() / "out.txt").string(), c.options, &log);
    EXPECT_EQ(entries(dir), std::vector<std::string>{"out.txt"}) << c.path;
    if (c.why.empty()) {
      EXPECT_TRUE(r.ok) << c.path << ": " << r.error;
      EXPECT_EQ(dir.read("out.txt"), c.body) << c.path;
      continue;
    }
    EXPECT_FALSE(r.ok) << c.path;
    EXPECT_NE(r.error.find(c.why), std::string::npos) << c.path << ": " << r.error;
    EXPECT_EQ(dir.read("out.txt"), "old") << c.path;
    ASSERT_FALSE(log.empty()) << c.path;
    EXPECT_EQ(log.back(), "Exception:" + r.error + " " + server.url(c.path)) << c.path;
  }
}

// A small reply that decodes to a hundred MiB: a 200 stops where its
// decoded body passes the bound, having written no more than the bound, and
// a 404 is named by its status without a byte of its body decoded. Every
// download has a bound, the default too.
TEST(HttpDownload, ACompressedBombStopsAtTheBoundAndARefusedOneIsNotRead) {
  const std::string bomb = test::gzippedzeros(size_t{100} << 20);
  ASSERT_LT(bomb.size(), size_t{200} << 10);
  LocalHttpServer server;
  server.on("/bomb", {test::encodedreply("gzip", bomb, false)});
  server.on("/bomb-chunked", {test::encodedreply("gzip", bomb, true)});
  std::string notfound = test::encodedreply("gzip", bomb, false);
  notfound.replace(0, notfound.find("\r\n"), "HTTP/1.1 404 Not Found");
  server.on("/missing", {notfound});
  EXPECT_EQ(HttpDownloadOptions().filelimitbytes, HttpOptions::kReplyLimitBytes);
  constexpr int64_t kBound = int64_t{1} << 20;
  struct Case {
    std::string path;
    long status;
    std::string error;
  } cases[] = {
      {"/bomb", 200, "the download is larger than 1 MiB, the most it may be (a note)"},
      {"/bomb-chunked", 200, "the download is larger than 1 MiB, the most it may be (a note)"},
      {"/missing", 404, "HTTP/1.1 404 Not Found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    test::TempDir dir;
    dir.write("out.txt", "old");
    HttpDownloadOptions options;
    options.filelimitbytes = kBound;
    options.filelimitnote = "a note";
    const auto start = std::chrono::steady_clock::now();
    const HttpDownloadResult r = HttpGetFile(server.url(c.path), (dir.path() / "out.txt").string(), options);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.replaced);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.error, c.error);
    // The part file never grew past the bound; the refused reply's not at all.
    EXPECT_LE(r.bodybytes, kBound);
    if (c.status == 200) {
      EXPECT_GT(r.bodybytes, kBound / 2);
    } else {
      EXPECT_EQ(r.bodybytes, 0);
    }
    const std::string after = dir.read("out.txt");
    EXPECT_TRUE(after == "old") << "the old file became " << after.size() << " bytes";
    EXPECT_EQ(entries(dir), std::vector<std::string>{"out.txt"});
  }
}

// A transfer that completed is still no file unless its reply is a 200: a
// part, nothing at all, or a redirect's own page leaves the old file as it
// was and names the status.
TEST(HttpDownload, OnlyAWhole200ReplyIsTheFile) {
  LocalHttpServer server;
  struct Case {
    std::string path;
    std::string reply;
    long status;
    std::string why;  // in the error, after the status line
  } cases[] = {
      {"/moved", LocalHttpServer::status(301, "Moved Permanently", "<p>moved</p>", "text/html"), 301,
       "HTTP/1.1 301 Moved Permanently: a redirect without an address to follow"},
      {"/found", LocalHttpServer::status(302, "Found", "<p>see elsewhere</p>", "text/html"), 302,
       "HTTP/1.1 302 Found: a redirect without an address to follow"},
      {"/part",
       "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-3/10\r\nContent-Length: 4\r\n"
       "Connection: close\r\n\r\npart",
       206, "HTTP/1.1 206 Partial Content: only part of the file came"},
      {"/none", "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n", 204,
       "HTTP/1.1 204 No Content: the server has no content to give"},
      {"/same", "HTTP/1.1 304 Not Modified\r\nConnection: close\r\n\r\n", 304,
       "HTTP/1.1 304 Not Modified: the server sent no file (not modified)"},
      {"/other", LocalHttpServer::status(203, "Non-Authoritative Information", "copy"), 203,
       "HTTP/1.1 203 Non-Authoritative Information: a reply other than 200 is not the file"},
  };
  for (const Case& c : cases) {
    server.on(c.path, {c.reply});
    test::TempDir dir;
    dir.write("out.txt", "old");
    std::vector<std::string> log;
    const HttpDownloadResult r = HttpGetFile(server.url(c.path), (dir.path() / "out.txt").string(), {}, &log);
    EXPECT_FALSE(r.ok) << c.path;
    EXPECT_FALSE(r.replaced) << c.path;
    EXPECT_EQ(r.nocontent, c.status == 204) << c.path;
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(r.error, c.why) << c.path;
    EXPECT_EQ(dir.read("out.txt"), "old") << c.path;
    EXPECT_EQ(entries(dir), std::vector<std::string>{"out.txt"}) << c.path;
    ASSERT_FALSE(log.empty()) << c.path;
    EXPECT_EQ(log.back(), "Exception:" + r.error + " " + server.url(c.path)) << c.path;
  }
}

// A server may compress a reply though the request named no encoding: the
// file is the decoded text, never the bytes as they came, and a reply that
// cannot be decoded (an encoding not known, bytes not of it, a stream cut
// short or followed by more) fails naming its encoding and keeps the old
// file byte for byte. A chunked reply has no length to confirm it, as
// without an encoding.
TEST(HttpDownload, AReplySentInAContentEncodingIsWrittenDecodedOrRefused) {
  std::string text = "A=1\r\nB=2\r\ncaf\xC3\xA9\r\n";
  for (int i = 0; i < 60; ++i) text += std::to_string(i * 7919 % 1000) + ";";
  const std::string gzip = test::gzipped(text);
  const std::string half = text.substr(0, text.size() / 2);
  const std::string old("old\0\xFF\r\n", 7);
  LocalHttpServer server;
  struct Case {
    std::string path;
    std::string reply;
    bool whole;         // ok: a length confirms it
    std::string error;  // in the error when refused; empty: `file` is the file
    std::string file;
  } cases[] = {
      {"/gzip", test::encodedreply("gzip", gzip, false), true, "", text},
      {"/x-gzip", test::encodedreply("X-Gzip", gzip, false), true, "", text},
      {"/gzip-chunked", test::encodedreply("gzip", gzip, true), false, "", text},
      {"/gzip-members", test::encodedreply("gzip", test::gzipped(half) + test::gzipped(text.substr(half.size())), false),
       true, "", text},
      {"/gzip-empty", test::encodedreply("gzip", "", false), true, "", ""},
      {"/deflate", test::encodedreply("deflate", test::deflated(text), false), true, "", text},
      {"/deflate-chunked", test::encodedreply("deflate", test::deflated(text), true), false, "", text},
      {"/deflate-raw", test::encodedreply("deflate", test::zlibencoded(text, -15), false), true, "", text},
      {"/identity", test::encodedreply("identity", text, false), true, "", text},
      {"/br", test::encodedreply("br", "\x0b\x02\x80" + text + "\x03", false), false,
       "content encoding \"br\" cannot be decoded", ""},
      {"/x-foo", test::encodedreply("x-foo", text, false), false, "content encoding \"x-foo\" cannot be decoded", ""},
      {"/x-foo-chunked", test::encodedreply("x-foo", text, true), false,
       "content encoding \"x-foo\" cannot be decoded", ""},
      {"/gzip-twice", test::encodedreply("gzip, gzip", test::gzipped(gzip), false), false,
       "content encoding \"gzip, gzip\" cannot be decoded", ""},
      {"/gzip-not", test::encodedreply("gzip", text, false), false, "content encoding \"gzip\" cannot be decoded", ""},
      {"/gzip-cut", test::encodedreply("gzip", gzip.substr(0, gzip.size() / 2), false), false,
       "content encoding \"gzip\" cannot be decoded: its stream ends early", ""},
      {"/gzip-cut-chunked", test::encodedreply("gzip", gzip.substr(0, gzip.size() - 4), true), false,
       "content encoding \"gzip\" cannot be decoded: its stream ends early", ""},
      {"/deflate-more", test::encodedreply("deflate", test::deflated(text) + "tail", false), false,
       "content encoding \"deflate\" cannot be decoded: bytes follow its end", ""},
  };
  for (const Case& c : cases) {
    server.on(c.path, {c.reply});
    test::TempDir dir;
    dir.write("out.txt", old);
    std::vector<std::string> log;
    const HttpDownloadResult r = HttpGetFile(server.url(c.path), (dir.path() / "out.txt").string(), {}, &log);
    EXPECT_EQ(r.status, 200) << c.path;
    EXPECT_EQ(entries(dir), std::vector<std::string>{"out.txt"}) << c.path;
    if (c.error.empty()) {
      EXPECT_EQ(r.ok, c.whole) << c.path << ": " << r.error;
      EXPECT_TRUE(r.replaced) << c.path;
      EXPECT_EQ(dir.read("out.txt"), c.file) << c.path;
      continue;
    }
    EXPECT_FALSE(r.ok) << c.path;
    EXPECT_FALSE(r.replaced) << c.path;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.path << ": " << r.error;
    EXPECT_EQ(dir.read("out.txt"), old) << c.path;
    ASSERT_FALSE(log.empty()) << c.path;
    EXPECT_EQ(log.back(), "Exception:" + r.error + " " + server.url(c.path)) << c.path;
  }
  // The request names no encoding: a server that heeds it sends the text.
  for (const LocalHttpServer::Request& request : server.received())
    EXPECT_EQ(request.header("Accept-Encoding"), "") << request.head;
}

// A reply other than 200 is named by its status, whatever its encoding; a
// peer's status line comes as one visible line, what shows nothing in it
// written visibly.
TEST(HttpDownload, AReplyOtherThan200IsNamedByItsStatusWhateverItsEncoding) {
  LocalHttpServer server;
  struct Case {
    std::string path;
    std::string reply;
    long status;
    std::string error;
  } cases[] = {
      {"/gone", "HTTP/1.1 404 Not Found\r\nContent-Encoding: x-foo\r\nContent-Length: 4\r\nConnection: close\r\n\r\ngone",
       404, "HTTP/1.1 404 Not Found"},
      {"/admin", "HTTP/1.1 404 ad\xE1\xA0\x8Emin\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", 404,
       "HTTP/1.1 404 ad\\u180Emin"},
      {"/other", "HTTP/1.1 203 Copy\r\nContent-Encoding: x-foo\r\nContent-Length: 4\r\nConnection: close\r\n\r\ncopy",
       203, "HTTP/1.1 203 Copy: a reply other than 200 is not the file"},
  };
  for (const Case& c : cases) {
    server.on(c.path, {c.reply});
    test::TempDir dir;
    dir.write("out.txt", "old");
    const HttpDownloadResult r = HttpGetFile(server.url(c.path), (dir.path() / "out.txt").string(), {});
    EXPECT_FALSE(r.ok) << c.path;
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(r.error, c.error) << c.path;
    EXPECT_EQ(dir.read("out.txt"), "old") << c.path;
    EXPECT_EQ(entries(dir), std::vector<std::string>{"out.txt"}) << c.path;
  }
}

TEST(HttpDownload, ReplyWithoutContentLengthIsKeptButNotConfirmed) {
  LocalHttpServer server;
  server.on("/stream", {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nstreamed"});
  test::TempDir dir;
  HttpDownloadResult r = HttpGetFile(server.url("/stream"), (dir.path() / "s.txt").string(), {});
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.replaced);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(dir.read("s.txt"), "streamed");
}

TEST(HttpDownload, FollowsRedirects) {
  LocalHttpServer server;
  server.on("/old", {"HTTP/1.1 302 Found\r\nLocation: /new\r\nContent-Length: 0\r\n\r\n"});
  server.on("/new", {LocalHttpServer::ok("moved")});
  test::TempDir dir;
  std::vector<std::string> log;
  HttpDownloadResult r = HttpGetFile(server.url("/old"), (dir.path() / "m.txt").string(), {}, &log);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(dir.read("m.txt"), "moved");
  EXPECT_TRUE(haslog(log, "Reply: 200: HTTP/1.1 200 OK"));
}

TEST(HttpDownload, ProxyGetsTheRequestAndItsPasswordStaysOutOfTheLog) {
  LocalHttpServer proxy;
  proxy.on("/via-proxy.txt", {LocalHttpServer::ok("proxied")});
  test::TempDir dir;
  HttpDownloadOptions options;
  options.proxy = {"127.0.0.1", proxy.port(), "labuser", "s3cret-pw"};
  std::vector<std::string> log;
  const std::string url = "http://lists.example.invalid/via-proxy.txt";
  HttpDownloadResult r = HttpGetFile(url, (dir.path() / "p.txt").string(), options, &log);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(dir.read("p.txt"), "proxied");
  ASSERT_EQ(proxy.requests().size(), 1u);
  const std::string head = proxy.requests()[0];
  EXPECT_EQ(head.rfind("GET " + url + " HTTP/1.1", 0), 0u) << head;
  // "labuser:s3cret-pw" in base64.
  EXPECT_NE(head.find("Proxy-Authorization: Basic bGFidXNlcjpzM2NyZXQtcHc="), std::string::npos) << head;
  EXPECT_TRUE(haslog(log, "Proxy Info:"));
  EXPECT_TRUE(haslog(log, "127.0.0.1"));
  EXPECT_TRUE(haslog(log, std::to_string(proxy.port())));
  EXPECT_TRUE(haslog(log, "labuser"));
  for (const std::string& line : log) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST(HttpDownload, CredentialsInAnAddressAreMaskedInTheLog) {
  EXPECT_EQ(MaskUrlCredentials("https://u:pw@host/x?y=1"), "https://u:***@host/x?y=1");
  EXPECT_EQ(MaskUrlCredentials("http://host/a@b"), "http://host/a@b");
  EXPECT_EQ(MaskUrlCredentials("http://user@host/"), "http://user@host/");
  LocalHttpServer server;
  server.on("/x", {LocalHttpServer::ok("x")});
  test::TempDir dir;
  std::vector<std::string> log;
  std::string url = "http://u:topsecret@127.0.0.1:" + std::to_string(server.port()) + "/x";
  HttpGetFile(url, (dir.path() / "x").string(), {}, &log);
  for (const std::string& line : log) EXPECT_EQ(line.find("topsecret"), std::string::npos) << line;
}

// An account in the address, a password or a user name alone, never goes
// over plain http: nothing connects and the file already there stays.
TEST(HttpDownload, AnAccountInAPlainAddressIsRefusedAndTheOldFileStays) {
  LocalHttpServer server;
  server.on("/x", {LocalHttpServer::ok("new")});
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  test::TempDir dir;
  dir.write("x", "old");
  const std::string target = (dir.path() / "x").string();
  for (const std::string& url : {"http://u:pa55word@" + host + "/x", "u:pa55word@" + host + "/x",
                                 "http:/u:pa55word@" + host + "/x", "http://TOKEN@" + host + "/x",
                                 "TOKEN@" + host + "/x"}) {
    std::vector<std::string> log;
    const HttpDownloadResult r = HttpGetFile(url, target, {}, &log);
    EXPECT_FALSE(r.ok) << url;
    EXPECT_NE(r.error.find("unencrypted"), std::string::npos) << r.error;
    for (const std::string& line : log) EXPECT_EQ(line.find("pa55"), std::string::npos) << line;
  }
  EXPECT_EQ(server.connections(), 0);
  EXPECT_EQ(dir.read("x"), "old");
  EXPECT_EQ(entries(dir), std::vector<std::string>{"x"});
}

// However the address or the proxy holds a password, no log line of the
// download shows it.
TEST(HttpDownload, NoLogLineShowsAPasswordWrittenAnyWayIntoTheAddress) {
  LocalHttpServer server;
  server.on("/x", {LocalHttpServer::ok("x")});
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  struct Case {
    std::string url;
    std::string proxy;
  } cases[] = {
      {"u:pa55word@" + host + "/x", ""},
      {"http:/u:pa55word@" + host + "/x", ""},
      {"http://u:pa55/word@" + host + "/x", ""},
      {"http://u%3Apa55word@" + host + "/x", ""},
      {"http://" + host + "/x?user=u&password=pa55word", ""},
      {"http://lists.example.invalid/x", "http://u:pa55word@127.0.0.1"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    HttpDownloadOptions options;
    if (!c.proxy.empty()) options.proxy = {c.proxy, server.port(), "", ""};
    std::vector<std::string> log;
    HttpGetFile(c.url, (dir.path() / "x").string(), options, &log);
    // The address is shown: asked for, or refused for its plain-http account.
    const auto shown = [](const std::string& l) {
      return l.rfind("Asking for: ", 0) == 0 || l.rfind("Exception:refused", 0) == 0;
    };
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), shown)) << c.url;
    for (const std::string& line : log) EXPECT_EQ(line.find("pa55"), std::string::npos) << line;
  }
}

// A proxy setting that libcurl cannot read comes back in its error text;
// neither the error nor the download's log shows its password.
TEST(HttpDownload, AProxySettingInTheLibrarysWordsShowsNoPassword) {
  for (const std::string& form : test::unreadableproxyforms()) {
    test::TempDir dir;
    HttpDownloadOptions options;
    options.proxy = {form, 3128, "", ""};
    std::vector<std::string> log;
    const HttpDownloadResult r = HttpGetFile("http://127.0.0.1:9/x", (dir.path() / "x").string(), options, &log);
    EXPECT_FALSE(r.ok) << form;
    EXPECT_NE(r.error.find("lab:***@"), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find(test::kProxyPasswordMark), std::string::npos) << r.error;
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.rfind("Exception:", 0) == 0; }))
        << form;
    for (const std::string& line : log) EXPECT_EQ(line.find(test::kProxyPasswordMark), std::string::npos) << line;
  }
}

TEST(HttpDownload, UnwritableTargetFailsBeforeAsking) {
  LocalHttpServer server;
  test::TempDir dir;
  std::vector<std::string> log;
  HttpDownloadResult r = HttpGetFile(server.url("/x"), (dir.path() / "no/such/f.txt").string(), {}, &log);
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind("Exception message:", 0), 0u);
  EXPECT_TRUE(server.requests().empty());
}

TEST(HttpDownload, APipeOfTheTargetNameIsNotReplaced) {
  LocalHttpServer server;
  server.on("/x", {LocalHttpServer::ok("x")});
  test::TempDir dir;
  const fs::path pipe = dir.path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  std::vector<std::string> log;
  HttpDownloadResult r = HttpGetFile(server.url("/x"), pipe.string(), {}, &log);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(entries(dir), std::vector<std::string>{"pipe"});
  EXPECT_TRUE(server.requests().empty());
}

TEST(HttpDownload, OnlyWebAddressesAreFetched) {
  test::TempDir dir;
  dir.write("secret.txt", "local");
  HttpDownloadResult r = HttpGetFile("file://" + (dir.path() / "secret.txt").string(),
                                     (dir.path() / "copy.txt").string(), {});
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(fs::exists(dir.path() / "copy.txt"));
}

}  // namespace
}  // namespace brevanth
