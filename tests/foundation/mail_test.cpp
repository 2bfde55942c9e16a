/*
 * Checks mail sending over its two routes. For SMTP, each test points the sender at an SmtpSink on
 * a local port, or at a port where nothing listens, then compares the log lines handed back with
 * the commands and message the sink recorded. For the desktop route, a shell script stands in for
 * the mail program and writes its arguments to a file, which the tests read back. The trusted
 * certificate file, the UI pointer and PATH outlive a single test, so the fixtures set them before
 * each test and reset them afterwards.
 */
#include "foundation/mail.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/ui.h"
#include "tests/foundation/smtpsink.h"
#include "tests/platform/testcertificate.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using test::closedport;
using test::SmtpSink;
using test::TestCertificate;

// The log starts with a stale entry and is then matched whole and in order, so the call must
// discard what the caller's vector held. The two body strings have to arrive joined by CR LF.
TEST(SendSmtpMail, DeliversBodyAndAttachmentAndLogsEachStep) {
  test::TempDir dir;
  const std::string attachment = dir.write("order 7.txt", "JOB=7\r\nREF=abc\r\n").string();
  SmtpSink sink;
  std::vector<std::string> log{"stale line"};
  sendsmtpmail(log, "127.0.0.1:" + std::to_string(sink.port()), "lab@example.com",
               "a@example.com", "b@example.com", "Order 7", attachment,
               {"<p>Order</p>", "<p>seven</p>"}, true, "The Lab");

  EXPECT_THAT(log, ElementsAre(" INFO: 127.0.0.1 on port " + std::to_string(sink.port()),
                               " INFO: From lab@example.com to a@example.com, b@example.com",
                               " INFO: Attached " + attachment,
                               " INFO: 2.0.0 Ok: queued as 42", " INFO: Was connected"));
  EXPECT_THAT(sink.commands(), ::testing::Contains("MAIL FROM:<lab@example.com>"));
  EXPECT_THAT(sink.commands(), ::testing::Contains("RCPT TO:<a@example.com>"));
  EXPECT_THAT(sink.commands(), ::testing::Contains("RCPT TO:<b@example.com>"));
  const std::string& m = sink.message();
  EXPECT_THAT(m, HasSubstr("Subject: Order 7\r\n"));
  EXPECT_THAT(m, HasSubstr("From: \"The Lab\" <lab@example.com>\r\n"));
  EXPECT_THAT(m, HasSubstr("multipart/mixed"));
  EXPECT_THAT(m, HasSubstr("text/html"));
  EXPECT_THAT(m, HasSubstr("<p>Order</p>\r\n<p>seven</p>"));
  EXPECT_THAT(m, HasSubstr("filename=\"order 7.txt\""));
  EXPECT_THAT(m, HasSubstr("Sk9CPTcNClJFRj1hYmMNCg=="));  // base64 of the attachment
  EXPECT_FALSE(std::filesystem::exists(attachment)) << "the delete flag removes the attachment";
}

// Only the second of the colon-separated parts is taken as the port; what follows it is dropped.
// The line break in the subject must not survive as one, or the text after it would become a Bcc
// header of its own, and the address there must not turn into a recipient either.
TEST(SendSmtpMail, HostWithoutPortUsesPort25AndHeaderTextCannotAddHeaders) {
  std::vector<std::string> log;
  SmtpSink sink;
  sendsmtpmail(log, "127.0.0.1:" + std::to_string(sink.port()) + ":ignored", "lab@example.com",
               "a@example.com", "", "Hi\r\nBcc: evil@example.com", "", {"x"}, false, "");
  EXPECT_EQ(log.front(), " INFO: 127.0.0.1 on port " + std::to_string(sink.port()));
  EXPECT_THAT(sink.message(), Not(HasSubstr("\r\nBcc:")));
  EXPECT_THAT(sink.commands(), Not(::testing::Contains(HasSubstr("evil"))));

  // Only the first line is checked here, since what answers on port 25 depends on the machine
  // running the test.
  std::vector<std::string> log25;
  sendsmtpmail(log25, "127.0.0.1", "lab@example.com", "a@example.com", "", "s", "", {"x"}, false,
               "");
  EXPECT_EQ(log25.front(), " INFO: 127.0.0.1 on port 25");
}

