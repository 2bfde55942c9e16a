// Login checks of one account object against a real "Users.data" and the
// trusted partner's hour-keyed digests, around midnight too.

#include "orderrules/users/userobj.h"

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "foundation/cipher.h"
#include "foundation/datetexts.h"
#include "foundation/qvrhash.h"
#include "orderrules/session/sessionsettings.h"
#include "platform/asciicase.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

constexpr const char* kPassword = "Tr0ub4dor&3";
constexpr const char* kSecret = "partner-shared-secret";

// Adds the date's whole days to the time's fraction of a day, so a test names its moment to the
// minute instead of depending on the clock. The checks are non-fatal: a bad date or time fails the
// test but still returns a sum.
TDateTime at(int year, int month, int day, int hour, int minute) {
  TDateTime date = 0, time = 0;
  EXPECT_TRUE(TryEncodeDate(year, month, day, date));
  EXPECT_TRUE(TryEncodeTime(hour, minute, 0, 0, time));
  return date + time;
}

// Gives a test its own folder with a users file and a lab configuration, and one log. Account
// objects made within a test share both, so what one login writes to the users file is there for
// the next object to read.
class UserObj : public ::testing::Test {
 protected:
  void SetUp() override {
    // smith's password is kept as cipher text and the count starts at 4, so one counted login must
    // leave 5. plain keeps its password readable under StraightPassword, which takes another path
    // to the same answer.
    dir_.write("Users.data", "[smith]\r\nName=J Smith\r\nPassword=" + encrypttohex(kPassword) +
                                 "\r\nLogins=4\r\nLang=fr\r\n[plain]\r\nName=P\r\nStraightPassword=letmein\r\n");
    // The partner secret is also kept as cipher text, while partnerhash gets it in the clear. A
    // digest can match only if CheckHash decrypts the setting first.
    dir_.write("Labconfig.data", "[DATA]\r\nTRUSTEDPASS=" + encrypttohex(kSecret) + "\r\n");
  }
  // Makes a new object per call, so settings loaded by an earlier login can't carry over. The
  // object writes to the fixture's log_, which outlives it, and the lines stay readable after a
  // temporary object is gone.
  std::unique_ptr<TQVRUserObj> user() {
    auto u = std::make_unique<TQVRUserObj>(log_);
    u->setFilesFolder(dir_.path().string());
    return u;
  }
  // Searches the lines gathered so far for the password in its clear, cipher and MD5 forms and for
  // the partner secret in its clear and cipher forms. Call it after the logins of a test, since it
  // sees nothing logged later.
  void expectnosecretinlog() {
    const std::string cipher = encrypttohex(kPassword);
    for (const std::string& line : log_) {
      for (const std::string& secret : {std::string(kPassword), std::string(kSecret), cipher,
                                        TQVRHash::MakeMD5(kPassword), encrypttohex(kSecret)})
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }

  test::TempDir dir_;
  StringList log_;
};

TEST_F(UserObj, OnlyThePasswordItselfLogsIn) {
  struct Case {
    const char* account;
    std::string password;
    bool accepted;
  };
  // Account names match in either case, but the password must match exactly. The cipher text and
  // the digests of the right password are refused, so knowing what the users file holds is not
  // enough to log in.
  const Case cases[] = {
      {"smith", kPassword, true},
      {"SMITH", kPassword, true},
      {"smith", "tr0ub4dor&3", false},
      {"smith", "wrong", false},
      {"smith", "", false},
      {"smith", encrypttohex(kPassword), false},
      {"smith", TQVRHash::MakeMD5(kPassword), false},
      {"smith", TQVRHash::MakeSHA1(kPassword), false},
      {"plain", "letmein", true},
      {"nobody", kPassword, false},
      {"", kPassword, false},
  };
  for (const Case& c : cases) {
    auto u = user();
    EXPECT_EQ(u->CorrectUser(c.account, c.password), c.accepted) << c.account << " " << c.password;
    // Settings are filled exactly when the login succeeds. A refused login must not leave the
    // account's profile in the object.
    EXPECT_EQ(u->Settings().empty(), !c.accepted) << c.account;
  }
  expectnosecretinlog();
}

TEST_F(UserObj, ALoginIsCountedAndGivesTheLanguage) {
  auto u = user();
  ASSERT_TRUE(u->CorrectUser("smith", kPassword));
  EXPECT_EQ(u->UserLang(), "fr");
  TIniFile ini(dir_.path().string() + "/Users.data");
  // The file starts at Logins=4, so this login makes it 5.
  EXPECT_EQ(ini.ReadString("smith", "Logins", ""), "5");
  const std::string last = ini.ReadString("smith", "LastLogin", "");
  // The stamp is twelve characters and begins with the date as yymmdd. The test compares just that
  // date part, as the time of day moves on while it runs.
  EXPECT_EQ(last.size(), 12u);
  EXPECT_EQ(last.substr(0, 6), getyymmdd(Now()));

  // A refused login must leave the count alone, so it is still 5 afterwards.
  EXPECT_FALSE(user()->CorrectUser("smith", "wrong"));
  EXPECT_EQ(TIniFile(dir_.path().string() + "/Users.data").ReadString("smith", "Logins", ""), "5");
}

TEST_F(UserObj, MissingUsersFileRefusesAndSaysWhere) {
  std::filesystem::remove(dir_.path() / "Users.data");
  EXPECT_FALSE(user()->CorrectUser("smith", kPassword));
  // Stops here on an empty log, because back() on an empty list is undefined.
  ASSERT_FALSE(log_.empty());
  EXPECT_NE(log_.back().find("Missing Users file:"), std::string::npos);
}

TEST_F(UserObj, PartnerDigestForTheNeighbouringHours) {
  const TDateTime now = at(2026, 6, 10, 14, 20);
  struct Case {
    TDateTime made;
    bool accepted;
  };
  // The window counts clock hours, not sixty minutes. Against 14:20, a digest from 15:59 is 99
  // minutes away but in the next hour, so it holds. One from 12:59 is only 81 minutes away but two
  // hours back on the clock, so it fails. The same hour on the day before fails too, so the date
  // is part of the digest.
  for (const Case& c : {Case{now, true}, Case{at(2026, 6, 10, 13, 5), true}, Case{at(2026, 6, 10, 15, 59), true},
                        Case{at(2026, 6, 10, 12, 59), false}, Case{at(2026, 6, 10, 16, 0), false},
                        Case{at(2026, 6, 9, 14, 20), false}}) {
    const std::string hash = partnerhash(kSecret, "CUST1", c.made);
    ASSERT_EQ(hash.size(), 32u);
    EXPECT_EQ(user()->CheckHash("CUST1", hash, now), c.accepted) << hash;
    // The hex digits may come in either case, so a partner that sends lower case gets the same
    // answer.
    EXPECT_EQ(user()->CheckHash("CUST1", asciilowercase(hash), now), c.accepted);
  }
  // The digest is bound to both the customer and the secret: changing either one makes it fail at
  // the very same moment.
  EXPECT_FALSE(user()->CheckHash("CUST2", partnerhash(kSecret, "CUST1", now), now));
  EXPECT_FALSE(user()->CheckHash("CUST1", partnerhash("other secret", "CUST1", now), now));
  EXPECT_FALSE(user()->CheckHash("CUST1", "", now));
  expectnosecretinlog();
}

TEST_F(UserObj, PartnerDigestAcrossMidnight) {
  // Just after midnight the digest made in yesterday's last hour holds, and
  // just before it the one made in tomorrow's first hour.
  EXPECT_TRUE(user()->CheckHash("C", partnerhash(kSecret, "C", at(2026, 12, 31, 23, 50)), at(2027, 1, 1, 0, 10)));
  // The next hour after 23:55 on 31 December lies in another day, month and year. The neighbouring
  // hour must therefore be found by moving the whole date and time, not just the hour number.
  EXPECT_TRUE(user()->CheckHash("C", partnerhash(kSecret, "C", at(2027, 1, 1, 0, 5)), at(2026, 12, 31, 23, 55)));
  // 22:50 is two clock hours before 00:10, with hour 23 between them, so crossing midnight doesn't
  // widen the window.
  EXPECT_FALSE(user()->CheckHash("C", partnerhash(kSecret, "C", at(2026, 12, 31, 22, 50)), at(2027, 1, 1, 0, 10)));
}

TEST_F(UserObj, NoPartnerLoginsWithoutASecret) {
  dir_.write("Labconfig.data", "[DATA]\r\nTRUSTEDPASS=\r\n");
  const TDateTime now = at(2026, 6, 10, 14, 20);
  EXPECT_FALSE(user()->CheckHash("C", partnerhash("", "C", now), now));
  // With the configuration gone there is no secret to compare against, so even a digest made with
  // the fixture's real secret is refused.
  std::filesystem::remove(dir_.path() / "Labconfig.data");
  EXPECT_FALSE(user()->CheckHash("C", partnerhash(kSecret, "C", now), now));
}

TEST_F(UserObj, WebLoginVerifiesTheGivenPasswordAgainstTheStoredForm) {
  struct Case {
    const char* label;
    std::string stored;
    std::string given;
    bool accepted;
  };
  const std::string pw = kPassword;
  // The stored text may be cipher text, an MD5 or SHA1 digest or the plain password, and hex forms
  // may be in either case. The given text is treated as a password whatever it looks like, so
  // offering the stored form back is refused for the cipher and both digests.
  const Case cases[] = {
      {"cipher", encrypttohex(pw), pw, true},
      {"cipher lower case", asciilowercase(encrypttohex(pw)), pw, true},
      {"md5", TQVRHash::MakeMD5(pw), pw, true},
      {"md5 lower case", asciilowercase(TQVRHash::MakeMD5(pw)), pw, true},
      {"sha1", TQVRHash::MakeSHA1(pw), pw, true},
      {"plain", pw, pw, true},
      {"plain, other case", pw, "tr0ub4dor&3", false},
      {"cipher offered", encrypttohex(pw), encrypttohex(pw), false},
      {"md5 offered", TQVRHash::MakeMD5(pw), TQVRHash::MakeMD5(pw), false},
      {"sha1 offered", TQVRHash::MakeSHA1(pw), TQVRHash::MakeSHA1(pw), false},
      {"wrong", encrypttohex(pw), "wrong", false},
      {"blank", encrypttohex(pw), "", false},
      {"nothing stored", "", "", false},
      // A 16-character password's cipher text is as long as an MD5 digest.
      {"cipher of digest length", encrypttohex("sixteen-chars-pw"), "sixteen-chars-pw", true},
  };
  for (const Case& c : cases) {
    // Replaces the whole users file, so a case sees just its own stored form.
    dir_.write("Users.data", "[web]\r\nName=Web\r\nPassword=" + c.stored + "\r\n");
    auto u = user();
    EXPECT_EQ(u->CorrectWebUser("web", c.given, ""), c.accepted) << c.label;
    EXPECT_EQ(u->Settings().empty(), !c.accepted) << c.label;
    for (const std::string& line : log_) {
      // Skips the case with nothing stored, because find finds an empty text at position 0 in any
      // line and the check would fail.
      if (!c.stored.empty()) {
        EXPECT_EQ(line.find(c.stored), std::string::npos) << c.label << ": " << line;
      }
    }
  }
  expectnosecretinlog();
}

TEST_F(UserObj, WebLoginRefusesPaddedNamesSilentlyAndCountsLogins) {
  EXPECT_FALSE(user()->CorrectWebUser(" smith", kPassword, ""));
  EXPECT_FALSE(user()->CorrectWebUser("smith ", kPassword, ""));
  // Padded names are refused without a log line, whereas the blank name below does log one. This
  // check must come before that call.
  EXPECT_TRUE(log_.empty());
  EXPECT_FALSE(user()->CorrectWebUser("", kPassword, ""));
  EXPECT_NE(log_.back().find("User name not specified"), std::string::npos);
  ASSERT_TRUE(user()->CorrectWebUser("smith", kPassword, ""));
  EXPECT_NE(log_.back().find("Matched password"), std::string::npos);
  // The refused attempts added nothing: the one good login takes the count from 4 to 5.
  EXPECT_EQ(TIniFile(dir_.path().string() + "/Users.data").ReadString("smith", "Logins", ""), "5");
}

// While a token is valid it replaces the password, so the real password is refused. Once it has
// expired, the login attempt removes it and the password counts again.
TEST_F(UserObj, TokensStandInForThePasswordUntilTheyExpire) {
  const TDateTime now = at(2026, 6, 10, 14, 20);
  struct Case {
    const char* label;
    std::string expiry;
    const char* active;
    std::string given;
    bool accepted;
    bool tokenkept;
  };
  // Times are in days, so 0.5 is twelve hours ahead, 02:20 the next day, and 1/1440 is one minute,
  // which puts the past expiry at 14:19.
  const std::string future = DateTimeToStr(now + 0.5);
  const std::string past = DateTimeToStr(now - 1.0 / 1440);
  const Case cases[] = {
      {"valid token", future, "1", "tok-4711", true, true},
      {"valid token: the password is not tried", future, "1", kPassword, false, true},
      {"expired token", past, "1", "tok-4711", false, false},
      {"expired token: the password works again", past, "1", kPassword, true, false},
      {"unreadable expiry counts as expired", "soon", "1", "tok-4711", false, false},
      {"inactive account with a valid token", future, "0", "tok-4711", false, true},
  };
  for (const Case& c : cases) {
    dir_.write("Users.data", "[smith]\r\nName=J Smith\r\nPassword=" + encrypttohex(kPassword) +
                                 "\r\nToken=tok-4711\r\nTokenExpiry=" + c.expiry + "\r\nActive=" + c.active + "\r\n");
    log_.clear();
    EXPECT_EQ(user()->CorrectWebUser("smith", c.given, "", now), c.accepted) << c.label;
    TIniFile ini(dir_.path().string() + "/Users.data");
    // An expired token is removed whether the login then succeeds or not. A valid one stays, even
    // when the account is inactive and the login is refused.
    EXPECT_EQ(ini.ReadString("smith", "Token", "") == "tok-4711", c.tokenkept) << c.label;
    if (!c.tokenkept) {
      // Removing the token also sets its expiry back to date zero.
      EXPECT_EQ(ini.ReadString("smith", "TokenExpiry", ""), DateTimeToStr(0)) << c.label;
    }
    for (const std::string& line : log_) EXPECT_EQ(line.find("tok-4711"), std::string::npos) << line;
  }
}

TEST_F(UserObj, AnInactiveAccountIsRefusedOnTheWebAfterBeingCounted) {
  dir_.write("Users.data", "[smith]\r\nName=J Smith\r\nPassword=" + encrypttohex(kPassword) +
                               "\r\nLogins=1\r\nActive=0\r\n");
  // The password is right and the count goes from 1 to 2, but the login is still refused. The
  // Active check therefore comes after the counting.
  EXPECT_FALSE(user()->CorrectWebUser("smith", kPassword, ""));
  EXPECT_NE(log_.back().find("Inactive User"), std::string::npos);
  EXPECT_EQ(TIniFile(dir_.path().string() + "/Users.data").ReadString("smith", "Logins", ""), "2");
  // CorrectUser accepts the same account, so Active=0 bars the web login and not this one.
  EXPECT_TRUE(user()->CorrectUser("smith", kPassword));
}

TEST_F(UserObj, GuestNeedsTheConfiguredPassword) {
  tsessionsettings settings = sessionsettings();
  // The session settings are shared by the whole process, so the old ones are kept and put back at
  // the end. The checks between are non-fatal so that the last line is reached.
  const tsessionsettings saved = settings;
  settings.GuestPassword = "";
  setsessionsettings(settings);
  // Without a configured guest password the guest can't log in, not even with a blank one.
  EXPECT_FALSE(user()->CorrectWebUser("guest", "", ""));
  EXPECT_FALSE(user()->CorrectWebUser("guest", "anything", ""));
  settings.GuestPassword = "visitor";
  setsessionsettings(settings);
  // The account name guest matches in either case, the password only as written. The users file
  // here has no guest section, so the settings alone decide.
  EXPECT_TRUE(user()->CorrectWebUser("Guest", "visitor", ""));
  EXPECT_FALSE(user()->CorrectWebUser("guest", "Visitor", ""));
  setsessionsettings(saved);
}

TEST_F(UserObj, APartnerLoginMakesTheAccountWithAPasswordNobodyKnows) {
  const TDateTime now = at(2026, 6, 10, 14, 20);
  const std::string hash = partnerhash(kSecret, "CUST9", now);
  // A wrong digest makes nothing.
  EXPECT_FALSE(user()->CorrectWebUser("CUST9", partnerhash("guess", "CUST9", now), "north", now));
  // The account may be made only after the digest has been checked, or a failed attempt would
  // leave a section behind.
  EXPECT_FALSE(TIniFile(dir_.path().string() + "/Users.data").SectionExists("CUST9"));

  auto u = user();
  ASSERT_TRUE(u->CorrectWebUser("CUST9", hash, "north", now));
  EXPECT_FALSE(u->Settings().empty());
  TIniFile ini(dir_.path().string() + "/Users.data");
  ASSERT_TRUE(ini.SectionExists("CUST9"));
  EXPECT_EQ(ini.ReadString("CUST9", "Group", ""), "north");
  // The login that makes the account is counted as its first.
  EXPECT_EQ(ini.ReadString("CUST9", "Logins", ""), "1");
  const std::string stored = ini.ReadString("CUST9", "Password", "");
  // The stored form is 96 hex characters. It must decrypt to something other than the partner
  // secret, or whoever holds the digest's key could log in directly.
  EXPECT_EQ(stored.size(), 96u);
  EXPECT_NE(decryptfromhex(stored), kSecret);
  bool created = false;
  // Searches the whole log, since the creation line need not be the last one.
  for (const std::string& line : log_) created = created || line.find("Created partner account CUST9") != std::string::npos;
  EXPECT_TRUE(created);

  // The secret, the digest's key, is no password of the account.
  EXPECT_FALSE(user()->CorrectWebUser("CUST9", kSecret, "", now));
  EXPECT_FALSE(user()->CorrectUser("CUST9", kSecret));
  EXPECT_FALSE(user()->CorrectWebUser("CUST9", stored, "", now));
  // The next partner login uses the account made the first time.
  ASSERT_TRUE(user()->CorrectWebUser("CUST9", hash, "south", now));
  // The second login passes "south" but the group stays "north" and the password is unchanged, so
  // an existing account is not written anew.
  EXPECT_EQ(TIniFile(dir_.path().string() + "/Users.data").ReadString("CUST9", "Group", ""), "north");
  EXPECT_EQ(TIniFile(dir_.path().string() + "/Users.data").ReadString("CUST9", "Password", ""), stored);
  expectnosecretinlog();
  // The digest logs in by itself while its hours last, so it must stay out of the log like a
  // password.
  for (const std::string& line : log_) EXPECT_EQ(line.find(hash), std::string::npos) << line;
}

TEST_F(UserObj, APartnerLoginAtMidnight) {
  // The digest was made at 23:50 and reaches the web front end at 00:10.
  const std::string hash = partnerhash(kSecret, "CUST7", at(2026, 12, 31, 23, 50));
  EXPECT_TRUE(user()->CorrectWebUser("CUST7", hash, "", at(2027, 1, 1, 0, 10)));
  // By now the account exists, so this refusal is due to the digest's age: 01:10 is two clock
  // hours after 23:50.
  EXPECT_FALSE(user()->CorrectWebUser("CUST7", hash, "", at(2027, 1, 1, 1, 10)));
}

}  // namespace
}  // namespace brevanth
