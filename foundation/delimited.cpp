/*
 * Splits delimited lines into fields, builds such lines from fields, and searches, sorts and
 * rewrites texts and name=value lists. splitdelimited and delimitedfield share one quote rule, and
 * safedelimitedfield tests its output against it; splitstrict follows another, where a doubled
 * quote inside quotes stands for one. The appenders grow a line in place and take an empty line to
 * mean that no field was written yet, which is why an empty first field may be written as a blank.
 * R;L records are read as name=value lines whose value is split again at ";".
 */
#include "foundation/delimited.h"

#include <algorithm>
#include <climits>

#include "foundation/conversions.h"
#include "foundation/qvrlib.h"
#include "platform/codepage.h"

namespace brevanth {

namespace {

// One pair of surrounding quotes comes off a split field.
std::string unwrap(std::string field) {
  // The size test leaves a lone quote alone, which would otherwise count as both the opening and
  // the closing one.
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
    return field.substr(1, field.size() - 2);
  return field;
}

bool has(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

}  // namespace

// --- Splitting and joining ---

void splitdelimited(std::string_view text, StringList& list, char separator) {
  list.clear();
  std::string field;
  bool quoted = false;
  for (char c : text) {
    if (c == separator && !quoted) {
      list.push_back(unwrap(std::move(field)));
      // The moved-from string has no specified content, so it is emptied before the next field
      // starts.
      field.clear();
      continue;
    }
    // A quote opens a quoted part only as the first character of a field; any later one closes it.
    // The quote stays in the field for unwrap to judge. With "," the text "a,b",c gives a,b and c,
    // while a"b,c" is cut at its comma because its first quote comes too late.
    if (c == '"') quoted = field.empty();
    field += c;
  }
  // A separator at the very end adds no empty item, so a, gives one field; a,,b keeps its empty
  // middle one. A last field written as "" is not empty here and does become an empty item.
  if (!field.empty()) list.push_back(unwrap(std::move(field)));
}

std::string_view delimitedfield(std::string_view text, int index, char separator) {
  // The result is a view into `text`, which must outlive it. An empty view means an empty field, a
  // negative index or an index past the last field; callers can't tell these apart.
  if (index < 0) return {};
  const auto unwrapped = [](std::string_view field) {
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
      return field.substr(1, field.size() - 2);
    return field;
  };
  // The same scan as splitdelimited: a quote opens a field only as its first
  // character, and any later quote closes it.
  int n = 0;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == separator && !quoted) {
      if (n == index) return unwrapped(text.substr(start, i - start));
      ++n;
      start = i + 1;
      continue;
    }
    // i == start says the same as field.empty() in splitdelimited; the two tests must stay in step
    // or the routines will disagree on where fields end.
    if (c == '"') quoted = i == start;
  }
  if (n == index && start < text.size()) return unwrapped(text.substr(start));
  return {};
}

std::string joindelimited(const StringList& list, char separator) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    // A line that holds the separator is wrapped in quotes so that it splits off as one field. One
    // that already starts with a quote is taken as wrapped and written as it is.
    const std::string& line = list[i];
    if (i > 0) out += separator;
    if (line.empty()) {
      // An empty first field would vanish into the separator that follows it.
      if (i == 0) out += "\"\"";
    } else if (has(line, separator) && line[0] != '"') {
      out += '"';
      out += line;
      out += '"';
    } else {
      out += line;
    }
  }
  return out;
}

std::string joinquoted(const StringList& list, char separator) {
  std::string out;
  bool first = true;
  for (const std::string& line : list) {
    // Skipped lines are why a flag, not the index, decides on the separator: after an empty item
    // 0, item 1 is the first one written.
    if (line.empty()) continue;
    if (!first) out += separator;
    first = false;
    if (line[0] == '"') {
      out += line;
    } else {
      out += '"';
      out += line;
      out += '"';
    }
  }
  return out;
}

