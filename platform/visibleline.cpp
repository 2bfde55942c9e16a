#include "platform/visibleline.h"

#include <fmt/core.h>

#include "platform/codepage.h"

namespace brevanth {
namespace {

// Code points a line must not carry as they are: the C0 and C1 controls,
// DEL, the line and paragraph separators, the bidirectional marks that
// could show a line in another order than it is read, and the format
// characters that show nothing at all (so two texts that look alike may
// differ, or a word may hide inside another).
bool hidden(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x00AD || cp == 0x061C || (cp >= 0x200B && cp <= 0x200F) ||
         cp == 0x2028 || cp == 0x2029 || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2064) ||
         (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB) ||
         (cp >= 0xE0000 && cp <= 0xE007F);
}

void appendvisible(std::string& out, char32_t cp) {
  switch (cp) {
    case '\r': out += "\\r"; return;
    case '\n': out += "\\n"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  if (cp < 0x80) {
    out += fmt::format("\\x{:02X}", static_cast<unsigned>(cp));
  } else if (cp <= 0xFFFF) {
    out += fmt::format("\\u{:04X}", static_cast<unsigned>(cp));
  } else {
    // Eight digits, as C writes a code point beyond four: "\uE0041" would
    // read as U+E004 and a "1".
    out += fmt::format("\\U{:08X}", static_cast<unsigned>(cp));
  }
}

}  // namespace

bool IsVisibleLine(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const size_t n = DecodeUtf8(text, i, cp);
    if (n == 0 || hidden(cp)) return false;
    i += n;
  }
  return true;
}

std::string VisibleLine(std::string_view text) {
  if (IsVisibleLine(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const size_t n = DecodeUtf8(text, i, cp);
    if (n == 0) {
      out += fmt::format("\\x{:02X}", static_cast<unsigned>(static_cast<unsigned char>(text[i])));
      ++i;
      continue;
    }
    if (hidden(cp)) {
      appendvisible(out, cp);
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

}  // namespace brevanth
