// Automatic accounts in a real accounts file: made on a first login, from the
// white list and for a partner's customer, removed again after a backup; and
// the session's language following the user who logged in.

#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "foundation/cipher.h"
#include "foundation/datetexts.h"
#include "orderrules/session/qvrdatadefn.h"
#include "orderrules/session/sessionsettings.h"
#include "orderrules/users/userobj.h"
#include "platform/datetime.h"
#include "platform/inifile.h"
#include "tests/orderrules/sessionfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// The same value is written, encrypted, as TRUSTEDPASS in the settings and hashed by the tests
// into partner logins, so the two sides agree only while both use this constant.
constexpr const char* kSecret = "partner-shared-secret";

// Masking with 0777 drops the file type, so results compare directly with 0600. If stat fails, the
// zeroed structure yields 0 and the caller's comparison fails as well.
unsigned filemode(const std::string& path) {
  struct stat st{};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

std::string daysago(int days) { return datetimetoyymmddhhmmss(Now() - days); }

// Tests write the account and settings files into a temporary folder, log in through a new account
// object, then read the accounts file back. Nothing carries over between two logins except what is
// in the files and log_.
class UserAccounts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The template carries its own password, token and a count of 40 logins so that tests can tell
    // which values a new account must not inherit. The "taken" account already has a password, so
    // a login with another one must not claim it.
    dir_.write("Users.data",
               "[tmpl]\r\nName=Template\r\nPassword=" + encrypttohex("template-pw") +
                   "\r\nToken=template-token\r\nTokenExpiry=01/01/2099\r\nGroup=retail\r\nLogins=40\r\n"
                   "[taken]\r\nPassword=" + encrypttohex("owner-pw") + "\r\n");
    labconfig("1");
  }
  // Each call replaces the whole settings file. Text in extra lands inside the [DATA] section, so
  // it should be complete key lines with their line ends.
  void labconfig(const std::string& autocreate, const std::string& extra = "") {
    dir_.write("Labconfig.data", "[DATA]\r\nAUTOCREATEONLOGIN=" + autocreate +
                                     "\r\nTEMPLATE_ACCOUNT=tmpl\r\nTRUSTEDPASS=" + encrypttohex(kSecret) +
                                     "\r\n" + extra);
  }
  // The folder has to be set before the object is used. Every object gets the fixture's log, so
  // logged() finds lines from objects already destroyed.
  std::unique_ptr<TQVRUserObj> user() {
    auto u = std::make_unique<TQVRUserObj>(log_);
    u->setFilesFolder(dir_.path().string());
    return u;
  }
  std::string users() const { return dir_.path().string() + "/Users.data"; }
  bool logged(const std::string& text) const {
    for (const std::string& line : log_)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  test::TempDir dir_;
  StringList log_;
};

