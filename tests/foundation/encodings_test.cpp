/*
 * Pins the percent encoding, hexadecimal reading and MySQL escaping helpers with tables of input
 * and expected output. The tables fix exact bytes, and round trips then feed an encoder's result
 * to its decoder. The last two tests need a reachable MySQL server: they compare the escapes with
 * the client library's own and let the server read them back in real statements. Texts are UTF-8
 * bytes, and those holding a NUL carry the s suffix, since a plain literal would end there.
 */
#include "foundation/encodings.h"

#include <mysql.h>

#include <gtest/gtest.h>

#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using namespace std::string_literals;

TEST(UrlEncode, Table) {
  // With plus a blank becomes "+", and with reserved the reserved marks stay as they are. Escapes
  // are built from the character's code, not from its UTF-8 bytes: U+00E9 fits one byte and gives
  // %E9, while U+20AC gives its high byte and then its low byte, %20%AC.
  struct Case { std::string text; bool plus, reserved; std::string want; } cases[] = {
      {"a b", true, false, "a+b"},
      {"a b", false, false, "a%20b"},
      {"a&b", false, false, "a%26b"},
      {"a&b", false, true, "a&b"},
      {"100%", false, false, "100%25"},
      {"100%", true, true, "100%25"},
      {"-._~", false, true, "%2D%2E%5F%7E"},
      {"!#$&'()*+,/:;=?@[]", false, true, "!#$&'()*+,/:;=?@[]"},
      {"a+b c", true, true, "a%2Bb+c"},                        // a kept "+" would read as a blank
      {"!#$&'()*+,/:;=?@[]", true, true, "!#$&'()*%2B,/:;=?@[]"},
      {"a+b", true, false, "a%2Bb"},
      {"!#", false, false, "%21%23"},
      {"\n\0"s, false, false, "%0A%00"},
      {"caf\xC3\xA9", false, false, "caf%E9"},                 // e acute, code 233
      {"\xE2\x82\xAC", false, false, "%20%AC"},                // euro sign U+20AC
      {"\xF0\x9F\x98\x80", false, false, "%D8%3D%DE%00"},      // U+1F600 as its two halves
      {"\xFF", false, false, "%FF"},                           // a stray byte keeps its code
  };
  for (const auto& c : cases)
    EXPECT_EQ(urlencodetext(c.text, c.plus, c.reserved), c.want) << c.text;
}

TEST(UrlDecode, Table) {
  // A "%" takes the next two characters with it even when they are no hex digits, so "%G1x" gives
  // a NUL and then "x". An escape cut short by the end of the text also gives one NUL.
  struct Case { std::string text; bool plus; std::string want; } cases[] = {
      {"a+b%2Bc", true, "a b+c"},
      {"a+b%2Bc", false, "a+b+c"},
      {"%41%6a", false, "Aj"},
      {"caf%E9", false, "caf\xC3\xA9"},
      {"%C3%A9", false, "\xC3\x83\xC2\xA9"},  // two bytes give two characters
      {"%80", false, "\xE2\x82\xAC"},          // byte read as Windows-1252
      {"%G1x", false, "\0x"s},
      {"ab%4", false, "ab\0"s},
      {"ab%", false, "ab\0"s},
      {"%1H", false, "\x01"},
      {"\xE2\x98\x83 kept", true, "\xE2\x98\x83 kept"},
  };
  for (const auto& c : cases) EXPECT_EQ(urldecodetextplus(c.text, c.plus), c.want) << c.text;
  EXPECT_EQ(urldecodetext("a+b"), "a+b");
}

TEST(UrlDecode, LineFeedOrDoubleQuoteIsNotUrlText) {
  for (std::string text : {"say \"%41\"", "two\n%41"}) {
    // Starts as the opposite of the expected answer, so the check fails if the call leaves the
    // flag alone.
    bool decoded = true;
    EXPECT_EQ(tryurldecodetext(text, true, decoded), text);
    EXPECT_FALSE(decoded);
  }
  bool decoded = false;
  EXPECT_EQ(tryurldecodetext("%41", false, decoded), "A");
  EXPECT_TRUE(decoded);
}