void splitskipempty(std::string_view text, char separator, StringList& list) {
  list.clear();
  size_t start = 0;
  // After the last field `start` becomes size + 1, which ends the loop. Quotes have no meaning
  // here, and ,a,,b, gives just a and b.
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) list.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

void splitstrict(char separator, std::string_view text, StringList& list) {
  list.clear();
  // Without this an empty text would give one empty item. A lone separator does give two.
  if (text.empty()) return;
  size_t i = 0;
  const size_t n = text.size();
  while (true) {
    std::string field;
    if (i < n && text[i] == '"') {
      ++i;
      while (i < n) {
        if (text[i] == '"') {
          // A doubled quote is one literal quote and does not end the quoted part: "a""b" gives
          // a"b. When no closing quote follows, the field runs to the end of the text, separators
          // included.
          if (i + 1 < n && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
    }
    // Text after a closing quote stays with its field.
    while (i < n && text[i] != separator) field += text[i++];
    list.push_back(std::move(field));
    if (i >= n) break;
    ++i;  // a separator at the very end loops once more for the empty last item
  }
}

namespace {

// The one rule of the appenders, for a field already in the form it is
// written in; only the empty first field differs.
void join_field(std::string& line, const std::string& v, char separator, bool blankfirst) {
  if (!line.empty()) {
    line += separator;
    line += v;
  } else {
    // Without the blank the line would stay empty and the next append would take its place: with
    // ",", adding an empty value and then b gives " ,b" with `blankfirst` but plain "b" without
    // it.
    line = v.empty() && blankfirst ? " " : v;
  }
}

void append_field(std::string& line, std::string_view value, char separator, bool blankfirst) {
  // A single blank is the written form of an empty first field, so a value of one blank counts as
  // empty; copied to a later place in a line it leaves nothing between the separators.
  std::string v = value == " " ? std::string() : std::string(value);
  if (has(v, separator)) v = '"' + v + '"';
  join_field(line, v, separator, blankfirst);
}

}  // namespace

void appenddelimitedfield(std::string& line, std::string_view value, char separator) {
  append_field(line, value, separator, true);
}

namespace {

// Whether `form` splits off as the first field, giving back `value`.
bool readsbackas(const std::string& form, std::string_view value, char separator) {
  StringList fields;
  // The added separator and x show whether the field ends where it should: an unclosed quote would
  // swallow both and leave one item instead of two.
  splitdelimited(form + separator + 'x', fields, separator);
  return fields.size() == 2 && fields[1] == "x" && fields[0] == value;
}

}  // namespace

std::string safedelimitedfield(std::string_view value, char separator) {
  std::string v = linebreakstoblanks(value);
  // The forms are tried from the least change to the greatest: as it is, wrapped in quotes, then
  // with inner quotes turned into apostrophes. With ",", a,b fails plain and passes wrapped. "a",b
  // fails both ways, because its own quotes end the quoted part early, and comes out as "'a',b".
  if (readsbackas(v, v, separator)) return v;
  if (readsbackas('"' + v + '"', v, separator)) return '"' + v + '"';
  std::replace(v.begin(), v.end(), '"', '\'');
  return readsbackas(v, v, separator) ? v : '"' + v + '"';
}

void appendsafedelimitedfield(std::string& line, std::string_view value, char separator) {
  std::string v = safedelimitedfield(value, separator);
  if (v == " ") v.clear();
  // Goes straight to join_field because `v` may already be wrapped; append_field would see the
  // separator inside and wrap it again.
  join_field(line, v, separator, true);
}

void appendcsvfield(std::string& line, std::string_view value) {
  appenddelimitedfield(line, value, qvrlib().defaultfielddelimiter);
}

void appendquotedfield(std::string& line, std::string_view value, char separator) {
  std::string v;
  // Each side is tested by itself, so a value with only one of its quotes gains the other; an
  // empty value becomes "".
  if (value.empty() || value.front() != '"') v += '"';
  v += value;
  if (value.empty() || value.back() != '"') v += '"';
  // A line of nothing but blanks is replaced, unlike in join_field, where a blank already counts
  // as a written field.
  if (!trimstr(line).empty()) {
    line += separator;
    line += v;
  } else {
    line = v;
  }
}

void appendfieldtowideline(std::string& line, std::string_view value, char separator) {
  append_field(line, value, separator, false);
}

void appendwidefieldtowideline(std::string& line, std::string_view value, char separator) {
  appendfieldtowideline(line, value, separator);
}

void detectdelimiter(const StringList& list, char& separator) {
  // An empty list leaves `separator` as it came, even 0, since the fallback at the end is not
  // reached.
  if (list.empty()) return;
  for (int n = 0; n < 6 && n < static_cast<int>(list.size()); ++n) {
    // Later lines, up to the sixth, are read only while nothing has been found. A separator passed
    // in is thus checked against the first line alone: it stays when that line holds it, or when
    // the line has no tab, comma or semicolon to replace it.
    if (n > 0 && separator != 0) break;
    std::string line = getlistitem(list, n);
    if (separator != 0 && has(line, separator)) continue;
    for (char c : line) {
      if (c == '\t' || c == ',' || c == ';') {
        separator = c;
        break;
      }
    }
  }
  if (separator == 0) separator = qvrlib().sysformatsettings.ListSeparator;
}

void detectdelimiterintext(char& separator, std::string_view text) {
  // A comma anywhere wins over a semicolon, so a;b,c gives a comma; with neither, `separator`
  // keeps its value.
  if (has(text, ',')) separator = ',';
  else if (has(text, ';')) separator = ';';
}

// --- List items and look-ups ---

std::string getlistitem(const StringList& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return std::string();
  return list[static_cast<size_t>(index)];
}

std::string getstringsitem(const StringList& list, int index) { return getlistitem(list, index); }

int columnletterstoindex(std::string_view letters) {
  // No letters name no column.
  if (letters.empty()) return -1;
  // The result is zero-based: A is 0, Z is 25, and AA is (0 + 1) * 26 + 0 = 26. Letters must be
  // upper case, as their codes are used unchanged: a gives 32, the same as AG.
  long long value = static_cast<unsigned char>(letters[0]) - 65;
  for (size_t i = 1; i < letters.size(); ++i) {
    value = (value + 1) * 26 + static_cast<unsigned char>(letters[i]) - 65;
    // A text far longer than any sheet's columns names no column, rather
    // than some column the overflow happened to land on.
    if (value > INT_MAX || value < INT_MIN) return -1;
  }
  return static_cast<int>(value);
}

std::string getlistitembyletters(const StringList& list, std::string_view letters) {
  // The -1 for a text that names no column lies outside the list, so it gives an empty text.
  return getlistitem(list, columnletterstoindex(letters));
}

int indexoftextnocase(const StringList& list, std::string_view text) {
  for (size_t i = 0; i < list.size(); ++i)
    if (sametextignorecase(list[i], text)) return static_cast<int>(i);
  return -1;
}

bool findcommonitem(StringList& first, const StringList& second, std::string& item) {
  // This changes the caller's first list, also when nothing is found. The item comes back in upper
  // case, and the order of `second` decides which match is taken.
  for (std::string& s : first) s = uppercasestr(s);
  for (const std::string& s : second) {
    std::string up = uppercasestr(s);
    if (std::find(first.begin(), first.end(), up) != first.end()) {
      item = up;
      return true;
    }
  }
  item.clear();
  return false;
}

bool findnamevalue(const StringList& list, std::string_view name, std::string& value) {
  for (const std::string& line : list) {
    // A line without "=" can match too, since getnamepart then gives the whole line; its value is
    // empty.
    if (sametextignorecase(getnamepart(line), name)) {
      value = getvaluepartraw(line);
      return true;
    }
  }
  value.clear();
  return false;
}

void deletenamevalue(std::string_view name, StringList& list) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    // Unlike in findnamevalue, a line without "=" is no match. Only the first match goes, and the
    // loop must end there because erase makes the iterator invalid.
    if (has(*it, '=') && sametextignorecase(getnamepart(*it), name)) {
      list.erase(it);
      return;
    }
  }
}

std::string getnamepart(std::string_view line) {
  size_t p = line.find('=');
  return std::string(p == std::string_view::npos ? line : line.substr(0, p));
}

std::string getvaluepart(std::string_view line) {
  size_t p = line.find('=');
  // Without "=" the whole line is the value, which lets splitrlvalue read records with or without
  // a tag; getvaluepartraw gives an empty text instead.
  return trimstr(p == std::string_view::npos ? line : line.substr(p + 1));
}

std::string getvaluepartupper(std::string_view line) { return uppercasestr(getvaluepart(line)); }

std::string getvaluepartraw(std::string_view line) {
  size_t p = line.find('=');
  return p == std::string_view::npos ? std::string() : std::string(line.substr(p + 1));
}

void sortnamesandvalues(StringList& values, StringList& names) {
  struct Entry {
    std::string key;
    std::string text;
  };
  std::vector<Entry> entries;
  entries.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    // A name that itself holds "=" is quoted so that its end can be found again after sorting: a=b
    // with value 1 becomes "a=b"=1.
    std::string name = has(names[i], '=') ? quotetext(names[i]) : names[i];
    std::string text = name + "=" + getlistitem(values, static_cast<int>(i));
    entries.push_back({uppercasestr(text), std::move(text)});
  }
  // The key is the whole upper-cased line, so equal names are ordered by their values. Lines that
  // differ only in case keep their order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.key < b.key; });
  // Both lists are rebuilt from the entries, one per name, and end up equally long: a missing
  // value is empty and surplus values are dropped.
  names.clear();
  values.clear();
  for (const Entry& e : entries) {
    const std::string& t = e.text;
    size_t name_end;  // position of the "=" after the name
    std::string name;
    // The text has at least the "=" added above, so t[0] exists.
    size_t close = t[0] == '"' ? t.find('"', 1) : std::string::npos;
    if (close != std::string::npos) {
      name = unquotetext(t.substr(0, close + 1));
      name_end = t.find('=', close + 1);
    } else {
      name_end = t.find('=');
      name = t.substr(0, name_end);
    }
    names.push_back(name);
    values.push_back(name_end == std::string::npos ? std::string() : trimstr(t.substr(name_end + 1)));
  }
}