TEST_F(UserAccounts, AFirstLoginMakesTheAccountOnlyWhenTheRequestIsValid) {
  struct Case {
    const char* label;
    const char* account;
    const char* password;
    bool accepted;
  };
  // Creation on login is switched on here, so each refusal comes from the name or password given
  // and not from the setting.
  const Case refused[] = {
      {"padded name", " newbie", "first-pw", false},
      {"blank password", "newbie", "", false},
      {"reserved name", "Admin", "first-pw", false},
      {"reserved name, other case", "ADMIN", "first-pw", false},
      {"an account holding a password", "taken", "other-pw", false},
      {"a name the file cannot hold", "bad]name", "first-pw", false},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(user()->CorrectWebUser(c.account, c.password, ""), c.accepted) << c.label;
  }
  // This reader is made before the accepted login, yet the later reads expect values written after
  // it, so it must see the file's current content.
  TIniFile ini(users());
  EXPECT_FALSE(ini.SectionExists("newbie"));
  EXPECT_FALSE(ini.SectionExists("Admin"));
  // Comparing the full list also catches an account made under an altered spelling, such as the
  // padded name with its space trimmed.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"tmpl", "taken"}));
  EXPECT_EQ(decryptfromhex(ini.ReadString("taken", "Password", "")), "owner-pw");
  EXPECT_FALSE(logged("Created account"));

  ::chmod(users().c_str(), 0644);
  // The file was just opened up to 0644, so finding 0600 afterwards shows that creating an account
  // tightens an existing file too.
  ASSERT_TRUE(user()->CorrectWebUser("newbie", "first-pw", ""));
  EXPECT_TRUE(logged("Created account newbie on first login"));
  EXPECT_EQ(filemode(users()), 0600u);
  EXPECT_EQ(ini.ReadString("newbie", "Name", ""), "Template_newbie");
  EXPECT_EQ(ini.ReadString("newbie", "Group", ""), "retail");
  EXPECT_EQ(decryptfromhex(ini.ReadString("newbie", "Password", "")), "first-pw");
  EXPECT_EQ(ini.ReadString("newbie", "AutoAccount", ""), todayddmmyy());
  // The template's 40 is not carried over: the count starts afresh and this login is the first.
  EXPECT_EQ(ini.ReadString("newbie", "Logins", ""), "1");
  EXPECT_EQ(ini.ReadString("newbie", "Token", ""), "");
  // The template's own password does not open the new account.
  EXPECT_FALSE(user()->CorrectWebUser("newbie", "template-pw", ""));
  EXPECT_FALSE(user()->CorrectWebUser("newbie", "template-token", ""));
  EXPECT_TRUE(user()->CorrectWebUser("newbie", "first-pw", ""));
  for (const std::string& line : log_) {
    for (const char* secret : {"first-pw", "template-pw", "template-token", "owner-pw"})
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

TEST_F(UserAccounts, FirstLoginCreationFollowsTheSetting) {
  labconfig("0");
  EXPECT_FALSE(user()->CheckNoList("newbie", "first-pw"));
  EXPECT_FALSE(user()->CorrectWebUser("newbie", "first-pw", ""));
  EXPECT_FALSE(TIniFile(users()).SectionExists("newbie"));
  labconfig("1");
  EXPECT_TRUE(user()->CheckNoList("newbie", "first-pw"));
  // A reserved name is refused even with the setting on, and in lower case too.
  EXPECT_FALSE(user()->CheckNoList("admin", "first-pw"));
  EXPECT_TRUE(TIniFile(users()).SectionExists("newbie"));
  EXPECT_FALSE(TIniFile(users()).SectionExists("admin"));
}

TEST_F(UserAccounts, APartnerCustomerGetsTheTemplateButNotTheSecret) {
  // The hash depends on the secret, the account name and the current time, so one made for CUST5
  // is no use for another name.
  const std::string hash = partnerhash(kSecret, "CUST5", Now());
  ASSERT_TRUE(user()->CorrectWebUser("CUST5", hash, "partners"));
  TIniFile ini(users());
  EXPECT_EQ(ini.ReadString("CUST5", "Name", ""), "Template_CUST5");
  EXPECT_EQ(ini.ReadString("CUST5", "Group", ""), "retail");  // the template's, as on any first login
  const std::string stored = ini.ReadString("CUST5", "Password", "");
  // The stored password must be neither known value; otherwise anyone holding the secret or the
  // template's password could log in directly as this customer.
  EXPECT_NE(decryptfromhex(stored), kSecret);
  EXPECT_NE(decryptfromhex(stored), "template-pw");
  EXPECT_FALSE(user()->CorrectWebUser("CUST5", kSecret, ""));
}

TEST_F(UserAccounts, NoPartnerAccountUnderAnAdministratorName) {
  // Session settings are shared by the whole process, so the old ones are put back at the end. The
  // checks between are non-fatal, so a failure still reaches that step.
  tsessionsettings settings = sessionsettings();
  const tsessionsettings saved = settings;
  settings.AdminAccount = "labboss";
  setsessionsettings(settings);
  // "Admin" stays reserved although the configured administrator is now "labboss", and "LabBoss"
  // matches that one regardless of case. Each hash is valid for its account, leaving the name as
  // the reason to refuse.
  for (const char* account : {"Admin", "ADMIN", "LabBoss"}) {
    EXPECT_FALSE(user()->CorrectWebUser(account, partnerhash(kSecret, account, Now()), "")) << account;
    EXPECT_FALSE(TIniFile(users()).SectionExists(account)) << account;
  }
  EXPECT_FALSE(logged("Created"));
  setsessionsettings(saved);
}

TEST_F(UserAccounts, TheWhiteListMakesAccountsFromTheTemplate) {
  dir_.write("External.data", "[listed]\r\nName=Listed Optician\r\nEmail=listed@example.test\r\n");
  EXPECT_FALSE(user()->CheckWhiteList("unlisted", ""));
  EXPECT_FALSE(TIniFile(users()).SectionExists("unlisted"));
  // The list has "listed" in lower case, so the match ignores case, while the log line keeps the
  // spelling that was passed in.
  ASSERT_TRUE(user()->CheckWhiteList("LISTED", ""));
  TIniFile ini(users());
  // Name and Email come from the white list and win over the template, which fills in the Group
  // the list lacks.
  EXPECT_EQ(ini.ReadString("listed", "Name", ""), "Listed Optician");
  EXPECT_EQ(ini.ReadString("listed", "Email", ""), "listed@example.test");
  EXPECT_EQ(ini.ReadString("listed", "Group", ""), "retail");
  // Unlike a first login, which starts the count at 1, the white list check leaves it empty.
  EXPECT_EQ(ini.ReadString("listed", "Logins", ""), "");
  EXPECT_EQ(ini.ReadString("listed", "Token", ""), "");
  EXPECT_EQ(ini.ReadString("listed", "AutoAccount", ""), todayddmmyy());
  EXPECT_TRUE(logged("Created account LISTED from the white list"));
}

TEST_F(UserAccounts, AnAccountsFileMadeByAFirstLoginIsOwnerOnlyFromTheStart) {
  dir_.write("External.data", "[listed]\r\nName=Listed Optician\r\n");
  // The usual umask would leave a new file readable by everyone.
  const mode_t saved = ::umask(022);
  struct Case {
    const char* label;
    bool (*login)(TQVRUserObj&);
  };
  // Both ways of making an account are tried, since each may be the one that creates the file.
  for (const Case& c : {Case{"first login", [](TQVRUserObj& u) { return u.CheckNoList("newbie", "first-pw"); }},
                        Case{"white list", [](TQVRUserObj& u) { return u.CheckWhiteList("listed", ""); }}}) {
    // Removing the file makes each case create it anew: under umask 022 a default 0666 would
    // become 0644. The template goes with it, and the account must still be made.
    std::filesystem::remove(users());
    EXPECT_TRUE(c.login(*user())) << c.label;
    ASSERT_TRUE(std::filesystem::exists(users())) << c.label;
    EXPECT_EQ(filemode(users()), 0600u) << c.label;
  }
  ::umask(saved);
}

// Replaces the base accounts with ones of chosen ages: two old automatic ones, a manual one, a
// recent one, an administrator, one without a last login and one whose date cannot be read.
class CleanUps : public UserAccounts {
 protected:
  void SetUp() override {
    UserAccounts::SetUp();
    // The 62-day account sits right on the limit used below, and time passing before the check can
    // only make it older.
    content_ = "[old1]\r\nName=Auto One\r\nLastLogin=" + daysago(100) + "\r\nAutoAccount=010126\r\n" +
               "[old2]\r\nName=Auto Two\r\nLastLogin=" + daysago(62) + "\r\nAutoAccount=010126\r\n" +
               "[manual]\r\nName=Manual\r\nLastLogin=" + daysago(300) + "\r\n" +
               "[recent]\r\nName=Recent\r\nLastLogin=" + daysago(10) + "\r\nAutoAccount=010126\r\n" +
               "[labadmin]\r\nName=Lab Admin\r\nLastLogin=" + daysago(400) + "\r\nAutoAccount=010126\r\n" +
               "[never]\r\nName=Never\r\nAutoAccount=010126\r\n" +
               "[odd]\r\nName=Odd\r\nLastLogin=yesterday\r\nAutoAccount=010126\r\n";
    dir_.write("Users.data", content_);
  }
  std::vector<std::string> sections() const { return TIniFile(users()).ReadSections(); }
  std::string content_;
};

TEST_F(CleanUps, OnlyAutoAccountsUnusedForLongAreRemovedAfterABackup) {
  // At 62 days old1 (100) and old2 (62) go. The manual account is older but not automatic, and
  // accounts with a missing or unreadable date are kept.
  EXPECT_EQ(user()->CleanOnlyAutoAccounts(62), 2);
  EXPECT_EQ(sections(), (std::vector<std::string>{"manual", "recent", "labadmin", "never", "odd"}));
  EXPECT_EQ(dir_.read("Users.001"), content_);
  EXPECT_EQ(filemode(dir_.path().string() + "/Users.001"), 0600u);
  EXPECT_TRUE(logged("Removed 2 auto accounts which were older than 62 days."));
  EXPECT_TRUE(logged("Unreadable LastLogin in account odd"));
}

TEST_F(CleanUps, EveryAccountButAdministratorsAfterAPartnerLogin) {
  labconfig("0", "AUTODAYS=30\r\n");
  // An accepted partner hash sets off the clean-up with the 30 days from AUTODAYS. It takes manual
  // accounts too, so old1, old2 and manual go, while recent, at 10 days, stays. CUST1 is not in
  // the list, as this check makes no account.
  ASSERT_TRUE(user()->CheckHash("CUST1", partnerhash(kSecret, "CUST1", Now())));
  EXPECT_EQ(sections(), (std::vector<std::string>{"recent", "labadmin", "never", "odd"}));
  EXPECT_EQ(dir_.read("Users.001"), content_);
  EXPECT_TRUE(logged("Removed 3 accounts which were older than 30 days."));
}

TEST_F(CleanUps, NothingToRemoveLeavesTheFileAlone) {
  struct Case {
    const char* label;
    int days;
    bool onlyauto;
  };
  // Zero or negative days must switch the clean-up off, not make every account too old. The other
  // limits exceed the oldest age in the file, 400 days.
  for (const Case& c : {Case{"no days", 0, false}, Case{"negative days", -5, true},
                        Case{"nothing that old", 1000, false}, Case{"no auto account that old", 500, true}}) {
    // The result is -1 when nothing is removed, not a count of 0.
    EXPECT_EQ(c.onlyauto ? user()->CleanOnlyAutoAccounts(c.days) : user()->CleanAutoAccounts(c.days), -1)
        << c.label;
    EXPECT_EQ(dir_.read("Users.data"), content_) << c.label;
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "Users.001")) << c.label;
  }
  // A missing accounts file gives the same -1, and the clean-up must not create an empty one.
  std::filesystem::remove(dir_.path() / "Users.data");
  EXPECT_EQ(user()->CleanAutoAccounts(30), -1);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "Users.data"));
}

