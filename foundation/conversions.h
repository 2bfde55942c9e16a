// Conversions between texts and numbers that never fail outward.
//
// Bad or empty input gives a fixed default ("0", 0, false or an empty text)
// and the caller goes on; nothing throws and nothing is logged. Texts are
// UTF-8; "trim" removes leading and trailing characters with codes up to 32.
// Positions and widths count characters (code points), not bytes.
// Amounts and measures travel as 32-bit integer hundredths (1234 = 12.34).
//
// Which format settings a routine uses matters where they differ: the "user"
// settings are ProcessFormatSettings(), the "system" ones are
// qvrlib().sysformatsettings (a copy taken at start).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

// Leading and trailing characters with codes <= 32 removed.
std::string trimstr(std::string_view text);
// The same without a copy: a view into `text`.
std::string_view trimview(std::string_view text);

// --- Character access and case ---------------------------------------------

// First / last character (code point); 0 for an empty text.
char32_t getfirstchar(std::string_view text);
char32_t getlastchar(std::string_view text);
// Character at a 1-based position; 0 outside the text.
char32_t getcharat(std::string_view text, int position);
// The trimmed text up to its first space (all of it when it has none).
std::string getfirstword(std::string_view text);
// The characters after the last space, ":" or ";" (all of it when it has none).
std::string getlastword(std::string_view text);
// Upper case for every letter the table knows (ASCII, Latin-1, Latin
// Extended-A, Greek, Cyrillic), not only A-Z. Never changes the byte length.
std::string uppercasestr(std::string_view text);
// 1-based character position of `needle` in `text`, both upper-cased; 0 when absent.
int posignorecase(std::string_view needle, std::string_view text);
// True when both are empty; false when exactly one is; otherwise the shorter
// length's prefixes compared ignoring the case of A-Z.
bool sameprefixignorecase(std::string_view a, std::string_view b);
// Equal texts when the case of A-Z is ignored.
bool sametextignorecase(std::string_view a, std::string_view b);
// Upper-cased, filled on the right with `fill` and cut to exactly `width` characters.
std::string fixedwidthupper(std::string_view text, int width, char fill);

// --- Integer texts -----------------------------------------------------------

std::string inttostrsafe(int32_t value);
std::string int64tostrsafe(int64_t value);
std::string inttoansistrsafe(int32_t value);
// Trimmed, optional sign, decimal digits or hex after "$", "x" or "0x";
// 0 when empty, malformed or out of range.
int32_t strtointsafe(std::string_view text);
int64_t strtoint64safe(std::string_view text);
// A single-byte text (each byte its own code) read as strtointsafe does.
int32_t ansitointsafe(std::string_view bytes);
// Read as strtofloatsafe, rounded to the nearest integer, halves to even.
int32_t strtointrounded(std::string_view text);
// Leading spaces up to at least `width` characters; never cut.
std::string inttostrpadded(int64_t value, int width);
std::string inttostrpadded6(int64_t value);
// Exactly two digits: zero-filled when shorter than 3 characters, else the
// last two (5 -> "05", 2021 -> "21", -5 -> "-5").
std::string inttostr2digits(int64_t value);
// Exactly four digits: zero-filled when shorter than 5 characters, else the last four.
std::string inttostr4digits(int64_t value);

// --- Decimal texts and hundredths --------------------------------------------

