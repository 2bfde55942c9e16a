/*
 * Checks the password cipher from the outside in: texts go through the hex routines and back, then
 * the matrix class beneath them is driven directly with keys, byte buffers, streams and a saved
 * matrix file. The last tests cover the settings that supply key and constants, and the table that
 * turns placeholders into passwords. The settings in force and the token table are shared by the
 * whole process, and so are the environment variables read here, so what one test installs is seen
 * by whatever runs after it. A matrix object must have had a successful Init or a loaded file
 * before it enciphers.
 */
#include "foundation/cipher.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

#include "foundation/conversions.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Takes the key from the settings in force, not from DefaultCipherSettings(), so the result
// follows an earlier setcipherSettings.
TBytes defaultkey() { return strtobytes(cipherSettings().key); }

// A text of characters 0..255 (as UTF-8), one per byte.
std::string latin(const TBytes& bytes) { return bytestostr(bytes); }

TEST(Cipher, RoundTripsEveryByteValueAtManyLengths) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (size_t len : {1u, 2u, 3u, 16u, 17u, 255u, 256u, 1000u}) {
    for (int round = 0; round < 4; ++round) {
      TBytes plain(len);
      // Round 0 counts upwards and wraps at 256, so lengths 256 and 1000 hold every byte value;
      // the later rounds are random.
      for (size_t i = 0; i < len; ++i)
        plain[i] = round == 0 ? static_cast<uint8_t>(i) : static_cast<uint8_t>(rng());
      std::string text = latin(plain);
      std::string hex = encrypttohex(text);
      // Two digits per character, not per UTF-8 byte: characters 128 to 255 take two bytes in text
      // but still give one cipher byte.
      ASSERT_EQ(hex.size(), 2 * len);
      EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
      EXPECT_EQ(decryptfromhex(hex), text) << "length " << len;
    }
  }
  // Every single byte value alone and at both ends of a longer message.
  for (int b = 0; b < 256; ++b) {
    for (TBytes plain : {TBytes{uint8_t(b)}, TBytes{uint8_t(b), 'x', 'y'}, TBytes{'x', 'y', uint8_t(b)}}) {
      std::string text = latin(plain);
      EXPECT_EQ(decryptfromhex(encrypttohex(text)), text) << b;
    }
  }
}

// Empty text must not turn into padding or a header, since an empty password is stored as an empty
// value.
TEST(Cipher, EmptyTextsStayEmpty) {
  EXPECT_EQ(encrypttohex(""), "");
  EXPECT_EQ(decryptfromhex(""), "");
}

// Stored configuration files depend on these exact cipher texts: a change of
// the key schedule would make every stored password unreadable.
TEST(Cipher, DefaultCipherTextIsStable) {
  // Holds only while the default key and constants are in force; six characters give six bytes,
  // thus twelve digits.
  EXPECT_EQ(encrypttohex("secret"), "9C4A7F2E2442");
  EXPECT_EQ(decryptfromhex(encrypttohex("Pa55word!")), "Pa55word!");
}

// The first cipher byte must depend on the last character too, so the chaining has to carry a
// change backwards through the text as well as forwards.
TEST(Cipher, ChangingTheLastCharacterChangesEveryByte) {
  std::string a = encrypttohex("database-pass1");
  std::string b = encrypttohex("database-pass2");
  ASSERT_EQ(a.size(), b.size());
  // Steps by two because one cipher byte is two digits: 14 characters give 28 digits and 14
  // comparisons.
  for (size_t i = 0; i < a.size(); i += 2) EXPECT_NE(a.substr(i, 2), b.substr(i, 2)) << i;
}

// The opposite direction: a change at the start has to reach the end. "ab" against "bb" is the
// short case, where the change has a single neighbour to reach.
TEST(Cipher, ChangingTheFirstCharacterChangesEveryByte) {
  for (const auto& [one, two] : {std::pair{"1database-pass", "2database-pass"}, std::pair{"ab", "bb"}}) {
    std::string a = encrypttohex(one), b = encrypttohex(two);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i += 2) EXPECT_NE(a.substr(i, 2), b.substr(i, 2)) << one << " " << i;
  }
}