TEST(UserLanguage, TheSessionSpeaksTheLanguageOfTheUserWhoLoggedIn) {
  test::LabFolder lab;
  // The file starts with a UTF-8 byte order mark, which must not become part of the first key. The
  // key is the message text with its space as an underscore.
  lab.dir.write("lang_files/fr_Shared.lang", "\xEF\xBB\xBFmessage_No_treatment=Sans traitement\r\n");
  auto s = lab.session();
  EXPECT_EQ(s->getmess("No treatment"), "No treatment");
  // A failed login must leave the language alone, so the text still comes back untranslated.
  EXPECT_FALSE(s->CorrectUser("acme1", "wrong"));
  EXPECT_EQ(s->getmess("No treatment"), "No treatment");
  ASSERT_TRUE(s->CorrectUser("acme1", "s3cret"));
  // Stops the test before the pointer is used below if the login loaded no language.
  ASSERT_TRUE(s->UserLangMess);
  EXPECT_EQ(s->UserLangMess->alangcode, "fr");
  EXPECT_EQ(s->getmess("No treatment"), "Sans traitement");
  // The login went through the account object: it counted itself.
  EXPECT_EQ(TIniFile(lab.files() + "Users.data").ReadString("acme1", "Logins", ""), "1");
}

}  // namespace
}  // namespace brevanth