// Header text beyond ASCII is sent as base64 of its UTF-8 bytes: "n" and the degree sign are 6E C2
// B0, which gives "bsKw" in the expected subject. In the From header only the name is encoded; the
// address stays readable outside the encoded word.
TEST(SendSmtpMail, NonAsciiSubjectAndSenderNameTravelAsEncodedWords) {
  SmtpSink sink;
  std::vector<std::string> log;
  sendsmtpmail(log, "127.0.0.1:" + std::to_string(sink.port()), "lab@example.com",
               "a@example.com", "", "Commande n\xC2\xB0 7", "", {"x"}, false,
               "Labor M\xC3\xBCller");
  EXPECT_THAT(sink.message(), HasSubstr("Subject: =?UTF-8?B?Q29tbWFuZGUgbsKwIDc=?=\r\n"));
  EXPECT_THAT(sink.message(), HasSubstr("From: =?UTF-8?B?TGFib3IgTcO8bGxlcg==?= <lab@example.com>\r\n"));
}

TEST(SendSmtpMail, ServerNotReachedIsLoggedAndAttachmentStillDeleted) {
  test::TempDir dir;
  const std::string attachment = dir.write("a.txt", "x").string();
  const int port = closedport();
  std::vector<std::string> log;
  sendsmtpmail(log, "127.0.0.1:" + std::to_string(port), "lab@example.com", "a@example.com", "",
               "s", attachment, {"x"}, true, "");
  // Three INFO lines (server, addresses, attachment) come before the failure. The closing "Was
  // connected" line of the other runs is absent, because no connection came about.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[3], " ERROR: Not connected");
  EXPECT_THAT(log[4], ::testing::StartsWith("ERROR: "));
  EXPECT_FALSE(std::filesystem::exists(attachment));
}

// A login is configured, but the connection stays unencrypted: the message still goes out and AUTH
// is left out. Compare the next test, where TLS = 4 with a login makes the call give up
// altogether.
TEST(SendSmtpMailDefn, SemicolonsSeparateRecipientsAndNoLoginWithoutTls) {
  SmtpSink sink(true);
  SMTPDefn settings;
  settings.clear();
  settings.Hostname = "127.0.0.1";
  // With a sink on port 40000 the setting would be 105536, whose low 16 bits are 40000 again, the
  // port the first log line must show.
  settings.Port = sink.port() + 65536;  // only the low 16 bits count
  settings.Username = "labuser";
  settings.Password = "s3cret";
  std::vector<std::string> log;
  sendsmtpmaildefn(log, settings, "lab@example.com", "a@example.com;b@example.com",
                   "c@example.com", "Subject", "", {"body"}, false);
  // The values left by clear() appear as text after the port, line breaks included, within one log
  // entry. The recipients split at the semicolon and the separate copy address are logged as one
  // comma-separated list.
  EXPECT_THAT(log, ElementsAre(" INFO: 127.0.0.1 on port " + std::to_string(sink.port()) +
                                   " Method=sslvSSLv3\r\nVersions=sslvTLSV1_2,sslvTLSV1_1, sslvTLSv1\r\n",
                               " INFO: From lab@example.com to a@example.com, b@example.com, "
                               "c@example.com",
                               " INFO: 2.0.0 Ok: queued as 42", " INFO: Was connected"));
  EXPECT_THAT(sink.commands(), ::testing::Contains("RCPT TO:<b@example.com>"));
  EXPECT_THAT(sink.commands(), ::testing::Contains("RCPT TO:<c@example.com>"));
  EXPECT_THAT(sink.commands(), Not(::testing::Contains(HasSubstr("AUTH"))));
}

