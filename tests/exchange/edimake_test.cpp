/*
 * Drives makeedifile from a filled-in session to the files, copies, mails and log lines it leaves
 * behind. The fixture builds one order in a temporary lab folder; a test then changes the
 * session's settings through us(), calls makeedifile on the session's own edi object, and looks at
 * the disk, errormessage and the log. Settings have to be in place before the call, since the
 * file's name, format and destinations come from them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "exchange/sessionexchangeobjs.h"
#include "lenscalc/vca/omafile.h"
#include "tests/catalogue/catalogfixture.h"
#include "tests/exchange/orderfixture.h"
#include "tests/foundation/smtpsink.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Binary mode keeps each CR LF as it was written. A file that cannot be opened reads as an empty
// string, so a match with non-empty text also shows that the file exists.
std::string readbytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// With these settings the order's file is ACME1SMITH_12.xfr: the customer number, then the
// reference "SMITH 12" with its space turned into an underscore.
class MakeEdi : public test::CatalogueTest {
 protected:
  void SetUp() override {
    test::CatalogueTest::SetUp();
    session_ = test::ordersession(lab_);
    test::uncutorder(*session_);
    session_->inp.cusno = "ACME1";
    us().LabEDIFolder = folder();
    us().LabEDIFileFormat = 1;
    us().UserName = "Acme Opticians";
    fs::create_directories(folder());
  }
  void TearDown() override {
    // Members outlive TearDown, so without this reset the session would still be alive while the
    // base fixture tears down.
    session_.reset();
    test::CatalogueTest::TearDown();
  }
  usersessiondefn& us() { return *session_->Usersessiondata; }
  TEDIobj& edi() { return sessionediobj(*session_); }
  std::string folder() const { return (lab_.dir.path() / "edi").string(); }
  std::string in(const std::string& name) const { return folder() + "/" + name; }
  // Joins the log into one text for substring checks; a session without a log list gives an empty
  // text.
  std::string log() const {
    std::string all;
    if (session_->QVRLoglist)
      for (const std::string& line : *session_->QVRLoglist) all += line + "\n";
    return all;
  }

  // Declared before session_, so the folder is destroyed after the session that was built on it.
  test::LabFolder lab_;
  std::unique_ptr<tQVRDatadefn> session_;
};

TEST_F(MakeEdi, WritesTheOrderInTheXfrLayoutUnderItsName) {
  // The "edi:14" inside the user name overrides the fixture's format 1: Usefileformat becomes 14
  // and the extension .edi instead of .xfr.
  us().UserName = "Acme edi:14 north";
  EXPECT_TRUE(edi().makeedifile("123456", "2612151430", us())) << edi().errormessage;
  EXPECT_EQ(edi().edifilename, in("ACME1SMITH_12.edi"));
  EXPECT_EQ(edi().Usefileformat, 14);
  const std::string bytes = readbytes(in("ACME1SMITH_12.edi"));
  EXPECT_THAT(bytes.substr(6, 1), "S");
  EXPECT_THAT(bytes, HasSubstr("SMITH 12"));
  EXPECT_THAT(log(), HasSubstr("MakeXFRFile " + in("ACME1SMITH_12.edi")));
  EXPECT_THAT(log(), Not(HasSubstr("Missing EDI file")));
}

TEST_F(MakeEdi, ShortOrderNumbersGetLeadingZeros) {
  // The pattern replaces the whole default name. "123" is filled up to six digits, giving 000123,
  // and the extension is still added.
  us().LabEDIFileName = "{ORDNO}";
  EXPECT_TRUE(edi().makeedifile("123", "", us())) << edi().errormessage;
  EXPECT_EQ(edi().edifilename, in("000123.xfr"));
  EXPECT_TRUE(fs::exists(in("000123.xfr")));
}

TEST_F(MakeEdi, Format6FramesTheVcaRecordForTransmission) {
  us().LabEDIFileFormat = 6;
  session_->omafile = makeslot<tomafileobj>();
  session_->omafile->omastr = "JOB=1\r\nCRC=123\r\n";
  EXPECT_TRUE(edi().makeedifile("1", "", us())) << edi().errormessage;
  EXPECT_EQ(edi().edifilename, in("ACME1SMITH_12.RXE"));
  // The record is framed in place: 0x1C in front, 0x1E before the CRC line, 0x1D and two line ends
  // after it. The literal is split after \x1E because the C of CRC is a hex digit and would be
  // read as part of the escape.
  EXPECT_EQ(session_->omafile->omastr, "\x1CJOB=1\r\n\x1E" "CRC=123\r\n\x1D\r\n\r\n");
}

TEST_F(MakeEdi, HeldOrdersAreWrittenIntoTheWaitingFolder) {
  us().LabEDIholdorders = true;
  EXPECT_TRUE(edi().makeedifile("1", "", us())) << edi().errormessage;
  EXPECT_TRUE(fs::exists(in("waiting/ACME1SMITH_12.xfr")));
}

TEST_F(MakeEdi, AWriterFailureIsTheResultAndLogged) {
  session_->inp.cusno.clear();  // the writer writes nothing without a customer
  EXPECT_FALSE(edi().makeedifile("1", "", us()));
  EXPECT_THAT(edi().errormessage, StartsWith("xfr file not created"));
  // With no customer number the name is the reference alone, hence SMITH_12.xfr.
  EXPECT_THAT(log(), HasSubstr("Missing EDI file " + in("SMITH_12.xfr")));
  EXPECT_THAT(log(), HasSubstr("Make EDI file error:xfr file not created"));
}

TEST_F(MakeEdi, Format99WritesNothingButSendsAFileAlreadyThere) {
  us().LabEDIFileFormat = 99;
  const std::string other = (lab_.dir.path() / "other").string() + "/";
  us().LabAltEDIFolders = {other};
  // A missing file is no failure in format 99: the call returns true, logs the absence and copies
  // nothing.
  EXPECT_TRUE(edi().makeedifile("1", "", us()));
  EXPECT_FALSE(fs::exists(in("ACME1SMITH_12.xfr")));
  EXPECT_THAT(log(), HasSubstr("Missing EDI file " + in("ACME1SMITH_12.xfr")));
  EXPECT_FALSE(fs::exists(other + "ACME1SMITH_12.xfr"));

  // Same settings, but now the file is there, so the second call passes it on unchanged. The test
  // never makes the "other" folder itself.
  lab_.dir.write("edi/ACME1SMITH_12.xfr", "ready\r\n");
  EXPECT_TRUE(edi().makeedifile("1", "", us()));
  EXPECT_EQ(readbytes(other + "ACME1SMITH_12.xfr"), "ready\r\n");
}

TEST_F(MakeEdi, CopiesAndMailsArriveAtTheAlternativeDestinations) {
  test::SmtpSink sink;
  const std::string copies = (lab_.dir.path() / "copies" / "new").string() + "/";
  // One list holds both kinds of destination: a folder to copy to, with its closing slash, and a
  // mail address.
  us().LabAltEDIFolders = {copies, "orders@supplier.example"};
  // The sink must already be listening here, as its port goes into the host:port setting.
  us().Labsmtp = "127.0.0.1:" + std::to_string(sink.port());
  us().LabFromMail = "lab@example.test";
  EXPECT_TRUE(edi().makeedifile("1", "", us())) << edi().errormessage;
  const std::string written = readbytes(in("ACME1SMITH_12.xfr"));
  EXPECT_EQ(readbytes(copies + "ACME1SMITH_12.xfr"), written);
  EXPECT_THAT(log(), HasSubstr("AltFolder: Copy from " + in("ACME1SMITH_12.xfr") + " to " + copies +
                               "ACME1SMITH_12.xfr"));
  EXPECT_THAT(sink.commands(), ::testing::Contains("RCPT TO:<orders@supplier.example>"));
  EXPECT_THAT(sink.message(), HasSubstr("Please find order attached."));
  EXPECT_THAT(sink.message(), HasSubstr("filename=\"ACME1SMITH_12.xfr\""));
}

TEST_F(MakeEdi, AFailedCopyOrMailIsLoggedAndTheResult) {
  // A plain file cannot have a subfolder, so making "blocker/sub" fails whatever rights the test
  // runs with.
  lab_.dir.write("blocker", "a file where a folder should be");
  const std::string blocked = (lab_.dir.path() / "blocker" / "sub").string() + "/";
  us().LabAltEDIFolders = {blocked, "orders@supplier.example"};
  us().Labsmtp = "127.0.0.1:" + std::to_string(test::closedport());
  EXPECT_FALSE(edi().makeedifile("1", "", us()));
  EXPECT_TRUE(fs::exists(in("ACME1SMITH_12.xfr"))) << "the order file itself stays";
  EXPECT_THAT(edi().errormessage, HasSubstr("Could not copy " + in("ACME1SMITH_12.xfr") + " to " + blocked));
  // Both messages are expected in one errormessage: the failed copy, first in the list, does not
  // stop the mail from being tried, and the second error does not overwrite the first.
  EXPECT_THAT(edi().errormessage, HasSubstr("Could not mail " + in("ACME1SMITH_12.xfr") +
                                            " to orders@supplier.example"));
  EXPECT_THAT(log(), HasSubstr("Make EDI file error:Could not copy"));
}

}  // namespace
}  // namespace brevanth
