// The common options record's file transfers through the family web service
// (a loopback double) and its question whether e-mail can go out.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/cipher.h"
#include "foundation/urldownload.h"
#include "operations/common/commondata.h"
#include "tests/integrations/familyservice.h"
#include "tests/integrations/webfixture.h"
#include "tests/operations/commonfixture.h"

namespace brevanth {
namespace {

using test::FamilyService;

// These tests run against a loopback web service whose address, user and encrypted password are
// put into the settings. SetUp reads those settings into EmailData, and the transfers take their
// address from there, so a test can change it for one call without touching the stored rows.
class CommonWeb : public test::CommonTest {
 protected:
  // The password is stored as encrypttohex makes it, while the calls are expected to carry it
  // decrypted, as password=pw&1. The address set here ends in /QVRWSCGI.exe; the transfers call
  // its sibling instead.
  CommonWeb()
      : settings_({{"WSADDRESS", service_.url("/QVRWSCGI.exe")},
                   {"WSUSER", "lab1"},
                   {"WSPASSWORD", encrypttohex("pw&1")}}) {}
  // The certificate has to be trusted before a call goes out. The read timeout of 1000 ms keeps
  // the cases with a silent service short. A failed ASSERT here makes GoogleTest skip the test
  // body.
  void SetUp() override {
    CommonTest::SetUp();
    ASSERT_TRUE(settings_.opened());
    sethttptrustedcafile(certificate_.pem);
    ASSERT_TRUE(zycommondata.EmailObj->FindEmailSettings());
    zycommondata.EmailData->ReadTimeoutMs = 1000;
  }

  // The address the transfers call: the simple interface's sibling.
  std::string simpleurl() const { return service_.url("/zidir_simple_cgi.exe"); }

  // The declaration order matters: the certificate file is made inside certdir_, the service is
  // built with that certificate, and the constructor asks service_ for its address to fill
  // settings_. Members are destroyed in reverse, so each outlives those built from it.
  test::TempDir certdir_;
  test::TestCertificate certificate_{certdir_.path() / "service.pem"};
  FamilyService service_{certificate_};
  test::WebSettings settings_;
};

// With position 0, rfind can match only at the beginning and does not search the rest of the text.
// An empty start matches every text.
bool startswith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

TEST_F(CommonWeb, DownloadWritesTheReplyAsSingleByteText) {
  // \xE9 is a single byte, an accented e in Latin-1. The file must hold that byte as it came,
  // neither widened to UTF-8 nor followed by an added line end.
  service_.answer("dodownloadtracefile", {FamilyService::Kind::Lines, "Line 1\r\nCaf\xE9"});
  const std::string target = files() + "trace.txt";
  EXPECT_EQ(zycommondata.Downloadfileviawebservice("{userfiles}T1.txt", target), "");
  EXPECT_EQ(read("trace.txt"), "Line 1\r\nCaf\xE9");
  const auto calls = service_.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].operation, "dodownloadtracefile");
  EXPECT_EQ(calls[0].path, "/zidir_simple_cgi.exe");
  // No date item; the password holds "&" and stays one item.
  EXPECT_EQ(calls[0].items, (StringList{"private=true", "user=lab1", "password=pw&1",
                                        "source={userfiles}T1.txt", "target=" + target}));
}

// The notes of the transfers' calls go where the e-mail calls' do: the
// e-mail log.
TEST_F(CommonWeb, TheTransfersNotesGoToTheEmailLog) {
  ASSERT_TRUE(zycommondata.EmailData->lognote);
  zycommondata.EmailData->lognote("ISimple_Processor.doUploadtracefile: a note");
  ASSERT_FALSE(zycommondata.EmailObj->loglist.empty());
  const std::string& last = zycommondata.EmailObj->loglist.back();
  // The expected note is 43 characters long, so just the end of the log line is compared and
  // whatever stands before the note is left open.
  EXPECT_EQ(last.substr(last.size() - 43), "ISimple_Processor.doUploadtracefile: a note");
}

