/*
 * Reads the declaration at the start of a document with one index that only moves forward, and
 * picks the encoding out of the pseudo-attributes collected. An encoding is answered only once the
 * declaration has read through to its "?>".
 */
#include "platform/xmldeclaration.h"

#include <utility>

#include "platform/asciicase.h"

namespace brevanth {
namespace {

constexpr bool xmlspace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool readxmldeclaration(std::string_view text, std::vector<XmlPseudoAttribute>& attributes, size_t& end) {
  constexpr std::string_view kStart = "<?xml";
  // The size test comes before the index, so a text that ends right after "<?xml" is refused
  // without reading past it; "<?xml-stylesheet" fails the white space test.
  if (text.substr(0, kStart.size()) != kStart || text.size() == kStart.size() || !xmlspace(text[kStart.size()]))
    return false;
  size_t i = kStart.size();
  auto skipspace = [&] {
    while (i < text.size() && xmlspace(text[i])) ++i;
  };
  for (;;) {
    skipspace();
    if (text.substr(i, 2) == "?>") {
      end = i + 2;
      return true;
    }
    const size_t name = i;
    while (i < text.size() && asciiletter(text[i])) ++i;
    if (i == name) return false;
    XmlPseudoAttribute attribute{std::string(text.substr(name, i - name)), "", {}};
    skipspace();
    if (i >= text.size() || text[i] != '=') return false;
    ++i;
    skipspace();
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return false;
    const size_t close = text.find(text[i], i + 1);
    if (close == std::string_view::npos) return false;
    attribute.value = std::string(text.substr(i + 1, close - i - 1));
    // A view into the caller's text, so it holds only while that text does.
    attribute.written = text.substr(name, close + 1 - name);
    // Attributes read before a later failure stay in the vector, so its content counts only on
    // true.
    attributes.push_back(std::move(attribute));
    i = close + 1;
  }
}

bool xmlencodingname(std::string_view name) {
  if (name.empty() || !asciiletter(name[0])) return false;
  for (char c : name)
    if (!asciiletter(c) && !asciidigit(c) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

std::string xmldeclaredencoding(std::string_view text) {
  std::vector<XmlPseudoAttribute> attributes;
  size_t end = 0;
  if (!readxmldeclaration(text, attributes, end)) return std::string();
  // The first "encoding" decides, even when its value is no encoding name.
  for (const XmlPseudoAttribute& a : attributes)
    if (a.name == "encoding") return xmlencodingname(a.value) ? a.value : std::string();
  return std::string();
}

}  // namespace brevanth
