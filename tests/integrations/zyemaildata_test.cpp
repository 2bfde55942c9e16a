#include "integrations/web/zyemaildata.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/cipher.h"
#include "foundation/datetexts.h"
#include "foundation/mail.h"
#include "platform/base64.h"
#include "platform/formatsettings.h"
#include "recordtables/zyfolders.h"
#include "tests/foundation/smtpsink.h"
#include "tests/integrations/familyservice.h"
#include "tests/integrations/webfixture.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using test::FamilyService;
using Rows = test::WebSettings::Rows;

Rows labrows() {
  return {{"LABNAME", "Lens Lab"},        {"LABADDRESS1", "1 High St"}, {"LABTOWN", "Leeds"},
          {"LABEMAIL", "lab@example.com"}, {"LABCCEMAIL", "cc@example.com"}};
}

Rows with(Rows rows, const Rows& more) {
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

// The builder on a settings table of `rows`, with templates in a folder of
// the test's own.
class EmailBuilder {
 public:
  explicit EmailBuilder(const Rows& rows) : settings_(rows), email_(emailsettings_, sender_) {
    email_.layoutfolder = (settings_.dir().path() / "layout").string() + "/";
    sender_.ReadTimeoutMs = 1000;
  }
  void write(const std::string& name, const std::string& text) { settings_.dir().write("layout/" + name, text); }
  std::string lastemail() {
    const fs::path file = settings_.dir().path() / "Tarvemond" / "lastemail.txt";
    return fs::exists(file) ? settings_.dir().read("Tarvemond/lastemail.txt") : "<none>";
  }
  std::string logtext() const {
    std::string text;
    for (const std::string& line : email_.loglist) text += line + "\n";
    return text;
  }

  test::WebSettings settings_;
  emailsettingsdefn emailsettings_;
  QVREmaildatadefn sender_;
  tzyEmailData email_;
};

class EmailTemplates : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(b_.settings_.opened());
    b_.settings_.customer().name = "Optics Ltd";
    b_.settings_.customer().account = "C100";
    zycurrentuser = "ANN";
  }
  void TearDown() override { zycurrentuser.clear(); }
  EmailBuilder b_{labrows()};
  tzyEmailData& email_ = b_.email_;
};

TEST_F(EmailTemplates, HeaderRepeatSectionAndFooter) {
  b_.write("stock.html",
           "<h1>{labname} for {CUSNAME} ({cusno}), {subjectreference} by {user}</h1>\r\n"
           "<table><!-- Start repeat -->\r\n"
           "<tr><td>{job}</td><td>{price}</td></tr>\r\n"
           "<!-- End repeat --></table>\r\n"
           "<p>Total {total} from {LabTown}, {unknown}</p>\r\n");
  email_.SubjectReference = "Ref 9";
  email_.processtemplate("stock.html", {"job=1|2|3", "price=10|20|30", "total= 60 "}, "");
  EXPECT_EQ(email_.startrepeatlineno, 1);
  EXPECT_EQ(email_.endrepeatlineno, 3);
  EXPECT_EQ(email_.outlist, (StringList{"<h1>Lens Lab for Optics Ltd (C100), Ref 9 by ANN</h1>",
                                        "<tr><td>1</td><td>{price}</td></tr>",
                                        "<tr><td>2</td><td>{price}</td></tr>",
                                        "<tr><td>3</td><td>{price}</td></tr>",
                                        "<p>Total 60 from Leeds, {unknown}</p>"}));

  // A value without items outputs the section not at all.
  email_.processtemplate("stock.html", {"job="}, "");
  EXPECT_EQ(email_.outlist.size(), 2u);
}

