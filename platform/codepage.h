// Windows-1252 and UTF-8 at the file boundary.
//
// Inside the program every text is UTF-8. Files the system calls plain 8-bit
// text are Windows-1252 on disk: Utf8ToAnsi writes them, and a character
// Windows-1252 cannot hold becomes "?"; the five bytes Windows-1252 leaves
// undefined (81 8D 8F 90 9D) map to the same code points, so every byte
// string survives a round trip.
//
// The decisions about a whole file's text are made here and nowhere else:
// - reading (DecodeText): a byte-order mark means UTF-8 (or UTF-16); bytes
//   without one that are valid UTF-8 and hold a byte above 127 are UTF-8,
//   since people edit settings files on Linux; anything else is
//   Windows-1252. The result is always valid UTF-8.
// - writing a file the system reads back itself (EncodeTextLossless):
//   Windows-1252 while every character fits and those bytes read back as
//   the same text under the rule above, so such files stay as they always
//   were; otherwise UTF-8 behind a byte-order mark, which the reader takes
//   as UTF-8, so no character is lost. (The 8-bit bytes of "\xC3\x83\xC2\xA9"
//   are the UTF-8 of one other character, and would be read as it.)
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

// How a file holds its text.
enum class TextForm { Ansi, Utf8, Utf8Bom, Utf16LE, Utf16BE };

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

TextForm DetectTextForm(std::string_view bytes);
// The text of the file's bytes in UTF-8, the byte-order mark dropped.
std::string DecodeText(std::string_view bytes);
std::string DecodeText(std::string_view bytes, TextForm form);
// The bytes of the text in that form (a byte-order mark in front for
// Utf8Bom and the UTF-16 forms).
std::string EncodeText(std::string_view utf8, TextForm form);
// Ansi when Windows-1252 holds every character of the text and its bytes
// are read back as Windows-1252 by DetectTextForm, else Utf8Bom.
TextForm LosslessForm(std::string_view utf8);
std::string EncodeTextLossless(std::string_view utf8);

// The text with every byte that is not part of well-formed UTF-8 taken as
// the Windows-1252 character of that byte.
std::string RepairUtf8(std::string_view bytes);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t cp);

// Decodes the code point starting at utf8[i] into `cp`; returns its length in
// bytes, or 0 when the bytes there are not well-formed UTF-8.
size_t DecodeUtf8(std::string_view utf8, size_t i, char32_t& cp);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// True when every byte is below 0x80: the text reads alike in every code page.
bool IsAscii(std::string_view bytes);

// True when this machine knows the encoding `name` (iconv's names, ASCII
// case ignored) and every ASCII text is the same bytes in it and those bytes
// read back in it as the same text, so a text that is ASCII (or made so) may
// be declared to be in it.
bool AsciiCompatibleEncoding(const std::string& name);

// Number of characters (code points) in a UTF-8 text; a malformed byte counts as one.
size_t Utf8Length(std::string_view utf8);

// The first `count` characters of a UTF-8 text, never splitting a character.
std::string Utf8Left(std::string_view utf8, size_t count);

// Characters [start, start+count) of a UTF-8 text (0-based, character counts).
std::string Utf8Mid(std::string_view utf8, size_t start, size_t count);

}  // namespace brevanth