// A second Init on the same component expands the key through the matrix it
// already holds, so it gives another cipher than the first.
TEST(THBoxTest, ASecondInitMixesInThePreviousMatrix) {
  struct Case { std::string key; TCipherConstants constants; const char* first; const char* second; };
  const std::vector<Case> cases = {
      {DefaultCipherSettings().key, DefaultCipherSettings().constants, "9C4A7F2E2442", "D26AA8EA59AB"},
      {"other words here!", TCipherConstants{1, 2, 3, 4, 5}, "20205619DFCF", "07BE40529FDD"},
  };
  for (const Case& c : cases) {
    THBox box(c.constants);
    TBytes out;
    ASSERT_TRUE(box.Init(false, false, strtobytes(c.key), 32));
    box.Encrypt(strtobytes("secret"), out);
    EXPECT_EQ(strtohex(bytestostr(out)), c.first) << c.key;
    ASSERT_TRUE(box.Init(false, true, strtobytes(c.key), 32));
    box.Encrypt(strtobytes("secret"), out);
    EXPECT_EQ(strtohex(bytestostr(out)), c.second) << c.key;
    TBytes back;
    // Deciphering uses the matrix of the second Init, the same one that made this text, so the
    // mixed matrix must still have a proper inverse.
    box.Decrypt(out, back);
    EXPECT_EQ(back, strtobytes("secret"));
  }
}

TEST(Cipher, NonHexInputGivesGarbageNotAFailure) {
  // Invalid digits count as 0 and a last odd digit is ignored.
  EXPECT_EQ(decryptfromhex("zz").size(), decryptfromhex("00").size());
  EXPECT_EQ(decryptfromhex("zz"), decryptfromhex("00"));
  // "001" holds one whole pair, so it deciphers as the single byte 00.
  EXPECT_EQ(decryptfromhex("001"), decryptfromhex("00"));
}

// The cipher handles one byte per character, so the three UTF-8 bytes of the euro sign become one
// cipher byte and the rest of its code is lost. Only characters up to 255 survive the round trip.
TEST(Cipher, CharactersAbove255ComeBackAsTheirLowByte) {
  // U+20AC keeps its low byte 0xAC, which reads back as U+00AC.
  EXPECT_EQ(decryptfromhex(encrypttohex("\xE2\x82\xAC")), "\xC2\xAC");
}

TEST(THBoxTest, KeyDerivedMatrixIsALatinSquareWithItsInverse) {
  THBox box;
  // A new box is inactive; Active turns true only once a matrix is in place.
  EXPECT_FALSE(box.Active);
  ASSERT_TRUE(box.Init(false, true, defaultkey(), 32));
  EXPECT_TRUE(box.Active);
  EXPECT_EQ(box.Key.size(), 32u);
  // Matrix_1 takes the enciphered value and the same column and gives back the row. Steps of 17
  // pick 16 rows, from 0 to 255, each checked in all 256 columns; two of these rows sharing a
  // value in a column would make one lookup fail.
  for (int r = 0; r < 256; r += 17)
    for (int c = 0; c < 256; ++c) EXPECT_EQ(box.Matrix_1(box.Matrix(r, c), c), r);
  THBox random;
  EXPECT_TRUE(random.Init(true, true, defaultkey(), 32));
}

// A key shorter than the size asked for is stretched: 3 bytes with size 32 become 32. One byte
// with size 8 becomes 16, so the resulting key can be longer than the size asked for.
TEST(THBoxTest, ShortKeysAreExpandedAndEqualLengthKeysTakenAsGiven) {
  struct Case { TBytes key; uint16_t size; size_t keylen; };
  for (const Case& c : {Case{TBytes{1, 2, 3}, 32, 32}, Case{TBytes{9}, 8, 16},
                        Case{TBytes(16, 0x41), 16, 16}, Case{TBytes(40, 0x07), 40, 40}}) {
    THBox box;
    ASSERT_TRUE(box.Init(false, true, c.key, c.size));
    EXPECT_EQ(box.Key.size(), c.keylen);
    TBytes plain{0, 1, 2, 250, 255}, enc, dec;
    box.Encrypt(plain, enc);
    box.Decrypt(enc, dec);
    EXPECT_EQ(dec, plain);
  }
  THBox box;
  TBytes given(16);
  // Gives 1, 14, 27 up to 196: sixteen different values that fit a byte, so a changed or reordered
  // key would show.
  for (int i = 0; i < 16; ++i) given[i] = static_cast<uint8_t>(i * 13 + 1);
  ASSERT_TRUE(box.Init(false, false, given, 16));
  EXPECT_EQ(box.Key, given);
  THBox empty;
  // An empty key leaves nothing to expand, so Init returns false instead of making one up.
  EXPECT_FALSE(empty.Init(false, false, TBytes{}, 32));
}

