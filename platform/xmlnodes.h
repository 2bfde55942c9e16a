// Reading pugixml elements whatever namespace prefix a peer gave them: the
// local name, a child by local name, the first element child, the first
// element of a local name at any depth and an element's text (its text and
// CDATA pieces in order); and removing a node with everything under it.
// Nodes may be empty: every call answers an empty node or text for them.
//
// Documents from outside may be nested any deep (pugixml parses them
// without recursion), so nothing here recurses: a walk over a tree keeps
// its place in the tree itself, never on the stack.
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

// The first element of that local name below `parent`, at any depth, in
// document order.
inline pugi::xml_node descendant(const pugi::xml_node& parent, std::string_view local) {
  pugi::xml_node n = parent.first_child();
  while (n) {
    if (n.type() == pugi::node_element) {
      if (localname(n) == local) return n;
      if (n.first_child()) {
        n = n.first_child();
        continue;
      }
    }
    while (n != parent && !n.next_sibling()) n = n.parent();
    if (n == parent) break;
    n = n.next_sibling();
  }
  return pugi::xml_node();
}

// Removes `node` and everything under it from its document. pugixml's own
// remove_child frees a subtree recursively, one stack frame per level, so
// the deepest nodes go first here, each a leaf when it goes.
inline void removenode(pugi::xml_node node) {
  pugi::xml_node top = node.parent();
  if (!top) return;
  pugi::xml_node n = node;
  for (;;) {
    while (n.last_child()) n = n.last_child();
    if (n == node) break;
    pugi::xml_node up = n.parent();
    up.remove_child(n);
    n = up;
  }
  top.remove_child(node);
}

inline std::string textof(const pugi::xml_node& node) {
  std::string text;
  for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
  return text;
}

}  // namespace brevanth::xmlnodes
