// A redirect is followed only where the address it names keeps the
// transfer as safe as the one asked for: an https address is never
// continued over plain http (an account or a form would cross unencrypted),
// and no address leaves http and https. Every transfer says so in its own
// words, naming where the reply pointed, instead of a library's words
// that read as a broken installation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/httpdownload.h"
#include "platform/httprequest.h"
#include "platform/soap.h"
#include "platform/visibleline.h"
#include "tests/platform/localhttpserver.h"
#include "tests/platform/testcertificate.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;
using test::LocalHttpServer;

std::string redirect(int status, const std::string& location) {
  return "HTTP/1.1 " + std::to_string(status) + " Moved\r\nLocation: " + location +
         "\r\nContent-Length: 4\r\nConnection: close\r\n\r\nmove";
}

TEST(HttpsRedirect, IsNeverFollowedToAPlainAddressAndSaysWhereItPointed) {
  test::TempDir dir;
  test::TestCertificate certificate(dir.path() / "lab-ca.pem");
  LocalHttpServer plain;
  plain.on("/plain", {LocalHttpServer::ok("plain")});
  LocalHttpServer tls(certificate);
  tls.on("/secure", {LocalHttpServer::ok("secure")});
  const std::string host = "127.0.0.1:" + std::to_string(plain.port());
  const std::string never = ": a redirect from https to http is never followed";
  struct Case {
    std::string path;
    std::string reply;
    std::string error;  // empty: followed, the reply is /secure's
  };
  const std::vector<Case> cases = {
      {"/found", redirect(302, "http://" + host + "/plain"),
       "the reply redirected to http://" + host + "/plain" + never},
      {"/temporary", redirect(307, "http://" + host + "/plain?job=1"),
       "the reply redirected to http://" + host + "/plain?job=1" + never},
      {"/capitals", redirect(301, "HTTP://" + host + "/plain"),
       "the reply redirected to http://" + host + "/plain" + never},
      // Each step is judged: a chain that ends on a plain address too.
      {"/chain", redirect(302, "/found"), "the reply redirected to http://" + host + "/plain" + never},
      // Where it pointed is shown without a password or a line break.
      {"/account", redirect(302, "http://lab:pa55word@" + host + "/plain?token=t0ken"),
       "the reply redirected to http://lab:***@" + host + "/plain?token=***" + never},
      {"/ftp", redirect(302, "ftp://" + host + "/plain"),
       "the reply redirected to ftp://" + host + "/plain: only http and https addresses are followed"},
      {"/relative", redirect(302, "/secure"), ""},
      {"/schemeless", redirect(302, "//127.0.0.1:" + std::to_string(tls.port()) + "/secure"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    tls.on(c.path, {c.reply});
    const std::string url = tls.url(c.path);
    HttpOptions trusting;
    trusting.cafile = certificate.pem;

    for (const bool post : {false, true}) {
      HttpRequest request;
      request.url = url;
      request.post = post;
      request.body = "user=lab&password=pw";
      request.carriesaccount = post;
      const HttpReply r = HttpSend(request, trusting);
      EXPECT_EQ(r.replied, c.error.empty()) << r.error;
      EXPECT_EQ(r.error, c.error);
      EXPECT_TRUE(IsVisibleLine(r.error)) << r.error;
      if (c.error.empty()) {
        EXPECT_EQ(r.body, "secure");
      } else {
        EXPECT_EQ(r.body, "");
        EXPECT_EQ(r.failure, HttpFailure::other);
      }
    }

    TSoapClient soap;
    soap.URL = url;
    soap.options = trusting;
    soap.carriesaccount = true;
    TSoapInterface intf;
    intf.name = "IEcho";
    intf.ns = "urn:EchoIntf-IEcho";
    intf.soapaction = "urn:EchoIntf-IEcho#%operationName%";
    intf.operations = {{"doEcho", {"Value"}, false}};
    const TSoapResult called = soap.Invoke(intf, "doEcho", {"user=lab&password=pw"});
    if (!c.error.empty()) {
      EXPECT_FALSE(called.ok);
      EXPECT_EQ(called.error, c.error);
    }

    // The old file is kept and nothing else is left beside it.
    test::TempDir target;
    target.write("list.txt", "old");
    HttpDownloadOptions options;
    options.cafile = certificate.pem;
    std::vector<std::string> log;
    const HttpDownloadResult d = HttpGetFile(url, (target.path() / "list.txt").string(), options, &log);
    EXPECT_EQ(d.ok, c.error.empty()) << d.error;
    EXPECT_EQ(d.error, c.error);
    EXPECT_EQ(target.read("list.txt"), c.error.empty() ? "secure" : "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(target.path()), fs::directory_iterator()), 1);
    if (!c.error.empty()) {
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log.back(), "Exception:" + c.error + " " + url);
    }
  }
  EXPECT_EQ(plain.connections(), 0) << "nothing crossed unencrypted";
}

}  // namespace
}  // namespace brevanth
