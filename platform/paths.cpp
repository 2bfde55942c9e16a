/*
 * Joins and checks path names, and finds files whose spelling differs only in case. The joining
 * helpers work on text alone, turning backslashes into slashes first, while the lookups ask the
 * file system, trying the exact spelling before they scan a folder. SafeChild combines the name
 * check with link resolution to keep a result directly inside its base folder.
 */
#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "platform/asciicase.h"

namespace brevanth {

std::string NativePath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string out = NativePath(path);
  // An empty path stays empty: adding a slash would turn the current folder into the root.
  if (out.empty()) return out;
  if (out.back() != '/') out += '/';
  return out;
}

// Drops every trailing slash but keeps a lone "/", so the root does not become an empty path.
std::string ExcludeTrailingPathDelimiter(std::string_view path) {
  std::string out = NativePath(path);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// Folder "a\b" and name "/c" give "a/b/c". With an empty folder the name comes back with its
// leading slashes kept.
std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string f = NativePath(folder);
  std::string n = NativePath(name);
  if (f.empty()) return n;
  while (!n.empty() && n.front() == '/') n.erase(0, 1);
  if (f.back() != '/') f += '/';
  return f + n;
}

namespace {

// The entry of `folder` whose name equals `name` ignoring ASCII case; the
// least in byte order when several spellings exist, so the choice repeats.
std::optional<std::filesystem::path> searchnocase(const std::filesystem::path& folder,
                                                  std::string_view name) {
  std::error_code ec;
  std::optional<std::filesystem::path> found;
  // Errors go into `ec` instead of being thrown. A folder that cannot be opened gives no match,
  // and an error part way ends the scan with the best match so far.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (asciiequalnocase(entry, name) && (!found || entry < found->filename().string())) found = it->path();
  }
  return found;
}

}  // namespace

std::optional<std::filesystem::path> FindNoCase(const std::filesystem::path& folder,
                                                std::string_view name) {
  std::error_code ec;
  std::filesystem::path exact = folder / std::string(name);
  if (std::filesystem::exists(exact, ec)) return exact;
  return searchnocase(folder, name);
}

// Ignores case in the last part of the path only; the folders before it must be spelled exactly.
// When nothing matches, `path` still holds the name with its slashes converted, which
// ResolveNoCase returns.
bool StatNoCase(std::string_view name, std::string& path, struct stat& st) {
  path = NativePath(name);
  if (path.empty()) return false;
  if (::stat(path.c_str(), &st) == 0) return true;
  std::filesystem::path p(path);
  // A path ending in a slash has no last part to search for.
  if (p.filename().empty()) return false;
  const std::filesystem::path folder = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
  const std::optional<std::filesystem::path> found = searchnocase(folder, p.filename().string());
  if (!found) return false;
  // A bare name was searched for in "."; only the file name is taken, so the result stays bare,
  // without "./".
  path = p.has_parent_path() ? found->string() : found->filename().string();
  return ::stat(path.c_str(), &st) == 0;
}

std::string ResolveNoCase(std::string_view name) {
  std::string path;
  struct stat st{};
  StatNoCase(name, path, st);
  return path;
}

bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.front() == '-') return false;
  for (char c : name) {
    // Compared as unsigned so that bytes from 0x80 up, as in UTF-8 names, do not turn negative and
    // count as control characters.
    auto b = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || b < 0x20 || b == 0x7F) return false;
  }
  return true;
}

// True for a drive letter with a colon, as in "C:\data" or "c:x", and for a leading double
// backslash. It needs the path as given, since NativePath would remove the backslashes.
bool IsWindowsOnlyPath(std::string_view path) {
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive || path.substr(0, 2) == "\\\\";
}

std::optional<std::filesystem::path> SafeChild(const std::filesystem::path& base,
                                               std::string_view name) {
  if (!IsSafeFileName(name)) return std::nullopt;
  std::error_code ec;
  // weakly_canonical resolves links and accepts parts that do not exist yet, so a file still to be
  // created passes too.
  std::filesystem::path b = std::filesystem::weakly_canonical(base, ec);
  if (ec) return std::nullopt;
  std::filesystem::path child = std::filesystem::weakly_canonical(b / std::string(name), ec);
  if (ec) return std::nullopt;
  if (child.parent_path() != b) return std::nullopt;  // a link that leads elsewhere
  // Returns the name under the resolved base, not the target of a link, so a link to a sibling in
  // the same folder keeps its own name.
  return b / std::string(name);
}

std::filesystem::path ExecutablePath() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  // An empty path when the link cannot be read; ExecutableFolder is then empty too.
  return ec ? std::filesystem::path() : p;
}

std::filesystem::path ExecutableFolder() { return ExecutablePath().parent_path(); }

}  // namespace brevanth