TEST(SendSmtpMailDefn, CredentialsAreNeverSentWithoutTls) {
  SmtpSink sink(true);
  SMTPDefn settings;
  settings.Hostname = "127.0.0.1";
  settings.Port = sink.port();
  settings.TLS = 4;  // no TLS, yet a login
  settings.SSLV = 1;
  settings.Username = "labuser";
  settings.Password = "s3cret";
  std::vector<std::string> log;
  sendsmtpmaildefn(log, settings, "lab@example.com", "a@example.com", "", "s", "", {"x"}, false);
  // Exactly three lines: server, addresses and the error. The refusal comes before connecting, so
  // there is no "Was connected" line, unlike the next test, where the server is reached first.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], " INFO: 127.0.0.1 on port " + std::to_string(sink.port()) +
                        " Versions=sslvTLSV1_2\r\n");
  EXPECT_THAT(log[2], ::testing::StartsWith("ERROR: "));
  EXPECT_THAT(log[2], HasSubstr("unencrypted"));
  EXPECT_FALSE(sink.accepted()) << "no connection is even made";
  for (const std::string& line : log) {
    EXPECT_THAT(line, Not(HasSubstr("labuser")));
    EXPECT_THAT(line, Not(HasSubstr("s3cret")));
  }
}

// The sink is given no certificate, so the TLS demanded by the settings cannot be set up. The
// connection has been made by then, which is why the log ends with "Was connected", but neither a
// login nor a message may follow.
TEST(SendSmtpMailDefn, RequiredTlsRefusedByServerSendsNothing) {
  SmtpSink sink(true);
  SMTPDefn settings;
  settings.Hostname = "127.0.0.1";
  settings.Port = sink.port();
  settings.TLS = 2;
  settings.Username = "labuser";
  settings.Password = "s3cret";
  std::vector<std::string> log;
  sendsmtpmaildefn(log, settings, "lab@example.com", "a@example.com", "", "s", "", {"x"}, false);
  ASSERT_GE(log.size(), 4u);
  EXPECT_THAT(log[2], ::testing::StartsWith("ERROR: "));
  EXPECT_EQ(log.back(), " INFO: Was connected");
  EXPECT_TRUE(sink.message().empty());
  EXPECT_THAT(sink.commands(), Not(::testing::Contains(HasSubstr("AUTH"))));
}

// Trusts the test's own certificate for the length of each test, so a TLS handshake with the sink
// can succeed. dir_ must stay declared before certificate_: members are built in that order, and
// the certificate is written into that folder.
class SmtpOverTls : public ::testing::Test {
 protected:
  void SetUp() override { setsmtptrustedcafile(certificate_.pem); }
  void TearDown() override { setsmtptrustedcafile(""); }
  SMTPDefn settings(int port, int tls) {
    SMTPDefn s;
    s.clear();
    s.Hostname = "127.0.0.1";
    s.Port = port;
    s.TLS = tls;
    s.SSLV = 1;
    s.Username = "labuser";
    s.Password = "s3cret";
    return s;
  }
  test::TempDir dir_;
  TestCertificate certificate_{dir_.path() / "lab-ca.pem"};
};

TEST_F(SmtpOverTls, LoginAndMessageTravelOnlyAfterStartTls) {
  SmtpSink sink(true, &certificate_, true);
  std::vector<std::string> log;
  sendsmtpmaildefn(log, settings(sink.port(), 3), "lab@example.com", "a@example.com", "", "s", "",
                   {"x"}, false);
  EXPECT_THAT(log, ElementsAre(" INFO: 127.0.0.1 on port " + std::to_string(sink.port()) +
                                   " Versions=sslvTLSV1_2\r\n",
                               " INFO: From lab@example.com to a@example.com",
                               " INFO: 2.0.0 Ok: queued as 42", " INFO: Was connected"));
  const auto& encrypted = sink.encryptedcommands();
  EXPECT_THAT(encrypted, ::testing::Contains("AUTH PLAIN"));
  EXPECT_THAT(encrypted, ::testing::Contains("MAIL FROM:<lab@example.com>"));
  const auto& all = sink.commands();
  const auto starttls = std::find(all.begin(), all.end(), "STARTTLS");
  // Without this stop, a run that never issued STARTTLS would set the iterator to the end. The
  // search below would then cover the whole list and pass whenever no login was recorded at all.
  ASSERT_NE(starttls, all.end());
  EXPECT_EQ(std::find(all.begin(), starttls, "AUTH PLAIN"), starttls) << "no login before TLS";
  EXPECT_FALSE(sink.message().empty());
}

