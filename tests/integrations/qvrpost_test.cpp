#include "integrations/web/qvrpost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "foundation/cipher.h"
#include "foundation/cmdline.h"
#include "foundation/datetexts.h"
#include "foundation/urldownload.h"
#include "tests/platform/encodedreplies.h"
#include "tests/platform/localhttpserver.h"
#include "tests/platform/proxyforms.h"
#include "tests/platform/testcertificate.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;
using test::LocalHttpServer;

// A log line without its date and time.
std::string text(const std::string& line) {
  const size_t first = line.find(' ');
  const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
  return second == std::string::npos ? line : line.substr(second + 1);
}

StringList texts(const StringList& log) {
  StringList out;
  for (const std::string& line : log) out.push_back(text(line));
  return out;
}

bool logged(const TQVRPost& client, const std::string& line) {
  const StringList t = texts(client.pLogList);
  return std::find(t.begin(), t.end(), line) != t.end();
}

class QVRPostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = cmdlineparams();
    // No proxy settings file in a fresh local folder.
    setcmdlineparams({"LOCALFOLDER=" + dir_.path().string() + "/"});
  }
  void TearDown() override {
    setcmdlineparams(old_);
    sethttptrustedcafile("");
  }
  std::string path(const std::string& name) const { return (dir_.path() / name).string(); }
  test::TempDir dir_;
  std::vector<std::string> old_;
};

TEST_F(QVRPostTest, GetFileLogsTheRequestAndReply) {
  LocalHttpServer server;
  server.on("/f.txt", {LocalHttpServer::ok("body")});
  auto client = TQVRPost::Create();
  EXPECT_TRUE(client->GetFile(server.url("/f.txt"), path("f.txt")));
  EXPECT_EQ(dir_.read("f.txt"), "body");
  EXPECT_EQ(client->ResponseCode, 200);
  EXPECT_EQ(texts(client->pLogList), (StringList{"Asking for: " + server.url("/f.txt"),
                                                 "Reply: 200: HTTP/1.1 200 OK"}));
  EXPECT_EQ(client->ReportError(), "");
  TQVRPost::Free(client);
  EXPECT_EQ(client, nullptr);
}

