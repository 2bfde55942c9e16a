// Typed access to an XML document: the base of the element classes of a
// binding (rxpo.h), and the lists of repeated children.
//
// A node is a counted reference to its document and one element of it;
// copies refer to the same element. A child is made when it is first
// reached: reading an absent child creates it empty, after the element's
// existing children, so the document keeps elements in the order a writer
// first reaches them. Setting a child or attribute twice replaces its value
// in place. Numbers are written as their decimal text and read back as 0
// when the text is no number. A list is a view on the children of one tag
// name: adding always makes a new element. Nothing recurses over a bound
// document (removing an item frees its subtree deepest first), so one of
// any depth is read and edited safely.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace brevanth {

struct TXmlRepairs;

class TXMLNode {
 public:
  TXMLNode() = default;
  TXMLNode(std::shared_ptr<pugi::xml_document> doc, pugi::xml_node node)
      : doc_(std::move(doc)), node_(node) {}

  bool Assigned() const { return static_cast<bool>(node_); }
  std::string NodeName() const { return node_.name(); }
  // The element's own text.
  std::string Text() const { return node_.text().get(); }
  void SetText(std::string_view value) const;
  // The element and everything under it, one element per line, each level
  // indented by two spaces, lines ended by CR LF; no XML declaration, and
  // empty elements as <Name/>. Values are written as platform/xmltext.h
  // writes them (line breaks in a value as character references); what
  // XML 1.0 could not carry goes to `repairs`.
  std::string XML() const;
  std::string XML(TXmlRepairs& repairs) const;
  pugi::xml_node node() const { return node_; }

 protected:
  // The first child of that name, made when absent.
  pugi::xml_node child(const char* name) const;
  template <class T>
  T childnode(const char* name) const {
    return T(doc_, child(name));
  }
  std::string text(const char* name) const { return child(name).text().get(); }
  void settext(const char* name, std::string_view value) const;
  int64_t int64of(const char* name) const;
  void setint64(const char* name, int64_t value) const;
  uint32_t uint32of(const char* name) const;
  void setuint32(const char* name, uint32_t value) const;
  uint16_t uint16of(const char* name) const;
  void setuint16(const char* name, uint16_t value) const;
  float floatof(const char* name) const;
  void setfloat(const char* name, float value) const;
  std::string attr(const char* name) const { return node_.attribute(name).value(); }
  void setattr(const char* name, std::string_view value) const;

  // Handles: a const node still writes to its document, as a reference would.
  std::shared_ptr<pugi::xml_document> doc_;
  mutable pugi::xml_node node_;
};

// Shared by the element lists and the text lists.
class TXMLCollection {
 public:
  TXMLCollection(std::shared_ptr<pugi::xml_document> doc, pugi::xml_node parent, const char* tag)
      : doc_(std::move(doc)), parent_(parent), tag_(tag) {}
  int Count() const;
  // Removes the item at `index`; nothing when there is none.
  void Delete(int index) const;
  // Removes every item.
  void Clear() const;

 protected:
  pugi::xml_node itemnode(int index) const;
  pugi::xml_node append() const { return parent_.append_child(tag_); }
  // A new item before item `index` (after the last item when there is none).
  pugi::xml_node insert(int index) const;

  std::shared_ptr<pugi::xml_document> doc_;
  mutable pugi::xml_node parent_;
  const char* tag_;
};

template <class T>
class TXMLNodeList : public TXMLCollection {
 public:
  using TXMLCollection::TXMLCollection;
  T Add() const { return T(doc_, append()); }
  T Insert(int index) const { return T(doc_, insert(index)); }
  // An unassigned node when there is no item at `index`.
  T Item(int index) const { return T(doc_, itemnode(index)); }
  T operator[](int index) const { return Item(index); }
  // The position the node had; -1 when it is not an item of this list.
  int Remove(const T& item) const {
    for (int i = 0, n = Count(); i < n; ++i)
      if (itemnode(i) == item.node()) {
        Delete(i);
        return i;
      }
    return -1;
  }
};

class TXMLTextList : public TXMLCollection {
 public:
  using TXMLCollection::TXMLCollection;
  // The new item's position.
  int Add(std::string_view value) const;
  void Insert(int index, std::string_view value) const;
  // Empty when there is no item at `index`.
  std::string Item(int index) const { return itemnode(index).text().get(); }
  std::string operator[](int index) const { return Item(index); }
};

}  // namespace brevanth
