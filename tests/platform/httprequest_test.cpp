#include "platform/httprequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "platform/httpdownload.h"
#include "platform/visibleline.h"
#include "tests/platform/encodedreplies.h"
#include "tests/platform/localhttpserver.h"
#include "tests/platform/proxyforms.h"
#include "tests/platform/testcertificate.h"
#include "tests/support/closedport.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::LocalHttpServer;

HttpRequest at(const std::string& url, bool post = false) {
  HttpRequest r;
  r.url = url;
  r.post = post;
  return r;
}

bool hasheader(const HttpReply& r, const std::string& line) {
  return std::find(r.headers.begin(), r.headers.end(), line) != r.headers.end();
}

TEST(HttpRequest, GetKeepsBodyStatusAndHeaderLines) {
  LocalHttpServer server;
  server.on("/page", {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nLast-Modified: Tue, 01 Jul 2025 10:20:30 GMT\r\n"
                      "Connection: close\r\n\r\nhello"});
  HttpReply r = HttpSend(at(server.url("/page")), {});
  EXPECT_TRUE(r.replied) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.statusline, "HTTP/1.1 200 OK");
  EXPECT_EQ(r.body, "hello");
  EXPECT_TRUE(hasheader(r, "Last-Modified: Tue, 01 Jul 2025 10:20:30 GMT"));
  EXPECT_TRUE(hasheader(r, "Content-Length: 5"));
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].method, "GET");
}

// A reply kept in memory is its decoded text, whatever status it has; one
// that cannot be decoded is no reply, names its encoding, and keeps nothing.
TEST(HttpRequest, AReplySentInAContentEncodingIsKeptDecodedOrRefused) {
  const std::string text = "<answer>caf\xC3\xA9 " + std::string(100, 'a') + "</answer>";
  const std::string gzip = test::gzipped(text);
  LocalHttpServer server;
  struct Case {
    std::string path;
    std::string reply;
    std::string error;  // in the error; empty: the body is the text
  } cases[] = {
      {"/gzip", test::encodedreply("gzip", gzip, false), ""},
      {"/deflate-chunked", test::encodedreply("deflate", test::deflated(text), true), ""},
      {"/gone", "HTTP/1.1 404 Not Found\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(gzip.size()) +
                    "\r\nConnection: close\r\n\r\n" + gzip, ""},
      {"/x-foo", test::encodedreply("x-foo", text, false), "content encoding \"x-foo\" cannot be decoded"},
      {"/gzip-cut", test::encodedreply("gzip", gzip.substr(0, gzip.size() / 2), true),
       "content encoding \"gzip\" cannot be decoded: its stream ends early"},
  };
  for (const Case& c : cases) {
    server.on(c.path, {c.reply});
    const HttpReply r = HttpSend(at(server.url(c.path)), {});
    if (c.error.empty()) {
      EXPECT_TRUE(r.replied) << c.path << ": " << r.error;
      EXPECT_EQ(r.body, text) << c.path;
      continue;
    }
    EXPECT_FALSE(r.replied) << c.path;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.path << ": " << r.error;
    EXPECT_EQ(r.body, "") << c.path;
  }
}

TEST(HttpRequest, ErrorStatusIsAReplyTheCallerJudges) {
  LocalHttpServer server;
  HttpReply r = HttpSend(at(server.url("/missing")), {});
  EXPECT_TRUE(r.replied);
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.statusline, "HTTP/1.1 404 Not Found");
  EXPECT_TRUE(r.error.empty());
}

TEST(HttpRequest, RawBodyGoesWithItsContentType) {
  LocalHttpServer server;
  server.on("/xml", {LocalHttpServer::ok("<ok/>")});
  HttpRequest request = at(server.url("/xml"), true);
  request.body = std::string("<a>\x00\xff</a>", 10);
  request.contenttype = "text/xml";
  request.headers = {"SOAPAction: \"urn:x#y\""};
  HttpReply r = HttpSend(request, {});
  EXPECT_EQ(r.body, "<ok/>");
  ASSERT_EQ(server.received().size(), 1u);
  const auto got = server.received()[0];
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.body, request.body);
  EXPECT_EQ(got.header("Content-Type"), "text/xml");
  EXPECT_EQ(got.header("SOAPAction"), "\"urn:x#y\"");
}

