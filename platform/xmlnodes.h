// Reading pugixml elements whatever namespace prefix a peer gave them: the
// local name, a child by local name, the first element child and an
// element's text (its text and CDATA pieces in order). Nodes may be empty:
// every call answers an empty node or text for them.
#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace brevanth::xmlnodes {

inline std::string_view localname(const pugi::xml_node& node) {
  std::string_view name = node.name();
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

inline pugi::xml_node child(const pugi::xml_node& parent, std::string_view local) {
  for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element && localname(n) == local) return n;
  return pugi::xml_node();
}

inline pugi::xml_node firstelement(const pugi::xml_node& parent) {
  for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element) return n;
  return pugi::xml_node();
}

inline std::string textof(const pugi::xml_node& node) {
  std::string text;
  for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
  return text;
}

}  // namespace brevanth::xmlnodes
