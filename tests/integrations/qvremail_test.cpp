/*
 * Tests the mailer QVREmaildatadefn against a loopback HTTPS service whose answers each test
 * chooses. sendemail makes one doSendEmail call and keeps the reply in lastmessage and resultlist;
 * sendattachment uploads the file first and, if that is accepted, sends a mail that refers to it.
 * The return codes of the two differ: success is 255 from sendemail but 0 from sendattachment,
 * where 255 means that the service details are incomplete. The settings must be open before
 * findwsdetails reads the address, user and password from them, and the service's certificate must
 * be trusted before anything is sent.
 */
#include "integrations/web/qvremail.h"

#include <gtest/gtest.h>

#include <chrono>

#include "foundation/cipher.h"
#include "foundation/datetexts.h"
#include "platform/base64.h"
#include "tests/integrations/familyservice.h"
#include "tests/integrations/webfixture.h"

namespace brevanth {
namespace {

using test::FamilyService;

class QVREmail : public ::testing::Test {
 protected:
  // The password is stored encrypted and holds an "&", the character that parts the items of a
  // request, so each test also checks that it stays within its item.
  QVREmail()
      : settings_({{"WSADDRESS", service_.url("/qvrwscgi.exe")},
                   {"WSUSER", "lab1"},
                   {"WSPASSWORD", encrypttohex("pw&1")}}) {}
  void SetUp() override {
    ASSERT_TRUE(settings_.opened());
    sethttptrustedcafile(certificate_.pem);
    ASSERT_TRUE(mail_.findwsdetails());
    // Keeps the cases in which the service stays silent down to about a second each.
    mail_.ReadTimeoutMs = 1000;
  }
  // The order of these members matters, as each is built from one before it: the certificate lies
  // in the folder, the service uses the certificate, and the settings hold the service's address.
  test::TempDir dir_;
  test::TestCertificate certificate_{dir_.path() / "service.pem"};
  FamilyService service_{certificate_};
  test::WebSettings settings_;
  QVREmaildatadefn mail_;
};

TEST_F(QVREmail, ServiceDetailsComeFromTheSettings) {
  EXPECT_EQ(mail_.WSName, service_.url("/qvrwscgi.exe"));
  EXPECT_EQ(mail_.WSuser, "lab1");
  EXPECT_EQ(mail_.WSPassword, "pw&1");
  EXPECT_TRUE(mail_.OKtoemail());
  EXPECT_EQ(mail_.emailerrormessage, "Email error:");
  // A missing password is enough to make the details incomplete.
  mail_.WSPassword.clear();
  EXPECT_FALSE(mail_.OKtoemail());
}

TEST_F(QVREmail, SendEmailSendsTheItemsAndKeepsTheReplyLines) {
  service_.answer("doSendEmail", {FamilyService::Kind::Lines, "Sent to ann@example.com\nId=7"});
  EXPECT_EQ(mail_.sendemail("Order 7", "ann@example.com", "", {"A", "B"}), 255);
  EXPECT_EQ(mail_.lastmessage, "Sent to ann@example.com\nId=7");
  EXPECT_EQ(mail_.resultlist, (StringList{"Sent to ann@example.com", "Id=7"}));
  ASSERT_EQ(service_.calls().size(), 1u);
  const auto call = service_.calls()[0];
  EXPECT_EQ(call.operation, "doSendEmail");
  EXPECT_EQ(call.path, "/qvrwscgi.exe");
  // The items are compared in order. Each body line is followed by "|", so "A" and "B" give "A|B|"
  // before encoding, and an empty copy address adds no item.
  EXPECT_EQ(call.items, (StringList{"VZK=" + todayddmmyy(), "user=lab1", "password=pw&1", "email=ann@example.com",
                                    "subject=Order 7", "body64=" + base64encode("A|B|")}));
  // An "&" in a value stays in its item: the subject adds no copy recipient.
  EXPECT_EQ(mail_.sendemail("Smith & Co&cc=x@example.com", "ann@example.com", "", {"A"}), 255);
  EXPECT_EQ(service_.calls()[1].item("subject"), "Smith & Co&cc=x@example.com");
  EXPECT_EQ(service_.calls()[1].item("cc"), "<none>");

  EXPECT_EQ(mail_.sendemail("S", "ann@example.com", "bob@example.com", {}), 255);
  const auto withcc = service_.calls()[2];
  // The long text must begin where the first "&email=" stands, which checks that the copy address
  // comes directly between the recipient and the subject.
  EXPECT_EQ(withcc.decoded.find("&email=ann@example.com&cc=bob@example.com&subject=S&body64="),
            withcc.decoded.find("&email="));
}

TEST_F(QVREmail, SendEmailFailures) {
  struct Case {
    std::string what;
    FamilyService::Answer answer;
    std::string address;  // empty: the service's
    int code;
    std::string result;   // the start of the first result line
  };
  test::LocalHttpServer plain;
  // Code 250 means that the service answered and refused; 254 means that the call itself did not
  // succeed, with the reason after "Error:" in the first result line.
  const std::vector<Case> cases = {
      {"refusal", {FamilyService::Kind::Lines, "Error: unknown user"}, "", 250, "Error: unknown user"},
      {"fault", {FamilyService::Kind::Fault, "Access denied"}, "", 254, "Error:Access denied"},
      {"silence", {FamilyService::Kind::Silence, ""}, "", 254, "Error:Timeout was reached"},
      {"no address", {}, "<none>", 254, "Error:No web-service address: the setting WSAddress is empty"},
      {"http address", {}, plain.url("/ws"), 254, "Error:" + plain.url("/ws") + " refused"},
  };
  for (const Case& c : cases) {
    service_.answer("doSendEmail", c.answer);
    // Each case works on a copy, so an address changed for one does not reach the next.
    QVREmaildatadefn mail = mail_;
    if (c.address == "<none>") {
      mail.WSName.clear();
    } else if (!c.address.empty()) {
      mail.WSName = c.address;
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(mail.sendemail("S", "ann@example.com", "", {"x"}), c.code) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << c.what;
    ASSERT_FALSE(mail.resultlist.empty()) << c.what;
    EXPECT_EQ(mail.resultlist[0].rfind(c.result, 0), 0u) << c.what << ": " << mail.resultlist[0];
  }
  // The http address must be refused before any connection is made, not after a failed exchange.
  EXPECT_EQ(plain.connections(), 0);
}

TEST_F(QVREmail, SendEmailIgnoresTheProxyFileAndNeedsATrustedCertificate) {
  // The file names port 1 of the loopback address as the proxy, so a mailer that used it would not
  // reach the service.
  settings_.dir().write("Tarvemond/ProxySettings.ini", "[PROXY]\r\nHOST=127.0.0.1\r\nPORT=1\r\n");
  EXPECT_EQ(mail_.sendemail("S", "ann@example.com", "", {"x"}), 255) << getlistitem(mail_.resultlist, 0);
  sethttptrustedcafile("");
  EXPECT_EQ(mail_.sendemail("S", "ann@example.com", "", {"x"}), 254);
  // Still only the first call: without trust in the certificate the request never reaches the
  // service.
  EXPECT_EQ(service_.calls().size(), 1u);
}

TEST_F(QVREmail, SendAttachmentUploadsThenMailsByReference) {
  const std::string file = dir_.write("reports/Stock 1.csv", "a;b\r\n1;2\r\n").string();
  service_.answer("doUploadtracefile", {FamilyService::Kind::Lines, "Uploaded\r\n{userfiles}Stock 1.csv"});
  // The first address becomes the recipient, and the others are joined with ";" into the copy
  // item.
  const StringList to{"ann@example.com", "bob@example.com", "cy@example.com"};
  EXPECT_EQ(mail_.sendattachment(file, "Stock", "lab@example.com", &to, nullptr), 0) << mail_.lastmessage;
  // sendattachment adds "/soap" to the address and keeps it in WSName, so a second send starts
  // from the longer address.
  EXPECT_EQ(mail_.WSName, service_.url("/qvrwscgi.exe/soap"));
  const auto calls = service_.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].operation, "doUploadtracefile");
  EXPECT_EQ(calls[0].path, "/qvrwscgi.exe/soap");
  const std::string stamp = todayddmmyy();
  // The password holds "&", so its item travels in double quotes.
  EXPECT_EQ(calls[0].items, (StringList{"private=true", "VZK=" + stamp, "user=lab1", "password=pw&1",
                                        "target={userfiles}Stock 1.csv",
                                        "sourcebase64=" + base64encode("a;b\r\n1;2\r\n")}));
  EXPECT_EQ(calls[1].operation, "doSendEmail");
  EXPECT_EQ(calls[1].items,
            (StringList{"VZK=" + stamp, "user=lab1", "password=pw&1", "Email=ann@example.com", "Subject=Stock",
                        "CC=bob@example.com;cy@example.com", "From=lab@example.com",
                        "Attach={userfiles}Stock 1.csv",
                        "body64=" + base64encode("Please find attached report Stock 1.csv")}));

