#include "platform/codepage.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

namespace brevanth {
namespace {

// Code points of bytes 0x80..0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<uint16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Length of the run of ASCII bytes at the start of `s`, eight at a time.
size_t asciirun(std::string_view s) {
  size_t i = 0;
  // Whole blocks first, then the word that holds the first high byte.
  for (; i + 32 <= s.size(); i += 32) {
    uint64_t w[4];
    std::memcpy(w, s.data() + i, 32);
    if ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull) break;
  }
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp) {
  auto b = static_cast<unsigned char>(s[i]);
  size_t len;
  if (b < 0x80) { cp = b; return 1; }
  if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1F; }
  else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0F; }
  else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07; }
  else return 0;
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
      cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

bool IsAscii(std::string_view bytes) { return asciirun(bytes) == bytes.size(); }

namespace {

// `text` converted from `from` to `to` whole, with the shift back to the
// initial state at its end; false when iconv does not know either name or
// refuses a byte.
bool convertwhole(const std::string& from, const std::string& to, std::string text, std::string& out) {
  struct Closer {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
  };
  iconv_t opened = iconv_open(to.c_str(), from.c_str());
  if (opened == reinterpret_cast<iconv_t>(-1)) return false;
  const std::unique_ptr<void, Closer> cd(opened);
  // Room for the widest encodings, a byte-order mark and a shift back.
  out.assign(text.size() * 4 + 16, '\0');
  char* in = text.data();
  size_t inleft = text.size();
  char* at = out.data();
  size_t outleft = out.size();
  if (iconv(opened, &in, &inleft, &at, &outleft) == static_cast<size_t>(-1) || inleft != 0) return false;
  if (iconv(opened, nullptr, nullptr, &at, &outleft) == static_cast<size_t>(-1)) return false;
  out.resize(out.size() - outleft);
  return true;
}

}  // namespace

bool AsciiCompatibleEncoding(const std::string& name) {
  // "//" would add iconv's own options ("//IGNORE") to the name.
  if (name.empty() || name.find('/') != std::string::npos) return false;
  // Every ASCII character XML can carry.
  std::string probe = "\t\n\r";
  for (char c = 0x20; c < 0x7F; ++c) probe += c;
  // Written as the same bytes, and read back as the same characters: the
  // Shift_JIS family writes "\\" and "~" as themselves but reads those bytes
  // as the yen sign and the overline.
  std::string written, read;
  return convertwhole("UTF-8", name, probe, written) && written == probe &&
         convertwhole(name, "UTF-8", written, read) && read == probe;
}

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size() + ansi.size() / 8);
  // Runs of ASCII, most of every file, are copied whole.
  for (size_t i = 0; i < ansi.size();) {
    const size_t run = asciirun(ansi.substr(i));
    out.append(ansi.data() + i, run);
    i += run;
    if (i == ansi.size()) break;
    auto b = static_cast<unsigned char>(ansi[i++]);
    if (b < 0xA0) AppendUtf8(out, kHigh[b - 0x80]);
    else AppendUtf8(out, b);
  }
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) { out += utf8[i++]; continue; }
    char32_t cp = 0;
    size_t len = DecodeUtf8(utf8, i, cp);
    if (len == 0) { out += '?'; ++i; continue; }
    i += len;
    if (cp >= 0xA0 && cp <= 0xFF) { out += static_cast<char>(cp); continue; }
    char mapped = '?';
    for (size_t k = 0; k < kHigh.size(); ++k)
      if (kHigh[k] == cp) { mapped = static_cast<char>(0x80 + k); break; }
    out += mapped;
  }
  return out;
}

namespace {

bool FitsAnsiCodePoint(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return true;
  for (uint16_t h : kHigh)
    if (h == cp) return true;
  return false;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigendian) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](size_t at) -> char32_t {
    auto b0 = static_cast<unsigned char>(bytes[at]), b1 = static_cast<unsigned char>(bytes[at + 1]);
    return bigendian ? (b0 << 8 | b1) : (b1 << 8 | b0);
  };
  size_t i = 0;
  while (i + 1 < bytes.size()) {
    char32_t u = unit(i);
    i += 2;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < bytes.size()) {
      char32_t lo = unit(i);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        i += 2;
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        continue;
      }
    }
    AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
  }
  return out;
}

std::string Utf8ToUtf16(std::string_view utf8, bool bigendian) {
  std::string out;
  out.reserve(utf8.size() * 2);
  auto put = [&](char32_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigendian ? hi : lo;
    out += bigendian ? lo : hi;
  };
  const std::string text = RepairUtf8(utf8);
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    i += DecodeUtf8(text, i, cp);
    if (cp >= 0x10000) {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

}  // namespace

std::string RepairUtf8(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp = 0;
    size_t len = DecodeUtf8(bytes, i, cp);
    if (len == 0) {
      out += AnsiToUtf8(bytes.substr(i, 1));
      ++i;
    } else {
      out.append(bytes.substr(i, len));
      i += len;
    }
  }
  return out;
}

