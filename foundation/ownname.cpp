/*
 * Makes dot names beside a file and finds the ones left in a folder. ownname writes a tail of
 * purpose, process id and random digits, and dotnamebeside sets it behind the file's name.
 * leftownnames reads that shape back, so a change to the tail's format has to be made in both
 * places.
 */
#include "foundation/ownname.h"

#include <fnmatch.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <fmt/core.h>

#include "platform/paths.h"
#include "platform/randomsource.h"

namespace brevanth {

std::string dotnamebeside(const std::string& path, std::string_view tail) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t room = NAME_MAX - 1 - tail.size();
  if (base.size() > room) {
    // base[cut] is the first byte dropped. With room 224 and a three-byte character at 223 to 225,
    // base[224] is a continuation byte, so cut steps back to 223 and the whole character goes.
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  return folder + "." + base + std::string(tail);
}

std::string ownname(const std::string& path, std::string_view purpose) {
  return dotnamebeside(path, fmt::format(".{}-{}-{:08x}{:08x}", purpose, ::getpid(), randomword(), randomword()));
}

std::vector<LeftOwnName> leftownnames(std::string_view folder, std::string_view mask, std::string_view purpose) {
  const std::string dir = IncludeTrailingPathDelimiter(NativePath(folder));
  const std::string marker = "." + std::string(purpose) + "-";
  const std::string pattern(mask);
  std::vector<LeftOwnName> left;
  std::error_code ec;
  // A folder that cannot be read gives an empty list, and an error midway ends the walk with what
  // was found so far.
  for (std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.size() < 2 || entry.front() != '.') continue;
    // A file a move of this program held in turn has a second own name
    // around the first ("..<name>.<purpose>-...moving-...").
    const std::string_view inner = std::string_view(entry).substr(entry[1] == '.' ? 2 : 1);
    // For purpose "move", ".a.csv.move-12-..." has the marker at 5 of inner, which leaves "a.csv".
    const size_t at = inner.find(marker);
    if (at == std::string_view::npos || at == 0) continue;
    const std::string base(inner.substr(0, at));
    std::error_code typeerror;
    if (::fnmatch(pattern.c_str(), base.c_str(), FNM_CASEFOLD) != 0 || !it->is_regular_file(typeerror)) continue;
    left.push_back({dir + entry, dir + base, base});
  }
  std::sort(left.begin(), left.end(), [](const LeftOwnName& a, const LeftOwnName& b) { return a.own < b.own; });
  return left;
}

}  // namespace brevanth
