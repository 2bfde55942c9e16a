// Windows-1252 at the file boundary.
//
// Inside the program every text is UTF-8. Files the system calls plain 8-bit
// text are Windows-1252 on disk: read them through AnsiToUtf8 and write them
// through Utf8ToAnsi. A character Windows-1252 cannot hold becomes "?"; the
// five bytes Windows-1252 leaves undefined (81 8D 8F 90 9D) map to the same
// code points, so every byte string survives a round trip.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t cp);

// Decodes the code point starting at utf8[i] into `cp`; returns its length in
// bytes, or 0 when the bytes there are not well-formed UTF-8.
size_t DecodeUtf8(std::string_view utf8, size_t i, char32_t& cp);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// Number of characters (code points) in a UTF-8 text; a malformed byte counts as one.
size_t Utf8Length(std::string_view utf8);

// The first `count` characters of a UTF-8 text, never splitting a character.
std::string Utf8Left(std::string_view utf8, size_t count);

// Characters [start, start+count) of a UTF-8 text (0-based, character counts).
std::string Utf8Mid(std::string_view utf8, size_t start, size_t count);

}  // namespace brevanth