TextForm DetectTextForm(std::string_view bytes) {
  if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) return TextForm::Utf8Bom;
  if (bytes.substr(0, 2) == "\xFF\xFE") return TextForm::Utf16LE;
  if (bytes.substr(0, 2) == "\xFE\xFF") return TextForm::Utf16BE;
  return !IsAscii(bytes) && IsValidUtf8(bytes) ? TextForm::Utf8 : TextForm::Ansi;
}

std::string DecodeText(std::string_view bytes) { return DecodeText(bytes, DetectTextForm(bytes)); }

std::string DecodeText(std::string_view bytes, TextForm form) {
  switch (form) {
    case TextForm::Ansi: return AnsiToUtf8(bytes);
    case TextForm::Utf8: return RepairUtf8(bytes);
    case TextForm::Utf8Bom:
      if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) bytes.remove_prefix(kUtf8Bom.size());
      return RepairUtf8(bytes);
    case TextForm::Utf16LE:
    case TextForm::Utf16BE: {
      const bool big = form == TextForm::Utf16BE;
      if (bytes.substr(0, 2) == (big ? "\xFE\xFF" : "\xFF\xFE")) bytes.remove_prefix(2);
      return Utf16ToUtf8(bytes, big);
    }
  }
  return AnsiToUtf8(bytes);
}

std::string EncodeText(std::string_view utf8, TextForm form) {
  switch (form) {
    case TextForm::Ansi: return Utf8ToAnsi(RepairUtf8(utf8));
    case TextForm::Utf8: return RepairUtf8(utf8);
    case TextForm::Utf8Bom: return std::string(kUtf8Bom) + RepairUtf8(utf8);
    case TextForm::Utf16LE: return "\xFF\xFE" + Utf8ToUtf16(utf8, false);
    case TextForm::Utf16BE: return "\xFE\xFF" + Utf8ToUtf16(utf8, true);
  }
  return Utf8ToAnsi(utf8);
}

namespace {

// The Windows-1252 bytes of the text when they read back to the same text
// under DetectTextForm; nullopt when a character does not fit, or when the
// bytes would be taken for UTF-8 or a byte-order mark ("\xC3\x83\xC2\xA9"
// is "\xC3\xA9" in 8-bit bytes, which reads back as one character).
std::optional<std::string> AnsiThatReadsBack(std::string_view utf8) {
  // A byte that is not UTF-8 stands for its Windows-1252 character, which fits.
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    size_t len = DecodeUtf8(utf8, i, cp);
    if (len == 0) {
      ++i;
      continue;
    }
    if (!FitsAnsiCodePoint(cp)) return std::nullopt;
    i += len;
  }
  std::string bytes = EncodeText(utf8, TextForm::Ansi);
  if (DetectTextForm(bytes) != TextForm::Ansi) return std::nullopt;
  return bytes;
}

}  // namespace

TextForm LosslessForm(std::string_view utf8) {
  if (IsAscii(utf8)) return TextForm::Ansi;
  return AnsiThatReadsBack(utf8) ? TextForm::Ansi : TextForm::Utf8Bom;
}

std::string EncodeTextLossless(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  if (std::optional<std::string> ansi = AnsiThatReadsBack(utf8)) return std::move(*ansi);
  return EncodeText(utf8, TextForm::Utf8Bom);
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    // Runs of ASCII, most of every text, are passed over whole.
    i += asciirun(bytes.substr(i));
    if (i == bytes.size()) break;
    char32_t cp;
    size_t len = DecodeUtf8(bytes, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

size_t Utf8Length(std::string_view utf8) {
  size_t n = 0;
  for (size_t i = 0; i < utf8.size(); ++n) {
    char32_t cp;
    size_t len = DecodeUtf8(utf8, i, cp);
    i += len ? len : 1;
  }
  return n;
}

std::string Utf8Mid(std::string_view utf8, size_t start, size_t count) {
  size_t i = 0, n = 0;
  while (i < utf8.size() && n < start) {
    char32_t cp;
    size_t len = DecodeUtf8(utf8, i, cp);
    i += len ? len : 1;
    ++n;
  }
  size_t from = i;
  n = 0;
  while (i < utf8.size() && n < count) {
    char32_t cp;
    size_t len = DecodeUtf8(utf8, i, cp);
    i += len ? len : 1;
    ++n;
  }
  return std::string(utf8.substr(from, i - from));
}

std::string Utf8Left(std::string_view utf8, size_t count) { return Utf8Mid(utf8, 0, count); }

}  // namespace brevanth
