#include "platform/visibleline.h"

#include <fmt/core.h>
#include <unicode/uchar.h>

#include "platform/codepage.h"

namespace brevanth {
namespace {

// Code points a line must not carry as they are, by their Unicode
// properties as the ICU library keeps them, so that each new version's
// characters are judged as the others: the controls (Cc), the format
// characters (Cf: the marks that reverse a line's order, the zero-width
// ones, the invisible operators, the tags), the line and paragraph
// separators (Zl, Zp), and every default-ignorable code point (variation
// selectors, fillers, the unassigned ones kept for more), which a line
// shows as nothing at all, so two texts that look alike may differ or a
// word may hide inside another.
bool hidden(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return false;
  const auto c = static_cast<UChar32>(cp);
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR: return true;
    default: return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) != 0;
  }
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