TEST(HttpRequest, MultipartFormCarriesFieldsAndFiles) {
  LocalHttpServer server;
  server.on("/upload", {LocalHttpServer::ok("Done")});
  test::TempDir dir;
  const std::string file = dir.write("order 7.txt", "JOB=7\r\n").string();
  HttpRequest request = at(server.url("/upload"), true);
  request.form = {{"customer", "ACC1", "", ""}, {"file", "", file, "application/octet-stream"}};
  HttpReply r = HttpSend(request, {});
  EXPECT_EQ(r.status, 200);
  ASSERT_EQ(server.received().size(), 1u);
  const auto got = server.received()[0];
  EXPECT_EQ(got.header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
  EXPECT_NE(got.body.find("name=\"customer\"\r\n\r\nACC1\r\n"), std::string::npos) << got.body;
  EXPECT_NE(got.body.find("name=\"file\"; filename=\"order 7.txt\"\r\nContent-Type: application/octet-stream"
                          "\r\n\r\nJOB=7\r\n"),
            std::string::npos)
      << got.body;

  request.form[1].filename = (dir.path() / "none.txt").string();
  r = HttpSend(request, {});
  EXPECT_TRUE(r.refused);
  EXPECT_NE(r.error.find("none.txt"), std::string::npos);
  EXPECT_EQ(server.received().size(), 1u);
}

class HttpsRequest : public ::testing::Test {
 protected:
  HttpOptions trusting() const {
    HttpOptions o;
    o.cafile = certificate_.pem;
    return o;
  }
  test::TempDir dir_;
  test::TestCertificate certificate_{dir_.path() / "lab-ca.pem"};
};

TEST_F(HttpsRequest, BasicAuthenticationTravelsOverTls) {
  LocalHttpServer server(certificate_);
  server.on("/secure", {LocalHttpServer::ok("in")});
  HttpRequest request = at(server.url("/secure"));
  request.username = "labuser";
  request.password = "s3cret";
  HttpReply r = HttpSend(request, trusting());
  EXPECT_TRUE(r.replied) << r.error;
  EXPECT_EQ(r.body, "in");
  ASSERT_EQ(server.received().size(), 1u);
  // "labuser:s3cret" in base64.
  EXPECT_EQ(server.received()[0].header("Authorization"), "Basic bGFidXNlcjpzM2NyZXQ=");
}

TEST_F(HttpsRequest, AnAccountIsNeverSentToAnHttpAddress) {
  LocalHttpServer server;
  struct Case { std::string what; HttpRequest request; };
  std::vector<Case> cases = {{"basic authentication", at(server.url("/x"))},
                             {"an account in the body", at(server.url("/x"), true)},
                             {"an account in the address",
                              at("http://u:pw@127.0.0.1:" + std::to_string(server.port()) + "/x")},
                             // libcurl sends a user name alone as basic authentication.
                             {"a user name alone in the address",
                              at("http://TOKEN@127.0.0.1:" + std::to_string(server.port()) + "/x")},
                             {"a user name alone in an address without a scheme",
                              at("TOKEN@127.0.0.1:" + std::to_string(server.port()) + "/x")}};
  cases[0].request.username = "u";
  cases[0].request.password = "pw";
  cases[1].request.body = "user=u&password=pw";
  cases[1].request.carriesaccount = true;
  for (const Case& c : cases) {
    HttpReply r = HttpSend(c.request, {});
    EXPECT_TRUE(r.refused) << c.what;
    EXPECT_FALSE(r.replied) << c.what;
    EXPECT_NE(r.error.find("unencrypted"), std::string::npos) << c.what;
    EXPECT_EQ(r.error.find(":pw@"), std::string::npos) << r.error;
  }
  EXPECT_EQ(server.connections(), 0);
}

// An account written into the address in a form libcurl also reads (no
// scheme, which it takes for http; one slash; the account encoded in the user
// part) never goes to a plain address, and no refusal shows its password.
TEST_F(HttpsRequest, AnAccountWrittenAnyWayIntoThePlainAddressIsRefusedUnshown) {
  LocalHttpServer server;
  server.on("/x", {LocalHttpServer::ok("x")});
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  struct Case {
    std::string url;
    std::string username;
  } cases[] = {
      {"lab:pa55word@" + host + "/x", ""},
      {"http:/lab:pa55word@" + host + "/x", ""},
      {"http://lab%3Apa55word@" + host + "/x", ""},
      {"http:\\\\lab:pa55word@" + host + "\\x", ""},
      {"http://lab:pa55/word@" + host + "/x", ""},
      {"https:/lab:pa55word@" + host + "/x", "lab"},
      {"http://" + host + "/x?user=lab&password=pa55word", "lab"},
  };
  for (const Case& c : cases) {
    HttpRequest request = at(c.url);
    request.username = c.username;
    const HttpReply r = HttpSend(request, {});
    EXPECT_TRUE(r.refused) << c.url;
    EXPECT_NE(r.error.find("unencrypted"), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find("pa55"), std::string::npos) << r.error;
  }
  EXPECT_EQ(server.connections(), 0);
}

// A proxy setting that libcurl cannot read comes back in its error text;
// the caller's error shows it without its password.
TEST(HttpRequest, AProxySettingInTheLibrarysWordsShowsNoPassword) {
  for (const std::string& form : test::unreadableproxyforms()) {
    HttpOptions options;
    options.proxy = {form, 3128, "", ""};
    std::vector<std::string> log;
    const HttpReply r = HttpSend(at("http://127.0.0.1:9/x"), options, &log);
    EXPECT_FALSE(r.replied) << form;
    EXPECT_NE(r.error.find("lab:***@"), std::string::npos) << r.error;
    for (const std::string& line : log) EXPECT_EQ(line.find(test::kProxyPasswordMark), std::string::npos) << line;
    EXPECT_EQ(r.error.find(test::kProxyPasswordMark), std::string::npos) << r.error;
  }
}

// A peer's status line and libcurl's words repeating a setting reach the
// reply, the download's result and its log as one line of printable
// characters: a forged line or a terminal's control sequence goes nowhere.
TEST(HttpRequest, APeersWordsComeAsOneVisibleLine) {
  LocalHttpServer server;
  server.on("/forged", {"HTTP/1.1 500 Refused\rSaved: /srv/out/2112070815.orvik\x1B]0;owned\x07\r\n"
                        "Content-Length: 0\r\nConnection: close\r\n\r\n"});
  const std::string shown = "HTTP/1.1 500 Refused\\rSaved: /srv/out/2112070815.orvik\\x1B]0;owned\\x07";
  const HttpReply r = HttpSend(at(server.url("/forged")), {});
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.statusline, shown);
  test::TempDir dir;
  std::vector<std::string> log;
  const HttpDownloadResult d = HttpGetFile(server.url("/forged"), (dir.path() / "f").string(), {}, &log);
  EXPECT_EQ(d.statusline, shown);
  EXPECT_EQ(d.error, shown);
  for (const std::string& line : log) EXPECT_TRUE(IsVisibleLine(line)) << line;

  HttpOptions options;
  options.proxy = {"lab:Pw5\x1B[31m\r\nSaved: x@127.0.0.1:abc", 3128, "", ""};
  const HttpReply p = HttpSend(at("http://127.0.0.1:9/x"), options);
  EXPECT_FALSE(p.replied);
  EXPECT_TRUE(IsVisibleLine(p.error)) << p.error;
  EXPECT_EQ(p.error.find(test::kProxyPasswordMark), std::string::npos) << p.error;
}