TEST_F(EmailTemplates, ValuesAreNeverReadAsPlaceholders) {
  b_.settings_.customer().name = "{user} & Co";
  email_.SubjectReference = "{labname}";
  struct Case {
    std::string line;
    StringList data;
    std::string filled;
  };
  const std::vector<Case> cases = {
      {"ref {ref} for {name}", {"ref=ref={name}", "name=Smith"}, "ref ref={name} for Smith"},
      {"{name}{ref}", {"ref={NAME}", "name={ref}"}, "{ref}{NAME}"},
      {"{cusname} / {subjectreference} / {user}", {}, "{user} & Co / {labname} / ANN"},
      {"{a} {b}", {"a={Reportdate}", "b={cusno}"}, "{Reportdate} {cusno}"},
      // Braces that name nothing stay, and a placeholder may follow them.
      {"{x{name}} {} {name", {"name=Smith"}, "{xSmith} {} {name"},
      // The first data line of a name counts; a fixed field goes first.
      {"{Name} {cusno}", {"name=first", "NAME=second", "cusno=mine"}, "first C100"},
  };
  for (const Case& c : cases) {
    b_.write("one.html", c.line + "\r\n");
    email_.loadedtemplatename.clear();
    email_.processtemplate("one.html", c.data, "");
    EXPECT_EQ(email_.outlist, StringList{c.filled}) << c.line;
  }
}

TEST_F(EmailTemplates, WholeTemplateWhenTheRepeatStartsOnTheFirstLine) {
  b_.write("flat.html", "Start repeat {job}\r\n{Reportdate}|{job}\r\nEnd repeat\r\n");
  email_.processtemplate("flat.html", {"job=a|b"}, "");
  const std::string date = formatlocaldateyy(todayddmmyy(), false);
  ASSERT_EQ(email_.outlist.size(), 3u);
  EXPECT_EQ(email_.outlist[0], "Start repeat a|b");
  EXPECT_EQ(email_.outlist[1].rfind(date + " ", 0), 0u) << email_.outlist[1];
  EXPECT_EQ(email_.outlist[1].substr(email_.outlist[1].size() - 4), "|a|b");
  EXPECT_EQ(email_.outlist[2], "End repeat");
}

TEST_F(EmailTemplates, LanguageVariantsNamesAndMissingTemplates) {
  b_.write("invoice.html", "english\r\n");
  b_.write("invoice_fr.html", "francais\r\n");
  EXPECT_EQ(email_.applylangtotemplatename("invoice.html", "fr"), "invoice_fr.html");
  EXPECT_EQ(email_.applylangtotemplatename("invoice.html", "de"), "invoice.html");
  EXPECT_EQ(email_.applylangtotemplatename("invoice.html", ""), "invoice.html");
  EXPECT_EQ(email_.applylangtotemplatename("invoice.html", "/../../x"), "invoice.html");
  email_.processtemplate("invoice.html", {}, "fr");
  EXPECT_EQ(email_.outlist, StringList{"francais"});
  EXPECT_EQ(email_.loadedtemplatename, "invoice_fr.html");

  // The template stays loaded while the same name is asked for.
  b_.write("invoice_fr.html", "changed\r\n");
  email_.processtemplate("invoice.html", {}, "fr");
  EXPECT_EQ(email_.outlist, StringList{"francais"});

  for (const std::string name : {"none.html", "../invoice.html", "sub/invoice.html", "-x.html"}) {
    email_.processtemplate(name, {"a=b"}, "");
    EXPECT_EQ(email_.outlist, StringList{"francais"}) << name;
    EXPECT_EQ(email_.sourcedatalist, StringList{}) << name;
  }
  EXPECT_THAT(b_.logtext(), HasSubstr("Template name refused: ../invoice.html"));
  EXPECT_THAT(b_.logtext(), HasSubstr("Template not found: "));
}

TEST_F(EmailTemplates, BodiesTablesAndListViews) {
  email_.addbody({"a", "b"}, true);
  email_.appendbody({"c"}, false);
  EXPECT_EQ(email_.outlist, (StringList{"a<BR>", "b<BR>", "c"}));
  email_.clearbody();
  email_.addbodytable({"Code,Price", "AB12,12.50", "CD,"});
  EXPECT_EQ(email_.outlist, (StringList{"<table>", "<tr>", "  <th >Code</th>", "  <th >Price</th>", "</tr>", "<tr>",
                                        "  <td >AB12</td>", "  <td  align=\"right\">12.50</td>", "</tr>", "<tr>",
                                        "  <td >CD</td>", "</tr>", "</table>"}));
  email_.clearbody();
  email_.addbodytable({"Code;Note;Price", "X;;Y"});
  EXPECT_EQ(email_.outlist[8], "  <td  align=\"right\"></td>") << "an empty field is aligned as a number";

  email_.clearbody();
  tlistviewdefn lv;
  lv.Columns = {{"Job", 50}, {"Hidden", 0}, {"Status", 60}};
  lv.Items = {{"7", {"secret", "Done"}}, {"8", {"x"}}};
  email_.lvtobody(lv, "Jobs");
  EXPECT_EQ(email_.outlist, (StringList{"<H2>Jobs</H2>", "<table>", "<tr>", "  <th >Job</th>", "  <th >Status</th>",
                                        "</tr>", "<tr>", "  <td  align=\"right\">7</td>", "  <td >Done</td>", "</tr>",
                                        "<tr>", "  <td  align=\"right\">8</td>", "</tr>", "</table>"}));
}

