/*
 * Reads and edits typed values in place in a pugixml tree and renders a subtree as text with CR LF
 * line ends. The numeric getters and setters reach their element through child(), so even a read
 * can change the document. The collection methods keep no list of items: they walk the parent's
 * children of the tag anew, so an index holds only until the next insertion or removal.
 */
#include "integrations/supplierxml/xmlbinding.h"

#include <fmt/core.h>

#include <charconv>

#include "platform/xmlnodes.h"
#include "platform/xmltext.h"

namespace brevanth {
namespace {

// The whole text must be a number that fits Int, as from_chars skips no leading blanks and the end
// check refuses a tail: "12" gives 12, while " 12", "12x" and, for uint16_t, "70000" give 0.
template <class Int>
Int parsed(const char* text) {
  Int value = 0;
  const std::string_view s(text);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size() ? value : 0;
}

// An empty value leaves no text node, so the element is written empty.
void settextof(pugi::xml_node node, std::string_view value) {
  if (!value.empty()) {
    xmlsettext(node, value);
    return;
  }
  // The next sibling is taken first because a removed node's links are gone. Child elements stay.
  for (pugi::xml_node c = node.first_child(); c;) {
    pugi::xml_node next = c.next_sibling();
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) node.remove_child(c);
    c = next;
  }
}

}  // namespace

void TXMLNode::SetText(std::string_view value) const { settextof(node_, value); }

std::string TXMLNode::XML() const {
  TXmlRepairs repairs;
  return XML(repairs);
}

std::string TXMLNode::XML(TXmlRepairs& repairs) const {
  const std::string text = xmldocumenttext(node_, "  ", pugi::format_indent, &repairs);
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // pugixml writes an empty element as <Name />; values hold no markup
    // and no line break of their own (both escaped), so " />" is always a
    // tag's end and every LF a line end between elements.
    if (c == ' ' && text.compare(i, 3, " />") == 0) continue;
    // With the blank skipped above, "<a />" LF comes out as "<a/>" CR LF.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// On an unassigned node both calls give a null node, which reads as empty text or 0.
pugi::xml_node TXMLNode::child(const char* name) const {
  pugi::xml_node found = node_.child(name);
  return found ? found : node_.append_child(name);
}

void TXMLNode::settext(const char* name, std::string_view value) const { settextof(child(name), value); }

int64_t TXMLNode::int64of(const char* name) const { return parsed<int64_t>(child(name).text().get()); }
void TXMLNode::setint64(const char* name, int64_t value) const { settext(name, std::to_string(value)); }
uint32_t TXMLNode::uint32of(const char* name) const { return parsed<uint32_t>(child(name).text().get()); }
void TXMLNode::setuint32(const char* name, uint32_t value) const { settext(name, std::to_string(value)); }
uint16_t TXMLNode::uint16of(const char* name) const { return parsed<uint16_t>(child(name).text().get()); }
void TXMLNode::setuint16(const char* name, uint16_t value) const { settext(name, std::to_string(value)); }

// As strict as parsed() and independent of the locale: "1.5" is read whole, "1,5" stops at the
// comma and gives 0.
float TXMLNode::floatof(const char* name) const {
  float value = 0;
  const std::string text = child(name).text().get();
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

// "{}" writes the shortest decimal that reads back as the same float, so 0.1f becomes "0.1".
void TXMLNode::setfloat(const char* name, float value) const { settext(name, fmt::format("{}", value)); }

void TXMLNode::setattr(const char* name, std::string_view value) const {
  pugi::xml_attribute a = node_.attribute(name);
  if (!a) a = node_.append_attribute(name);
  xmlsetvalue(a, value);
}

int TXMLCollection::Count() const {
  int n = 0;
  for (pugi::xml_node c = parent_.child(tag_); c; c = c.next_sibling(tag_)) ++n;
  return n;
}

pugi::xml_node TXMLCollection::itemnode(int index) const {
  if (index < 0) return pugi::xml_node();
  pugi::xml_node c = parent_.child(tag_);
  for (int i = 0; c && i < index; ++i) c = c.next_sibling(tag_);
  return c;
}

// A negative index finds no item either, so with two items both -1 and 2 append.
pugi::xml_node TXMLCollection::insert(int index) const {
  pugi::xml_node at = itemnode(index);
  return at ? parent_.insert_child_before(tag_, at) : append();
}

void TXMLCollection::Delete(int index) const {
  if (pugi::xml_node c = itemnode(index)) xmlnodes::removenode(c);
}

// Looking up the first match again each round avoids stepping on from a removed node.
void TXMLCollection::Clear() const {
  while (pugi::xml_node c = parent_.child(tag_)) xmlnodes::removenode(c);
}

// The new element follows all the parent's children, so it is the last of its tag.
int TXMLTextList::Add(std::string_view value) const {
  settextof(append(), value);
  return Count() - 1;
}

void TXMLTextList::Insert(int index, std::string_view value) const { settextof(insert(index), value); }

}  // namespace brevanth
