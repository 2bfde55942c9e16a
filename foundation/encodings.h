// Texts put into the forms outside parties expect: percent-encoded URL texts,
// hexadecimal digits and MySQL string literals.
//
// URL texts follow the family's own rules, which its peers rely on: only
// letters, digits and the blank pass unencoded (with keep-reserved also the
// reserved characters); a character is encoded by its code, not by UTF-8
// bytes, and decoding makes one character of each escaped byte.
//
// SQL: values normally reach the server as bound parameters. Where a value
// must be written into SQL text, mysqlescape gives exactly what the
// connector's own escaping gives on a utf8mb4 connection, for use between
// single or double quotes. Inside a LIKE pattern use mysqllikeescape, which
// also makes "%" and "_" stand for themselves; escaping them outside LIKE
// would change what a plain comparison matches.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brevanth {

// Letters, digits and (with keepreserved) ! # $ & ' ( ) * + , / : ; = ? @ [ ]
// stay, except a "+" where the blank becomes "+" (it is then "%2B"); the
// blank becomes "+" or "%20"; any other character up to code 255
// becomes "%XX", one above it "%HH%LL" of its 16-bit code (a character beyond
// 16 bits is written as its two 16-bit halves).
std::string urlencodetext(std::string_view text, bool spaceasplus, bool keepreserved);

// "%XX" becomes the character of that byte (read as Windows-1252); a "%" not
// followed by two hexadecimal digits becomes the character of code 0. A "+"
// becomes a blank only with plusasspace. A text holding a line feed or a
// double quote is not URL text: it comes back unchanged and `decoded` false.
std::string tryurldecodetext(std::string_view text, bool plusasspace, bool& decoded);
std::string urldecodetextplus(std::string_view text, bool plusasspace);
std::string urldecodetext(std::string_view text);

// "0"-"9", "A"-"F"; a value outside 0..15 shows "hex char error" and gives "0".
char nibbletohexchar(int value);

// Hexadecimal text (either case, one trailing "H" allowed) to its value; more
// than 16 digits keep the low 64 bits; empty or any other character gives 0.
int64_t hextoint64(std::string_view text);

// The inside of a MySQL string literal: NUL, line feed, carriage return,
// character 26, both quotes and the backslash written as backslash sequences,
// everything else (multi-byte UTF-8 included) unchanged. The text is escaped
// exactly as given: `raw` is accepted for old call sites and changes nothing,
// because reading backslashes in a caller's value as escapes would alter it.
std::string mysqlescape(std::string_view text, bool raw = false);

// As mysqlescape, for a value that a LIKE pattern must match literally: "%"
// and "_" (and the backslash) are escaped for LIKE first. The caller adds its
// own wildcards around the result.
std::string mysqllikeescape(std::string_view text);

// Undoes backslash escapes: \0 \b \n \r \t \Z give their characters, a
// backslash before any other character is dropped, a trailing lone backslash
// stays.
std::string mysqlunescape(std::string_view text);

// Every backslash doubled, every other character as it is: a form that
// mysqlunescape gives back as the text itself, for stored texts whose
// readers undo escapes but whose other characters need none.
std::string escapebackslashes(std::string_view text);

}  // namespace brevanth
