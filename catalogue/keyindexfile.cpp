#include "catalogue/keyindexfile.h"

#include <sys/stat.h>

#include <random>
#include <utility>

#include "foundation/conversions.h"
#include "foundation/keyindex.h"
#include "foundation/listfiles.h"
#include "foundation/qvrlib.h"
#include "platform/asciicase.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

constexpr int kSpotChecks = 4;

// The key-index separator for the length of one build or check.
class separatorscope {
 public:
  explicit separatorscope(char separator) { qvrlib().hashlistseparator = separator; }
  ~separatorscope() { qvrlib().hashlistseparator = ':'; }
  separatorscope(const separatorscope&) = delete;
  separatorscope& operator=(const separatorscope&) = delete;
};

bool modificationtime(const std::string& name, std::pair<int64_t, int64_t>& when) {
  struct stat st{};
  const std::string path = ResolveNoCase(name);
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  when = {static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<int64_t>(st.st_mtim.tv_nsec)};
  return true;
}

// A companion written after the data file; one of the same instant may have
// been written just before the data changed, so it does not count.
bool newerthandata(const tkeyindexfile& file) {
  std::pair<int64_t, int64_t> data, companion;
  if (!modificationtime(file.companion, companion)) return false;
  if (!modificationtime(file.datafile, data)) return true;
  return companion > data;
}

bool samekey(std::string_view a, std::string_view b) {
  return asciiequalnocase(a, b) || uppercasestr(a) == uppercasestr(b);
}

// Every index line names a key and lists only data lines: numbers from 1 up
// to the last line, each followed by ":" or ";" but the last. (Runs over
// every line of the index at each load, so one pass without searches.)
bool wellformed(const HashList& index, size_t datacount) {
  for (int i = 0; i < index.count(); ++i) {
    const std::string_view line = index.line(i);
    const char* p = line.data();
    const char* const end = p + line.size();
    while (p != end && *p != '=') ++p;
    if (p == line.data() || p == end) return false;
    ++p;
    while (true) {
      const char* const start = p;
      uint64_t n = 0;
      for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p) n = n * 10 + static_cast<uint64_t>(*p - '0');
      // More digits than any line number has could have wrapped.
      if (p == start || p - start > 18 || n < 1 || n >= datacount) return false;
      if (p == end) break;
      if (*p != ':' && *p != ';') return false;
      ++p;
    }
  }
  return true;
}

// A few random data lines are found under their own key, and every line
// listed with them carries that key.
bool spotcheck(const StringList& data, const HashList& index, const tkeyindexfile& file,
               char delimiter) {
  if (data.size() < 2) return index.count() == 0;
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(1, data.size() - 1);
  for (int check = 0; check < kSpotChecks; ++check) {
    const size_t n = pick(random);
    const std::string_view key = trimview(delimitedfield(data[n], file.column, delimiter));
    if (key.empty()) continue;  // such lines are not indexed
    const int at = index.indexofname(key);
    if (at < 0) return false;
    bool listed = false;
    for (int number : gethashnumbers(index, key, file.separator)) {
      if (number < 1 || number >= static_cast<int>(data.size())) return false;
      const std::string& other = data[static_cast<size_t>(number)];
      if (!samekey(trimview(delimitedfield(other, file.column, delimiter)), key)) return false;
      listed = listed || static_cast<size_t>(number) == n;
    }
    // A key differing only in case from the one found has its own line.
    const std::string_view found = index.line(at);
    if (!listed && found.substr(0, found.find('=')) == key) return false;
  }
  return true;
}

}  // namespace

void buildkeyindex(const StringList& data, HashList& index, int column, char separator) {
  separatorscope scope(separator);
  makehashlistbycolumn(data, index, column);
}

tkeyindexorigin loadkeyindex(const StringList& data, HashList& index, const tkeyindexfile& file) {
  separatorscope scope(file.separator);
  if (!file.companion.empty() && newerthandata(file)) {
    loadhashlist(index, file.companion);
    char delimiter = 0;
    detectdelimiter(data, delimiter);
    if (wellformed(index, data.size()) && spotcheck(data, index, file, delimiter))
      return tkeyindexorigin::companion;
  }
  makehashlistbycolumn(data, index, file.column);
  if (file.companion.empty() || !file.save) return tkeyindexorigin::built;
  // A companion that cannot be written is built again at the next load.
  return savehashlist(index, file.companion) ? tkeyindexorigin::builtandsaved
                                             : tkeyindexorigin::built;
}

}  // namespace brevanth