// Some keys never fill column 0; they are refused rather than searched for ever.
TEST(THBoxTest, AKeyThatCannotFillTheMatrixIsRefused) {
  TBytes stuck(16);
  for (int i = 0; i < 16; ++i) stuck[i] = static_cast<uint8_t>(i * 11);
  THBox box;
  // Init has to come back with false here, and Active stays false, so a caller must look at the
  // result before using the box.
  EXPECT_FALSE(box.Init(false, false, stuck, 16));
  EXPECT_FALSE(box.Active);
}

// The destination is neither cleared nor resized for an empty source. A caller that reuses a
// buffer still finds the previous bytes in it and has to handle the empty case itself.
TEST(THBoxTest, EmptySourceLeavesDestinationAlone) {
  THBox box;
  ASSERT_TRUE(box.Init(false, false, defaultkey(), 32));
  TBytes dst{1, 2, 3};
  box.Encrypt(TBytes{}, dst);
  box.Decrypt(TBytes{}, dst);
  EXPECT_EQ(dst, (TBytes{1, 2, 3}));
}

TEST(THBoxTest, StreamsWorkInIndependentBlocksOf1024) {
  THBox box;
  ASSERT_TRUE(box.Init(false, false, defaultkey(), 32));
  // 2500 bytes make two full blocks of 1024 and a rest of 452, so both full and partial blocks are
  // covered.
  std::string data(2500, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  std::istringstream in(data);
  std::ostringstream out;
  EXPECT_EQ(box.EncryptStream(in, out, 2500), 2500);
  std::string enc = out.str();
  ASSERT_EQ(enc.size(), 2500u);
  // The last block is 452 bytes enciphered on its own.
  TBytes tail(data.begin() + 2048, data.end()), tailenc;
  box.Encrypt(tail, tailenc);
  // Equality with a separate Encrypt call shows that nothing is carried over from the two blocks
  // before.
  EXPECT_EQ(TBytes(enc.begin() + 2048, enc.end()), tailenc);
  std::istringstream back(enc);
  std::ostringstream plain;
  EXPECT_EQ(box.DecryptStream(back, plain, 2500), 2500);
  EXPECT_EQ(plain.str(), data);
  // A short input stream gives what was there.
  std::istringstream shortin(data.substr(0, 100));
  std::ostringstream shortout;
  // The result counts the bytes really handled, 100 here, not the size asked for.
  EXPECT_EQ(box.EncryptStream(shortin, shortout, 2500), 100);
}

// The size is an upper limit only. The output must equal that of a run with the exact size, and
// the count returned is again 2500.
TEST(THBoxTest, AHugeStreamSizeIsBoundByTheDataThere) {
  THBox box;
  ASSERT_TRUE(box.Init(false, false, defaultkey(), 32));
  std::string data(2500, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 13);
  std::istringstream in(data);
  std::ostringstream expected;
  ASSERT_EQ(box.EncryptStream(in, expected, 2500), 2500);
  // 2^40 would be far too much to allocate up front, and INT64_MAX overflows as soon as something
  // is added to it, for instance to round up to a block.
  for (int64_t size : {int64_t{1} << 40, INT64_MAX}) {
    SCOPED_TRACE(size);
    std::istringstream from(data);
    std::ostringstream enc;
    EXPECT_EQ(box.EncryptStream(from, enc, size), 2500);
    EXPECT_EQ(enc.str(), expected.str());
    std::istringstream back(enc.str());
    std::ostringstream plain;
    EXPECT_EQ(box.DecryptStream(back, plain, size), 2500);
    EXPECT_EQ(plain.str(), data);
  }
}

TEST(THBoxTest, SavedMatrixLoadsBack) {
  test::TempDir dir;
  std::string file = (dir.path() / "matrix.bin").string();
  THBox box;
  ASSERT_TRUE(box.Init(true, false, defaultkey(), 32));
  box.SaveMatrix(file);
  // One byte per cell, 256 rows by 256 columns, with no room for a header or for KeyCS.
  EXPECT_EQ(dir.read("matrix.bin").size(), 65536u);
  THBox loaded;
  loaded.InitFromFile(file, defaultkey());
  EXPECT_TRUE(loaded.Active);
  EXPECT_EQ(loaded.KeyCS, 0);  // left as it was
  // KeyCS is not in the file, so it is copied by hand to give both boxes the same state before
  // their ciphers are compared.
  loaded.KeyCS = box.KeyCS;
  TBytes plain{5, 6, 7, 8}, a, b;
  box.Encrypt(plain, a);
  loaded.Encrypt(plain, b);
  EXPECT_EQ(a, b);
  // File trouble is reported by an exception, unlike a refused key, for which Init returns false.
  EXPECT_THROW(loaded.InitFromFile((dir.path() / "missing.bin").string(), defaultkey()),
               std::runtime_error);
  EXPECT_THROW(box.SaveMatrix((dir.path() / "no" / "such" / "m.bin").string()), std::runtime_error);
}

// Lowers the largest file this process may write, so that a write stops part
// way as it would on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // Has to come before the limit is lowered: the default action of SIGXFSZ ends the process,
    // while with the signal ignored the write merely fails with an error.
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lower = old_;
    // Only the soft limit goes down. The hard limit stays, because a process without privileges
    // could not raise that again.
    lower.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lower);
  }
  // Undone in reverse order: the limit is raised before the signal handler returns, so no write
  // can meet the low limit with the default action in place.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, handler_);
  }

 private:
  rlimit old_{};
  void (*handler_)(int) = nullptr;
};