TEST_F(EmailTemplates, SubjectsAndLogs) {
  EXPECT_EQ(email_.findsubject("SUBJ", "FR", "Invoice"), "Invoice");
  email_.addlog("one");
  EXPECT_EQ(email_.loglist[0].substr(email_.loglist[0].size() - 4), " one");
  const std::string log = (b_.settings_.dir().path() / "mail.log").string();
  EXPECT_TRUE(email_.savelog(log));
  EXPECT_TRUE(email_.loglist.empty());
  email_.addlog("two");
  EXPECT_TRUE(email_.appendlog(log));
  const std::string text = b_.settings_.dir().read("mail.log");
  EXPECT_THAT(text, HasSubstr(" one\r\n"));
  EXPECT_THAT(text, HasSubstr(" two\r\n"));
  // A log that cannot be written is kept.
  email_.addlog("three");
  const bool saved = email_.savelog((b_.settings_.dir().path() / "mail.log" / "x.log").string());
  EXPECT_FALSE(saved);
  EXPECT_EQ(email_.loglist.size(), 1u);
}

// The notes of the web-service calls made with the sender's details go to
// the e-mail log while the e-mail object lives, and nowhere once it is gone.
TEST_F(EmailTemplates, TheSendersNotesGoToTheEmailLog) {
  ASSERT_TRUE(b_.sender_.lognote);
  b_.sender_.lognote("IProcessor.doSendEmail: 1 character that XML 1.0 cannot carry replaced in Value");
  EXPECT_THAT(b_.logtext(), HasSubstr(" IProcessor.doSendEmail: 1 character that XML 1.0 cannot carry replaced"));
  QVREmaildatadefn sender;
  {
    emailsettingsdefn settings;
    tzyEmailData email(settings, sender);
    EXPECT_TRUE(sender.lognote);
  }
  EXPECT_FALSE(sender.lognote);
}

TEST(EmailSending, OverSmtpWithTlsTheSenderSettingAndTheLabAddressesPutBack) {
  test::TempDir certdir;
  test::TestCertificate certificate(certdir.path() / "mail-ca.pem");
  setsmtptrustedcafile(certificate.pem);
  test::SmtpSink sink(true, &certificate, true);
  EmailBuilder b(with(labrows(), {{"SMTPSERVER", "127.0.0.1"},
                                  {"SMTPPORT", std::to_string(sink.port())},
                                  {"SMTPUSER", "mailer"},
                                  {"SMTPPASSWORD", encrypttohex("s3cret")},
                                  {"SMTPTLS", "3"},
                                  {"SMTPSSL", "1"},
                                  {"EMAILSENDER", "sender@example.com"}}));
  b.write("note.html", "<p>Dear {cusname}</p>\r\n");
  b.settings_.customer().name = "Optics Ltd";
  tzyEmailData& email = b.email_;
  email.processtemplate("note.html", {}, "");
  email.setemail("Your order", "Ann@Example.com");
  email.Sendemail("boss@example.com", "ann@example.com", nullptr);
  setsmtptrustedcafile("");

  EXPECT_TRUE(email.EmailSent);
  EXPECT_EQ(b.emailsettings_.smtppassword, "s3cret");
  EXPECT_EQ(b.emailsettings_.tlscode, 3);
  EXPECT_THAT(sink.commands(), ::testing::Contains("MAIL FROM:<sender@example.com>"));
  EXPECT_THAT(sink.commands(), ::testing::Contains("RCPT TO:<Ann@Example.com>"));
  // The copy equal to the recipient is dropped; the laboratory's copy address stays.
  EXPECT_THAT(sink.commands(), ::testing::Contains("RCPT TO:<cc@example.com>"));
  EXPECT_THAT(sink.commands(), ::testing::Not(::testing::Contains("RCPT TO:<ann@example.com>")));
  EXPECT_THAT(sink.message(), HasSubstr("Subject: Your order"));
  EXPECT_THAT(sink.message(), HasSubstr("<p>Dear Optics Ltd</p>"));
  EXPECT_THAT(b.lastemail(), HasSubstr("2.0.0 Ok: queued as 42"));
  EXPECT_THAT(b.lastemail(), HasSubstr("email via SMTP\r\n"));
  EXPECT_THAT(email.laststatus, HasSubstr("email via SMTP"));
  EXPECT_EQ(email.Labemail, "lab@example.com");
  EXPECT_EQ(email.Labccemail, "cc@example.com");
  EXPECT_THAT(b.logtext(), HasSubstr("Veza from boss@example.com"));
  EXPECT_THAT(b.logtext(), HasSubstr("Email configured :TRUE labemail:boss@example.com"));
  EXPECT_THAT(b.logtext(), ::testing::Not(HasSubstr("s3cret")));
  EXPECT_THAT(b.lastemail(), ::testing::Not(HasSubstr("s3cret")));
}

