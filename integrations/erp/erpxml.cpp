/*
 * Turns ERP records into XML and back through two visitors: a record's visit hands over field
 * names and slots, and the field's type picks the overload that formats or parses it. The writer
 * appends elements in visit order and skips unset fields; the reader looks fields up by local
 * name, so prefixes and order in a reply do not matter. Reading goes on past a bad value, which is
 * added to an error text shared with the readers of nested lines.
 */
#include "integrations/erp/erpxml.h"
#include "platform/xmlnodes.h"

#include <fmt/core.h>

#include <charconv>

#include "platform/datetime.h"
#include "platform/xmltext.h"

namespace brevanth {
namespace {

using xmlnodes::textof;

// All `count` characters must belong to the number: "12a" stops after two and fails, as does a
// value too large for int. A leading minus is taken. `out` may already be changed when this
// returns false.
bool readint(const std::string& text, int from, int count, int& out) {
  if (from + count > static_cast<int>(text.size())) return false;
  const char* first = text.data() + from;
  const auto [end, ec] = std::from_chars(first, first + count, out);
  return ec == std::errc() && end == first + count;
}

// "yyyy-mm-dd" with an optional "Thh:nn:ss" (a zone or fraction after it is
// ignored: the ERP answers in its own time).
bool readisodate(const std::string& text, bool withtime, TDateTime& out) {
  int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
  // The length test comes first so that the fixed positions after it can be indexed.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !readint(text, 0, 4, y) || !readint(text, 5, 2, m) ||
      !readint(text, 8, 2, d))
    return false;
  // In "2024-03-05T14:30:00Z" the hour is read at 11, the minute at 14 and the second at 17; the
  // "Z" is not looked at. A bare date keeps the zeros and gives midnight.
  if (withtime && text.size() >= 19) {
    if (text[10] != 'T' || text[13] != ':' || text[16] != ':' || !readint(text, 11, 2, h) ||
        !readint(text, 14, 2, n) || !readint(text, 17, 2, s))
      return false;
  }
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(y, m, d, date) || !TryEncodeTime(h, n, s, 0, time)) return false;
  out = date + time;
  return true;
}

}  // namespace

std::string erplocalname(pugi::xml_node node) { return std::string(xmlnodes::localname(node)); }

pugi::xml_node erpchild(pugi::xml_node parent, const std::string& local) { return xmlnodes::child(parent, local); }

bool readerpbool(const std::string& text, bool& value) {
  const bool yes = text == "true" || text == "1";
  if (!yes && text != "false" && text != "0") return false;
  value = yes;
  return true;
}

void TErpXmlWriter::text(const char* name, const std::string& value) {
  pugi::xml_node node = parent_.append_child(name);
  // An empty value still leaves its element, so a field set to empty text is sent as an empty
  // element while an unset one is not sent.
  if (!value.empty()) xmlsettext(node, value);
}

void TErpXmlWriter::operator()(const char* name, const TErpField<std::string>& f) {
  if (f.specified()) text(name, f.get());
}
void TErpXmlWriter::operator()(const char* name, const TErpField<int>& f) {
  if (f.specified()) text(name, std::to_string(f.get()));
}
void TErpXmlWriter::operator()(const char* name, const TErpField<bool>& f) {
  if (f.specified()) text(name, f.get() ? "true" : "false");
}
void TErpXmlWriter::operator()(const char* name, const TErpField<TErpDecimal>& f) {
  if (f.specified()) text(name, f.get().text);
}
void TErpXmlWriter::operator()(const char* name, const TErpField<TErpDate>& f) {
  if (!f.specified()) return;
  const DateTimeParts p = DecodeDateTime(f.get().value);
  text(name, fmt::format("{:04}-{:02}-{:02}", p.year, p.month, p.day));
}
void TErpXmlWriter::operator()(const char* name, const TErpField<TErpDateTime>& f) {
  if (!f.specified()) return;
  const DateTimeParts p = DecodeDateTime(f.get().value);
  text(name, fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", p.year, p.month, p.day, p.hour, p.minute,
                         p.second));
}

// False means the element is absent; a present but empty one gives true and an empty value, which
// a text field takes as set and the int, bool and date fields report as bad.
bool TErpXmlReader::find(const char* name, std::string& value) const {
  pugi::xml_node node = erpchild(element_, name);
  if (!node) return false;
  value = textof(node);
  return true;
}

std::vector<pugi::xml_node> TErpXmlReader::items(const char* listname, const char* itemname) const {
  std::vector<pugi::xml_node> out;
  // A missing list gives an empty node without children, hence no items.
  pugi::xml_node list = erpchild(element_, listname);
  for (pugi::xml_node n = list.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element && erplocalname(n) == itemname) out.push_back(n);
  return out;
}

void TErpXmlReader::bad(const char* name, const std::string& value) {
  if (!error_.empty()) error_ += "; ";
  error_ += fmt::format("{} \"{}\" does not read", name, value);
}

// The caller casts the index straight to the enum, so the names must stand in the order of its
// values. The match is exact; -1 is reported as a bad value.
int TErpXmlReader::enumvalue(TErpEnumNames names, const std::string& value) {
  for (int i = 0; i < names.count; ++i)
    if (value == names.names[i]) return i;
  return -1;
}

void TErpXmlReader::operator()(const char* name, TErpField<std::string>& f) {
  std::string value;
  if (find(name, value)) f.set(value);
}
void TErpXmlReader::operator()(const char* name, TErpField<int>& f) {
  std::string value;
  if (!find(name, value)) return;
  int n = 0;
  if (value.empty() || !readint(value, 0, static_cast<int>(value.size()), n)) return bad(name, value);
  f.set(n);
}
void TErpXmlReader::operator()(const char* name, TErpField<bool>& f) {
  std::string value;
  if (!find(name, value)) return;
  bool b = false;
  if (!readerpbool(value, b)) return bad(name, value);
  f.set(b);
}
void TErpXmlReader::operator()(const char* name, TErpField<TErpDecimal>& f) {
  std::string value;
  // The text is kept as it stands, so a decimal adds nothing to the error text and loses no digits
  // to rounding.
  if (find(name, value)) f.set(TErpDecimal{value});
}
void TErpXmlReader::operator()(const char* name, TErpField<TErpDate>& f) {
  std::string value;
  if (!find(name, value)) return;
  TDateTime d = 0;
  // Only the first ten characters count here: "2024-03-05T14:30:00" reads as the day alone.
  if (!readisodate(value, false, d)) return bad(name, value);
  f.set(TErpDate{d});
}
void TErpXmlReader::operator()(const char* name, TErpField<TErpDateTime>& f) {
  std::string value;
  if (!find(name, value)) return;
  TDateTime d = 0;
  if (!readisodate(value, true, d)) return bad(name, value);
  f.set(TErpDateTime{d});
}

}  // namespace brevanth
