// What the HTTP client takes of a reply whose framing or size it cannot
// trust: a transfer coding other than chunked, a folded header line, a head
// that two readers could read differently, and a compressed body that
// decodes past the download bound. The file download, OpenURL, PostNoFile,
// SOAP and both list loaders are held to the same rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "foundation/cmdline.h"
#include "foundation/listfiles.h"
#include "foundation/notices.h"
#include "foundation/qvrlib.h"
#include "foundation/urldownload.h"
#include "integrations/web/qvrpost.h"
#include "platform/soap.h"
#include "platform/visibleline.h"
#include "tests/platform/encodedreplies.h"
#include "tests/platform/localhttpserver.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;
using test::LocalHttpServer;

class QVRPostReplyForm : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = cmdlineparams();
    setcmdlineparams({"LOCALFOLDER=" + dir_.path().string() + "/"});
    if (const char* v = std::getenv(kDownloadLimitSetting)) oldlimit_ = v;
    ::unsetenv(kDownloadLimitSetting);
  }
  void TearDown() override {
    setnoticelistener(nullptr);
    setcmdlineparams(old_);
    if (oldlimit_)
      ::setenv(kDownloadLimitSetting, oldlimit_->c_str(), 1);
    else
      ::unsetenv(kDownloadLimitSetting);
  }
  size_t downloads() const {
    const fs::path folder = dir_.path() / "Tarvemond" / "downloads";
    size_t n = 0;
    if (fs::exists(folder))
      for (auto& e : fs::directory_iterator(folder)) {
        (void)e;
        ++n;
      }
    return n;
  }
  test::TempDir dir_;
  std::vector<std::string> old_;
  std::optional<std::string> oldlimit_;
};

// `body` in two chunks and the last.
std::string chunks(const std::string& body) {
  const size_t half = body.size() / 2;
  std::string out;
  char size[16];
  for (const std::string& piece : {body.substr(0, half), body.substr(half)}) {
    std::snprintf(size, sizeof size, "%zx", piece.size());
    out += size + std::string("\r\n") + piece + "\r\n";
  }
  return out + "0\r\n\r\n";
}

// `body` in chunks, then the trailer `lines`, each ending in CR LF.
std::string chunkswithtrailer(const std::string& body, const std::string& lines) {
  const std::string framed = chunks(body);
  return framed.substr(0, framed.size() - 2) + lines + "\r\n";
}

// A 200 reply framed by `codings`: its body chunked when they end with
// chunked, else ended by the connection's close.
std::string framed(const std::string& codings, const std::string& body, bool chunked) {
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: " + codings +
                           "\r\nConnection: close\r\n\r\n";
  return head + (chunked ? chunks(body) : body);
}

