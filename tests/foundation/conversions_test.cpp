/*
 * Pins down how texts become numbers and back, and how texts are padded, cased, checked and turned
 * into hex or single bytes. Most cases are tables of input and expected result, chosen at the
 * limits where a routine changes its behaviour. The number routines depend on process-wide format
 * settings, of which the library keeps a captured copy; a test that changes the separators must
 * call qvrlibstartup before the float texts follow. Readers signal failure by giving 0, so their
 * callers cannot tell a bad text from a real zero.
 */
#include "foundation/conversions.h"
#include "foundation/encodings.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "platform/formatsettings.h"
#include "platform/ui.h"

#include "tests/foundation/defaultsettings.h"

namespace brevanth {
namespace {

// Every test starts from the documented defaults and leaves them behind.
class ConversionsTest : public test::DefaultSettingsTest {
 protected:
  // Changes the live settings first and then runs the startup again, which captures them. In the
  // other order the float texts would go on using the point.
  static void UseDecimalComma() {
    ProcessFormatSettings().DecimalSeparator = ',';
    ProcessFormatSettings().ThousandSeparator = '.';
    qvrlibstartup();
  }
};

// Hex may be marked by "$", "x" or "0x", with a sign in front, so "-$10" is -16. A value outside
// 32 bits gives 0 and is not clamped: "2147483648" is one too many, and "$100000000" is 2^32.
TEST_F(ConversionsTest, StrToIntSafeReadsTrimmedDecimalAndHexAndGivesZeroOtherwise) {
  struct Case { const char* text; int32_t want; };
  const Case cases[] = {
      {" 42 ", 42}, {"-17", -17}, {"+8", 8}, {"\t7\r\n", 7},
      {"$1F", 31}, {"x10", 16}, {"0x1a", 26}, {"0XFF", 255}, {"-$10", -16},
      {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
      {"2147483648", 0}, {"-2147483649", 0}, {"$100000000", 0},
      {"4 2", 0}, {"", 0}, {"x", 0}, {"0x", 0}, {"$", 0}, {"-", 0}, {"12a", 0}, {"1.5", 0},
      {"0x1G", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(strtointsafe(c.text), c.want) << '"' << c.text << '"';
}

TEST_F(ConversionsTest, StrToInt64SafeCoversTheWholeRange) {
  EXPECT_EQ(strtoint64safe("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(strtoint64safe("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(strtoint64safe("9223372036854775808"), 0);
  EXPECT_EQ(strtoint64safe(" 4294967296 "), 4294967296LL);
  // The no-break space 0xA0 is not trimmed, so the text fails and gives 0. The literal is split
  // because the "5" would otherwise be read as part of the hex escape.
  EXPECT_EQ(ansitointsafe(std::string("\xA0" "5", 2)), 0);
  EXPECT_EQ(ansitointsafe(" 12 "), 12);
}

// The value times 100 is rounded to the nearest whole number, halves to the even one: 0.125 is
// 12.5 and gives 12, 0.375 is 37.5 and gives 38. "21474836.48" would be 2147483648, one above the
// 32-bit limit, and gives 0.
TEST_F(ConversionsTest, StrToHundredthsRoundsHalvesToEven) {
  struct Case { const char* text; int32_t want; };
  const Case cases[] = {
      {"12.34", 1234}, {"0.125", 12}, {"0.375", 38}, {"0.135", 14}, {"-0.125", -12},
      {"-0.375", -38}, {"12,34", 1234},   // the comma becomes the decimal point first
      {"1,234.5", 0},                     // already holds a point: the comma stays, reading fails
      {"", 0}, {"abc", 0}, {" 3 ", 300}, {"1e2", 10000}, {".5", 50}, {"5.", 500},
      {"21474836.47", INT32_MAX}, {"21474836.48", 0}, {"1e400", 0}, {"--1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(strtohundredths(c.text), c.want) << c.text;
}

TEST_F(ConversionsTest, StrToFloatSafeFollowsTheDecimalSeparatorInUse) {
  EXPECT_DOUBLE_EQ(strtofloatsafe(" -1.25 "), -1.25);
  EXPECT_DOUBLE_EQ(strtofloatsafe("2,5"), 2.5);
  EXPECT_DOUBLE_EQ(strtofloatsafe("1.5E-1"), 0.15);
  // A space inside the number is not taken as a thousands separator.
  EXPECT_EQ(strtofloatsafe("1 000"), 0);
  // The C library's own number parsing accepts "inf" and "nan"; here they count as unreadable, so
  // no such value gets into a calculation.
  EXPECT_EQ(strtofloatsafe("inf"), 0);
  EXPECT_EQ(strtofloatsafe("nan"), 0);
  UseDecimalComma();
  EXPECT_DOUBLE_EQ(strtofloatsafe("2,5"), 2.5);
  EXPECT_DOUBLE_EQ(strtofloatsafe("2.5"), 2.5);  // the point becomes a comma first
  // The point is the thousands separator now, yet grouped digits are still refused.
  EXPECT_EQ(strtofloatsafe("1.234,5"), 0);
  EXPECT_EQ(strtohundredths("0,125"), 12);
}

// Only exact halves go to the even neighbour: 2.5 gives 2 but 2.51 gives 3. "3e10" is readable but
// does not fit 32 bits, so it gives 0.
TEST_F(ConversionsTest, StrToIntRoundedRoundsHalvesToEven) {
  struct Case { const char* text; int32_t want; };
  const Case cases[] = {{"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"2.51", 3}, {"0.49", 0},
                        {"", 0}, {"x", 0}, {"3e10", 0}};
  for (const Case& c : cases) EXPECT_EQ(strtointrounded(c.text), c.want) << c.text;
}

// Eight significant digits are kept, then two decimals are written. 123456789 is 1234567.89, nine
// digits, so it becomes 1234567.9 and is shown as "1234567.90". From 1000000.00 upwards the text
// may therefore not read back as the same number.
TEST_F(ConversionsTest, HundredthsToStrWritesTwoDecimalsAndEightDigits) {
  struct Case { int32_t h; const char* want; };
  const Case cases[] = {
      {1234, "12.34"}, {-5, "-0.05"}, {0, "0.00"}, {100, "1.00"}, {-100000, "-1000.00"},
      {123456789, "1234567.90"}, {123456785, "1234567.90"}, {123456784, "1234567.80"},
      {INT32_MAX, "21474836.00"}, {INT32_MIN, "-21474836.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(hundredthstostr(c.h), c.want) << c.h;
  UseDecimalComma();
  EXPECT_EQ(hundredthstostr(1234), "12,34");
}

// The flag matters only for zero, which gets a plus sign when it is true; other values carry their
// sign either way. INT32_MIN is included because its positive counterpart does not fit 32 bits.
TEST_F(ConversionsTest, HundredthsToSignedStr) {
  EXPECT_EQ(hundredthstosignedstr(0, false), "0.00");
  EXPECT_EQ(hundredthstosignedstr(0, true), "+0.00");
  EXPECT_EQ(hundredthstosignedstr(125, false), "+1.25");
  EXPECT_EQ(hundredthstosignedstr(-125, true), "-1.25");
  EXPECT_EQ(hundredthstosignedstr(INT32_MIN, false), "-21474836.00");
}

// Precision limits the significant digits before the decimals are applied. When the integer part
// needs more digits than that, the text turns to exponent form: 12345 with precision 4 becomes
// 1.235E+04. Halves go away from zero here, unlike in strtohundredths, so 0.125 is written "0.13"
// but read as 12 hundredths.
TEST_F(ConversionsTest, FloatToStrFixedRoundsHalvesAwayFromZeroOnTheValueHeld) {
  struct Case { int decimals, precision; double value; const char* want; };
  const Case cases[] = {
      {2, 16, 0.125, "0.13"},        // exactly a half: away from zero
      {2, 16, -0.125, "-0.13"},
      {2, 16, 1.005, "1.00"},        // held as 1.00499999999999989...
      {2, 16, 2.675, "2.67"},        // held just below the half
      {2, 16, 0.005, "0.01"},        // held as 0.005000000000000000104...
      {2, 16, 0.004, "0.00"},
      {2, 16, -0.004, "0.00"},       // no "-0.00"
      {2, 10, 1234567.891, "1234567.89"},
      {2, 8, 1234567.891, "1234567.90"},
      {0, 10, 2.5, "3"},
      {3, 16, 1.0, "1.000"},
      {2, 4, 99999.0, "1E+05"},       // integer part longer than the precision
      {2, 16, 1e300, "1E+300"},
      {2, 4, 12345.0, "1.235E+04"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(floattostrfixed(c.decimals, c.precision, c.value), c.want) << c.value;
  // Infinity and NaN have no number text and give an empty one.
  EXPECT_EQ(floattostrfixed(2, 16, std::numeric_limits<double>::infinity()), "");
  EXPECT_EQ(floattostrfixed(2, 16, std::numeric_limits<double>::quiet_NaN()), "");
}

// Amounts are padded to 10 characters and hundredths to 6. A longer text is left whole, so
// "12345678.50" takes 11 and pushes a column out of line.
TEST_F(ConversionsTest, AmountTextsAndPadding) {
  EXPECT_EQ(floattostr2dp(12.5), "12.50");
  EXPECT_EQ(amounttostr(-3.456), "-3.46");
  EXPECT_EQ(amounttostrpadded(3.5), "      3.50");
  EXPECT_EQ(amounttostrpadded(12345678.5), "12345678.50");
  EXPECT_EQ(hundredthstostrpadded(125), "  1.25");
  EXPECT_EQ(hundredthstostrpadded(-123456), "-1234.56");
}

TEST_F(ConversionsTest, FloatTextsUseTheSystemSettingsCapturedAtStart) {
  ProcessFormatSettings().DecimalSeparator = ',';
  // Not restarted: the captured system settings still say ".".
  EXPECT_EQ(floattostrfixed(2, 16, 1.5), "1.50");
  // Stripping uses the captured separator as well, so writing and stripping agree before and after
  // a restart.
  EXPECT_EQ(striptrailingzeros("3.00"), "3");
  qvrlibstartup();
  EXPECT_EQ(floattostrfixed(2, 16, 1.5), "1,50");
  EXPECT_EQ(striptrailingzeros("3,00"), "3");
}

// For texts that must have a point even where the user's separator is a comma.
TEST_F(ConversionsTest, DotDecimalWritesAPointWhateverTheSeparatorInUse) {
  UseDecimalComma();
  EXPECT_EQ(hundredthstostr(-1234), "-12,34");
  EXPECT_EQ(dotdecimal(hundredthstostr(-1234)), "-12.34");
  EXPECT_EQ(dotdecimal(amounttostr(3.5)), "3.50");
  // The order matters: stripping looks for the separator in use, so it comes before the change to
  // a point. 250 goes "2,50", "2,5", "2.5".
  EXPECT_EQ(dotdecimal(striptrailingzeros(hundredthstostr(250))), "2.5");
  // Back to the default point: a text that has one already, or has no decimals, passes unchanged.
  Reset();
  EXPECT_EQ(dotdecimal("7.25"), "7.25");
  EXPECT_EQ(dotdecimal("12"), "12");
}

// Trailing zeros go even when there is no decimal part, so "100" becomes "1" and "0" becomes
// empty; only texts with decimals should be passed. For leading zeros the second argument is the
// least number of characters left, so "0012" with 3 gives "012".
TEST_F(ConversionsTest, StripZeros) {
  struct Case { const char* text; const char* want; };
  const Case trailing[] = {{"12.50", "12.5"}, {"3.00", "3"}, {"100", "1"}, {"0", ""}, {"", ""},
                           {"1.05", "1.05"}};
  for (const Case& c : trailing) EXPECT_EQ(striptrailingzeros(c.text), c.want) << c.text;
  EXPECT_EQ(stripleadingzeros("000", 1), "0");
  EXPECT_EQ(stripleadingzeros("000", 0), "");
  EXPECT_EQ(stripleadingzeros("0012", 1), "12");
  EXPECT_EQ(stripleadingzeros("0012", 3), "012");
}

// The number is padded with zeros on the left and only its last two or four characters are kept.
// The sign counts as a character: -5 gives "00-5", and -15 in two digits loses its sign and reads
// "15".
TEST_F(ConversionsTest, FixedDigitTexts) {
  struct Case { int64_t v; const char* two; const char* four; };
  const Case cases[] = {{5, "05", "0005"}, {2021, "21", "2021"}, {-5, "-5", "00-5"},
                        {-15, "15", "0-15"}, {0, "00", "0000"}, {123456, "56", "3456"},
                        {-1, "-1", "00-1"}};
  for (const Case& c : cases) {
    EXPECT_EQ(inttostr2digits(c.v), c.two) << c.v;
    EXPECT_EQ(inttostr4digits(c.v), c.four) << c.v;
  }
  EXPECT_EQ(inttostrpadded(42, 5), "   42");
  // The padded form does not cut: seven digits stay seven in a width of 6.
  EXPECT_EQ(inttostrpadded(1234567, 6), "1234567");
  EXPECT_EQ(inttostrpadded6(-3), "    -3");
  EXPECT_EQ(inttostrsafe(INT32_MIN), "-2147483648");
  EXPECT_EQ(int64tostrsafe(INT64_MAX), "9223372036854775807");
}

TEST_F(ConversionsTest, PaddingCountsCharactersAndNeverCuts) {
  EXPECT_EQ(padzeros("  7 ", 3), "007");
  EXPECT_EQ(padzeros("12345", 3), "12345");
  EXPECT_EQ(padzerossigned("+7", 3), "+07");
  EXPECT_EQ(padzerossigned("-5", 4), "-005");
  EXPECT_EQ(padzerossigned(" -5", 4), "00-5");  // the sign test looks at the untrimmed text
  EXPECT_EQ(padleftwith(" ab ", 4, '*'), "**ab");
  EXPECT_EQ(padrightwith(" ab ", 4, '*'), "ab**");
  // Unlike its neighbours, this one keeps the leading space and counts it towards the width.
  EXPECT_EQ(padrightspaces(" é", 4), " é  ");
  // Widths count characters, not UTF-8 bytes: the two letters take four bytes but still get one
  // fill character.
  EXPECT_EQ(padleftwith("ÄÖ", 3, '_'), "_ÄÖ");
  EXPECT_EQ(repeatchar('-', 3), "---");
  EXPECT_EQ(repeatchar('-', 0), "");
  // A negative count is treated like zero, so a computed width may fall below zero.
  EXPECT_EQ(repeatchar('-', -2), "");
}

// Positions start at 1. Position 0, a position past the end and an empty text give the character 0
// instead of an error.
TEST_F(ConversionsTest, CharacterAccessCountsCharacters) {
  EXPECT_EQ(getfirstchar(""), U'\0');
  EXPECT_EQ(getfirstchar("é1"), U'é');
  EXPECT_EQ(getlastchar("1€"), U'€');
  EXPECT_EQ(getlastchar(""), U'\0');
  EXPECT_EQ(getcharat("aéb", 2), U'é');
  EXPECT_EQ(getcharat("aéb", 3), U'b');
  EXPECT_EQ(getcharat("aéb", 0), U'\0');
  EXPECT_EQ(getcharat("aéb", 4), U'\0');
  EXPECT_EQ(getfirstword("  SV 1.50 "), "SV");
  EXPECT_EQ(getfirstword(" single "), "single");
  EXPECT_EQ(getlastword("a b:c;d"), "d");
  EXPECT_EQ(getlastword("abc"), "abc");
  // The last word is taken without trimming, so a text ending in a separator has an empty last
  // word, while getfirstword skips outer spaces.
  EXPECT_EQ(getlastword("abc "), "");
}

// Upper case maps one character to one: "ÿ" has a capital outside Latin-1, and "ß" stays because
// its capital form "SS" would change the length.
TEST_F(ConversionsTest, CaseRoutines) {
  EXPECT_EQ(uppercasestr("abc-äöü-ÿ-straße-ελλάδα-привет"), "ABC-ÄÖÜ-Ÿ-STRAßE-ΕΛΛΆΔΑ-ПРИВЕТ");
  // The text sought comes first. The result is a position in characters from 1, and 0 stands for
  // not found or for an empty search text.
  EXPECT_EQ(posignorecase("ÄB", "xxäb"), 3);
  EXPECT_EQ(posignorecase("lens", "Progressive LENS"), 13);
  EXPECT_EQ(posignorecase("x", "abc"), 0);
  EXPECT_EQ(posignorecase("", "abc"), 0);
  struct Case { const char* a; const char* b; bool want; };
  // Only the length of the shorter text is compared, so either one may be the prefix. An empty
  // text is the exception and matches only another empty one.
  const Case prefix[] = {{"ab", "ABCD", true}, {"ABCD", "abc", true}, {"", "", true},
                         {"", "a", false},     {"a", "", false},      {"abd", "ABC", false}};
  for (const Case& c : prefix)
    EXPECT_EQ(sameprefixignorecase(c.a, c.b), c.want) << c.a << " / " << c.b;
  EXPECT_EQ(fixedwidthupper("ab", 4, '.'), "AB..");
  // This one does cut to the width, unlike the padding routines above.
  EXPECT_EQ(fixedwidthupper("abcdef", 3, ' '), "ABC");
  EXPECT_EQ(fixedwidthupper("éa", 3, ' '), "ÉA ");
}

// Blank text passes and so does a lone ".". A single comma counts as the decimal sign, but a comma
// together with a point fails. Exponents are refused although strtofloatsafe reads them, so the
// check is narrower than the reader.
TEST_F(ConversionsTest, NumericChecks) {
  struct Case { const char* text; bool want; };
  const Case cases[] = {{"", true},     {"   ", true},   {"12", true},      {"-1.5", true},
                        {"+3", true},   {".", true},     {"1,5", true},     {"-", false},
                        {"5-", false},  {"1,000.50", false}, {"1..2", false}, {"1e3", false},
                        {" 7 ", true},  {"1 2", false}};
  for (const Case& c : cases) EXPECT_EQ(isnumericorblank(c.text), c.want) << '"' << c.text << '"';
  // Differs from isnumericorblank for the empty text only; spaces alone still pass.
  EXPECT_FALSE(isnumericstr(""));
  EXPECT_TRUE(isnumericstr("   "));
  EXPECT_TRUE(isnumericstr("4"));
}

TEST_F(ConversionsTest, ValidateNumber) {
  struct Case {
    const char* name; const char* value; double min, max, step; bool ok; const char* message;
  };
  // The order of the checks shows in the first two rows: "abc" reads as 0, so a minimum of 5
  // reports the range before the text is found not to be numeric. A step of 0.12 stands for
  // eighths cut to two decimals, so 2.37 passes as 2.375, which is 19 steps.
  const Case cases[] = {
      {"Axis", "abc", 0, 180, 1, false, "Axis Must be numeric"},
      {"Axis", "abc", 5, 180, 1, false, "Axis Below Minimum value 5"},
      {"Sphere", "-25", -20, 20, 0.25, false, "Sphere Below Minimum value -20"},
      {"Sphere", "25", -20, 20, 0.25, false, "Sphere Above Maximum value 20"},
      {"Sphere", "1.30", -20, 20, 0.25, false, "Sphere In Wrong steps 0.25"},
      {"Sphere", "1.25", -20, 20, 0.25, true, ""},
      {"Add", "2.37", 0, 4, 0.12, true, ""},         // step taken as 0.125
      {"Add", "2.30", 0, 4, 0.12, false, "Add In Wrong steps 0.125"},
      {" Cyl ", "0.1", 0.25, 4, 0.25, false, "Cyl Below Minimum value 0.25"},
      {"Prism", "", 0, 10, 0.5, true, ""},           // blank reads as 0
  };
  for (const Case& c : cases) {
    // Filled beforehand to show that a successful check empties the message.
    std::string message = "stale";
    EXPECT_EQ(validatenumber(c.name, c.value, message, c.min, c.max, c.step), c.ok) << c.value;
    EXPECT_EQ(message, c.message) << c.value;
  }
  std::string message;
  EXPECT_TRUE(validatenumber("Any", "3.3", message, 0, 10, 0));  // no step: no step test
}

// Case is ignored but spaces are not trimmed, unlike in the number readers, so " 1" is false.
TEST_F(ConversionsTest, Booleans) {
  EXPECT_TRUE(strtoboolsafe("true"));
  EXPECT_TRUE(strtoboolsafe("TrUe"));
  EXPECT_TRUE(strtoboolsafe("1"));
  EXPECT_FALSE(strtoboolsafe(" 1"));
  EXPECT_FALSE(strtoboolsafe("true "));
  EXPECT_FALSE(strtoboolsafe(""));
  EXPECT_FALSE(strtoboolsafe("yes"));
  EXPECT_EQ(booltotruefalse(true), "TRUE");
  EXPECT_EQ(booltotruefalse(false), "FALSE");
}

TEST_F(ConversionsTest, HexTexts) {
  EXPECT_EQ(strtohex("Ab"), "4162");
  EXPECT_EQ(strtohex(""), "");
  EXPECT_EQ(strtohex("é€"), "E9AC");  // low 8 bits of each character's code
  // Digits are taken in pairs, and the odd last one is dropped.
  EXPECT_EQ(hextostr("414"), "A");
  EXPECT_EQ(hextostr("4162"), "Ab");
  // The length is given because the text starts with a zero byte, which would otherwise end the
  // literal.
  EXPECT_EQ(hextostr("zz41"), std::string("\0A", 2));  // invalid digits count as 0
  EXPECT_EQ(hextostr("e9"), "é");
  EXPECT_EQ(hexchartonibble(U'f'), 15);
  EXPECT_EQ(hexchartonibble(U'g'), 0);
  EXPECT_EQ(nibbletohexchar(10), 'A');
}

TEST_F(ConversionsTest, NibbleOutOfRangeSaysSoAndGivesZero) {
  ScriptedUI ui;
  SetUI(&ui);
  EXPECT_EQ(nibbletohexchar(16), '0');
  EXPECT_EQ(nibbletohexchar(-1), '0');
  EXPECT_EQ(strtohex("\xC3\xBF"), "FF");  // the hex routines never pass a bad value
  // The script object lives on this stack, so it is unhooked here, before the ASSERT below can
  // leave the test early.
  SetUI(nullptr);
  // Two messages for the two direct calls; strtohex in between added none.
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[0].Dialog.Message, "hex char error");
  EXPECT_EQ(ui.shown[0].Dialog.DlgType, TMsgDlgType::mtInformation);
}

// Bytes from 128 up become two-byte characters in the text and single bytes again on the way back.
// The zero byte is included, so none of these routines may stop at it.
TEST_F(ConversionsTest, HexRoundTripKeepsEveryByteValue) {
  std::vector<uint8_t> all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<uint8_t>(b));
  std::string text = bytestostr(all);
  EXPECT_EQ(strtobytes(text), all);
  EXPECT_EQ(hextostr(strtohex(text)), text);
  EXPECT_EQ(ansistringtostr(strtoansistring(text)), text);
}

TEST_F(ConversionsTest, SingleByteTexts) {
  EXPECT_EQ(strtoansistring("a€"), std::string("a\0\xAC", 3));
  EXPECT_EQ(strtoansistring("é"), "\xE9");
  EXPECT_EQ(ansistringtostr("\xE9"), "é");
  // The first byte is the length, so only 3 of the 6 letters are used. The literal is split
  // because "a" to "f" are hex digits and would extend the escape.
  EXPECT_EQ(shortstringtostr("\x03" "abcdef"), "abc");
  EXPECT_EQ(shortstringtostr("\x09" "ab"), "ab");  // a length past the end stops at the end
  EXPECT_EQ(shortstringtostr(""), "");
  EXPECT_EQ(strtobytes("€"), std::vector<uint8_t>{0xAC});
}

}  // namespace
}  // namespace brevanth