TEST_F(HttpsRequest, UntrustedCertificateIsRefused) {
  LocalHttpServer server(certificate_);
  server.on("/x", {LocalHttpServer::ok("x")});
  HttpRequest request = at(server.url("/x"));
  request.username = "labuser";
  request.password = "s3cret";
  HttpReply r = HttpSend(request, {});
  EXPECT_FALSE(r.replied);
  EXPECT_FALSE(r.refused);
  EXPECT_FALSE(r.error.empty());
  EXPECT_TRUE(server.received().empty()) << "nothing, the account least of all, crossed";
}

TEST(HttpRequest, SilenceEndsAtTheReadTimeOut) {
  LocalHttpServer server;
  server.on("/slow", {"", LocalHttpServer::kSilent});
  HttpOptions options;
  options.readtimeoutms = 1000;
  const auto start = std::chrono::steady_clock::now();
  HttpReply r = HttpSend(at(server.url("/slow")), options);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4000));
  EXPECT_FALSE(r.replied);
  EXPECT_FALSE(r.error.empty());
}

TEST(HttpRequest, TheWholeTransferEndsAtItsBound) {
  LocalHttpServer server;
  server.on("/slow", {"", LocalHttpServer::kSilent});
  HttpOptions options;
  options.readtimeoutms = 30000;
  options.totaltimeoutms = 500;
  const auto start = std::chrono::steady_clock::now();
  HttpReply r = HttpSend(at(server.url("/slow")), options);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10000));
  EXPECT_FALSE(r.replied);
}

