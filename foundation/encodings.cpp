/*
 * Rewrites a text piece by piece into a new string, leaving the input untouched. URL encoding
 * walks whole code points, while the MySQL routines walk single bytes. The URL decoder gets each
 * escaped code from hextoint64, and mysqllikeescape passes its pattern on to mysqlescape. No state
 * is kept between calls.
 */
#include "foundation/encodings.h"

#include <fmt/core.h>

#include "foundation/conversions.h"
#include "foundation/dialogs.h"
#include "platform/codepage.h"

namespace brevanth {
namespace {

bool IsUrlAllowed(uint32_t cp, bool keepreserved) {
  if (cp == ' ' || (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z'))
    return true;
  // The range test must precede the cast to char: 0x126 would be cut to 0x26 and pass as "&".
  if (!keepreserved || cp > 0x7F) return false;
  return std::string_view("!#$&'()*+,/:;=?@[]").find(static_cast<char>(cp)) != std::string_view::npos;
}

// High byte first: 0x20AC gives "%20%AC", which tryurldecodetext reads back as two characters.
void AppendUnit16(std::string& out, uint32_t unit) {
  out += fmt::format("%{:02X}%{:02X}", (unit >> 8) & 0xFF, unit & 0xFF);
}

}  // namespace

std::string urlencodetext(std::string_view text, bool spaceasplus, bool keepreserved) {
  std::string out;
  // Three bytes out per byte in is enough: a four-byte character gives at most the twelve of two
  // 16-bit halves.
  out.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size();) {
    // A stray byte is taken as the character of that code.
    char32_t cp = 0;
    i += nextcodepoint(text, i, cp);
    // Where a blank is written "+", a "+" kept as it is would read back as a blank.
    if (IsUrlAllowed(cp, keepreserved) && !(cp == '+' && spaceasplus)) {
      if (cp == ' ')
        out += spaceasplus ? "+" : "%20";
      else
        out += static_cast<char>(cp);
    } else if (cp <= 0xFF) {
      out += fmt::format("%{:02X}", static_cast<uint32_t>(cp));
    } else if (cp <= 0xFFFF) {
      AppendUnit16(out, cp);
    } else {
      // For 0x1F600, v is 0xF600, the halves are 0xD83D and 0xDE00, and the output is
      // "%D8%3D%DE%00".
      uint32_t v = cp - 0x10000;
      AppendUnit16(out, 0xD800 + (v >> 10));
      AppendUnit16(out, 0xDC00 + (v & 0x3FF));
    }
  }
  return out;
}

std::string tryurldecodetext(std::string_view text, bool plusasspace, bool& decoded) {
  decoded = true;
  if (text.find_first_of("\n\"") != std::string_view::npos) {
    decoded = false;
    return std::string(text);
  }
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '%') {
      // The two characters after "%", whole characters even when not ASCII.
      size_t end = i + 1;
      int taken = 0;
      for (; taken < 2 && end < text.size(); ++taken) {
        char32_t cp = 0;
        end += nextcodepoint(text, end, cp);
      }
      // At the end of the text fewer than two characters may be left: "%4" is consumed whole and
      // gives code 0.
      int64_t code = taken == 2 ? hextoint64(text.substr(i + 1, end - i - 1)) : 0;
      if (code < 0 || code > 0xFF) code = 0;
      char byte = static_cast<char>(code);
      // Each escape is converted alone, so "%C3%A9" gives two characters, not one.
      out += AnsiToUtf8(std::string_view(&byte, 1));
      i = end;
    } else if (c == '+' && plusasspace) {
      out += ' ';
      ++i;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

std::string urldecodetextplus(std::string_view text, bool plusasspace) {
  bool decoded = false;
  // The flag is dropped here; a caller that must tell a refused text from a decoded one needs
  // tryurldecodetext.
  return tryurldecodetext(text, plusasspace, decoded);
}

std::string urldecodetext(std::string_view text) { return urldecodetextplus(text, false); }

char nibbletohexchar(int value) {
  if (value < 0 || value > 15) {
    // The box is modal, so the caller waits here until it is closed.
    showmessagebox("hex char error", false, "");
    return '0';
  }
  return static_cast<char>(value < 10 ? '0' + value : 'A' + value - 10);
}

int64_t hextoint64(std::string_view text) {
  if (!text.empty() && (text.back() == 'H' || text.back() == 'h')) text.remove_suffix(1);
  uint64_t v = 0;
  for (char c : text) {
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else return 0;
    // Unsigned arithmetic lets high bits drop off without signed overflow; sixteen "F" digits come
    // back as -1.
    v = (v << 4) | d;
  }
  return static_cast<int64_t>(v);
}

std::string mysqlescape(std::string_view text, bool /*raw*/) {
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 2);
  // Going byte by byte is sound for UTF-8, as the bytes of a multi-byte character are all above
  // 0x7F and match no case.
  for (char c : text) {
    switch (c) {
      case '\0': out += "\\0"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\x1A': out += "\\Z"; break;
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      case '"': out += "\\\""; break;
      default: out += c;
    }
  }
  return out;
}

std::string mysqllikeescape(std::string_view text) {
  std::string pattern;
  pattern.reserve(text.size() + 4);
  for (char c : text) {
    if (c == '\\' || c == '%' || c == '_') pattern += '\\';
    pattern += c;
  }
  // LIKE escaping comes first because the server undoes the string literal before it reads the
  // pattern: 50% becomes 50\% and then 50\\%. One backslash in the value ends up as four.
  return mysqlescape(pattern);
}

std::string mysqlunescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // The length test also keeps the read of the next character inside the text.
    if (c != '\\' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    char n = text[++i];
    switch (n) {
      case '0': out += '\0'; break;
      case 'b': out += '\b'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'Z': out += '\x1A'; break;
      // Covers the escaped backslash and both quotes, which stand for themselves.
      default: out += n;
    }
  }
  return out;
}

std::string escapebackslashes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // A backslash followed by "n" becomes two backslashes and "n", so mysqlunescape returns the
    // original pair instead of a line feed.
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace brevanth