TEST_F(QVRPostTest, FailedGetFileKeepsTheOldFileAndTheErrorText) {
  LocalHttpServer server;
  server.on("/nolength", {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nstreamed"});
  auto client = TQVRPost::Create();
  dir_.write("f.txt", "old");
  EXPECT_FALSE(client->GetFile(server.url("/missing"), path("f.txt")));
  EXPECT_EQ(dir_.read("f.txt"), "old");
  EXPECT_EQ(client->ResponseCode, 404);
  EXPECT_EQ(client->ReportError(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(text(client->pLogList.back()), "Exception:HTTP/1.1 404 Not Found " + server.url("/missing"));
  EXPECT_EQ(client->ErrorStr, "");

  EXPECT_FALSE(client->GetFile(server.url("/x"), path("no/such/f.txt")));
  EXPECT_FALSE(client->ErrorStr.empty());
  EXPECT_EQ(client->ErrorStr, client->ReportError());

  // Written, but not confirmed without a length.
  EXPECT_FALSE(client->GetFile(server.url("/nolength"), path("f.txt")));
  EXPECT_EQ(dir_.read("f.txt"), "streamed");
}

// Only a whole 200 reply is the file: a redirect without an address, a
// part, or a reply without a body answers false, names its status, and
// leaves the old file as it was.
TEST_F(QVRPostTest, GetFileTakesOnlyAWhole200ReplyAsTheFile) {
  LocalHttpServer server;
  struct Case {
    std::string path;
    std::string reply;
    int status;
    std::string statusline;
  } cases[] = {
      {"/moved", LocalHttpServer::status(301, "Moved Permanently", "<p>moved</p>", "text/html"), 301,
       "HTTP/1.1 301 Moved Permanently"},
      {"/found", LocalHttpServer::status(302, "Found", "<p>see elsewhere</p>", "text/html"), 302, "HTTP/1.1 302 Found"},
      {"/part",
       "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-3/10\r\nContent-Length: 4\r\n"
       "Connection: close\r\n\r\npart",
       206, "HTTP/1.1 206 Partial Content"},
      {"/none", "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n", 204, "HTTP/1.1 204 No Content"},
      {"/same", "HTTP/1.1 304 Not Modified\r\nConnection: close\r\n\r\n", 304, "HTTP/1.1 304 Not Modified"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    server.on(c.path, {c.reply});
    test::TempDir dir;
    dir.write("f.txt", "old");
    auto client = TQVRPost::Create();
    EXPECT_FALSE(client->GetFile(server.url(c.path), (dir.path() / "f.txt").string()));
    EXPECT_EQ(dir.read("f.txt"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(client->ResponseCode, c.status);
    EXPECT_EQ(client->ResponseText, c.statusline);
    EXPECT_EQ(client->ReportError().rfind(c.statusline + ": ", 0), 0u) << client->ReportError();
    EXPECT_EQ(text(client->pLogList.back()), "Exception:" + client->ReportError() + " " + server.url(c.path));
  }
}

// A server may compress its reply unasked: GetFile writes the decoded text
// (confirmed by the length when there is one, as any reply), and refuses an
// encoding that cannot be decoded, naming it and keeping the old file;
// OpenURL keeps the decoded text too.
TEST_F(QVRPostTest, AReplySentCompressedIsTakenDecodedOrRefused) {
  const std::string body = "L1;2;3\r\nL2;4;5\r\n" + std::string(100, 'q');
  const std::string old("old\0\x80", 5);
  LocalHttpServer server;
  struct Case {
    std::string path;
    std::string reply;
    bool answer;
    std::string file;   // what the target holds after
    std::string error;  // in ReportError; empty: none expected
  } cases[] = {
      {"/gzip", test::encodedreply("gzip", test::gzipped(body), false), true, body, ""},
      {"/gzip-chunked", test::encodedreply("gzip", test::gzipped(body), true), false, body,
       "the reply carried no content length"},
      {"/deflate", test::encodedreply("deflate", test::deflated(body), false), true, body, ""},
      {"/x-foo", test::encodedreply("x-foo", body, false), false, old, "content encoding \"x-foo\" cannot be decoded"},
      {"/x-foo-chunked", test::encodedreply("x-foo", body, true), false, old,
       "content encoding \"x-foo\" cannot be decoded"},
      {"/admin", "HTTP/1.1 404 ad\xE1\xA0\x8Emin\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", false, old,
       "HTTP/1.1 404 ad\\u180Emin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    server.on(c.path, {c.reply});
    test::TempDir dir;
    dir.write("f.txt", old);
    auto client = TQVRPost::Create();
    EXPECT_EQ(client->GetFile(server.url(c.path), (dir.path() / "f.txt").string()), c.answer) << client->ReportError();
    EXPECT_EQ(dir.read("f.txt"), c.file);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    if (c.error.empty())
      EXPECT_EQ(client->ReportError(), "");
    else
      EXPECT_NE(client->ReportError().find(c.error), std::string::npos) << client->ReportError();
  }
  auto client = TQVRPost::Create();
  EXPECT_TRUE(client->OpenURL(server.url("/gzip")));
  EXPECT_EQ(client->ReplyStr, body);
  EXPECT_FALSE(client->OpenURL(server.url("/x-foo")));
  EXPECT_NE(client->pErrstr.find("\"x-foo\""), std::string::npos) << client->pErrstr;
}

TEST_F(QVRPostTest, HttpsDownloadNeedsATrustedCertificate) {
  test::TestCertificate certificate(dir_.path() / "lab-ca.pem");
  LocalHttpServer server(certificate);
  server.on("/f.txt", {LocalHttpServer::ok("secure")});
  dir_.write("f.txt", "old");
  auto client = TQVRPost::Create();
  EXPECT_FALSE(client->GetFile(server.url("/f.txt"), path("f.txt")));
  EXPECT_EQ(dir_.read("f.txt"), "old");
  sethttptrustedcafile(certificate.pem);
  EXPECT_TRUE(client->GetFile(server.url("/f.txt"), path("f.txt"))) << client->ReportError();
  EXPECT_EQ(dir_.read("f.txt"), "secure");
  EXPECT_TRUE(logged(*client, "Versions=sslvTLSV1_2"));
}

TEST_F(QVRPostTest, PostFileSendsTheFormAndKeepsItsFieldsForLaterPosts) {
  LocalHttpServer server;
  server.on("/upload", {LocalHttpServer::ok("Stored")});
  dir_.write("a.txt", "AAA");
  dir_.write("b.txt", "BBB");
  auto client = TQVRPost::Create();
  client->SetSite(server.url("/upload"));
  EXPECT_TRUE(client->PostFile(path("a.txt"), "ACC1"));
  EXPECT_EQ(client->ResponseCode, 200);
  EXPECT_EQ(client->ResponseText, "HTTP/1.1 200 OK");
  EXPECT_TRUE(logged(*client, "Set field customer = ACC1"));
  EXPECT_TRUE(logged(*client, "Got: HTTP/1.1 200 OK with " + path("a.txt")));
  client->SetName("second");
  EXPECT_TRUE(client->PostFile(path("b.txt")));
  const auto got = server.received();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NE(got[0].body.find("name=\"customer\"\r\n\r\nACC1\r\n"), std::string::npos);
  EXPECT_NE(got[0].body.find("name=\"file\"; filename=\"a.txt\"\r\nContent-Type: application/octet-stream\r\n\r\nAAA"),
            std::string::npos)
      << got[0].body;
  // The second post carries the first one's field and file again.
  EXPECT_NE(got[1].body.find("ACC1"), std::string::npos);
  EXPECT_NE(got[1].body.find("filename=\"a.txt\""), std::string::npos);
  EXPECT_NE(got[1].body.find("name=\"second\"; filename=\"b.txt\""), std::string::npos);
}

TEST_F(QVRPostTest, PostFileFailures) {
  LocalHttpServer server;
  server.on("/broken", {LocalHttpServer::status(500, "Internal Server Error", "oops")});
  dir_.write("a.txt", "AAA");
  auto client = TQVRPost::Create();
  EXPECT_FALSE(client->PostFile(path("a.txt")));
  EXPECT_EQ(text(client->pLogList.back()), "Website not set.");
  client->SetSite(server.url("/broken"));
  EXPECT_FALSE(client->PostFile(path("none.txt")));
  EXPECT_EQ(text(client->pLogList.back()), "Missing file:" + path("none.txt"));
  EXPECT_TRUE(server.received().empty());

  EXPECT_FALSE(client->PostFile(path("a.txt")));
  EXPECT_EQ(client->ResponseCode, 0);
  EXPECT_EQ(client->ResponseText, "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(client->ReportError(), client->ResponseText);
  const StringList t = texts(client->pLogList);
  EXPECT_EQ(StringList(t.end() - 4, t.end()),
            (StringList{"HTTP/1.1 500 Internal Server Error", "Site = " + server.url("/broken"),
                        "Filename = " + path("a.txt"), "Name = file"}));
}

// A failed post without a file answers the failure, three blanks and the
// reply's status line (none when no reply came), its log the failure alone.
TEST_F(QVRPostTest, PostNoFileSendsTheFieldsAndReportsAStall) {
  LocalHttpServer server;
  server.on("/form", {LocalHttpServer::ok("ok")});
  server.on("/stall", {"", LocalHttpServer::kSilent});
  server.on("/broken", {LocalHttpServer::status(500, "Internal Server Error", "oops")});
  auto client = TQVRPost::Create();
  EXPECT_FALSE(client->PostNoFile());
  EXPECT_EQ(text(client->pLogList.back()), "Website not set.");
  client->SetSite(server.url("/form"));
  client->AddExtraField("job", "123");
  client->AddExtraField("Password", "s3cret");
  EXPECT_TRUE(client->PostNoFile());
  EXPECT_TRUE(logged(*client, "Set field Password = ***"));
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_NE(server.received()[0].body.find("name=\"job\"\r\n\r\n123\r\n"), std::string::npos);

  client->SetSite(server.url("/stall"));
  client->ReadTimeoutMs = 1000;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(client->PostNoFile());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_EQ(client->ResponseText, "Timeout was reached (nothing received for 1000 ms)   ");
  EXPECT_EQ(client->ReportError(), client->ResponseText);
  EXPECT_EQ(client->ResponseCode, 0);
  StringList t = texts(client->pLogList);
  EXPECT_EQ(StringList(t.end() - 3, t.end()),
            (StringList{"Timeout was reached (nothing received for 1000 ms)", "Site = " + server.url("/stall"),
                        "Name = file"}));

  client->SetSite(server.url("/broken"));
  EXPECT_FALSE(client->PostNoFile());
  EXPECT_EQ(client->ResponseText, "HTTP/1.1 500 Internal Server Error   HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(client->ReportError(), client->ResponseText);
  EXPECT_EQ(client->ResponseCode, 0);
  t = texts(client->pLogList);
  EXPECT_EQ(StringList(t.end() - 3, t.end()),
            (StringList{"HTTP/1.1 500 Internal Server Error", "Site = " + server.url("/broken"), "Name = file"}));
}

TEST_F(QVRPostTest, PostRawSendsTheBytesWithTheAccountOnlyOverHttps) {
  test::TestCertificate certificate(dir_.path() / "lab-ca.pem");
  sethttptrustedcafile(certificate.pem);
  LocalHttpServer tls(certificate);
  tls.on("/xml", {LocalHttpServer::ok("<done/>")});
  dir_.write("order.xml", "<order/>");
  auto client = TQVRPost::Create();
  client->setusername("labuser", "s3cret");
  EXPECT_EQ(client->PostXML(tls.url("/xml"), path("order.xml")), "<done/>");
  auto got = tls.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].body, "<order/>");
  EXPECT_EQ(got[0].header("Content-Type"), "text/xml");
  EXPECT_EQ(got[0].header("Authorization"), "Basic bGFidXNlcjpzM2NyZXQ=");  // labuser:s3cret

  LocalHttpServer plain;
  plain.on("/xml", {LocalHttpServer::ok("<done/>")});
  EXPECT_THROW(client->PostRaw(plain.url("/xml"), path("order.xml"), "text/xml"), EQVRPostError);
  EXPECT_EQ(plain.connections(), 0);
  EXPECT_THROW(client->PostRaw(tls.url("/xml"), path("none.xml"), "text/xml"), EQVRPostError);
  EXPECT_THROW(client->PostRaw(tls.url("/missing"), path("order.xml"), "text/xml"), EQVRPostError);
  for (const std::string& line : client->pLogList) EXPECT_EQ(line.find("s3cret"), std::string::npos);
}

TEST_F(QVRPostTest, OpenUrlKeepsTheReplyAndItsHeaders) {
  LocalHttpServer server;
  server.on("/page", {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\nDate: Tue, 01 Jul 2025 10:20:30 GMT\r\n"
                      "Connection: close\r\n\r\npage"});
  auto client = TQVRPost::Create();
  EXPECT_TRUE(client->OpenURL(server.url("/page")));
  EXPECT_EQ(client->ReplyStr, "page");
  EXPECT_EQ(client->ResponseCode, 200);
  EXPECT_NE(std::find(client->Headers.begin(), client->Headers.end(), "Date= Tue, 01 Jul 2025 10=20=30 GMT"),
            client->Headers.end());

  EXPECT_FALSE(client->OpenURL(server.url("/missing")));
  EXPECT_EQ(client->ResponseCode, 404);
  const StringList t = texts(client->pLogList);
  EXPECT_EQ(StringList(t.end() - 2, t.end()),
            (StringList{"Tried: " + server.url("/missing") + " but failed.", "Failed: 404: HTTP/1.1 404 Not Found"}));
}

// A status line is no answer: a reply cut short, one not whole within the
// read time-out and one past the reply limit came with "200 OK" all the
// same, and OpenURL and NetCheck answer false for each, saying why.
TEST_F(QVRPostTest, OpenUrlIsFalseForAReplyThatDidNotComeWhole) {
  LocalHttpServer server;
  server.on("/cut", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly part"});
  LocalHttpServer::Reply drip{LocalHttpServer::ok(std::string(200, 'd'))};
  drip.dripms = 50;  // never silent, ten seconds in all
  server.on("/slow", drip);
  server.on("/huge", {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(HttpOptions::kReplyLimitBytes + 1) +
                      "\r\nConnection: close\r\n\r\n"});
  struct Case {
    std::string path;
    std::string why;  // in the client's error
  } cases[] = {
      {"/cut", "partial"},
      {"/slow", "not whole within 1000 ms"},
      {"/huge", "larger than 64 MiB"},
  };
  for (const Case& c : cases) {
    for (const bool netcheck : {false, true}) {
      SCOPED_TRACE(c.path + (netcheck ? " (NetCheck)" : " (OpenURL)"));
      auto client = TQVRPost::Create();
      client->ReadTimeoutMs = 1000;
      EXPECT_FALSE(netcheck ? client->NetCheck(server.url(c.path)) : client->OpenURL(server.url(c.path)));
      EXPECT_NE(client->ReportError().find(c.why), std::string::npos) << client->ReportError();
      EXPECT_EQ(client->ReplyStr, "");
      EXPECT_TRUE(logged(*client, "Tried: " + server.url(c.path) + " but failed."));
    }
  }
}

TEST_F(QVRPostTest, NetCheckWithoutAnAddressNeedsTheSetting) {
  LocalHttpServer server;
  server.on("/alive", {LocalHttpServer::ok("yes")});
  ::unsetenv("BREVANTH_NETCHECK_URL");
  auto client = TQVRPost::Create();
  EXPECT_FALSE(client->NetCheck(""));
  EXPECT_NE(client->ReportError().find("BREVANTH_NETCHECK_URL"), std::string::npos);
  EXPECT_TRUE(server.received().empty());
  ::setenv("BREVANTH_NETCHECK_URL", server.url("/alive").c_str(), 1);
  EXPECT_TRUE(client->NetCheck(""));
  ::unsetenv("BREVANTH_NETCHECK_URL");
  EXPECT_TRUE(client->NetCheck(server.url("/alive")));
  EXPECT_EQ(server.received().size(), 2u);
}

TEST_F(QVRPostTest, ProxyFromTheLocalFolderWithoutItsPasswordInTheLog) {
  LocalHttpServer proxy;
  proxy.on("/via", {LocalHttpServer::ok("proxied")});
  dir_.write("Tarvemond/ProxySettings.ini", "[PROXY]\r\nHOST=127.0.0.1\r\nPORT=" + std::to_string(proxy.port()) +
                                      "\r\nUSER=lab\r\nPASS=" + encrypttohex("pw-secret") + "\r\n");
  auto client = TQVRPost::Create();
  EXPECT_TRUE(client->OpenURL("http://lists.example.invalid/via"));
  EXPECT_EQ(client->ReplyStr, "proxied");
  EXPECT_EQ(client->ProxyINI(), path("Tarvemond/ProxySettings.ini"));
  const StringList t = texts(client->pLogList);
  EXPECT_EQ(StringList(t.begin(), t.begin() + 4),
            (StringList{"Proxy Info:", "127.0.0.1", std::to_string(proxy.port()), "lab"}));
  for (const std::string& line : client->pLogList) EXPECT_EQ(line.find("pw-secret"), std::string::npos);
  ASSERT_EQ(proxy.received().size(), 1u);
  EXPECT_EQ(proxy.received()[0].header("Proxy-Authorization"), "Basic bGFiOnB3LXNlY3JldA==");  // lab:pw-secret
}

// However a password is written into an address or the proxy's host, no
// log line and no error text of the client shows it.
TEST_F(QVRPostTest, NoLineShowsAPasswordWrittenIntoAnAddressOrTheProxy) {
  LocalHttpServer proxy;
  proxy.on("/via", {LocalHttpServer::ok("proxied")});
  dir_.write("Tarvemond/ProxySettings.ini",
             "[PROXY]\r\nHOST=http://lab:pa55word@127.0.0.1\r\nPORT=" + std::to_string(proxy.port()) + "\r\n");
  auto viaproxy = TQVRPost::Create();
  EXPECT_TRUE(viaproxy->OpenURL("http://lists.example.invalid/via"));
  EXPECT_TRUE(logged(*viaproxy, "http://lab:***@127.0.0.1"));
  fs::remove(dir_.path() / "Tarvemond" / "ProxySettings.ini");

  auto client = TQVRPost::Create();
  const std::string closed = "127.0.0.1:" + std::to_string(proxy.port() == 1 ? 2 : 1);
  EXPECT_FALSE(client->OpenURL("http:/lab:pa55word@" + closed + "/x"));
  EXPECT_FALSE(client->GetFile("lab:pa55/word@" + closed + "/x", path("x.txt")));
  client->SetSite("https://" + closed + "/form?user=lab&password=pa55word");
  EXPECT_FALSE(client->PostNoFile());
  EXPECT_TRUE(logged(*client, "Site = https://" + closed + "/form?user=lab&password=***"));
  for (const TQVRPost* c : {viaproxy.get(), client.get()})
    for (const std::string& line : c->pLogList) EXPECT_EQ(line.find("pa55"), std::string::npos) << line;
  for (const std::string& error : {client->ReportError(), client->ResponseText, client->ErrorStr})
    EXPECT_EQ(error.find("pa55"), std::string::npos) << error;
  EXPECT_EQ(proxy.received().size(), 1u);
}

// A proxy host that libcurl cannot read comes back in its error text: the
// client's errors, its log and its log file show it without the password.
TEST_F(QVRPostTest, AProxyHostInTheLibrarysWordsShowsNoPassword) {
  const std::string logname = "Tarvemond/QVRPost/" + todaydd() + ".qvrpost.log";
  for (const std::string& form : test::unreadableproxyforms()) {
    SCOPED_TRACE(form);
    fs::remove(dir_.path() / logname);
    dir_.write("Tarvemond/ProxySettings.ini", "[PROXY]\r\nHOST=" + form + "\r\nPORT=3128\r\n");
    {
      auto client = TQVRPost::Create();
      EXPECT_FALSE(client->OpenURL("http://127.0.0.1:9/x"));
      EXPECT_FALSE(client->GetFile("http://127.0.0.1:9/x", path("x.txt")));
      EXPECT_NE(client->ReportError().find("lab:***@"), std::string::npos) << client->ReportError();
      for (const std::string& error : {client->ReportError(), client->ResponseText, client->ErrorStr})
        EXPECT_EQ(error.find(test::kProxyPasswordMark), std::string::npos) << error;
      for (const std::string& line : client->pLogList)
        EXPECT_EQ(line.find(test::kProxyPasswordMark), std::string::npos) << line;
    }
    const std::string file = dir_.read(logname);
    EXPECT_NE(file.find("lab:***@"), std::string::npos) << file;
    EXPECT_EQ(file.find(test::kProxyPasswordMark), std::string::npos) << file;
  }
}

TEST_F(QVRPostTest, HashesAndComparesFiles) {
  dir_.write("abc.txt", "abc");
  dir_.write("same.dat", "abc");
  auto client = TQVRPost::Create();
  EXPECT_EQ(TQVRPost::HashFile(path("abc.txt")), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(TQVRPost::HashFile(path("none.txt")), "No File");
  EXPECT_TRUE(TQVRPost::CompareFiles(path("abc.txt"), path("same.dat")));
  EXPECT_TRUE(TQVRPost::CompareFiles(path("none1"), path("none2")));
  EXPECT_FALSE(TQVRPost::CompareFiles(path("abc.txt"), path("none2")));
  client->md5File(path("abc.txt"));
  EXPECT_EQ(dir_.read("abc.md5"), "900150983CD24FB0D6963F7D28E17F72\r\n");
}

TEST_F(QVRPostTest, TheLogGoesToTheDaysFileWhichRestartsAfterAMonth) {
  const std::string name = "Tarvemond/QVRPost/" + todaydd() + ".qvrpost.log";
  const fs::path logfile = dir_.write(name, "a month ago\r\n");
  fs::last_write_time(logfile, fs::file_time_type::clock::now() - std::chrono::hours(24 * 30));
  {
    auto client = TQVRPost::Create();
    EXPECT_FALSE(client->PostNoFile());
    client->Savelog();
    EXPECT_TRUE(client->pLogList.empty());
    EXPECT_EQ(client->pLogname, logfile.string());
    EXPECT_FALSE(client->PostNoFile());
  }  // freeing writes the rest
  const std::string written = dir_.read(name);
  EXPECT_EQ(written.find("a month ago"), std::string::npos);
  size_t count = 0;
  for (size_t at = written.find("Website not set."); at != std::string::npos; at = written.find("Website not set.", at + 1))
    ++count;
  EXPECT_EQ(count, 2u);
}

// A file's name goes into the log file as one line of printable
// characters, as the server's words do.
TEST_F(QVRPostTest, TheLogFileHoldsEachLineAsOneLine) {
  const std::string name = "Tarvemond/QVRPost/" + todaydd() + ".qvrpost.log";
  {
    auto client = TQVRPost::Create();
    client->SetSite("http://127.0.0.1:1/upload");
    EXPECT_FALSE(client->PostFile(path("order\r\nSaved: x.orvik\x1B[31m.txt")));
  }
  const std::string written = dir_.read(name);
  EXPECT_NE(written.find("Missing file:" + path("order\\r\\nSaved: x.orvik\\x1B[31m.txt") + "\r\n"),
            std::string::npos)
      << written;
}

TEST_F(QVRPostTest, TheProgressBarFollowsTheTransfer) {
  LocalHttpServer server;
  server.on("/big", {LocalHttpServer::ok(std::string(100000, 'x'))});
  TQVRProgressBar bar;
  auto client = TQVRPost::Create(&bar);
  EXPECT_TRUE(bar.Smooth);
  EXPECT_TRUE(client->OpenURL(server.url("/big")));
  EXPECT_EQ(bar.Max, 100000);
  EXPECT_EQ(bar.Position, 100000);
}

}  // namespace
}  // namespace brevanth
