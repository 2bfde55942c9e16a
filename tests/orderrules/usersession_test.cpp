/*
 * Checks what a session holds for its user: starting values, the exchange folder and FTP pattern
 * worked out from them, and how passwords are kept. The folder and pattern tests fill a bare
 * usersessiondefn and call one method on it. The password and cut-off tests load their values from
 * lab files through a session, with findlabdata called before the values are read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/cipher.h"
#include "orderrules/session/usersession.h"
#include "tests/orderrules/sessionfixture.h"

namespace brevanth {
namespace {

TEST(UserSession, StartingValues) {
  usersessiondefn u;
  EXPECT_EQ(u.LabCutOffDays, 62);
  EXPECT_EQ(u.LabMaxOverDiaLimit, 5);
  EXPECT_EQ(u.Metslimit, 80);
  EXPECT_TRUE(u.Sphmeanslens);
  EXPECT_FALSE(u.LabpicksSmallestdia);
  EXPECT_TRUE(u.LabAltEDIFolders.empty());
  EXPECT_TRUE(u.SubUserlist.empty());
}

TEST(UserSession, ExchangeFolderOfTheUser) {
  // Format 5 adds the account to the folder, while format 3 returns the folder as it is. The
  // separator follows the folder's own style, and one already at the end is not doubled. An
  // account name that could lead elsewhere gives an empty result, not the shared folder above it.
  struct Case {
    int format;
    const char *folder, *account, *expected;
  } cases[] = {
      {5, "C:\\edi", "ACME1", "C:\\edi\\ACME1"},
      {5, "C:\\edi\\", "ACME1", "C:\\edi\\ACME1"},
      {5, "/srv/edi", "ACME1", "/srv/edi/ACME1"},
      {5, "", "ACME1", "ACME1"},
      {3, "C:\\edi", "ACME1", "C:\\edi"},
      {3, "C:\\edi", "..", "C:\\edi"},  // the account plays no part
      {5, "/srv/edi", "..", ""},
      {5, "/srv/edi", "a/b", ""},
      {5, "/srv/edi", "-rf", ""},
      {5, "/srv/edi", "*", ""},
  };
  for (const Case& c : cases) {
    usersessiondefn u;
    u.LabEDIFileFormat = c.format;
    u.LabEDIFolder = c.folder;
    u.UserAccount = c.account;
    EXPECT_EQ(u.findlabedifolder(), c.expected) << c.format << " " << c.folder << " " << c.account;
  }
}

TEST(UserSession, FtpPatternOfTheUser) {
  // At format 0 an ordinary user's pattern starts with the account, so "*.xml" becomes
  // "ACME1*.xml", and a given auser takes its place. Administrators and maintenance users get the
  // pattern without a prefix. At format 2 a "t12" in the user's name gives "*.T12". A bare ".xml"
  // gains its star, but the shorter ".x" is returned as it is.
  struct Case {
    const char* ext;
    int format;
    const char *name, *account, *auser;
    bool admin, maint;
    const char* expected;
  } cases[] = {
      {".xml", 2, "Lab t12 user", "ACME1", "", false, false, "*.T12"},
      {".xml", 2, "Smith", "ACME1", "", false, false, "*.xml"},
      {".xml", 5, "Smith", "ACME1", "ACME2", false, false, "*.xml"},
      {".x", 2, "Smith", "ACME1", "", false, false, ".x"},
      {"", 2, "Smith", "ACME1", "", false, false, ""},
      {"*.xml", 0, "Smith", "ACME1", "", false, false, "ACME1*.xml"},
      {"*.xml", 0, "Smith", "ACME1", "ACME2", false, false, "ACME2*.xml"},
      {"*.xml", 0, "Smith", "ACME1", "ACME2", true, false, "*.xml"},
      {".xml", 0, "Smith", "ACME1", "", false, true, "*.xml"},
      // Names that would reach other users' files or other folders.
      {"*.xml", 0, "Smith", "*", "", false, false, ""},
      {"*.xml", 0, "Smith", "ACME1", "A?", false, false, ""},
      {"*.xml", 0, "Smith", "../x", "", false, false, ""},
  };
  for (const Case& c : cases) {
    usersessiondefn u;
    u.LabFTPExt = c.ext;
    u.LabEDIFileFormat = c.format;
    u.UserName = c.name;
    u.UserAccount = c.account;
    u.Adminuser = c.admin;
    u.MaintenanceUser = c.maint;
    EXPECT_EQ(u.FindLabEdiFtpExt(c.auser), c.expected)
        << c.ext << " " << c.format << " " << c.account << " " << c.auser;
  }
}

// Reads in binary so that the search sees the file's bytes as written.
std::string readall(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The settings keep passwords only in their stored form; nothing the session
// writes or lists holds one in the clear.
TEST(UserSession, PasswordsStayStored) {
  test::SettingsScope scope({});
  test::LabFolder lab;
  auto s = lab.session();
  s->findlabdata();
  s->Usersessiondata->UserAccount = "acme1";
  s->finduserdetails();
  EXPECT_TRUE(s->CorrectUser("acme1", "s3cret"));
  const usersessiondefn& u = *s->Usersessiondata;
  // The methods give the clear password on request, while the fields checked below hold the cipher
  // text.
  EXPECT_EQ(u.labftppassword(), "ftp-pass");
  EXPECT_EQ(u.userwspassword(), "s3cret");
  EXPECT_EQ(u.userpassword(), "s3cret");
  EXPECT_EQ(u.UserPassword, encrypttohex("s3cret"));
  EXPECT_EQ(u.UserWSPass, encrypttohex("s3cret"));
  // The dump must leave out the stored form too, because it can be turned back into the password.
  for (const std::string& line : u.dumpsettings()) {
    EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    EXPECT_EQ(line.find(encrypttohex("s3cret")), std::string::npos) << line;
    EXPECT_EQ(line.find("ftp-pass"), std::string::npos) << line;
  }
  s->addsessionlog("after login");
  for (const std::string& line : *s->QVRLoglist) EXPECT_EQ(line.find("s3cret"), std::string::npos);
  // Ends the session before the files are searched, so that anything written on closing is
  // searched as well. The reference u points into the session and must not be used after this.
  s.reset();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(lab.dir.path())) {
    // These two files are where the passwords are configured, so they are left out of the search.
    if (!entry.is_regular_file() || entry.path().filename() == "Users.data" ||
        entry.path().filename() == "Labconfig.data")
      continue;
    const std::string text = readall(entry.path());
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << entry.path();
    EXPECT_EQ(text.find("ftp-pass"), std::string::npos) << entry.path();
  }
}

TEST(UserSession, CutOffDaysKeptInRange) {
  // Values outside the range are moved to the nearest limit: 10 becomes 21 and 400 becomes 93,
  // while 30 lies between and stays.
  for (auto [written, held] : {std::pair{"10", 21}, {"400", 93}, {"30", 30}}) {
    test::TempDir dir;
    dir.write("Labconfig.data", std::string("[DATA]\nNAME=Lab\nCUTOFFDAYS=") + written + "\n");
    // Puts a logs folder in place before the session starts.
    dir.write("logs/.keep", "");
    tQVRDatadefn s(dir.path().string() + "/");
    s.findlabdata();
    EXPECT_EQ(s.Usersessiondata->LabCutOffDays, held) << written;
  }
}

}  // namespace
}  // namespace brevanth
