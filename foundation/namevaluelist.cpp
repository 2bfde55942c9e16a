/*
 * Keeps a hash map from names to values and moves it to and from lines of text. Names pass through
 * the same folding whether stored or looked up, and the option flags are read at each call, so
 * they belong set before the first entry goes in. Loading goes through importlist, and both save
 * methods go through exportlist, whose sort gives the unordered map a repeatable order.
 */
#include "foundation/namevaluelist.h"

#include <algorithm>

#include "foundation/conversions.h"
#include "foundation/qvrlib.h"
#include "foundation/textfiles.h"

namespace brevanth {

// Each line is paired with its uppercased form and the pairs are sorted, so the exact text decides
// between equal keys: "b=1", "a=2", "A=2" become "A=2", "a=2", "b=1".
void sortlinesnocase(StringList& lines) {
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(lines.size());
  for (std::string& line : lines) keyed.emplace_back(uppercasestr(line), std::move(line));
  std::sort(keyed.begin(), keyed.end());
  lines.clear();
  for (auto& k : keyed) lines.push_back(std::move(k.second));
}

// The import runs while the options still have their defaults, so names and values from this list
// are kept unfolded.
tnamevaluelist::tnamevaluelist(const StringList* alist) {
  if (alist) importlist(alist);
}

// Turning upcasename on after filling hides entries: "ab" stored unfolded is then looked up as
// "AB".
std::string tnamevaluelist::keyof(std::string_view aname) const {
  return upcasename ? uppercasestr(aname) : std::string(aname);
}

void tnamevaluelist::clear() {
  dict.clear();
  // Forgetting the name lets loadfromfile read the same file again.
  fileloaded.clear();
}

std::string tnamevaluelist::getvalue(std::string_view aname) const {
  const auto it = dict.find(keyof(aname));
  return it == dict.end() ? std::string() : it->second;
}

bool tnamevaluelist::namepresent(std::string_view aname) const {
  return dict.count(keyof(aname)) > 0;
}

bool tnamevaluelist::removename(std::string_view aname) {
  dict.erase(keyof(aname));
  return true;
}

bool tnamevaluelist::setnamevalue(std::string_view aname, std::string_view avalue) {
  listdelim = ';';
  updstatus = 0;
  const std::string key = keyof(aname);
  const auto it = dict.find(key);
  if (it == dict.end()) {
    dict.emplace(key, std::string(avalue));
    updstatus = 1;
    return true;
  }
  // Compared with the whole held value, not with its single fields. The refusal leaves updstatus
  // at 0.
  if (!allowupdate || it->second == avalue) return false;
  if (saveaslist) {
    appenddelimitedfield(it->second, avalue, listdelim);
    updstatus = 2;
  } else if (allowlater) {
    // Byte order of UTF-8 is code point order, a proper prefix first.
    if (std::string_view(avalue) > std::string_view(it->second)) {
      // The order is that of text, not of numbers: "9" replaces a held "10", while "1" does not.
      it->second = std::string(avalue);
      updstatus = 2;
    }
  } else {
    it->second = std::string(avalue);
    updstatus = 2;
  }
  return false;
}

StringList tnamevaluelist::getvaluelist(std::string_view aname) {
  listdelim = ';';
  StringList fields;
  const auto it = dict.find(keyof(aname));
  if (it != dict.end()) splitdelimited(it->second, fields, listdelim);
  return fields;
}

void tnamevaluelist::importlist(const StringList* alist) {
  if (!alist) return;
  dict.clear();
  for (const std::string& line : *alist) {
    std::string name = getnamepart(line);
    if (upcasename) name = uppercasestr(name);
    // Checked after folding, so with upcasename "ab=1" followed by "AB=2" keeps 1.
    if (dict.count(name)) continue;
    std::string value = getvaluepart(line);
    if (upcasevalues) value = uppercasestr(value);
    dict.emplace(std::move(name), std::move(value));
  }
}

void tnamevaluelist::exportlist(StringList* alist) const {
  if (!alist) return;
  alist->clear();
  alist->reserve(dict.size());
  for (const auto& [name, value] : dict) alist->push_back(name + "=" + value);
  sortlinesnocase(*alist);
}

void tnamevaluelist::exportnames(StringList* alist) const {
  if (!alist) return;
  alist->clear();
  alist->reserve(dict.size());
  for (const auto& entry : dict) alist->push_back(entry.first);
  sortlinesnocase(*alist);
}

void tnamevaluelist::loadfromfile(std::string_view aname) {
  if (aname == fileloaded) return;
  // Noted before reading, so a file that failed to load is not tried again until clear() or a load
  // of another name.
  fileloaded = std::string(aname);
  StringList lines;
  if (!loadlistfromfile(lines, aname)) lines.clear();
  importlist(&lines);
}

void tnamevaluelist::savetofile(std::string_view aname) const {
  StringList lines;
  exportlist(&lines);
  savelisttofilelossless(lines, aname);
}

void tnamevaluelist::savetocsv(std::string_view aname) const {
  StringList lines;
  exportlist(&lines);
  const char separator = qvrlib().sysformatsettings.ListSeparator;
  StringList out;
  out.reserve(lines.size());
  for (const std::string& line : lines) {
    const auto eq = line.find('=');
    // Cut at the first "=": "a=b=c" gives name "a" and value "b=c". Values are trimmed here,
    // whereas savetofile writes them as held.
    std::string name = line.substr(0, eq);
    std::string value = eq == std::string::npos ? std::string() : trimstr(line.substr(eq + 1));
    out.push_back(name + separator + value);
  }
  savelisttofilelossless(out, aname);
}

}  // namespace brevanth