// Callers tell a silent or unreachable peer from other failures by the
// failure kind, whatever words libcurl gives it.
TEST(HttpRequest, AFailureIsKnownByItsKindNotItsWording) {
  LocalHttpServer server;
  server.on("/slow", {"", LocalHttpServer::kSilent});
  server.on("/page", {LocalHttpServer::ok("fine")});
  const int closedport = test::closedport();
  HttpOptions bounded;
  bounded.totaltimeoutms = 500;
  HttpOptions quiet;
  quiet.readtimeoutms = 500;
  struct Case {
    const char* what;
    std::string url;
    HttpOptions options;
    HttpFailure failure;
  } cases[] = {
      {"a reply", server.url("/page"), {}, HttpFailure::none},
      {"an error status is a reply", server.url("/missing"), {}, HttpFailure::none},
      {"silence past the read time-out", server.url("/slow"), quiet, HttpFailure::timedout},
      {"silence past the whole bound", server.url("/slow"), bounded, HttpFailure::timedout},
      {"a closed port", "http://127.0.0.1:" + std::to_string(closedport) + "/", {}, HttpFailure::couldnotconnect},
      {"no such scheme", "ftp://127.0.0.1/", {}, HttpFailure::other},
  };
  for (const Case& c : cases) {
    const HttpReply r = HttpSend(at(c.url), c.options);
    EXPECT_EQ(r.failure, c.failure) << c.what << ": " << r.error;
  }
  HttpRequest account = at(server.url("/page"));
  account.username = "u";
  account.password = "p";
  const HttpReply refused = HttpSend(account, {});
  EXPECT_TRUE(refused.refused);
  EXPECT_EQ(refused.failure, HttpFailure::other);
}

