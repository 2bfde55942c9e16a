/*
 * Checks the digests of texts and files against fixed values, and the matching of a stored
 * password form against a plain value. A hash object is given the plain value, collects its
 * accepted forms in Hashed, and InList then looks for the stored text among them. The
 * constructor's flag decides which forms are collected.
 */
#include "foundation/qvrhash.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/cipher.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using ::testing::ElementsAre;

// Expected digests computed once with md5sum, sha1sum and sha256sum over the
// UTF-8 bytes of each text.
struct DigestCase {
  // The digests are in upper case because the comparisons with the Make functions are exact.
  std::string text;
  std::string md5;
  std::string sha1;
  std::string sha256;
};

// Other tests use rows 1 ("abc") and 2 ("Secret123") by index, so new rows belong at the end.
const DigestCase kDigests[] = {
    {"", "D41D8CD98F00B204E9800998ECF8427E", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709",
     "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72", "A9993E364706816ABA3E25717850C26C9CD0D89D",
     "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
    {"Secret123", "5CBF56B422C03CF0600B97665861CB78", "15773998AEC6594E1021911319CFF96498B29AA3",
     "2ED06766795D58A4F22D511A672F20A6B096D3FE5B56AF3A744678A9A356FD82"},
    {"p\xC3\xA4ssword", "8E1843033A0F6EE52E2F618AA8EBBEF4",
     "23B74494475F5F874980B7676D511E23D886DA64",
     "3478267B5612791B40988906B3A7897EB6AB501E04B95ED32F99D0AFDF669D9C"},
};

TEST(QVRHash, DigestsMatchTheCommandLineTools) {
  test::TempDir dir;
  for (const DigestCase& c : kDigests) {
    EXPECT_EQ(TQVRHash::MakeMD5(c.text), c.md5) << c.text;
    EXPECT_EQ(TQVRHash::MakeSHA1(c.text), c.sha1) << c.text;
    EXPECT_EQ(TQVRHash::MakeSHA2(c.text), c.sha256) << c.text;
    EXPECT_EQ(TQVRHash::HashFile(dir.write("f.bin", c.text).string()), c.md5) << c.text;
  }
}

TEST(QVRHash, PlainValueListsEveryStoredForm) {
  TQVRHash hash(false);
  hash.setPlainValue("Secret123");
  // The encrypted form is computed a second time here, so this holds only while encrypttohex gives
  // the same result for the same text.
  EXPECT_THAT(hash.Hashed(),
              ElementsAre(encrypttohex("Secret123"), kDigests[2].md5, kDigests[2].sha1, "Secret123",
                          kDigests[2].sha256));
  // MakeAll gives the same forms in the same order, but without the SHA-256 one.
  EXPECT_EQ(TQVRHash::MakeAll("Secret123"),
            (StringList{encrypttohex("Secret123"), kDigests[2].md5, kDigests[2].sha1, "Secret123"}));

  hash.setPlainValue("abc");  // appended after the forms of the first value
  ASSERT_EQ(hash.Hashed().size(), 10u);
  // The first value takes places 0 to 4, so place 6 is the second form, MD5, of "abc". A further
  // value adds to the accepted forms and does not replace them.
  EXPECT_EQ(hash.Hashed()[6], kDigests[1].md5);
}

TEST(QVRHash, ForceSecureWritesSha256AndStillAcceptsThePlainValueStoredBefore) {
  TQVRHash hash(true);
  hash.setPlainValue("Secret123");
  // SHA-256 comes first and the plain text stays as the second form, so an entry stored as plain
  // text still matches while an MD5 entry no longer does.
  EXPECT_THAT(hash.Hashed(), ElementsAre(kDigests[2].sha256, "Secret123"));
  EXPECT_FALSE(hash.InList(kDigests[2].md5));
  EXPECT_TRUE(hash.InList("Secret123"));
  EXPECT_TRUE(hash.InList(kDigests[2].sha256));
}

TEST(QVRHash, EmptyPlainValueAddsNothingAndMatchesNothing) {
  TQVRHash hash;
  // An empty value would otherwise put "" among the forms, and an empty stored entry would then
  // match.
  hash.setPlainValue("");
  EXPECT_TRUE(hash.Hashed().empty());
  EXPECT_FALSE(hash.InList(""));
}

struct InListCase {
  std::string stored;
  bool accepted;
};

// Each row is matched against the forms of "Secret123", collected with the default constructor.
class QVRHashInList : public ::testing::TestWithParam<InListCase> {};

TEST_P(QVRHashInList, ComparesHexIgnoringCaseAndThePlainFormExactly) {
  TQVRHash hash;
  hash.setPlainValue("Secret123");
  EXPECT_EQ(hash.InList(GetParam().stored), GetParam().accepted) << GetParam().stored;
}

// The row that lacks its last digit shows that a form must match in full and not just as a prefix.
INSTANTIATE_TEST_SUITE_P(
    Table, QVRHashInList,
    ::testing::Values(InListCase{"5c90b96a75d4f9d5a1cfaa6f532afdc8", true},  // lower-case MD5
                      InListCase{"5CBF56B422C03CF0600B97665861CB78", true},
                      InListCase{"1561482c1292222496d39bb43eb61619184a51c9", true},
                      InListCase{"2ed06766795d58a4f22d511a672f20a6b096d3fe5b56af3a744678a9a356fd82",
                                 true},
                      InListCase{"Secret123", true},
                      InListCase{"SECRET123", false},  // the plain form is exact
                      InListCase{"secret123", false},
                      InListCase{"5C90B96A75D4F9D5A1CFAA6F532AFDC", false},  // one digit short
                      InListCase{"", false}));

TEST(QVRHash, HashFileOfAMissingFileRaises) {
  test::TempDir dir;
  // No bytes also have a valid digest, as the first row of the table shows, so a missing file has
  // to raise to be told apart from an empty one.
  EXPECT_THROW(TQVRHash::HashFile((dir.path() / "missing.bin").string()), std::runtime_error);
}

}  // namespace
}  // namespace brevanth