// A password written into the mail server's setting shows in no line of
// the send's log, its status or the last-mail file.
TEST(EmailSending, NoLineShowsAPasswordWrittenIntoTheServerSetting) {
  for (const std::string form : {"mailer:pa55word@127.0.0.1", "smtps://mailer:pa55word@127.0.0.1",
                                 "smtp:/mailer:pa55/word@127.0.0.1", "smtps://127.0.0.1/?password=pa55word"}) {
    EmailBuilder b(with(labrows(), {{"SMTPSERVER", form}, {"SMTPPORT", "25"}, {"SMTPTLS", "1"}}));
    b.email_.setemail("S", "ann@example.com");
    b.email_.Sendemail("", "", nullptr);
    EXPECT_TRUE(b.email_.EmailSent) << form;
    EXPECT_THAT(b.logtext(), HasSubstr("Host=")) << form;
    EXPECT_THAT(b.email_.laststatus, HasSubstr("ERROR: ")) << form;
    for (const std::string& text : {b.logtext(), b.lastemail(), b.email_.laststatus})
      EXPECT_THAT(text, ::testing::Not(HasSubstr("pa55"))) << form;
  }
}

TEST(EmailSending, NothingWithoutAChannelOrALabAddress) {
  struct Case {
    std::string what;
    Rows rows;
  };
  const std::vector<Case> cases = {
      {"no channel", labrows()},
      {"no lab address", {{"SMTPSERVER", "127.0.0.1"}}},
      {"web service without its account", with(labrows(), {{"INVEMAILVIAWS", "1"}, {"WSADDRESS", "https://ws"}})},
  };
  for (const Case& c : cases) {
    EmailBuilder b(c.rows);
    b.email_.setemail("S", "ann@example.com");
    b.email_.Sendemail("", "", nullptr);
    EXPECT_FALSE(b.email_.EmailSent) << c.what;
    EXPECT_EQ(b.lastemail(), "<none>") << c.what;
    EXPECT_THAT(b.logtext(), HasSubstr("Email configured :")) << c.what;
  }
}

// While the settings cannot be read nothing is sent, neither on the mail
// settings' defaults nor with a body made without the laboratory's details;
// the settings are read again at the next send.
TEST(EmailSending, NothingOnSettingsNotRead) {
  test::SmtpSink sink;
  EmailBuilder b(with(labrows(), {{"SMTPSERVER", "127.0.0.1"}, {"SMTPPORT", std::to_string(sink.port())}}));
  b.write("note.html", "<p>From {labname}</p>\r\n");
  b.settings_.settingsgone(true);
  b.email_.processtemplate("note.html", {}, "");
  b.email_.setemail("Your order", "ann@example.com");
  b.email_.Sendemail("", "", nullptr);
  EXPECT_FALSE(b.email_.EmailSent);
  EXPECT_FALSE(b.email_.labdataloaded);
  EXPECT_FALSE(b.email_.EmailSettingsfound);
  EXPECT_THAT(b.logtext(), HasSubstr("The setting LabName could not be read"));
  b.settings_.settingsgone(false);
  b.email_.Sendemail("", "", nullptr);
  EXPECT_FALSE(b.email_.EmailSent);  // the body lacks the laboratory's name
  EXPECT_TRUE(b.email_.labdataloaded);
  EXPECT_EQ(b.lastemail(), "<none>");
  b.email_.processtemplate("note.html", {}, "");
  b.email_.setemail("Your order", "ann@example.com");
  b.email_.Sendemail("", "", nullptr);
  EXPECT_TRUE(b.email_.EmailSent);
  EXPECT_THAT(sink.message(), HasSubstr("<p>From Lens Lab</p>"));
}