  // Once "/SOAP" is there it is not added again; one address sends no copy.
  mail_.WSName = service_.url("/qvrwscgi.exe/SOAP");
  const StringList one{"ann@example.com"};
  const StringList body{"Line 1", "Line 2"};
  EXPECT_EQ(mail_.sendattachment(file, "Stock", "lab@example.com", &one, &body), 0);
  EXPECT_EQ(mail_.WSName, service_.url("/qvrwscgi.exe/SOAP"));
  // Each send makes two calls, an upload and a mail, so the second mail is the fourth call, index
  // 3.
  const auto second = service_.calls()[3];
  EXPECT_EQ(second.item("CC"), "<none>");
  // Here the lines are joined with "<br>" and none follows the last, unlike the "|" of sendemail.
  EXPECT_EQ(second.item("body64"), base64encode("Line 1<br>Line 2"));
}

TEST_F(QVREmail, SendAttachmentResults) {
  const std::string file = dir_.write("r.txt", "x").string();
  const StringList to{"ann@example.com"};
  struct Case {
    std::string what;
    FamilyService::Answer upload;
    FamilyService::Answer mail;
    int code;
    size_t calls;
  };
  // An upload counts as refused (252) when "Error:", in any letter case, opens one of its first
  // two lines; on the third it is ignored. In the mail's reply it counts further along the line
  // too (250). A fault or a timeout gives 253 at either step. The call count shows that no mail
  // follows a failed upload.
  const std::vector<Case> cases = {
      {"upload refused on line 2", {FamilyService::Kind::Lines, "Working\r\nerror: quota"}, {}, 252, 1},
      {"upload refused on line 1", {FamilyService::Kind::Lines, "Error: denied"}, {}, 252, 1},
      {"refused on line 3 is no refusal", {FamilyService::Kind::Lines, "a\r\nb\r\nError: x"}, {}, 0, 2},
      {"mail reply holding Error:", {}, {FamilyService::Kind::Lines, "Mail failed - error: no route"}, 250, 2},
      {"upload fault", {FamilyService::Kind::Fault, "Disk full"}, {}, 253, 1},
      {"mail silence", {}, {FamilyService::Kind::Silence, ""}, 253, 2},
  };
  size_t before = 0;
  for (const Case& c : cases) {
    // The answers are set anew for each case, an empty text standing for the default one. Silence
    // has no text either, so for the mail it is recognised by its kind.
    service_.answer("doUploadtracefile", c.upload.text.empty() ? FamilyService::Answer{} : c.upload);
    service_.answer("doSendEmail", c.mail.kind == FamilyService::Kind::Silence || !c.mail.text.empty()
                                       ? c.mail
                                       : FamilyService::Answer{});
    EXPECT_EQ(mail_.sendattachment(file, "S", "lab@example.com", &to, nullptr), c.code) << c.what;
    EXPECT_EQ(service_.calls().size() - before, c.calls) << c.what;
    before = service_.calls().size();
  }
  // The last case was the silent mail, so its message is the one left.
  EXPECT_EQ(mail_.lastmessage.rfind("Timeout was reached", 0), 0u) << mail_.lastmessage;

  EXPECT_EQ(mail_.sendattachment(dir_.path().string() + "/none.txt", "S", "", &to, nullptr), 253);
  EXPECT_NE(mail_.lastmessage.find("none.txt"), std::string::npos) << mail_.lastmessage;
  mail_.WSuser.clear();
  EXPECT_EQ(mail_.sendattachment(file, "S", "", &to, nullptr), 255);
  // Neither the unreadable file nor the missing user led to a call.
  EXPECT_EQ(service_.calls().size(), before);
}

}  // namespace
}  // namespace brevanth
