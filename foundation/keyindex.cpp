#include "foundation/keyindex.h"

#include "foundation/conversions.h"
#include "foundation/qvrlib.h"

namespace brevanth {

void HashList::clear() {
  lines_.clear();
  names_.clear();
}

void HashList::assign(StringList lines) {
  clear();
  for (std::string& line : lines) add(std::move(line));
}

void HashList::add(std::string line) {
  // The first line of a name answers look-ups, as a linear search would.
  names_.emplace(uppercasestr(getnamepart(line)), count());
  lines_.push_back(std::move(line));
}

int HashList::indexofname(std::string_view name) const {
  auto it = names_.find(uppercasestr(name));
  return it == names_.end() ? -1 : it->second;
}

void buildhashlist(const StringList& data, HashList& index, int column, char delimiter) {
  index.clear();
  if (data.empty()) return;
  if (delimiter == 0) detectdelimiter(data, delimiter);
  const char joiner = qvrlib().hashlistseparator;
  // Keys in order of first appearance, so the index reads in data order.
  StringList keys;
  std::unordered_map<std::string, std::string> entries;
  StringList fields;
  for (size_t n = 1; n < data.size(); ++n) {
    splitdelimited(data[n], fields, delimiter);
    std::string key = trimstr(getlistitem(fields, column));
    if (key.empty()) continue;
    auto [it, inserted] = entries.try_emplace(key);
    if (inserted) {
      keys.push_back(key);
    } else {
      it->second += joiner;
    }
    it->second += std::to_string(n);
  }
  for (const std::string& key : keys) index.add(key + "=" + entries[key]);
}

void makehashlist(const StringList& data, HashList& index) { buildhashlist(data, index, 0, 0); }

void makehashlistdelim(const StringList& data, HashList& index, char delimiter) {
  buildhashlist(data, index, 0, delimiter);
}

void makehashlistbycolumn(const StringList& data, HashList& index, int column) {
  buildhashlist(data, index, column, 0);
}

void makehashlistbyletters(const StringList& data, HashList& index, std::string_view letters) {
  buildhashlist(data, index, columnletterstoindex(letters), 0);
}

void gethashlines(const HashList& index, const StringList& data, std::string_view key,
                  StringList& result, char separator) {
  result.clear();
  int at = index.indexofname(key);
  if (at < 0) return;
  std::string value = getvaluepartraw(index.lines()[static_cast<size_t>(at)]);
  char split = separator == ';' || value.find(';') != std::string::npos ? ';' : separator;
  StringList numbers;
  splitdelimited(value, numbers, split);
  for (const std::string& number : numbers) {
    int n = strtointsafe(number);
    if (n >= 0 && n < static_cast<int>(data.size())) result.push_back(data[static_cast<size_t>(n)]);
  }
}

std::string gethashvalue(const HashList& index, std::string_view name) {
  int at = index.indexofname(name);
  if (at < 0) return std::string();
  return getvaluepartraw(index.lines()[static_cast<size_t>(at)]);
}

}  // namespace brevanth
