// Paths and safe file names.
//
// The system writes paths with "\"; on Linux they become "/" through
// NativePath, the one place that converts them. Names the system spells in
// several cases are found with FindNoCase. A file or folder name made from
// outside input (accounts, references, trays, codes) goes through SafeChild,
// which refuses separators, "..", a leading "-" and anything that would
// resolve outside its base folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct stat;

namespace brevanth {

// "\" becomes "/"; nothing else changes.
std::string NativePath(std::string_view path);

// The path with exactly one trailing "/" (an empty path stays empty).
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);

// Joins folder and name with one "/" between them, converting "\" first.
std::string JoinPath(std::string_view folder, std::string_view name);

// The existing entry of `folder` whose name equals `name` without regard to
// ASCII case (an exact match wins); nullopt when there is none.
std::optional<std::filesystem::path> FindNoCase(const std::filesystem::path& folder,
                                                std::string_view name);

// NativePath of the name; when nothing of that exact spelling exists, the
// entry of its folder whose name differs only in ASCII case (FindNoCase);
// the converted name unchanged when neither exists.
std::string ResolveNoCase(std::string_view path);

// As ResolveNoCase into `path`, with `st` the status of the entry it names:
// one stat when the exact spelling exists. False, `st` untouched, when no
// entry of either spelling exists.
bool StatNoCase(std::string_view name, std::string& path, struct stat& st);

// True for a path that only Windows can follow: one that starts with a drive
// letter ("C:\Lab", "c:/lab", "C:") or names a network share ("\\server\share").
// NativePath would make the first a folder "C:" below the working folder and
// the second a folder at the root, so callers refuse them instead.
bool IsWindowsOnlyPath(std::string_view path);

// True for a single, harmless file name: not empty, no "/" or "\", not "." or
// "..", no leading "-", no control characters.
bool IsSafeFileName(std::string_view name);

// base/name when `name` is a safe file name and the result stays under base;
// nullopt otherwise.
std::optional<std::filesystem::path> SafeChild(const std::filesystem::path& base,
                                               std::string_view name);

// The folder that holds the running executable (with no trailing "/").
std::filesystem::path ExecutableFolder();
std::filesystem::path ExecutablePath();

}  // namespace brevanth
