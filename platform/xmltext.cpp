#include "platform/xmltext.h"

#include <algorithm>

#include <fmt/core.h>

#include "platform/codepage.h"

namespace brevanth {
namespace {

constexpr bool xmlchar(char32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Length of the character at text[i] when XML 1.0 carries it as it stands;
// 0 when it must be replaced.
size_t carriedlength(std::string_view text, size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  if (b >= 0x20 && b < 0x80) return 1;
  char32_t cp = 0;
  const size_t len = DecodeUtf8(text, i, cp);
  return len != 0 && xmlchar(cp) ? len : 0;
}

void appendescaped(std::string_view text, std::string& out) {
  out.reserve(out.size() + text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
}

// The value as a pugixml document keeps it: each NUL as U+FFFF.
std::string storedvalue(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (c == '\0')
      out += "\xEF\xBF\xBF";
    else
      out += c;
  }
  return out;
}

struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// The value repaired and escaped; the place is named only when something
// was replaced.
template <class Place>
std::string escapedvalue(const char* value, TXmlRepairs* repairs, const Place& place) {
  std::string text = value;
  const size_t replaced = xmlrepairtext(text);
  if (replaced != 0 && repairs) repairs->add(place(), replaced);
  std::string out;
  appendescaped(text, out);
  return out;
}

// The node after `node` in document order below `root`, not entering
// `node` itself; empty after the last.
pugi::xml_node nextoutside(pugi::xml_node node, const pugi::xml_node& root) {
  while (node != root && !node.next_sibling()) node = node.parent();
  return node == root ? pugi::xml_node() : node.next_sibling();
}

// Every value under `root` repaired and escaped, in document order. The
// walk keeps its place in the tree, not on the stack, so a document of any
// depth is written.
void prepare(const pugi::xml_node& root, TXmlRepairs* repairs) {
  for (pugi::xml_node node = root; node;) {
    const pugi::xml_node_type type = node.type();
    const bool inner = type == pugi::node_document || type == pugi::node_element || type == pugi::node_declaration;
    // Taken before the node may be replaced.
    const pugi::xml_node next = inner && node.first_child() ? node.first_child() : nextoutside(node, root);
    pugi::xml_node parent = node.parent();
    auto elementname = [&] { return std::string(parent.name()); };
    switch (type) {
      case pugi::node_element:
      case pugi::node_declaration:
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
          const std::string value = escapedvalue(a.value(), repairs, [&] {
            return std::string(node.name()) + "/@" + a.name();
          });
          a.set_value(value.c_str());
        }
        break;
      case pugi::node_pcdata: node.set_value(escapedvalue(node.value(), repairs, elementname).c_str()); break;
      case pugi::node_cdata:
        // A CDATA section can hold no character reference; as text it reads
        // the same.
        parent.insert_child_before(pugi::node_pcdata, node)
            .set_value(escapedvalue(node.value(), repairs, elementname).c_str());
        parent.remove_child(node);
        break;
      case pugi::node_comment:
      case pugi::node_pi:
      case pugi::node_doctype: {
        std::string value = node.value();
        if (const size_t replaced = xmlrepairtext(value); replaced != 0) {
          if (repairs) repairs->add(elementname(), replaced);
          node.set_value(value.c_str());
        }
        break;
      }
      default: break;
    }
    node = next;
  }
}

}  // namespace

void TXmlRepairs::add(std::string_view place, size_t replaced) {
  count += replaced;
  if (!place.empty() && std::find(places.begin(), places.end(), place) == places.end()) places.emplace_back(place);
}

std::string TXmlRepairs::note() const {
  if (count == 0) return "";
  std::string where;
  for (const std::string& place : places) where += (where.empty() ? " in " : ", ") + place;
  return fmt::format("{} character{} that XML 1.0 cannot carry replaced{}", count, count == 1 ? "" : "s", where);
}

size_t xmlrepairtext(std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t len = carriedlength(text, i);
    if (len == 0) break;
    i += len;
  }
  if (i == text.size()) return 0;
  std::string out(text, 0, i);
  size_t replaced = 0;
  while (i < text.size()) {
    if (const size_t len = carriedlength(text, i); len != 0) {
      out.append(text, i, len);
      i += len;
      continue;
    }
    ++replaced;
    char32_t cp = 0;
    if (const size_t len = DecodeUtf8(text, i, cp); len != 0) {
      // A well-formed character XML 1.0 does not allow.
      out += '?';
      i += len;
    } else {
      // A stray byte: what it would be in the 8-bit text it came from.
      out += AnsiToUtf8(std::string_view(text).substr(i, 1));
      ++i;
    }
  }
  text = std::move(out);
  return replaced;
}

std::string xmlescapedtext(std::string_view text, TXmlRepairs* repairs, std::string_view place) {
  std::string value(text);
  const size_t replaced = xmlrepairtext(value);
  if (replaced != 0 && repairs) repairs->add(place, replaced);
  std::string out;
  appendescaped(value, out);
  return out;
}

bool xmlsettext(pugi::xml_node element, std::string_view value) {
  if (value.find('\0') == std::string_view::npos) return element.text().set(value.data(), value.size());
  const std::string stored = storedvalue(value);
  return element.text().set(stored.data(), stored.size());
}

bool xmlsetvalue(pugi::xml_attribute attribute, std::string_view value) {
  if (value.find('\0') == std::string_view::npos) return attribute.set_value(value.data(), value.size());
  const std::string stored = storedvalue(value);
  return attribute.set_value(stored.data(), stored.size());
}

std::string xmldocumenttext(const pugi::xml_node& node, const char* indent, unsigned flags, TXmlRepairs* repairs) {
  if (!node) return "";
  // The caller's document stays as it is: the values are escaped in a copy,
  // which pugixml then writes without escaping them again.
  pugi::xml_document copy;
  const bool whole = node.type() == pugi::node_document;
  if (whole) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) copy.append_copy(child);
  } else {
    copy.append_copy(node);
  }
  prepare(copy, repairs);
  StringWriter writer;
  if (whole) {
    copy.save(writer, indent, flags | pugi::format_no_escapes, pugi::encoding_utf8);
  } else {
    copy.first_child().print(writer, indent, flags | pugi::format_no_escapes, pugi::encoding_utf8);
  }
  return writer.out;
}

}  // namespace brevanth