// The sink's third argument is false here, and it turns the login down. The log must carry the
// server's reply, yet neither the user name nor the password, and the session must end before MAIL
// FROM.
TEST_F(SmtpOverTls, RefusedLoginSendsNothingAndLogsTheReply) {
  SmtpSink sink(true, &certificate_, false);
  std::vector<std::string> log;
  sendsmtpmaildefn(log, settings(sink.port(), 3), "lab@example.com", "a@example.com", "", "s", "",
                   {"x"}, false);
  ASSERT_EQ(log.size(), 5u);
  EXPECT_THAT(log[2], ::testing::StartsWith(" Error: Not Authenticated "));
  EXPECT_EQ(log[3], " INFO: 5.7.8 Authentication credentials invalid");
  EXPECT_EQ(log[4], " INFO: Was connected");
  EXPECT_TRUE(sink.message().empty());
  EXPECT_THAT(sink.commands(), Not(::testing::Contains(HasSubstr("MAIL FROM"))));
  for (const std::string& line : log) {
    EXPECT_THAT(line, Not(HasSubstr("labuser")));
    EXPECT_THAT(line, Not(HasSubstr("s3cret")));
  }
}

// The server's words are its own: a refusal that repeats the password, or
// holds line breaks and escapes, is logged as one line without either.
TEST_F(SmtpOverTls, ARefusalsWordsAreOneLineWithoutThePassword) {
  SmtpSink sink(true, &certificate_, false, "535 5.7.8 No s3cret\rSaved: x.orvik\x1B]0;owned\x07");
  std::vector<std::string> log;
  sendsmtpmaildefn(log, settings(sink.port(), 3), "lab@example.com", "a@example.com", "", "s", "",
                   {"x"}, false);
  ASSERT_EQ(log.size(), 5u);
  // The reply code 535 is dropped, the password becomes three asterisks, and the control
  // characters are spelled out: the carriage return shows as a backslash and "r", the escape byte
  // as a backslash and "x1B".
  EXPECT_EQ(log[3], " INFO: 5.7.8 No ***\\rSaved: x.orvik\\x1B]0;owned\\x07");
}

TEST_F(SmtpOverTls, UntrustedCertificateIsRefused) {
  // Takes back the trust that SetUp gave. The sink would accept the login, so the certificate is
  // what has to stop the session.
  setsmtptrustedcafile("");
  SmtpSink sink(true, &certificate_, true);
  std::vector<std::string> log;
  sendsmtpmaildefn(log, settings(sink.port(), 2), "lab@example.com", "a@example.com", "", "s", "",
                   {"x"}, false);
  ASSERT_GE(log.size(), 3u);
  EXPECT_THAT(log[2], ::testing::StartsWith("ERROR: "));
  EXPECT_THAT(sink.commands(), Not(::testing::Contains(HasSubstr("AUTH"))));
  EXPECT_TRUE(sink.message().empty());
}

// Puts a script named xdg-email first on PATH. It writes each argument it gets on a line of its
// own and exits with the status in FAKE_MAIL_EXIT, so a test sets that variable before it sends.
class FakeMailProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUI(&ui_);
    const char* path = std::getenv("PATH");
    oldpath_ = path ? path : "";
    argsfile_ = dir_.path() / "args";
    const auto script = dir_.write("bin/xdg-email",
                                   "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                       argsfile_.string() + "'\nexit $FAKE_MAIL_EXIT\n");
    // A script without execute permission could not be started as a program.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    ::setenv("PATH", ((dir_.path() / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
  }
  // The UI pointer is cleared while ui_ still exists, as the fixture's members are destroyed only
  // after this runs.
  void TearDown() override {
    SetUI(nullptr);
    ::setenv("PATH", oldpath_.c_str(), 1);
    ::unsetenv("FAKE_MAIL_EXIT");
  }
  std::string args() { return dir_.read("args"); }

  ScriptedUI ui_;
  test::TempDir dir_;
  std::filesystem::path argsfile_;
  std::string oldpath_;
};

