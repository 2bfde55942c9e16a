// A strict look at a written XML document, for the tests of every writer:
// the bytes are well-formed UTF-8, hold no character XML 1.0 forbids,
// neither raw nor as a character reference, and pugixml parses the whole
// text as one document. Kept apart from the writers' own helper, so a fault
// there cannot hide itself.
#pragma once

#include <pugixml.hpp>

#include <cstdlib>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "platform/codepage.h"

namespace brevanth::test {

inline bool xml10char(char32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Empty when `xml` is a well-formed XML 1.0 document as above; otherwise
// what is wrong and where.
inline std::string xml10problem(std::string_view xml) {
  for (size_t i = 0; i < xml.size();) {
    char32_t cp = 0;
    const size_t len = DecodeUtf8(xml, i, cp);
    if (len == 0) return fmt::format("byte {} is not well-formed UTF-8", i);
    if (!xml10char(cp)) return fmt::format("character U+{:04X} at byte {}", static_cast<unsigned>(cp), i);
    i += len;
  }
  for (size_t at = xml.find("&#"); at != std::string_view::npos; at = xml.find("&#", at + 2)) {
    const size_t end = xml.find(';', at);
    if (end == std::string_view::npos) return fmt::format("unterminated reference at byte {}", at);
    const bool hex = at + 2 < end && xml[at + 2] == 'x';
    const std::string digits(xml.substr(at + (hex ? 3 : 2), end - at - (hex ? 3 : 2)));
    char* stop = nullptr;
    const unsigned long cp = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
    if (digits.empty() || *stop != '\0' || !xml10char(static_cast<char32_t>(cp)))
      return fmt::format("reference {} at byte {}", xml.substr(at, end - at + 1), at);
  }
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_declaration);
  if (!parsed) return fmt::format("{} at byte {}", parsed.description(), parsed.offset);
  int elements = 0;
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element) ++elements;
  if (elements != 1) return fmt::format("{} document elements", elements);
  return "";
}

}  // namespace brevanth::test