void swapnamesandvalues(const StringList& source, StringList& target) {
  target.clear();
  // The new name is trimmed but the new value is not, and a line without "=" is doubled: x becomes
  // x=x.
  for (const std::string& line : source) target.push_back(getvaluepart(line) + "=" + getnamepart(line));
}

// --- R;L records ---

void splitrlvalue(std::string_view record, std::string& right, std::string& left) {
  std::string v = getvaluepart(record);
  if (has(v, ';')) {
    StringList fields;
    splitdelimited(v, fields, ';');
    right = getlistitem(fields, 0);
    left = getlistitem(fields, 1);
    // "~" means that left equals right, so 1.5;~ gives 1.5 twice, as does 1.5 alone. In 1.5; the
    // left side is empty, because the split adds no last item and getlistitem answers with an
    // empty text.
    if (left == "~") left = right;
  } else {
    right = v;
    left = v;
  }
}

std::string getrightvalue(std::string_view record) {
  std::string right, left;
  splitrlvalue(record, right, left);
  return right;
}

std::string getleftvalue(std::string_view record) {
  std::string right, left;
  splitrlvalue(record, right, left);
  return left;
}

std::string makerlrecord(std::string_view tag, std::string_view right, std::string_view left) {
  std::string out;
  if (!tag.empty()) {
    out += tag;
    out += '=';
  }
  out += right;
  out += ';';
  out += left;
  return out;
}