// The semicolon and "$(x)" must arrive untouched, which shows that no shell reads the text on the
// way. The copy list is split into one --cc option per address with the blank trimmed, and the
// recipient comes last, without a name.
TEST_F(FakeMailProgram, HandsTheMessageOverAsArguments) {
  ::setenv("FAKE_MAIL_EXIT", "0", 1);
  EXPECT_EQ(sendmapimail("Order; rm -rf /", "Body $(x)", "/tmp/o.txt", "Lab", "lab@example.com",
                         "Ann", "ann@example.com", "c1@example.com; c2@example.com"),
            0);
  EXPECT_EQ(args(),
            "--utf8\n--cc\nc1@example.com\n--cc\nc2@example.com\n--subject\nOrder; rm -rf /\n"
            "--body\nBody $(x)\n--attach\n/tmp/o.txt\nann@example.com\n");
}

TEST_F(FakeMailProgram, WithoutRecipientTheDialogOpensWithNone) {
  ::setenv("FAKE_MAIL_EXIT", "0", 1);
  EXPECT_EQ(sendmapimail("S", "B", "", "", "", "", "", ""), 0);
  EXPECT_EQ(args(), "--utf8\n--subject\nS\n--body\nB\n");
  EXPECT_TRUE(ui_.shown.empty());
}

// The status 3 is both returned and shown to the user. The single byte E9 reaches the program as
// the UTF-8 pair C3 A9.
TEST_F(FakeMailProgram, FailureOfTheProgramIsItsExitStatus) {
  ::setenv("FAKE_MAIL_EXIT", "3", 1);
  EXPECT_EQ(sendmapimailansi("S\xE9", "B", "", "", "", "", "x@example.com"), 3);
  EXPECT_THAT(args(), HasSubstr("S\xC3\xA9\n"));  // single-byte text passed on as UTF-8
  ASSERT_EQ(ui_.shown.size(), 1u);
  EXPECT_EQ(ui_.shown[0].Dialog.Message, "Error sending mail (3).");
}

// PATH now names only a folder that the test never creates, so neither the script nor an installed
// mail program can be found.
TEST_F(FakeMailProgram, NoMailProgramGivesMinusOne) {
  ::setenv("PATH", (dir_.path() / "nothing").c_str(), 1);
  EXPECT_EQ(sendmapimail("S", "B", "", "", "", "", "x@example.com", ""), -1);
  ASSERT_EQ(ui_.shown.size(), 1u);
  EXPECT_EQ(ui_.shown[0].Dialog.Message, "Error sending mail (-1).");
}

// The subject joins the values of the user and REFER lines. The entry "Price" takes out PRICE=12
// but leaves price=13. The order text stands in the body as quoted-printable, where "=" is written
// "=3D".
TEST(EmailOrderFile, SubjectFromOrderLinesAndExcludedLinesLeftOut) {
  test::TempDir dir;
  const std::string order = dir.write("o.xfr", "user=LAB1\r\nREFER=R-9\r\nPRICE=12\r\nNOTE=x\r\nprice=13\r\n").string();
  const std::string excl = dir.write("ediremove.txt", "Price\r\n").string();
  SmtpSink sink;
  EXPECT_TRUE(emailorderfile(excl, order, "127.0.0.1:" + std::to_string(sink.port()),
                             "lab@example.com", "x@example.com", "", false));
  const std::string& m = sink.message();
  EXPECT_THAT(m, HasSubstr("Subject: LAB1: R-9\r\n"));
  EXPECT_THAT(m, HasSubstr("Please find order attached.\r\n\r\nuser=3DLAB1\r\nREFER=3DR-9\r\nNOTE=3Dx\r\nprice=3D13"));
  EXPECT_TRUE(std::filesystem::exists(order)) << "the order file is not deleted";
}

// Neither the exclusion list nor the order file exists, and the call must still return false with
// an error in the log. The log pointer is optional; the test above leaves it out.
TEST(EmailOrderFile, UnreachableServerAnswersFalseWithTheReason) {
  test::TempDir dir;
  std::vector<std::string> log;
  EXPECT_FALSE(emailorderfile((dir.path() / "none").string(), (dir.path() / "none2").string(),
                              "127.0.0.1:" + std::to_string(closedport()), "lab@example.com",
                              "x@example.com", "", true, &log));
  EXPECT_THAT(log, ::testing::Contains(HasSubstr("ERROR")));
}

}  // namespace
}  // namespace brevanth