TEST_F(CommonWeb, UploadSendsTheWholeTextOfTheFile) {
  write("out/Stock 1.csv", "a;b\r\n1;2\n");
  EXPECT_EQ(zycommondata.Uploadfileviawebservice(files() + "out/Stock 1.csv", "{userfiles}Stock.csv"), "");
  const auto calls = service_.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].operation, "doUploadtracefile");
  EXPECT_EQ(calls[0].path, "/zidir_simple_cgi.exe");
  // The line end inside the text stays as \r\n, but the last \n of the file is not sent:
  // a;b\r\n1;2\n goes out as a;b\r\n1;2.
  EXPECT_EQ(calls[0].items, (StringList{"private=true", "user=lab1", "password=pw&1",
                                        "target={userfiles}Stock.csv", "renamemethod=1",
                                        "source=a;b\r\n1;2"}));
}

// One row of the failure tables. With start set, only the beginning of the result is compared,
// which leaves room for further detail after the message.
struct TransferCase {
  std::string what;
  FamilyService::Answer answer;
  std::string address;  // empty: the service's; "<none>": no address
  std::string result;   // expected result, or its start when `start`
  bool start = false;
};

TEST_F(CommonWeb, DownloadFailuresAreTheResultAndWriteNothing) {
  test::LocalHttpServer plain;
  // The case gives WSName the path /qvrwscgi.exe in lower case, yet the refusal must name the
  // sibling's path: the address is converted before it is refused.
  const std::string plainurl = plain.url("/zidir_simple_cgi.exe");
  // A refusal is an ordinary reply beginning with Error and comes back word for word, line break
  // included. A fault comes back with a second line naming the address called.
  const std::vector<TransferCase> cases = {
      {"refusal", {FamilyService::Kind::Lines, "Error: no such file\r\nT1.txt"}, "",
       "Error: no such file\r\nT1.txt"},
      {"fault", {FamilyService::Kind::Fault, "Access denied"}, "", "Access denied\r\nWS=" + simpleurl()},
      {"silence", {FamilyService::Kind::Silence, ""}, "", "Timeout was reached", true},
      {"no address", {}, "<none>", "No web-service address: the setting WSAddress is empty"},
      {"http address", {}, plain.url("/qvrwscgi.exe"), plainurl + " refused", true},
  };
  for (const TransferCase& c : cases) {
    service_.answer("dodownloadtracefile", c.answer);
    // Reads the address from the settings again, so that a WSName cleared or replaced by the case
    // before does not carry over.
    ASSERT_TRUE(zycommondata.EmailObj->FindEmailSettings());
    if (c.address == "<none>") {
      zycommondata.EmailData->WSName.clear();
    } else if (!c.address.empty()) {
      zycommondata.EmailData->WSName = c.address;
    }
    // The silent service should cost about one read timeout of 1 second; the limit of 4 leaves
    // slack but catches a call that waits much longer.
    const auto begun = std::chrono::steady_clock::now();
    const std::string result = zycommondata.Downloadfileviawebservice("T1.txt", files() + "t.txt");
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(4)) << c.what;
    if (c.start) {
      EXPECT_TRUE(startswith(result, c.result)) << c.what << ": " << result;
    } else {
      EXPECT_EQ(result, c.result) << c.what;
    }
    EXPECT_FALSE(exists("t.txt")) << c.what;
  }
  // The http address has to be turned down before a connection is made, so nothing, the password
  // included, goes out unencrypted.
  EXPECT_EQ(plain.connections(), 0);
}

TEST_F(CommonWeb, ADownloadThatCannotBeWrittenIsAnErrorNamingTheTarget) {
  // The service answers normally here, so the failure can come only from writing to a path that is
  // a directory. The directory must survive the attempt.
  service_.answer("dodownloadtracefile", {FamilyService::Kind::Lines, "data"});
  const std::string target = files() + "masterdata";  // a folder
  const std::string result = zycommondata.Downloadfileviawebservice("T1.txt", target);
  EXPECT_TRUE(startswith(result, "Cannot write " + target)) << result;
  EXPECT_TRUE(std::filesystem::is_directory(target));
}