TEST(THBoxTest, AFailedSaveKeepsTheEarlierMatrixFile) {
  test::TempDir dir;
  const std::string file = (dir.path() / "matrix.bin").string();
  THBox first;
  ASSERT_TRUE(first.Init(true, false, defaultkey(), 32));
  first.SaveMatrix(file);
  const std::string saved = dir.read("matrix.bin");
  // Fails at the first byte, part way, and one byte short of the full 65536.
  for (rlim_t limit : {rlim_t(0), rlim_t(1000), rlim_t(65535)}) {
    THBox other;
    ASSERT_TRUE(other.Init(true, false, defaultkey(), 32));
    {
      // The limit binds every file the process writes, so the inner block ends it right after the
      // save and before anything else is done.
      FileSizeLimit small(limit);
      EXPECT_THROW(other.SaveMatrix(file), std::runtime_error) << limit;
    }
    // Compared inside EXPECT_TRUE, which keeps 65536 binary bytes out of the message on a failure.
    EXPECT_TRUE(dir.read("matrix.bin") == saved) << limit;
    // A single entry means that the failed save left no partial file beside the old one.
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
    EXPECT_EQ(files, 1u) << limit;
  }
}

TEST(CipherSettingsTest, AnInstallationKeyReplacesTheDefault) {
  const TCipherSettings saved = cipherSettings();
  std::string withdefault = encrypttohex("secret");
  TCipherSettings other = saved;
  other.key = "other words here!";
  // Takes effect with the next call, so nothing built from the former key may be kept in use.
  setcipherSettings(other);
  std::string withother = encrypttohex("secret");
  EXPECT_NE(withother, withdefault);
  EXPECT_EQ(decryptfromhex(withother), "secret");
  // The key stays the same here and only the constants differ, so a change of constants alone must
  // also lead to a new cipher.
  other.constants.h = 0x33;
  setcipherSettings(other);
  EXPECT_NE(encrypttohex("secret"), withother);
  // Puts the shared settings back; the stable cipher text checked above depends on them.
  setcipherSettings(saved);
  EXPECT_EQ(encrypttohex("secret"), withdefault);
}

// The whole text has to match a name, braces included. Without the braces, with a space in front
// or with an unknown name, it comes back as it was.
TEST(PasswordTokens, PlaceholdersResolveIgnoringCase) {
  setpasswordtokens({{"{alpha.example}", "pw-alpha"}, {"{beta}", "pw-beta"}});
  struct Case { const char* in; const char* out; };
  for (const Case& c : {Case{"{alpha.example}", "pw-alpha"}, Case{"{ALPHA.Example}", "pw-alpha"},
                        Case{"{beta}", "pw-beta"}, Case{"beta", "beta"}, Case{"", ""},
                        Case{"{gamma}", "{gamma}"}, Case{" {beta}", " {beta}"}})
    EXPECT_EQ(resolvepasswordtoken(c.in), c.out) << c.in;
}

// Values in the file are cipher texts in hex, and an empty value is an empty password. The entries
// kept are {ftp.lab}, {b}, {c} and {d}; {e} is the fifth and stays unresolved.
TEST(PasswordTokens, TableFromAnIniFileWithCipheredPasswords) {
  test::TempDir dir;
  dir.write("tokens.ini", "[PasswordTokens]\r\n{ftp.lab}=" + encrypttohex("ftp-pw") +
                              "\r\n{b}=\r\n{c}=x\r\n{d}=y\r\n{e}=z\r\n");
  loadpasswordtokens((dir.path() / "tokens.ini").string());
  EXPECT_EQ(resolvepasswordtoken("{FTP.LAB}"), "ftp-pw");
  EXPECT_EQ(resolvepasswordtoken("{b}"), "");
  EXPECT_EQ(resolvepasswordtoken("{e}"), "{e}");  // only four entries are kept
  // Loading a missing file empties the table; entries from the earlier file do not linger.
  loadpasswordtokens((dir.path() / "none.ini").string());
  EXPECT_EQ(resolvepasswordtoken("{ftp.lab}"), "{ftp.lab}");
  setpasswordtokens({});
}

