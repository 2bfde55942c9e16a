/*
 * Keeps each parameter value as text and, for integers and floats, also in native form, and splits
 * SQL text into placeholders and names. The setters store value and type together; the getters
 * answer from the native form when the type matches and otherwise parse the text. ParseSQLParams
 * makes one pass over the SQL and copies quoted parts and comments unchanged, so a colon inside
 * them does not start a parameter.
 */
#include "platform/db/params.h"

#include "platform/asciicase.h"
#include "platform/db/dberror.h"
#include "platform/db/detail/values.h"

namespace brevanth {

void TParam::SetAsString(std::string_view value) {
  type_ = ftString;
  text_.assign(value);
  null_ = false;
  bound_ = true;
}

void TParam::SetAsLargeInt(int64_t value) {
  type_ = ftLargeint;
  int_ = value;
  text_ = std::to_string(value);
  null_ = false;
  bound_ = true;
}

void TParam::SetAsFloat(double value) {
  type_ = ftFloat;
  float_ = value;
  text_ = dbdetail::FormatDouble(value);
  null_ = false;
  bound_ = true;
}

void TParam::SetAsBoolean(bool value) {
  // SetAsLargeInt sets the type to ftLargeint, so ftBoolean must be stored after it; true is kept
  // as 1 with the text "1".
  SetAsLargeInt(value ? 1 : 0);
  type_ = ftBoolean;
}

void TParam::SetAsDateTime(TDateTime value) {
  type_ = ftDateTime;
  text_ = dbdetail::FormatDateTime(value, ftDateTime);
  null_ = false;
  bound_ = true;
}

void TParam::SetAsDate(TDateTime value) {
  type_ = ftDate;
  text_ = dbdetail::FormatDateTime(value, ftDate);
  null_ = false;
  bound_ = true;
}

// The type stays as it was, so a reader must ask IsNull before acting on DataType.
void TParam::Clear() {
  text_.clear();
  int_ = 0;
  float_ = 0;
  null_ = true;
  bound_ = true;
}

std::string TParam::AsString() const { return null_ ? std::string() : text_; }

int64_t TParam::AsLargeInt() const {
  if (null_) return 0;
  if (type_ == ftLargeint || type_ == ftInteger || type_ == ftBoolean) return int_;
  int64_t v = 0;
  double d = 0;
  // Float and text values get here. If ParseInt64 refuses the text, the ParseDouble result is cut
  // toward zero, so 12.7 gives 12.
  if (dbdetail::ParseInt64(text_, v)) return v;
  if (dbdetail::ParseDouble(text_, d)) return static_cast<int64_t>(d);
  return 0;
}

double TParam::AsFloat() const {
  if (null_) return 0;
  if (type_ == ftFloat) return float_;
  double d = 0;
  return dbdetail::ParseDouble(text_, d) ? d : 0;
}

TParam* TParams::FindParam(std::string_view name) {
  for (auto& p : items_)
    if (asciiequalnocase(p->Name(), name)) return p.get();
  return nullptr;
}

const TParam* TParams::FindParam(std::string_view name) const {
  for (auto& p : items_)
    if (asciiequalnocase(p->Name(), name)) return p.get();
  return nullptr;
}

TParam& TParams::ParamByName(std::string_view name) {
  TParam* p = FindParam(name);
  if (!p) throw EDatabaseError("Parameter '" + std::string(name) + "' not found");
  return *p;
}

TParam& TParams::CreateParam(TFieldType type, std::string_view name) {
  // A parameter found here keeps its own type; the type argument is then unused.
  if (TParam* p = FindParam(name)) return *p;
  // Each parameter is its own heap object, so references given out earlier stay valid when the
  // vector grows.
  items_.push_back(std::make_unique<TParam>(std::string(name), type));
  return *items_.back();
}

ParsedSQL ParseSQLParams(std::string_view sql) {
  ParsedSQL out;
  out.text.reserve(sql.size());
  size_t i = 0, n = sql.size();
  auto isName = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  while (i < n) {
    char c = sql[i];
    if (c == '\'' || c == '"' || c == '`') {
      // A quoted text or name runs to its closing quote; a doubled quote or a
      // backslash (outside backquotes) does not close it.
      size_t j = i + 1;
      while (j < n) {
        if (sql[j] == '\\' && c != '`' && j + 1 < n) { j += 2; continue; }
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
          break;
        }
        ++j;
      }
      // An unclosed quote takes the rest of the text.
      size_t end = j < n ? j + 1 : n;
      out.text.append(sql.substr(i, end - i));
      i = end;
    } else if (c == '-' && i + 2 < n && sql[i + 1] == '-' && (sql[i + 2] == ' ' || sql[i + 2] == '\t')) {
      // The newline itself is left for the next round, which copies it as plain text.
      size_t j = sql.find('\n', i);
      if (j == std::string_view::npos) j = n;
      out.text.append(sql.substr(i, j - i));
      i = j;
    } else if (c == '#') {
      size_t j = sql.find('\n', i);
      if (j == std::string_view::npos) j = n;
      out.text.append(sql.substr(i, j - i));
      i = j;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t j = sql.find("*/", i + 2);
      j = j == std::string_view::npos ? n : j + 2;
      out.text.append(sql.substr(i, j - i));
      i = j;
    } else if (c == ':' && i + 1 < n && isName(sql[i + 1]) && !(sql[i + 1] >= '0' && sql[i + 1] <= '9')) {
      size_t j = i + 1;
      while (j < n && isName(sql[j])) ++j;
      // A repeated name is added again: ":a + :a" gives the text "? + ?" and the names a, a.
      out.names.emplace_back(sql.substr(i + 1, j - i - 1));
      out.text.push_back('?');
      i = j;
    } else if (c == ':' && i + 1 < n && (sql[i + 1] == ':' || sql[i + 1] == '=')) {
      // Both characters are taken at once; otherwise the second colon of "::int" would start a
      // parameter.
      out.text.append(sql.substr(i, 2));
      i += 2;
    } else {
      out.text.push_back(c);
      ++i;
    }
  }
  return out;
}

}  // namespace brevanth
