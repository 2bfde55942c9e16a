#include "platform/visibleline.h"

#include <fmt/core.h>

#include "platform/codepage.h"

namespace brevanth {
namespace {

// Code points a line must not carry as they are: the C0 and C1 controls,
// DEL, the line and paragraph separators, and the bidirectional marks that
// could show a line in another order than it is read.
bool hidden(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
         (cp >= 0x200E && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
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
  } else {
    out += fmt::format("\\u{:04X}", static_cast<unsigned>(cp));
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