std::string makerlrecorddots(std::string_view tag, std::string_view right, std::string_view left) {
  std::string r(right), l(left);
  std::replace(r.begin(), r.end(), ',', '.');
  std::replace(l.begin(), l.end(), ',', '.');
  return makerlrecord(tag, r, l);
}

// --- Text transforms ---

std::string replaceallcopy(std::string_view text, std::string_view search,
                           std::string_view replacement) {
  // An empty needle would be found at `from` again and again without moving it, and the loop would
  // not end.
  if (search.empty()) return std::string(text);
  // Upper-casing keeps byte lengths, so positions in the upper-cased copy
  // are positions in `text`.
  std::string up = uppercasestr(text);
  std::string needle = uppercasestr(search);
  std::string out;
  size_t from = 0;
  while (true) {
    size_t p = up.find(needle, from);
    if (p == std::string::npos) break;
    out.append(text.substr(from, p - from));
    out.append(replacement);
    // The search goes on behind the match in the source, so inserted text is not searched again
    // and replacing a with aa comes to an end.
    from = p + needle.size();
  }
  out.append(text.substr(from));
  return out;
}

std::string linebreakstoblanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      out += c;
      continue;
    }
    out += ' ';
    // CR followed by LF counts as one break and gives one blank; LF followed by CR gives two.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

