// The XML form of the ERP records: a record becomes an element of its wire
// name holding its set fields in order (document/literal, the page's
// namespace inherited); a reply's element fills a record again. Decimals
// travel as their text, dates as yyyy-mm-dd, date-times as
// yyyy-mm-ddThh:nn:ss, booleans as "true"/"false".
#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "integrations/erp/erpmessages.h"

namespace brevanth {

class TErpXmlWriter {
 public:
  explicit TErpXmlWriter(pugi::xml_node parent) : parent_(parent) {}

  void operator()(const char* name, const TErpField<std::string>& f);
  void operator()(const char* name, const TErpField<int>& f);
  void operator()(const char* name, const TErpField<bool>& f);
  void operator()(const char* name, const TErpField<TErpDecimal>& f);
  void operator()(const char* name, const TErpField<TErpDate>& f);
  void operator()(const char* name, const TErpField<TErpDateTime>& f);
  template <class E>
  void operator()(const char* name, const TErpField<E>& f) {
    if (f.specified()) text(name, erpenumname(f.get()));
  }
  template <class L>
  void operator()(const char* name, const std::vector<std::unique_ptr<L>>& lines) {
    if (lines.empty()) return;
    pugi::xml_node list = parent_.append_child(name);
    for (const auto& line : lines) writeerprecord(list, *line);
  }

 private:
  void text(const char* name, const std::string& value);
  pugi::xml_node parent_;
};

// Reads the fields present under `element`; a value that does not read as
// its type is noted in `error` (the field's name and text) and left unset.
class TErpXmlReader {
 public:
  TErpXmlReader(pugi::xml_node element, std::string& error) : element_(element), error_(error) {}

  void operator()(const char* name, TErpField<std::string>& f);
  void operator()(const char* name, TErpField<int>& f);
  void operator()(const char* name, TErpField<bool>& f);
  void operator()(const char* name, TErpField<TErpDecimal>& f);
  void operator()(const char* name, TErpField<TErpDate>& f);
  void operator()(const char* name, TErpField<TErpDateTime>& f);
  template <class E>
  void operator()(const char* name, TErpField<E>& f) {
    std::string value;
    if (!find(name, value)) return;
    const int at = enumvalue(erpenumnames(E{}), value);
    if (at < 0) return bad(name, value);
    f.set(static_cast<E>(at));
  }
  template <class L>
  void operator()(const char* name, std::vector<std::unique_ptr<L>>& lines) {
    lines.clear();
    for (pugi::xml_node item : items(name, L::kWireName)) {
      auto line = std::make_unique<L>();
      TErpXmlReader reader(item, error_);
      line->visit(reader);
      lines.push_back(std::move(line));
    }
  }

 private:
  static int enumvalue(TErpEnumNames names, const std::string& value);
  bool find(const char* name, std::string& value) const;
  std::vector<pugi::xml_node> items(const char* listname, const char* itemname) const;
  void bad(const char* name, const std::string& value);
  pugi::xml_node element_;
  std::string& error_;
};

template <class R>
void writeerprecord(pugi::xml_node parent, const R& record) {
  TErpXmlWriter writer(parent.append_child(R::kWireName));
  const_cast<R&>(record).visit(writer);
}

// Fills `record` from `element` (a record element); false with `error` set
// when a field did not read.
template <class R>
bool readerprecord(pugi::xml_node element, R& record, std::string& error) {
  error.clear();
  TErpXmlReader reader(element, error);
  record.visit(reader);
  return error.empty();
}

// A boolean as the ERP writes one: "true"/"false" or "1"/"0"; false, with
// `value` untouched, for any other text.
bool readerpbool(const std::string& text, bool& value);

// The local part of an element's name (without its prefix).
std::string erplocalname(pugi::xml_node node);
// The first child element of that local name; empty when there is none.
pugi::xml_node erpchild(pugi::xml_node parent, const std::string& local);

}  // namespace brevanth
