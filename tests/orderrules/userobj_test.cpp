// Login checks of one account object against a real "Users.data" and the
// trusted partner's hour-keyed digests, around midnight too.

#include "orderrules/userobj.h"

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "foundation/cipher.h"
#include "foundation/datetexts.h"
#include "foundation/qvrhash.h"
#include "platform/asciicase.h"
#include "platform/datetime.h"
#include "platform/inifile.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

constexpr const char* kPassword = "Tr0ub4dor&3";
constexpr const char* kSecret = "partner-shared-secret";

TDateTime at(int year, int month, int day, int hour, int minute) {
  TDateTime date = 0, time = 0;
  EXPECT_TRUE(TryEncodeDate(year, month, day, date));
  EXPECT_TRUE(TryEncodeTime(hour, minute, 0, 0, time));
  return date + time;
}

class UserObj : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("Users.data", "[smith]\r\nName=J Smith\r\nPassword=" + encrypttohex(kPassword) +
                                 "\r\nLogins=4\r\nLang=fr\r\n[plain]\r\nName=P\r\nStraightPassword=letmein\r\n");
    dir_.write("Labconfig.data", "[DATA]\r\nTRUSTEDPASS=" + encrypttohex(kSecret) + "\r\n");
  }
  std::unique_ptr<TQVRUserObj> user() {
    auto u = std::make_unique<TQVRUserObj>(log_);
    u->setFilesFolder(dir_.path().string());
    return u;
  }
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
    EXPECT_EQ(u->Settings().empty(), !c.accepted) << c.account;
  }
  expectnosecretinlog();
}

TEST_F(UserObj, ALoginIsCountedAndGivesTheLanguage) {
  auto u = user();
  ASSERT_TRUE(u->CorrectUser("smith", kPassword));
  EXPECT_EQ(u->UserLang(), "fr");
  TIniFile ini(dir_.path().string() + "/Users.data");
  EXPECT_EQ(ini.ReadString("smith", "Logins", ""), "5");
  const std::string last = ini.ReadString("smith", "LastLogin", "");
  EXPECT_EQ(last.size(), 12u);
  EXPECT_EQ(last.substr(0, 6), getyymmdd(Now()));

  EXPECT_FALSE(user()->CorrectUser("smith", "wrong"));
  EXPECT_EQ(TIniFile(dir_.path().string() + "/Users.data").ReadString("smith", "Logins", ""), "5");
}

TEST_F(UserObj, MissingUsersFileRefusesAndSaysWhere) {
  std::filesystem::remove(dir_.path() / "Users.data");
  EXPECT_FALSE(user()->CorrectUser("smith", kPassword));
  ASSERT_FALSE(log_.empty());
  EXPECT_NE(log_.back().find("Missing Users file:"), std::string::npos);
}

TEST_F(UserObj, PartnerDigestForTheNeighbouringHours) {
  const TDateTime now = at(2026, 6, 10, 14, 20);
  struct Case {
    TDateTime made;
    bool accepted;
  };
  for (const Case& c : {Case{now, true}, Case{at(2026, 6, 10, 13, 5), true}, Case{at(2026, 6, 10, 15, 59), true},
                        Case{at(2026, 6, 10, 12, 59), false}, Case{at(2026, 6, 10, 16, 0), false},
                        Case{at(2026, 6, 9, 14, 20), false}}) {
    const std::string hash = partnerhash(kSecret, "CUST1", c.made);
    ASSERT_EQ(hash.size(), 32u);
    EXPECT_EQ(user()->CheckHash("CUST1", hash, now), c.accepted) << hash;
    EXPECT_EQ(user()->CheckHash("CUST1", asciilowercase(hash), now), c.accepted);
  }
  EXPECT_FALSE(user()->CheckHash("CUST2", partnerhash(kSecret, "CUST1", now), now));
  EXPECT_FALSE(user()->CheckHash("CUST1", partnerhash("other secret", "CUST1", now), now));
  EXPECT_FALSE(user()->CheckHash("CUST1", "", now));
  expectnosecretinlog();
}

TEST_F(UserObj, PartnerDigestAcrossMidnight) {
  // Just after midnight the digest made in yesterday's last hour holds, and
  // just before it the one made in tomorrow's first hour.
  EXPECT_TRUE(user()->CheckHash("C", partnerhash(kSecret, "C", at(2026, 12, 31, 23, 50)), at(2027, 1, 1, 0, 10)));
  EXPECT_TRUE(user()->CheckHash("C", partnerhash(kSecret, "C", at(2027, 1, 1, 0, 5)), at(2026, 12, 31, 23, 55)));
  EXPECT_FALSE(user()->CheckHash("C", partnerhash(kSecret, "C", at(2026, 12, 31, 22, 50)), at(2027, 1, 1, 0, 10)));
}

TEST_F(UserObj, NoPartnerLoginsWithoutASecret) {
  dir_.write("Labconfig.data", "[DATA]\r\nTRUSTEDPASS=\r\n");
  const TDateTime now = at(2026, 6, 10, 14, 20);
  EXPECT_FALSE(user()->CheckHash("C", partnerhash("", "C", now), now));
  std::filesystem::remove(dir_.path() / "Labconfig.data");
  EXPECT_FALSE(user()->CheckHash("C", partnerhash(kSecret, "C", now), now));
}

}  // namespace
}  // namespace brevanth