// A 200 reply with its length whose head holds `lines` as written.
std::string withhead(const std::string& lines, const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n" + lines + "Content-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// The request names no transfer coding, so chunked is the only one a reply
// may use: any other is refused by every reader, whether its stream is cut
// (which libcurl, undoing it on its own, would take for whole) or not, and
// the old file stays byte for byte. A header folded onto a further line is
// refused the same way, whichever header it is. Chunked alone is read.
TEST_F(QVRPostReplyForm, ATransferCodingOtherThanChunkedOrAFoldedHeaderIsRefusedEverywhere) {
  std::string text;
  for (int i = 1; i <= 77; ++i) text += "L" + std::to_string(i) + ";" + std::to_string(i * 7919 % 1000) + "\r\n";
  StringList lines;
  for (int i = 1; i <= 77; ++i) lines.push_back("L" + std::to_string(i) + ";" + std::to_string(i * 7919 % 1000));
  const std::string gzip = test::gzipped(text);
  const std::string halfgzip = gzip.substr(0, gzip.size() / 2);
  const std::string old("old\0\xFF\r\n", 7);
  LocalHttpServer server;
  struct Case {
    std::string path;
    std::string reply;
    std::string error;  // in each reader's error; empty: read whole
  } cases[] = {
      {"/gzip-chunked-cut", framed("gzip, chunked", halfgzip, true),
       "the reply's transfer coding \"gzip, chunked\" was not asked for: only chunked may be used"},
      {"/gzip-chunked", framed("gzip, chunked", gzip, true), "transfer coding \"gzip, chunked\" was not asked for"},
      {"/gzip-cut", framed("gzip", halfgzip, false), "transfer coding \"gzip\" was not asked for"},
      {"/deflate-chunked", framed("deflate, chunked", test::deflated(text), true),
       "transfer coding \"deflate, chunked\" was not asked for"},
      {"/gzip-twolines",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
           chunks(gzip),
       "transfer coding \"gzip\" was not asked for"},
      {"/folded-gzip", withhead("Content-Encoding:\r\n gzip\r\n", gzip),
       "the reply's header \"Content-Encoding\" is folded onto a further line, a form HTTP no longer allows"},
      {"/folded-tab", withhead("Content-Encoding: identity\r\n\tgzip\r\n", gzip),
       "header \"Content-Encoding\" is folded"},
      {"/folded-other", withhead("X-Note: first\r\n  second\r\n", text), "header \"X-Note\" is folded"},
      {"/chunked", framed("chunked", text, true), ""},
      {"/chunked-named", framed("Chunked", text, true), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    server.on(c.path, {c.reply});
    const std::string url = server.url(c.path);

    test::TempDir dir;
    dir.write("f.txt", old);
    auto client = TQVRPost::Create();
    const bool got = client->GetFile(url, (dir.path() / "f.txt").string());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    auto opener = TQVRPost::Create();
    const bool opened = opener->OpenURL(url);
    if (c.error.empty()) {
      // Whole; the file, as every reply without a length, is not confirmed.
      EXPECT_FALSE(got);
      EXPECT_EQ(client->ReportError(), "the reply carried no content length");
      EXPECT_EQ(dir.read("f.txt"), text);
      EXPECT_TRUE(opened) << opener->ReportError();
      EXPECT_EQ(opener->ReplyStr, text);
    } else {
      EXPECT_FALSE(got);
      EXPECT_NE(client->ReportError().find(c.error), std::string::npos) << client->ReportError();
      EXPECT_EQ(dir.read("f.txt"), old);
      EXPECT_FALSE(opened);
      EXPECT_EQ(opener->ReplyStr, "");
      EXPECT_NE(opener->ReportError().find(c.error), std::string::npos) << opener->ReportError();
    }
    for (const bool bylines : {false, true}) {
      SCOPED_TRACE(bylines ? "lines" : "list");
      StringList list{"stale"};
      qvrlib().lasterrortext.clear();
      const bool loaded = bylines ? loadlinesfromfile(list, url) : loadlistfromfile(list, url);
      EXPECT_EQ(loaded, c.error.empty());
      EXPECT_EQ(list, c.error.empty() ? lines : StringList{});
      if (!c.error.empty()) {
        EXPECT_NE(qvrlib().lasterrortext.find(c.error), std::string::npos) << qvrlib().lasterrortext;
      }
      EXPECT_EQ(downloads(), 0u);
    }
  }
}

// A reply of about 100 KiB that decodes to 100 MiB, or a 404 carrying it, is no
// file: GetFile and the list loaders stop at the download bound, which a
// lab may set, naming it; an unreadable setting keeps the default and is
// named.
TEST_F(QVRPostReplyForm, ACompressedBombStopsAtTheDownloadBound) {
  const std::string bomb = test::gzippedzeros(size_t{100} << 20);
  LocalHttpServer server;
  server.on("/bomb.txt", {test::encodedreply("gzip", bomb, false)});
  std::string notfound = test::encodedreply("gzip", bomb, false);
  notfound.replace(0, notfound.find("\r\n"), "HTTP/1.1 404 Not Found");
  server.on("/missing.txt", {notfound});
  ::setenv(kDownloadLimitSetting, "1", 1);
  struct Case {
    std::string path;
    std::string error;
  } cases[] = {
      {"/bomb.txt", "the download is larger than 1 MiB, the most it may be (set by BREVANTH_DOWNLOAD_LIMIT_MIB)"},
      {"/missing.txt", "HTTP/1.1 404 Not Found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    test::TempDir dir;
    dir.write("f.txt", "old");
    auto client = TQVRPost::Create();
    EXPECT_FALSE(client->GetFile(server.url(c.path), (dir.path() / "f.txt").string()));
    EXPECT_EQ(client->ReportError(), c.error);
    const std::string after = dir.read("f.txt");
    EXPECT_TRUE(after == "old") << "the old file became " << after.size() << " bytes";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    StringList list{"stale"};
    EXPECT_FALSE(loadlistfromfile(list, server.url(c.path)));
    EXPECT_TRUE(list.empty());
    EXPECT_NE(qvrlib().lasterrortext.find(c.error), std::string::npos) << qvrlib().lasterrortext;
    EXPECT_EQ(downloads(), 0u);
  }
}

// The bound's setting: MiB in decimal digits, 1 to 1048576; anything else
// keeps the default of 64 MiB and is named where the bound is.
TEST_F(QVRPostReplyForm, TheDownloadBoundsSettingIsReadOrNamed) {
  constexpr int64_t kMiB = int64_t{1} << 20;
  struct Case {
    const char* value;  // null: not set
    int64_t bytes;
    std::string note;
  } cases[] = {
      {nullptr, 64 * kMiB, "BREVANTH_DOWNLOAD_LIMIT_MIB sets another"},
      {"", 64 * kMiB, "BREVANTH_DOWNLOAD_LIMIT_MIB sets another"},
      {"512", 512 * kMiB, "set by BREVANTH_DOWNLOAD_LIMIT_MIB"},
      {"1048576", 1048576 * kMiB, "set by BREVANTH_DOWNLOAD_LIMIT_MIB"},
      {"0", 64 * kMiB, "BREVANTH_DOWNLOAD_LIMIT_MIB=0 is no number of MiB from 1 to 1048576: the default stands"},
      {"1048577", 64 * kMiB, "BREVANTH_DOWNLOAD_LIMIT_MIB=1048577 is no number"},
      {"0x10", 64 * kMiB, "BREVANTH_DOWNLOAD_LIMIT_MIB=0x10 is no number"},
      {"5 MiB", 64 * kMiB, "BREVANTH_DOWNLOAD_LIMIT_MIB=5 MiB is no number"},
      {"99999999999999999999", 64 * kMiB, "BREVANTH_DOWNLOAD_LIMIT_MIB=99999999999999999999 is no number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(not set)");
    if (c.value)
      ::setenv(kDownloadLimitSetting, c.value, 1);
    else
      ::unsetenv(kDownloadLimitSetting);
    const HttpDownloadOptions options = urldownloadoptions();
    EXPECT_EQ(options.filelimitbytes, c.bytes);
    EXPECT_EQ(options.filelimitnote.rfind(c.note, 0), 0u) << options.filelimitnote;
  }
}

// A SOAP reply of 60 lines whose return value is 50 of them.
std::string soapreplytext() {
  std::string text =
      "<?xml version=\"1.0\"?>\n<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
      "<SOAP-ENV:Body>\n<NS1:doEchoResponse xmlns:NS1=\"urn:EchoIntf-IEcho\">\n<return>";
  for (int i = 1; i <= 50; ++i) text += "L" + std::to_string(i) + ";" + std::to_string(i * 7919 % 1000) + "\n";
  return text + "</return>\n</NS1:doEchoResponse>\n</SOAP-ENV:Body>\n</SOAP-ENV:Envelope>\n";
}

TSoapInterface echointerface() {
  TSoapInterface intf;
  intf.name = "IEcho";
  intf.ns = "urn:EchoIntf-IEcho";
  intf.soapaction = "urn:EchoIntf-IEcho#%operationName%";
  intf.operations = {{"doEcho", {"Value"}, false}};
  return intf;
}

// A reply is framed once, as libcurl reads its head: a head that another
// reader could read otherwise (a line beginning with "HTTP/" in the head
// or in a trailer, an empty transfer coding, chunked twice, two lengths or
// one with letters, a carriage return alone, a folded first line, a line
// past libcurl's bound) is refused by every path, in words that name the
// fault (or, for a reply of 400 and above, its status first), the old file
// kept byte for byte and nothing left behind. A whole reply in an allowed
// form is taken as before.
TEST_F(QVRPostReplyForm, EveryPathReadsAReplysHeadOnceAndRefusesAHeadReadTwoWays) {
  const std::string text = soapreplytext();
  StringList lines;
  for (size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
    lines.push_back(text.substr(from, end - from));
  const std::string value = text.substr(text.find("<return>") + 8, text.find("</return>") - text.find("<return>") - 8);
  const std::string gzip = test::gzipped(text);
  const std::string halfgzip = gzip.substr(0, gzip.size() / 2);
  const std::string half = text.substr(0, text.size() / 2);
  const std::string length = "Content-Length: " + std::to_string(text.size()) + "\r\n";
  const std::string n = std::to_string(text.size());
  const std::string h = std::to_string(half.size());
  const std::string gziplength = "Content-Length: " + std::to_string(gzip.size()) + "\r\n";
  std::string ninelengths;
  for (int i = 0; i < 9; ++i) ninelengths += length;
  const std::string bomb = test::gzippedzeros(size_t{100} << 20);
  const std::string bomblength = "Content-Length: " + std::to_string(bomb.size()) + "\r\n";
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const std::string close = "Connection: close\r\n\r\n";
  const std::string chunkedgzip = "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n";
  const std::string old("old\0\xFF\r\n", 7);
  LocalHttpServer server;
  struct Case {
    std::string path;
    std::string reply;
    std::string error;  // in every path's error; empty: taken whole
    std::string said;   // further words in the error of a reply kept in memory
    bool lengthknown;   // a reply taken whole says its length
  };
  const auto refusedcase = [](std::string path, std::string reply, std::string error, std::string said = "") {
    return Case{std::move(path), std::move(reply), std::move(error), std::move(said), true};
  };
  const auto wholecase = [](std::string path, std::string reply, bool lengthknown = true) {
    return Case{std::move(path), std::move(reply), "", "", lengthknown};
  };
  const std::vector<Case> cases = {
      refusedcase("/status-in-head",
                  ok + "Content-Encoding: gzip\r\nHTTP/1.1 200 OK: again\r\n" + gziplength + close + gzip,
                  "the reply's header line \"HTTP/1.1 200 OK: again\" does not begin with a header name and a colon"),
      refusedcase("/status-in-trailer",
                  ok + chunkedgzip + close + chunkswithtrailer(halfgzip, "HTTP/1.1 200 OK: again\r\n"),
                  "the reply's trailer line \"HTTP/1.1 200 OK: again\" does not begin with a header name"),
      refusedcase("/cut-before-trailer", ok + chunkedgzip + close + chunkswithtrailer(halfgzip, "X-Sum: 1\r\n"),
                  "the reply's content encoding \"gzip\" cannot be decoded: its stream ends early"),
      refusedcase("/coding-empty", ok + "Transfer-Encoding:\r\n" + length + close + half,
                  "the reply's header \"Transfer-Encoding: \" names no transfer coding: only chunked may be used"),
      refusedcase("/coding-comma", ok + "Transfer-Encoding: ,\r\n" + length + close + half,
                  "the reply's header \"Transfer-Encoding: ,\" names no transfer coding"),
      refusedcase("/chunked-twice", ok + "Transfer-Encoding: chunked, chunked\r\n" + close + chunks(chunks(text)),
                  "the reply's transfer coding \"chunked, chunked\" names chunked more than once"),
      refusedcase("/two-lengths",
                  ok + length + "Content-Length: " + std::to_string(half.size()) + "\r\n" + close + text,
                  "the reply names two lengths, " + std::to_string(text.size()) + " and " +
                      std::to_string(half.size()) + " bytes"),
      refusedcase(
          "/length-letters", ok + "Content-Length: " + std::to_string(half.size()) + "abc\r\n" + close + text,
          "the reply's length \"Content-Length: " + std::to_string(half.size()) + "abc\" is no number of bytes"),
      // One length repeated in a list, as a proxy joining headers writes
      // it, is that length; any other list is refused.
      refusedcase("/length-list-differs", ok + "Content-Length: " + h + ", " + n + "\r\n" + close + text,
                  "the reply names two lengths, " + h + " and " + n + " bytes"),
      refusedcase("/length-list-and-other", ok + "Content-Length: " + n + ", " + n + "\r\nContent-Length: " + h +
                                                "\r\n" + close + text,
                  "the reply names two lengths, " + n + " and " + h + " bytes"),
      refusedcase("/length-list-empty-member", ok + "Content-Length: " + n + ", , " + n + "\r\n" + close + text,
                  "the reply's length \"Content-Length: " + n + ", , " + n + "\" is no number of bytes"),
      refusedcase("/length-list-ends-empty", ok + "Content-Length: " + n + ",\r\n" + close + text,
                  "the reply's length \"Content-Length: " + n + ",\" is no number of bytes"),
      refusedcase("/length-list-letters", ok + "Content-Length: " + n + ", " + n + "abc\r\n" + close + text,
                  "the reply's length \"Content-Length: " + n + ", " + n + "abc\" is no number of bytes"),
      refusedcase("/length-nine-times", ok + ninelengths + close + text,
                  "the reply repeats its header \"Content-Length\" 9 times"),
      refusedcase("/length-spaced", ok + "Content-Length : " + std::to_string(text.size()) + "\r\n" + close + half,
                  "the reply's header line \"Content-Length : " + std::to_string(text.size()) + "\" does not begin"),
      refusedcase(
          "/lone-cr", ok + "\rContent-Encoding: gzip\r\n" + gziplength + close + gzip,
          "a line of the reply's head, \"\\rContent-Encoding: gzip\", begins with a carriage return that no line feed "
          "follows"),
      refusedcase("/cr-inside", ok + "Content-Encoding: identity\rgzip\r\n" + gziplength + close + gzip,
                  "the reply's header line \"Content-Encoding: identity\\rgzip\" holds a carriage return within it"),
      refusedcase("/folded-first", ok + " Content-Encoding: gzip\r\n" + gziplength + close + gzip,
                  "the reply's header lines begin with a folded line, a form HTTP no longer allows"),
      refusedcase("/trailer-no-colon",
                  ok + "Transfer-Encoding: chunked\r\n" + close + chunkswithtrailer(text, "no colon here\r\n"),
                  "the reply's trailer holds a line that is no header line"),
      refusedcase("/long-line", ok + "X-Padding: " + std::string(200000, 'p') + "\r\n" + length + close + text,
                  "a line of the reply's head is longer than 100 KiB, the most libcurl reads"),
      refusedcase(
          "/404-status-in-head",
          "HTTP/1.1 404 Not Found\r\nContent-Encoding: gzip\r\nHTTP/1.1 200 OK: again\r\n" + bomblength + close + bomb,
          "HTTP/1.1 404 Not Found", "the reply's header line \"HTTP/1.1 200 OK: again\" does not begin"),
      refusedcase("/404-folded-first",
                  "HTTP/1.1 404 Not Found\r\n Content-Encoding: gzip\r\n" + bomblength + close + bomb,
                  "HTTP/1.1 404 Not Found", "the reply's header lines begin with a folded line"),
      refusedcase("/500-past-the-bound",
                  "HTTP/1.1 500 Internal Server Error\r\nContent-Encoding: gzip\r\n" + bomblength + close + bomb,
                  "HTTP/1.1 500 Internal Server Error", "the reply is larger than 64 MiB"),
      wholecase("/gzip-with-trailer", ok + chunkedgzip + close + chunkswithtrailer(gzip, "X-Sum: 1\r\n"), false),
      wholecase("/length-twice", ok + length + length + close + text),
      wholecase("/length-listed", ok + "Content-Length: " + n + ", " + n + "\r\n" + close + text),
      wholecase("/length-listed-thrice-and-again",
                ok + "Content-Length: " + n + " ,\t0" + n + "," + n + "\r\n" + length + close + text),
      wholecase("/continue-first",
                "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Encoding: gzip\r\n" + gziplength + close + gzip),
      wholecase("/lf-only",
                "HTTP/1.1 200 OK\nContent-Length: " + std::to_string(text.size()) + "\nConnection: close\n\n" + text),
      wholecase("/moved", "HTTP/1.1 302 Found\r\nLocation: /lf-only\r\nTransfer-Encoding: chunked\r\n" + close +
                              "3\r\nsee\r\n0\r\nX-Sum: 1\r\n\r\n"),
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    server.on(c.path, {c.reply});
    const std::string url = server.url(c.path);
    const bool taken = c.error.empty();

    test::TempDir dir;
    dir.write("f.txt", old);
    auto client = TQVRPost::Create();
    const bool got = client->GetFile(url, (dir.path() / "f.txt").string());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(dir.read("f.txt"), taken ? text : old);
    EXPECT_EQ(got, taken && c.lengthknown) << client->ReportError();
    if (!taken) {
      EXPECT_NE(client->ReportError().find(c.error), std::string::npos) << client->ReportError();
    }
    if (!c.said.empty()) {
      EXPECT_EQ(client->ReportError(), c.error);
    }

    for (const bool bylines : {false, true}) {
      SCOPED_TRACE(bylines ? "lines" : "list");
      StringList list{"stale"};
      qvrlib().lasterrortext.clear();
      EXPECT_EQ(bylines ? loadlinesfromfile(list, url) : loadlistfromfile(list, url), taken);
      EXPECT_EQ(list, taken ? lines : StringList{});
      if (!taken) {
        EXPECT_NE(qvrlib().lasterrortext.find(c.error), std::string::npos) << qvrlib().lasterrortext;
      }
      EXPECT_EQ(downloads(), 0u);
    }

    // The replies kept in memory: OpenURL, PostNoFile and a SOAP call.
    auto opener = TQVRPost::Create();
    auto poster = TQVRPost::Create();
    poster->SetSite(url);
    poster->AddExtraField("job", "1");
    TSoapClient soap;
    soap.URL = url;
    const bool opened = opener->OpenURL(url);
    const bool posted = poster->PostNoFile();
    const TSoapResult called = soap.Invoke(echointerface(), "doEcho", {"x"});
    EXPECT_EQ(opened, taken) << opener->ReportError();
    EXPECT_EQ(posted, taken) << poster->ReportError();
    EXPECT_EQ(called.ok, taken) << called.error;
    if (taken) {
      EXPECT_EQ(opener->ReplyStr, text);
      EXPECT_EQ(poster->ReplyStr, text);
      EXPECT_EQ(called.value, value);
      continue;
    }
    EXPECT_EQ(opener->ReplyStr, "");
    // The post's words, three blanks and the status line that came.
    EXPECT_EQ(poster->ResponseText, opener->ReportError() + "   " + c.reply.substr(0, c.reply.find('\r')));
    EXPECT_EQ(poster->ResponseText, poster->ReportError());
    for (const std::string& error : {opener->ReportError(), poster->ReportError(), called.error}) {
      // A reply's failing status comes first.
      if (!c.said.empty()) {
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
      }
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_NE(error.find(c.said), std::string::npos) << error;
      EXPECT_TRUE(IsVisibleLine(error) && error.back() != ' ') << error;
    }
  }
}

// A bound setting that cannot be read is told at the first download that
// meets it, small as that download is, and once only; the default stands.
TEST_F(QVRPostReplyForm, ABoundSettingNotReadIsToldAtTheFirstDownload) {
  StringList said;
  setnoticelistener([&said](const std::string& line) { said.push_back(line); });
  ::setenv(kDownloadLimitSetting, "5MiB", 1);
  LocalHttpServer server;
  server.on("/small.txt", {LocalHttpServer::ok("A=1\r\n")});
  test::TempDir dir;
  auto client = TQVRPost::Create();
  EXPECT_TRUE(client->GetFile(server.url("/small.txt"), (dir.path() / "f.txt").string())) << client->ReportError();
  EXPECT_EQ(said, StringList{"BREVANTH_DOWNLOAD_LIMIT_MIB=5MiB is no number of MiB from 1 to 1048576: the default "
                             "stands (64 MiB)"});
  StringList list;
  EXPECT_TRUE(loadlistfromfile(list, server.url("/small.txt")));
  EXPECT_EQ(list, StringList{"A=1"});
  EXPECT_TRUE(client->GetFile(server.url("/small.txt"), (dir.path() / "f.txt").string()));
  EXPECT_EQ(said.size(), 1u);
}

}  // namespace
}  // namespace brevanth
