// What the HTTP client takes of a reply whose framing or size it cannot
// trust: a transfer coding other than chunked, a folded header line, and a
// compressed body that decodes past the download bound. The file download,
// OpenURL and both list loaders are held to the same rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "foundation/cmdline.h"
#include "foundation/listfiles.h"
#include "foundation/qvrlib.h"
#include "foundation/urldownload.h"
#include "integrations/web/qvrpost.h"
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

}  // namespace
}  // namespace brevanth