// Turns the first "." into "," (or the other way round) when the system
// decimal separator is the other one and the text lacks it.
std::string fixdecimalseparator(std::string_view text);
// fixdecimalseparator, trim, then a decimal number with the user decimal
// separator (sign, digits, one separator, optional exponent); 0 when invalid.
double strtofloatsafe(std::string_view text);
// The value read in extended precision, times 100, halves to even
// ("0.125" -> 12, "0.375" -> 38); 0 when invalid or out of range.
int32_t strtohundredths(std::string_view text);
// Two decimals, at most 8 significant digits, user decimal separator
// (1234 -> "12.34", -5 -> "-0.05", 123456789 -> "1234567.90").
std::string hundredthstostr(int32_t hundredths);
// hundredthstostr of the absolute value with "-" or "+" in front; zero gets
// "+" only when `plusforzero` is set.
std::string hundredthstosignedstr(int32_t hundredths, bool plusforzero);
// Fixed-point text with `decimals` decimals and at most `precision`
// significant digits, halves away from zero on the exact binary value,
// system separators; scientific when the integer part is longer than the
// precision; empty for NaN or infinity.
std::string floattostrfixed(int decimals, int precision, double value);
std::string floattostr2dp(double value);        // 2 decimals, precision 16
std::string amounttostr(double value);          // 2 decimals, precision 10
std::string amounttostrpadded(double value);    // as amounttostr, left-padded to 10
std::string hundredthstostrpadded(int32_t hundredths);  // floattostr2dp(h/100) left-padded to 6
// A decimal text made by the routines above with its decimal separator (the
// user's or the system's, whichever it is) turned into ".": the form of
// numbers written to files and sent to peers, whatever the format settings.
std::string dotdecimal(std::string_view text);
// All trailing "0" removed, then one trailing system decimal separator
// ("12.50" -> "12.5", "100" -> "1", "0" -> "").
std::string striptrailingzeros(std::string_view text);
// Leading "0" removed while the text is longer than `keep` characters.
std::string stripleadingzeros(std::string_view text, int keep);

// --- Filling and repetition --------------------------------------------------

// Trimmed text with "0" in front up to at least `width`.
std::string padzeros(std::string_view text, int width);
// A leading (untrimmed) "+" or "-" stays first: ("-5", 4) -> "-005".
std::string padzerossigned(std::string_view text, int width);
std::string padleftwith(std::string_view text, int width, char fill);   // trimmed first
std::string padrightwith(std::string_view text, int width, char fill);  // trimmed first
std::string padrightspaces(std::string_view text, int width);           // not trimmed
std::string repeatchar(char c, int count);

// --- Checks and booleans ------------------------------------------------------

// Digits with at most one "." or "," in all; a sign only as the first
// character of a longer text; a blank text is numeric.
bool isnumericorblank(std::string_view text);
// False for an empty text, else isnumericorblank.
bool isnumericstr(std::string_view text);
// Checks a typed value against a range and a step; `message` is cleared and
// gets "<name> <reason>" on failure ("Sphere Below Minimum value -20").
bool validatenumber(std::string_view name, std::string_view value, std::string& message,
                    double minimum, double maximum, double step);
// "TRUE" in any case or exactly "1"; not trimmed.
bool strtoboolsafe(std::string_view text);
std::string booltotruefalse(bool value);

// --- Hex, bytes and single-byte texts -------------------------------------------
// A "single-byte text" is a std::string of raw bytes, each byte standing for
// the character of the same code (no code page).

// One byte per character: the low 8 bits of its code.
std::vector<uint8_t> strtobytes(std::string_view text);
// One character per byte, of the byte's code.
std::string bytestostr(const std::vector<uint8_t>& bytes);
// Two upper-case hex digits per character from the low 8 bits of its code.
std::string strtohex(std::string_view text);
// Value of a hex digit (either case); 0 for any other character.
int hexchartonibble(char32_t c);
// One character per pair of digits; a last unpaired digit is ignored.
std::string hextostr(std::string_view hex);
// A length-prefixed single-byte string to text.
std::string shortstringtostr(std::string_view bytes);
// Characters below 256 become one byte; others a zero byte and their low byte.
std::string strtoansistring(std::string_view text);
// Each byte to the character of the same code.
std::string ansistringtostr(std::string_view bytes);

// Appends the UTF-8 form of a code point (used by the routines above; other
// parts of the library building texts character by character want it too).
void appendcodepoint(std::string& out, char32_t c);
// Decodes the character at byte `i` of `text` into `cp` and gives its length
// in bytes. A byte that does not start a well-formed UTF-8 character stands
// for itself: length 1, `cp` its code.
size_t nextcodepoint(std::string_view text, size_t i, char32_t& cp);

}  // namespace brevanth