void replaceallinplace(std::string& text, std::string_view search, std::string_view replacement) {
  if (search.empty()) return;
  // The new text is complete before it is assigned, so `search` and `replacement` may be views
  // into `text`.
  text = replaceallcopy(text, search, replacement);
}

std::string quotetext(std::string_view text) {
  if (text.empty()) return std::string();
  // The size test makes a lone quote get wrapped like other text instead of passing as already
  // quoted.
  if (text.size() > 1 && text.front() == '"' && text.back() == '"') return std::string(text);
  return '"' + std::string(text) + '"';
}

std::string unquotetext(std::string_view text) {
  std::string t = trimstr(text);
  if (t.size() > 1 && t.front() == '"' && t.back() == '"') return t.substr(1, t.size() - 2);
  return t;
}

std::string escapesqlquotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    // Doubling keeps the apostrophe inside an SQL string literal: it's becomes it''s.
    if (c == '\'') out += '\'';
  }
  return out;
}

std::string makesafename(std::string_view text, bool reservedonly) {
  static constexpr std::string_view kReserved = "!\"#$&'+/:<=>?@\\`{|}";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // Whole characters, so a letter outside ASCII becomes one "_", not one per byte.
    size_t len = Utf8Left(text.substr(i), 1).size();
    // A step of at least one byte is needed, or the loop would stay on the same place.
    if (len == 0) len = 1;
    std::string_view ch = text.substr(i, len);
    i += len;
    bool replace;
    if (reservedonly) {
      // Only one-byte characters can be reserved, so longer ones pass unchanged in this mode; in
      // the other mode they become "_", as do blanks and "-".
      replace = len == 1 && kReserved.find(ch[0]) != std::string_view::npos;
    } else {
      char c = ch[0];
      replace = !(len == 1 && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')));
    }
    if (replace) out += '_';
    else out.append(ch);
  }
  return out;
}

std::string getxmltagvalue(std::string_view tag, std::string_view text) {
  std::string up = uppercasestr(text);
  std::string closing = uppercasestr("</" + std::string(tag) + ">");
  size_t close = up.find(closing);
  if (close == std::string::npos) return std::string();
  std::string opening = uppercasestr("<" + std::string(tag));
  // Only the part before the closing tag is searched, so an opening tag that comes after it is not
  // taken.
  size_t open = std::string_view(up).substr(0, close).find(opening);
  if (open == std::string::npos) return std::string();
  // The extra 1 steps over the character after the tag name, which is ">" or the blank before
  // attributes. For <a>x</a> the rest is x with no ">" left. For <a id="1">x</a> it is id="1">x,
  // and the cut after the first ">" below leaves x.
  size_t start = open + opening.size() + 1;
  if (start > close) return std::string();
  std::string_view inner = text.substr(start, close - start);
  size_t gt = inner.find('>');
  return std::string(gt == std::string_view::npos ? inner : inner.substr(gt + 1));
}

}  // namespace brevanth