// A tokens file that cannot be read is named for a placeholder, which would
// otherwise go to a server as the password; it concerns no other text, and
// a table that was read names nothing.
TEST(PasswordTokens, AFileThatCannotBeReadIsNamedForAPlaceholder) {
  test::TempDir dir;
  dir.write("tokens.ini", "[PasswordTokens]\r\n{labdb}=" + encrypttohex("lab-pw") + "\r\n");
  // A folder exists but cannot be read as a file, so the fault carries another system message than
  // that of a missing file.
  std::filesystem::create_directory(dir.path() / "folder.ini");
  const std::string unread = " (BREVANTH_PASSWORD_TOKENS) cannot be read: ";
  struct Case {
    std::string file;
    std::string fault;  // for "{labdb}"
    std::string resolved;
  };
  const std::vector<Case> cases = {
      {"tokens.ini", "", "lab-pw"},
      {"none.ini", "the password tokens file {dir}/none.ini" + unread + "No such file or directory", "{LABDB}"},
      {"folder.ini", "the password tokens file {dir}/folder.ini" + unread + "Is a directory", "{LABDB}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string fault = c.fault;
    // The temporary folder is known only at run time, so its path replaces the five characters of
    // "{dir}" in the expected text.
    if (!fault.empty()) fault.replace(fault.find("{dir}"), 5, dir.path().string());
    loadpasswordtokens((dir.path() / c.file).string());
    EXPECT_EQ(resolvepasswordtoken("{LABDB}"), c.resolved);
    EXPECT_EQ(unresolvedtokenfault("{LABDB}"), fault);
    // A placeholder needs both braces and something between them; other texts name no fault even
    // after a failed load.
    for (const char* other : {"lab-pw", "", "{", "{}", "labdb}"}) EXPECT_EQ(unresolvedtokenfault(other), "") << other;
  }
  // Setting a table directly also clears the fault remembered from the last load.
  setpasswordtokens({});
  EXPECT_EQ(unresolvedtokenfault("{labdb}"), "");
}

// Key and constants are overridden independently. A malformed list is refused as a whole:
// "1,2,3,4" leaves the defaults and does not replace the first four. Spaces around the numbers are
// accepted.
TEST(CipherSettingsTest, EnvironmentOverridesAndMalformedConstants) {
  struct Case { const char* key; const char* constants; std::string wantkey; TCipherConstants want; };
  const TCipherSettings d = DefaultCipherSettings();
  const std::vector<Case> cases = {
      {nullptr, nullptr, d.key, d.constants},
      {"three word key!!!", "1,2,3,4,5", "three word key!!!", TCipherConstants{1, 2, 3, 4, 5}},
      {nullptr, "1,2,3,4", d.key, d.constants},      // too few
      {nullptr, "1,2,3,4,0", d.key, d.constants},    // no chaining mask
      {nullptr, "1,2,3,4,256", d.key, d.constants},  // not a byte
      {nullptr, " 9, 8,7 ,6,5", d.key, TCipherConstants{9, 8, 7, 6, 5}},
  };
  for (const Case& c : cases) {
    // A null case removes the variable, so neither the previous row nor the surrounding
    // environment leaks in.
    if (c.key) setenv("BREVANTH_CIPHER_KEY", c.key, 1); else unsetenv("BREVANTH_CIPHER_KEY");
    if (c.constants) setenv("BREVANTH_CIPHER_CONSTANTS", c.constants, 1);
    else unsetenv("BREVANTH_CIPHER_CONSTANTS");
    TCipherSettings s = readcipherSettings();
    EXPECT_EQ(s.key, c.wantkey);
    EXPECT_EQ(s.constants.m1, c.want.m1) << (c.constants ? c.constants : "");
    EXPECT_EQ(s.constants.h, c.want.h) << (c.constants ? c.constants : "");
  }
  // Removed at the end so that settings read later in this process do not pick up the last row.
  unsetenv("BREVANTH_CIPHER_KEY");
  unsetenv("BREVANTH_CIPHER_CONSTANTS");
}

}  // namespace
}  // namespace brevanth
