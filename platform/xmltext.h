// Writing XML 1.0 that every conforming reader takes, its values reading
// back as they were. Every XML document the system writes goes through
// here: pugixml documents through xmldocumenttext, texts put together by
// hand through xmlescapedtext.
//
// XML 1.0 carries tab, LF, CR and every character from U+0020 on except the
// surrogates, U+FFFE and U+FFFF; no escape brings another one in (a
// character reference such as "&#1;" is as ill-formed as the byte itself).
// Such a character in a value is written as "?"; a byte that is not part of
// well-formed UTF-8 is written as its Windows-1252 character. The writer is
// told what was replaced and where (TXmlRepairs), so it can say so in its
// log.
//
// Values are escaped alike in content and attributes: & < > " as entities,
// tab, LF and CR as character references, so a reader neither folds a
// value's CR LF into LF nor takes its line breaks for the document's own.
//
// pugixml keeps a value as a C string, so a NUL inside one would end it
// there without a word. Values go into a pugixml document through
// xmlsettext and xmlsetvalue, which store the whole value with each NUL
// as U+FFFF, a character XML 1.0 cannot carry either: xmldocumenttext then
// writes it as "?" and reports it like any other. Read back from the
// document, such a value holds U+FFFF where the NUL was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace brevanth {

struct TXmlRepairs {
  size_t count = 0;                 // characters replaced
  std::vector<std::string> places;  // where, each named once, in order

  void add(std::string_view place, size_t replaced);
  // Empty when nothing was replaced, else one line naming the count and the
  // places.
  std::string note() const;
};

// Replaces in `text` what XML 1.0 cannot carry (see above); the number of
// characters replaced.
size_t xmlrepairtext(std::string& text);

// `text` repaired and escaped for element content or a double-quoted
// attribute value; what was replaced is added to `repairs` under `place`.
std::string xmlescapedtext(std::string_view text, TXmlRepairs* repairs = nullptr, std::string_view place = {});

// Sets the text of `element` (its first text child, made when missing) or
// the value of `attribute` to the whole of `value` (see above); false when
// pugixml could not.
bool xmlsettext(pugi::xml_node element, std::string_view value);
bool xmlsetvalue(pugi::xml_attribute attribute, std::string_view value);

// The XML of `node` (a document, or a node and everything under it) as
// pugixml saves or prints it with `indent` and `flags`, every text and
// attribute value written as xmlescapedtext writes it. The node itself is
// not changed. A text or attribute with a replacement is named in
// `repairs` as its element ("Name") or "Element/@attribute".
std::string xmldocumenttext(const pugi::xml_node& node, const char* indent, unsigned flags,
                            TXmlRepairs* repairs = nullptr);

}  // namespace brevanth
