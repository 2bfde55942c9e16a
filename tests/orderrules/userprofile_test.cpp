/*
 * Logs accounts in and loads their profiles through whole sessions over a temporary lab folder,
 * then checks the rights, groups, folders and preferences that result. A profile test sets
 * UserAccount first, and finduserdetails then fills the rest of Usersessiondata from the users
 * file. Session settings can change the outcome, so tests that depend on them put them in place
 * before they make the session.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "foundation/cipher.h"
#include "tests/orderrules/sessionfixture.h"

namespace brevanth {
namespace {

TEST(UserLogin, PasswordChecks) {
  test::LabFolder lab;
  const std::string stored = encrypttohex("s3cret");
  struct Case {
    const char* account;
    std::string password;
    bool ok;
    const char* logged;  // a text the last log line holds, or ""
  };
  const Case cases[] = {
      {"acme1", "s3cret", true, "Matched password!"},
      {"acme1", "S3CRET", false, ""},
      {"acme1", "wrong", false, ""},
      {"acme1", stored, false, ""},  // the stored form is not the password
      {"acme1", "", false, "Blank password"},
      {"", "s3cret", false, "User name not specified"},
      {"nosuch", "s3cret", false, ""},
      {"plain", "opensesame", true, "Matched password!"},
      {"guest", "s3cret", false, ""},
  };
  for (const Case& c : cases) {
    auto s = lab.session();
    // Drops what the session logged while starting, so the last line checked below comes from the
    // login.
    s->QVRLoglist->clear();
    EXPECT_EQ(s->CorrectUser(c.account, c.password), c.ok) << c.account << " " << c.password;
    // An empty text means the case makes no claim about the log, not that the log must be empty.
    if (*c.logged != 0) {
      ASSERT_FALSE(s->QVRLoglist->empty());
      EXPECT_NE(s->QVRLoglist->back().find(c.logged), std::string::npos) << s->QVRLoglist->back();
    }
    for (const std::string& line : *s->QVRLoglist) {
      // The password and its stored form must stay out of the log for refused logins as well as
      // accepted ones.
      EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
      EXPECT_EQ(line.find(stored), std::string::npos) << line;
    }
    EXPECT_EQ(s->UserDetails.empty(), !c.ok) << c.account;
  }
}

TEST(UserLogin, GuestPasswordComesFromTheSettings) {
  test::LabFolder lab;
  tsessionsettings settings;
  settings.GuestPassword = "visitor";
  test::SettingsScope scope(settings);
  auto s = lab.session();
  EXPECT_TRUE(s->CorrectUser("Guest", "visitor"));
  EXPECT_FALSE(s->CorrectUser("Guest", "VISITOR"));
  // The guest password opens the guest account and no named one.
  EXPECT_FALSE(s->CorrectUser("acme1", "visitor"));
}

TEST(UserProfile, EmptyAccountIsTheGuest) {
  test::LabFolder lab;
  auto s = lab.session();
  s->findlabdata();
  // UserAccount was left empty, and the session turns that into the guest, with a work folder of
  // its own.
  s->finduserdetails();
  EXPECT_EQ(s->Usersessiondata->UserAccount, "guest");
  EXPECT_TRUE(s->Usersessiondata->GuestUser);
  EXPECT_TRUE(std::filesystem::is_directory(lab.dir.path() / "Work_files" / "guest"));

  // Passing false makes a lab without a users file. Even a named account then becomes the guest,
  // with a temporary work file name.
  test::LabFolder nousers(false);
  auto t = nousers.session();
  t->Usersessiondata->UserAccount = "acme1";
  t->finduserdetails();
  EXPECT_TRUE(t->Usersessiondata->GuestUser);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // name begins with __TMP.
  EXPECT_EQ(t->Usersessiondata->UniqueWorkfileid.rfind("__TMP", 0), 0u);
}

TEST(UserProfile, RightsComeFromTheProfileKeys) {
  struct Case {
    const char* account;
    bool namerights;
    const char* adminaccount;
    bool admin;
  };
  // The configured administrator account is compared with case, so ACME1 gives acme1 no rights.
  const Case cases[] = {
      {"boss", false, "", false},      // "Big Admin" grants nothing by default
      {"boss", true, "", true},        // unless the installation asks for it
      {"keyadmin", false, "", true},   // the profile's own key
      {"acme1", false, "acme1", true}, // the configured administrator account
      {"acme1", false, "ACME1", false},
  };
  test::LabFolder lab;
  for (const Case& c : cases) {
    tsessionsettings settings;
    settings.RightsFromDisplayName = c.namerights;
    settings.AdminAccount = c.adminaccount;
    test::SettingsScope scope(settings);
    auto s = lab.session();
    s->Usersessiondata->UserAccount = c.account;
    s->finduserdetails();
    EXPECT_EQ(s->Usersessiondata->Adminuser, c.admin) << c.account << " " << c.namerights;
  }
}

TEST(UserProfile, ResetRederivesRightsFromTheReloadedProfile) {
  test::LabFolder lab;
  auto s = lab.session();
  s->Usersessiondata->UserAccount = "keyadmin";
  s->finduserdetails();
  ASSERT_TRUE(s->Usersessiondata->Adminuser);
  // The change goes to the stored profile. ResetUser must work the right out again from there, as
  // a right kept from the first load would outlast its removal.
  s->setuserpreference("Admin", "0");
  s->ResetUser();
  EXPECT_FALSE(s->Usersessiondata->Adminuser);
}

TEST(UserProfile, ControlAccountListsItsGroup) {
  test::LabFolder lab;
  auto s = lab.session();
  s->Usersessiondata->UserAccount = "ctrl";
  s->finduserdetails();
  // The two lists run side by side: ctrl is second here and its name Controller is second below.
  // The controlling account is listed with its group.
  EXPECT_EQ(s->Usersessiondata->SubUserlist, (StringList{"acme1", "ctrl", "acme2"}));
  EXPECT_EQ(s->Usersessiondata->SubUsernamelist,
            (StringList{"Acme Opticians", "Controller", "Acme Two"}));
}

TEST(UserProfile, SubAccountsWithoutAGroupMatch) {
  // No section belongs to the group "nobody". With fewer than 250 sections the list then holds
  // every account, so 249 sections give 249 entries, while 300 give none.
  for (int sections : {249, 300}) {
    test::TempDir dir;
    std::string users;
    for (int i = 0; i < sections; ++i) users += "[u" + std::to_string(i) + "]\nGroup=g\n";
    dir.write("Users.data", users);
    tQVRDatadefn s(dir.path().string());
    s.Usersessiondata->Usergroup = "nobody";
    s.findsubusers();
    EXPECT_EQ(s.Usersessiondata->SubUserlist.size(), sections < 250 ? size_t(sections) : 0u);
  }
}

TEST(UserProfile, UnsafeAccountNamesMakeNoFolders) {
  test::LabFolder lab;
  auto s = lab.session();
  s->Usersessiondata->UserAccount = "../escape";
  s->finduserdetails();
  EXPECT_EQ(s->catalogueoptions.Userfilesfolder, "");
  // From Work_files, "../escape" would lead to this folder in the lab's root. The name is refused
  // before any folder is made.
  EXPECT_FALSE(std::filesystem::exists(lab.dir.path() / "escape"));
}

TEST(UserProfile, PreferencesAndOwnerOnlyFile) {
  test::LabFolder lab;
  // The file is first opened up to 0644, so the 0600 found at the end must come from writing the
  // preference.
  const std::string users = lab.files() + "Users.data";
  ::chmod(users.c_str(), 0644);
  auto s = lab.session();
  s->Usersessiondata->UserAccount = "acme1";
  EXPECT_EQ(s->finduserpreference("Colour", "blue"), "blue");
  s->setuserpreference("Colour", "green");
  EXPECT_EQ(s->finduserpreference("Colour", "blue"), "green");
  struct stat st{};
  ASSERT_EQ(::stat(users.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  test::LabFolder nousers(false);
  auto t = nousers.session();
  t->Usersessiondata->UserAccount = "acme1";
  // Without a users file the preference is dropped: no file is made, and the lookup gives the
  // caller's default.
  t->setuserpreference("Colour", "green");
  EXPECT_FALSE(std::filesystem::exists(nousers.dir.path() / "Users.data"));
  EXPECT_EQ(t->finduserpreference("Colour", "blue"), "blue");
}

}  // namespace
}  // namespace brevanth