TEST(UrlEncoding, RoundTripsWesternText) {
  // The literal is split after \x9F because the "e" that follows would be read as one more hex
  // digit. Its characters all have codes below 256, one escape each, which is what the decoder
  // turns back into one character.
  std::string text = "Gr\xC3\xBC\xC3\x9F" "e & 50% off: a+b=c?/\xC3\xA9t\xC3\xA9 ~_-.";
  struct Flags { bool plus, reserved; } flags[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  // Both directions must get the same plus flag: a blank written as "+" comes back as a blank only
  // when the decoder is told so.
  for (auto f : flags)
    EXPECT_EQ(urldecodetextplus(urlencodetext(text, f.plus, f.reserved), f.plus), text);
}

TEST(HexToInt64, Table) {
  // One trailing "h" or "H" is allowed, and any other bad character makes the whole result 0, so
  // "1G" is not 1. Sixteen F digits fill all 64 bits and read as -1; a seventeenth digit in front
  // is shifted out, leaving -1 again.
  struct Case { const char* text; int64_t want; } cases[] = {
      {"1FH", 31}, {"1f", 31}, {"1fh", 31}, {"1G", 0}, {"", 0}, {"H", 0}, {"-1", 0},
      {"FFFFFFFFFFFFFFFF", -1}, {"1FFFFFFFFFFFFFFFF", -1}, {"7FFFFFFFFFFFFFFF", INT64_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(hextoint64(c.text), c.want) << c.text;
}

TEST(MysqlEscape, Table) {
  // Each escaped character gains one backslash: the 11 characters of C:\temp\new become 13. Bytes
  // of a longer UTF-8 character are all 0x80 or above, so none can be taken for a quote or a
  // backslash.
  struct Case { std::string text, want; } cases[] = {
      {"O'Brien", "O\\'Brien"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"C:\\temp\\new", "C:\\\\temp\\\\new"},
      {"a\0b"s, "a\\0b"},
      {"l1\nl2\r", "l1\\nl2\\r"},
      {"\x1A", "\\Z"},
      {"tab\there\b", "tab\there\b"},  // the connector leaves these as they are
      {"50% of a_b", "50% of a_b"},     // plain comparisons match them literally
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80'", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\\'"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(mysqlescape(c.text), c.want) << c.text;
}

TEST(MysqlEscape, EscapesTheTextAsGiven) {
  // An already escaped text is escaped again: a backslash in a value is data.
  EXPECT_EQ(mysqlescape("it\\'s"), "it\\\\\\'s");
  EXPECT_EQ(mysqlescape("it\\'s", true), mysqlescape("it\\'s", false));
}

TEST(MysqlLikeEscape, Table) {
  // The server reads a LIKE pattern twice, first as a string literal and then as a pattern. 50\\%
  // in the statement becomes 50\% after the first reading, and the second takes the "%" literally.
  // A backslash therefore needs four, while a quote matters only to the first reading and needs
  // one.
  struct Case { std::string text, want; } cases[] = {
      {"50%", "50\\\\%"},
      {"a_b", "a\\\\_b"},
      {"back\\slash", "back\\\\\\\\slash"},
      {"O'B", "O\\'B"},
  };
  for (const auto& c : cases) EXPECT_EQ(mysqllikeescape(c.text), c.want) << c.text;
}

TEST(MysqlUnescape, Table) {
  // An unknown escape such as \q loses its backslash, and a lone backslash at the end stays.
  struct Case { std::string text, want; } cases[] = {
      {"\\0\\b\\n\\r\\t\\Z", "\0\b\n\r\t\x1A"s},
      {"\\\\", "\\"},
      {"\\'\\\"\\%\\_\\q", "'\"%_q"},
      {"ends\\", "ends\\"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(mysqlunescape(c.text), c.want) << c.text;
  for (std::string text : {"O'Brien"s, "C:\\new"s, "a\0\n\r\x1A\"b"s})
    EXPECT_EQ(mysqlunescape(mysqlescape(text)), text);
}

TEST(EscapeBackslashes, OnlyBackslashesAreEscapedAndUnescapingGivesTheTextBack) {
  EXPECT_EQ(escapebackslashes("Unit 4\\5"), "Unit 4\\\\5");
  EXPECT_EQ(escapebackslashes("O'Brien \"Jr\" 50%"), "O'Brien \"Jr\" 50%");
  // The text \0\n\Z holds backslashes and letters, not control characters; without the doubling,
  // unescaping would turn it into three control bytes.
  for (std::string text : {"C:\\new"s, "ends\\"s, "\\\\server"s, "\\0\\n\\Z"s, "a\0\n'\"%_b"s, ""s})
    EXPECT_EQ(mysqlunescape(escapebackslashes(text)), text) << text;
}

// Texts that exercise every escape, and UTF-8 of every length.
const std::string kServerTexts[] = {
    "O'Brien", "say \"hi\"", "C:\\temp\\new", "a\0b"s, "l1\nl2\r\n", "ctrl\x1A-z",
    "tab\tbs\b", "50% of a_b", "\\'", "'\\", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
    "\xE4\xB8\xAD'\xE6\x96\x87\\", "",
};

TEST(MysqlEscapeOnServer, MatchesTheConnectorAndReadsBackUnchanged) {
  const auto& s = test::server();
  MYSQL* m = mysql_init(nullptr);
  ASSERT_NE(m, nullptr);
  ASSERT_NE(mysql_real_connect(m, s.host.c_str(), s.user.c_str(), s.password.c_str(), nullptr,
                               s.port, s.socket.empty() ? nullptr : s.socket.c_str(), 0),
            nullptr)
      << mysql_error(m);
  // The connector escapes by the connection's character set, so this must come before the first
  // call that escapes.
  ASSERT_EQ(mysql_set_character_set(m, "utf8mb4"), 0);
  for (const auto& text : kServerTexts) {
    // The library asks for room for every byte doubled plus a closing NUL: 15 bytes for "O'Brien".
    // It returns the length without the NUL, here 8, and the resize cuts the rest off.
    std::string connector(text.size() * 2 + 1, '\0');
    connector.resize(mysql_real_escape_string(m, connector.data(), text.data(), text.size()));
    EXPECT_EQ(mysqlescape(text), connector) << text;
  }
  mysql_close(m);

  test::TestDatabase db;
  for (const auto& text : kServerTexts) {
    // Both quote characters are escaped, so the result must fit a literal in either kind.
    for (const char* quote : {"'", "\""}) {
      auto rows = db.query(std::string("SELECT ") + quote + mysqlescape(text) + quote);
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0][0].value_or("<null>"), text) << text;
    }
  }
}

TEST(MysqlEscapeOnServer, PlainComparisonAndLikeMatchLiterally) {
  test::TestDatabase db;
  db.exec("CREATE TABLE t (v VARCHAR(40)) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin");
  // Each value with a special character has a neighbour, such as '50x' beside '50%', that would
  // match too if the character still worked as a wildcard or an escape.
  db.exec("INSERT INTO t VALUES ('50%'),('50x'),('a_b'),('axb'),('back\\\\slash'),"
          "('backslash'),('O''Brien')");
  struct Case { std::string value; std::string only_match; } cases[] = {
      {"50%", "50%"}, {"a_b", "a_b"}, {"back\\slash", "back\\slash"}, {"O'Brien", "O'Brien"},
  };
  for (const auto& c : cases) {
    auto eq = db.query("SELECT v FROM t WHERE v = \"" + mysqlescape(c.value) + "\"");
    ASSERT_EQ(eq.size(), 1u) << c.value;
    EXPECT_EQ(*eq[0][0], c.only_match);
    auto like = db.query("SELECT v FROM t WHERE v LIKE \"" + mysqllikeescape(c.value) + "%\"");
    ASSERT_EQ(like.size(), 1u) << c.value;
    EXPECT_EQ(*like[0][0], c.only_match);
  }
  // The wildcard the caller adds still works after the escaped prefix.
  auto prefix = db.query("SELECT v FROM t WHERE v LIKE \"" + mysqllikeescape("back") +
                         "%\" ORDER BY v");
  EXPECT_EQ(prefix.size(), 2u);
}

}  // namespace
}  // namespace brevanth