// A reply kept in memory has a size limit: announced or not, a reply past
// it is a failure that says so, and nothing of it is kept. The limit counts
// the header lines too, so a head without end is no way around it.
TEST(HttpRequest, AReplyPastItsLimitIsRefusedAndNotKept) {
  LocalHttpServer server;
  const std::string within(500, 'w');
  const std::string past(2000, 'p');
  server.on("/within", {LocalHttpServer::ok(within)});
  server.on("/announced", {LocalHttpServer::ok(past)});
  server.on("/unannounced", {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + past});
  server.on("/chunked", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n7d0\r\n" +
                         past + "\r\n0\r\n\r\n"});
  std::string head = "HTTP/1.1 200 OK\r\n";
  for (int i = 0; i < 100; ++i) head += "X-Padding-" + std::to_string(i) + ": " + std::string(30, 'h') + "\r\n";
  server.on("/longhead", {head + "Content-Length: 2\r\nConnection: close\r\n\r\nok"});
  // The default limit, 64 MiB, with one byte more and no length announced.
  const std::string huge(static_cast<size_t>(HttpOptions::kReplyLimitBytes) + 1, 'x');
  server.on("/huge", {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + huge});
  server.on("/hugeannounced",
            {"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(huge.size()) + "\r\nConnection: close\r\n\r\n"});

  HttpOptions small;
  small.replylimitbytes = 1000;
  struct Case {
    std::string path;
    HttpOptions options;
    std::string limit;  // as the error names it; empty: the reply is whole
  } cases[] = {
      {"/within", small, ""},
      {"/announced", small, "1000 bytes"},
      {"/unannounced", small, "1000 bytes"},
      {"/chunked", small, "1000 bytes"},
      {"/longhead", small, "1000 bytes"},
      {"/huge", {}, "64 MiB"},
      {"/hugeannounced", {}, "64 MiB"},
  };
  for (const Case& c : cases) {
    const HttpReply r = HttpSend(at(server.url(c.path)), c.options);
    if (c.limit.empty()) {
      EXPECT_TRUE(r.replied) << c.path << ": " << r.error;
      EXPECT_EQ(r.body, within);
      continue;
    }
    EXPECT_FALSE(r.replied) << c.path;
    EXPECT_EQ(r.failure, HttpFailure::toolarge) << c.path << ": " << r.error;
    EXPECT_NE(r.error.find("larger than " + c.limit), std::string::npos) << c.path << ": " << r.error;
    EXPECT_TRUE(r.body.empty()) << c.path << ": " << r.body.size() << " bytes kept";
  }
}

// The limit is the body's, as its error says: a body of exactly the limit
// comes whole, header lines and all, announced or not; one byte more does
// not. At a small limit, and once at the real one, 64 MiB (one byte more
// is refused above).
TEST(HttpRequest, ABodyOfExactlyTheLimitIsWhole) {
  LocalHttpServer server;
  server.handle([](const LocalHttpServer::Request& request) {
    // "/<size>/announced" or "/<size>/unannounced"
    const size_t size = std::stoull(request.target.substr(1));
    std::string raw = "HTTP/1.1 200 OK\r\nServer: loopback\r\n";
    if (request.target.find("unannounced") == std::string::npos) raw += "Content-Length: " + std::to_string(size) + "\r\n";
    raw += "Connection: close\r\n\r\n";
    raw.append(size, 'x');
    return LocalHttpServer::Reply{std::move(raw)};
  });
  HttpOptions small;
  small.replylimitbytes = 1000;
  const auto limit = static_cast<size_t>(HttpOptions::kReplyLimitBytes);
  struct Case {
    size_t size;
    std::string how;
    HttpOptions options;
    std::string refusal;  // empty: the reply is whole
  } cases[] = {
      {1000, "announced", small, ""},
      {1000, "unannounced", small, ""},
      {1001, "announced", small, "larger than 1000 bytes"},
      {1001, "unannounced", small, "larger than 1000 bytes"},
      {limit, "unannounced", {}, ""},
  };
  for (const Case& c : cases) {
    const std::string path = "/" + std::to_string(c.size) + "/" + c.how;
    const HttpReply r = HttpSend(at(server.url(path)), c.options);
    if (c.refusal.empty()) {
      EXPECT_TRUE(r.replied) << path << ": " << r.error;
      EXPECT_EQ(r.body.size(), c.size) << path;
      continue;
    }
    EXPECT_FALSE(r.replied) << path;
    EXPECT_NE(r.error.find(c.refusal), std::string::npos) << path << ": " << r.error;
    EXPECT_TRUE(r.body.empty()) << path;
  }
}

// The read time-out bounds the whole reply, not each read: a reply that
// keeps coming a byte at a time, never silent, ends at it all the same,
// after a GET as after a POST whose body went first.
TEST(HttpRequest, ADrippedReplyEndsAtTheReadTimeOut) {
  LocalHttpServer server;
  LocalHttpServer::Reply drip{LocalHttpServer::ok(std::string(200, 'd')), 0};
  drip.dripms = 50;  // ten seconds in all
  server.on("/drip", drip);
  HttpOptions options;
  options.readtimeoutms = 1000;
  for (const bool post : {false, true}) {
    HttpRequest request = at(server.url("/drip"), post);
    if (post) request.body = std::string(100000, 'b');
    const auto start = std::chrono::steady_clock::now();
    const HttpReply r = HttpSend(request, options);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4000)) << post;
    EXPECT_FALSE(r.replied) << post;
    EXPECT_EQ(r.failure, HttpFailure::timedout) << r.error;
    EXPECT_NE(r.error.find("not whole within 1000 ms"), std::string::npos) << r.error;
    EXPECT_TRUE(r.body.empty()) << post;
  }
}

TEST(HttpRequest, ProgressReportsTheReplyAsItArrives) {
  LocalHttpServer server;
  const std::string body(100000, 'x');
  server.on("/big", {LocalHttpServer::ok(body)});
  int64_t total = 0, done = 0;
  HttpRequest request = at(server.url("/big"));
  request.progress = [&](int64_t t, int64_t d) {
    total = t;
    done = d;
  };
  HttpReply r = HttpSend(request, {});
  EXPECT_EQ(r.body.size(), body.size());
  EXPECT_EQ(total, 100000);
  EXPECT_EQ(done, 100000);
}

}  // namespace
}  // namespace brevanth