TEST_F(CommonWeb, UploadFailuresAreTheResult) {
  write("s.txt", "x\r\n");
  // Unlike the download, an upload's fault comes back without an address line, and its message for
  // a missing address ends in WS: with nothing after it, the address being empty.
  const std::vector<TransferCase> cases = {
      {"refusal", {FamilyService::Kind::Lines, "ERROR: quota\r\nfull"}, "", "ERROR: quota\r\nfull"},
      {"fault", {FamilyService::Kind::Fault, "Access denied"}, "", "Access denied"},
      {"silence", {FamilyService::Kind::Silence, ""}, "", "Timeout was reached", true},
      {"no address", {}, "<none>", "No web-service address: the setting WSAddress is empty WS:"},
  };
  for (const TransferCase& c : cases) {
    service_.answer("doUploadtracefile", c.answer);
    ASSERT_TRUE(zycommondata.EmailObj->FindEmailSettings());
    if (c.address == "<none>") zycommondata.EmailData->WSName.clear();
    const std::string result = zycommondata.Uploadfileviawebservice(files() + "s.txt", "s.txt");
    if (c.start) {
      EXPECT_TRUE(startswith(result, c.result)) << c.what << ": " << result;
    } else {
      EXPECT_EQ(result, c.result) << c.what;
    }
  }
}

// The missing source is reported before the service is called, so no empty upload can replace the
// target.
TEST_F(CommonWeb, AnUploadWhoseSourceCannotBeReadSendsNothing) {
  const std::string missing = files() + "none.csv";
  EXPECT_EQ(zycommondata.Uploadfileviawebservice(missing, "{userfiles}none.csv"),
            "Cannot read " + missing + ": no such file");
  EXPECT_TRUE(service_.calls().empty());
}

TEST_F(CommonWeb, EmailConfiguredReadsTheSettingsAfreshEachTime) {
  struct Step {
    std::vector<std::pair<std::string, std::string>> rows;
    bool configured;
  };
  // Rows stay set from step to step. Web-service details alone do not count in step 0; MAPI makes
  // step 1 true, and the web service with its details step 2. In step 3 the blank password makes
  // the answer false although an SMTP server is set; once the web service is switched off in step
  // 4, that same server makes it true.
  const std::vector<Step> steps = {
      {{}, false},
      {{{"INVEMAILVIAMAPI", "1"}}, true},
      {{{"INVEMAILVIAMAPI", "0"}, {"INVEMAILVIAWS", "1"}}, true},
      // By the web service its details decide, whatever else is set.
      {{{"WSPASSWORD", ""}, {"SMTPSERVER", "smtp.example.com"}}, false},
      {{{"INVEMAILVIAWS", "0"}}, true},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    for (const auto& [id, value] : steps[i].rows) settings_.set(id, value);
    EXPECT_EQ(zycommondata.emailconfigured(), steps[i].configured) << "step " << i;
  }
  EXPECT_EQ(zycommondata.Emailsettings.smtpserver, "smtp.example.com");
}

TEST_F(CommonWeb, WithoutInitNothingIsSentAndNothingIsConfigured) {
  settings_.set("INVEMAILVIAMAPI", "1");
  // The file "a" does not exist either, yet the upload must report the missing initialisation:
  // that check comes before the source is read.
  zycommondata.done();
  EXPECT_FALSE(zycommondata.emailconfigured());
  EXPECT_EQ(zycommondata.Downloadfileviawebservice("a", files() + "a"),
            "The common options record is not initialised");
  EXPECT_EQ(zycommondata.Uploadfileviawebservice(files() + "a", "a"),
            "The common options record is not initialised");
  EXPECT_TRUE(service_.calls().empty());
  // The record is shared beyond this test, so it is initialised again before the fixture is taken
  // down.
  zycommondata.init();
}

}  // namespace
}  // namespace brevanth