TEST(EmailSending, ThroughTheFamilyWebService) {
  test::TempDir certdir;
  test::TestCertificate certificate(certdir.path() / "service.pem");
  FamilyService service(certificate);
  service.answer("doSendEmail", {FamilyService::Kind::Lines, "Queued"});
  EmailBuilder b(with(labrows(), {{"INVEMAILVIAWS", "1"},
                                  {"WSADDRESS", service.url("/ws")},
                                  {"WSUSER", "lab1"},
                                  {"WSPASSWORD", encrypttohex("pw")}}));
  sethttptrustedcafile(certificate.pem);
  tzyEmailData& email = b.email_;
  const std::string report = b.settings_.dir().write("Stock.csv", "a,b\r\n").string();

  // An attachment list without a line is no attachment: a plain mail.
  const StringList none;
  email.Sendattachment("Stock", {"ann@example.com"}, {}, {}, "", {"Line 1", "Line 2"}, &none);
  EXPECT_TRUE(email.EmailSent);
  EXPECT_EQ(email.laststatus, "255 Queued");
  EXPECT_EQ(b.lastemail(), "Email via WS " + service.url("/ws") + " lab1\r\n");
  // Then with the file: uploaded, then mailed by reference (no copy address).
  const StringList attach{report};
  email.Sendattachment("Stock", {"ann@example.com", "bob@example.com"}, {"cy@example.com"}, {}, "", {"Body"},
                       &attach);
  EXPECT_EQ(email.laststatus, "0 ");
  const auto calls = service.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].operation, "doSendEmail");
  EXPECT_EQ(calls[0].item("email"), "ann@example.com");
  EXPECT_EQ(calls[0].item("cc"), "cc@example.com");
  EXPECT_EQ(calls[0].item("subject"), "Stock");
  EXPECT_EQ(calls[0].item("body64"), base64encode("Line 1|Line 2|"));
  EXPECT_EQ(calls[1].operation, "doUploadtracefile");
  EXPECT_EQ(calls[1].item("sourcebase64"), base64encode("a,b\r\n"));
  EXPECT_EQ(calls[2].item("Email"), "ann@example.com;bob@example.com");
  EXPECT_EQ(calls[2].item("CC"), "<none>");
  EXPECT_EQ(calls[2].item("body64"), base64encode("Body"));
  EXPECT_THAT(b.logtext(), HasSubstr("No attach |Stock|ann@example.com|     2"));
  EXPECT_THAT(b.logtext(), HasSubstr("Attachment = " + report));
  sethttptrustedcafile("");
}

TEST(EmailSending, ThroughTheDesktopMailProgram) {
  EmailBuilder b(with(labrows(), {{"INVEMAILVIAMAPI", "1"}}));
  const fs::path bin = b.settings_.dir().path() / "bin";
  const fs::path args = b.settings_.dir().path() / "args";
  b.settings_.dir().write("bin/xdg-email",
                          "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + args.string() + "'\n");
  fs::permissions(bin / "xdg-email", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  const std::string oldpath = path ? path : "";
  ::setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
  b.email_.addbody({"<p>Hi</p>"}, false);
  b.email_.setemail("Note", "ann@example.com");
  b.email_.Sendemail("", "", nullptr);
  ::setenv("PATH", oldpath.c_str(), 1);
  EXPECT_TRUE(b.email_.EmailSent);
  EXPECT_EQ(b.email_.laststatus, "0 ");
  EXPECT_EQ(b.settings_.dir().read("args"), "--utf8\n--subject\nNote\n--body\n<p>Hi</p>\r\n\nann@example.com\n");
  EXPECT_EQ(b.lastemail(), "Email via mapi\r\n");
}

}  // namespace
}  // namespace brevanth
