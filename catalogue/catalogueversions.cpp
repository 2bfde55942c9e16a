#include "catalogue/catalogueversions.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/fileops.h"
#include "foundation/listfiles.h"
#include "platform/asciicase.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

constexpr size_t kKeptVersions = 10;
constexpr size_t kLongestExtension = 30;

struct numberedversion {
  int64_t number;
  std::string name;
};

// The extension of a file name after its last ".", without the dot.
std::string_view extensionof(std::string_view filename) {
  const size_t dot = filename.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : filename.substr(dot + 1);
}

std::string_view filenameof(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Deletes the companions (`names`, listed in the folder) that belong to
// another extension than the chosen file's.
void dropothercompanions(const std::string& folder, const StringList& names, std::string_view chosen) {
  const size_t dot = chosen.rfind('.');
  const std::string_view keep = dot == std::string_view::npos ? std::string_view() : chosen.substr(dot);
  for (const std::string& name : names) {
    const size_t at = name.rfind('.');
    const std::string_view ext = at == std::string::npos ? std::string_view() : std::string_view(name).substr(at);
    if (ext != keep) erasefile(folder + name);
  }
}

// Any entry of that name, a folder too: the name is wanted for a new file.
bool nametaken(const std::string& name) {
  struct stat st{};
  return ::stat(ResolveNoCase(name).c_str(), &st) == 0;
}

}  // namespace

bool cataloguefileexists(std::string_view name) {
  if (name.empty()) return false;
  struct stat st{};
  std::string path;
  return StatNoCase(name, path, st) && S_ISREG(st.st_mode);
}

std::string hashfilename(std::string_view datafilename) {
  // Only the file name's own dot counts: a dot in a folder name is not an
  // extension.
  const size_t namestart = datafilename.size() - filenameof(datafilename).size();
  const size_t dot = datafilename.rfind('.');
  if (dot == std::string_view::npos || dot < namestart) return std::string(datafilename);
  std::string result(datafilename.substr(0, dot));
  result += "hash";
  result += datafilename.substr(dot);
  return result;
}

std::string findcurrentversion(std::string_view folder, const tcataloguekind& kind,
                               bool allowcreate) {
  const std::string dir = IncludeTrailingPathDelimiter(NativePath(folder));
  if (dir.empty()) return std::string();

  // The versions and the companions from one reading of the folder.
  StringList names, companions;
  const std::string versionmask = kind.stem + ".*";
  if (kind.companionstem.empty()) {
    listfiles(dir, versionmask, names);
  } else {
    const std::string companionprefix = kind.companionstem + ".";
    StringList both;
    listfiles(dir, versionmask + ";" + companionprefix + "*", both);
    for (std::string& name : both)
      (asciistartsnocase(name, companionprefix) ? companions : names).push_back(std::move(name));
  }
  std::vector<numberedversion> versions;
  std::string alternative;
  for (const std::string& name : names) {
    // A version is the stem, one dot and an extension without further dots.
    if (name.size() <= kind.stem.size() || name[kind.stem.size()] != '.') continue;
    std::string_view ext = std::string_view(name).substr(kind.stem.size() + 1);
    if (ext.find('.') != std::string_view::npos) continue;
    ext = ext.substr(0, kLongestExtension);
    if (isnumericorblank(ext)) {
      versions.push_back({strtoint64safe(ext), name});
    } else if (!kind.altextension.empty() && asciiequalnocase(ext, kind.altextension)) {
      alternative = name;  // the last one listed wins
    }
  }

  std::string result;
  if (!versions.empty()) {
    // By number, so that version 10 follows version 9; equal numbers by name.
    std::sort(versions.begin(), versions.end(), [](const numberedversion& a, const numberedversion& b) {
      if (a.number != b.number) return a.number < b.number;
      const int byname = asciicomparenocase(a.name, b.name);
      return byname != 0 ? byname < 0 : a.name < b.name;
    });
    result = dir + versions.back().name;
    for (size_t i = 0; i + kKeptVersions < versions.size(); ++i) erasefile(dir + versions[i].name);
  } else if (!alternative.empty()) {
    result = dir + alternative;
  } else if (!kind.defaultname.empty()) {
    result = dir + kind.defaultname;
    if (!cataloguefileexists(result)) {
      if (!kind.title.empty() && allowcreate) {
        // A default that cannot be written is still the answer; the loader
        // then finds no file and loads nothing.
        savelisttofile(StringList{kind.title}, result);
      } else {
        result.clear();
      }
    }
  }

  if (!result.empty() && !kind.companionstem.empty())
    dropothercompanions(dir, companions, filenameof(result));
  return result;
}

std::string nextversionname(std::string_view folder, std::string_view stem,
                            std::string_view defaultname, std::string_view current) {
  const std::string dir = IncludeTrailingPathDelimiter(NativePath(folder));
  int64_t number = 1;
  if (current != dir + std::string(defaultname)) {
    const std::string_view ext = extensionof(filenameof(current));
    if (isnumericorblank(ext)) number = strtoint64safe(ext) + 1;
  }
  const auto candidate = [&](int64_t n) { return dir + std::string(stem) + "." + std::to_string(n); };
  std::string name = candidate(number);
  for (int tests = 0; tests < 1000; ++tests) {
    if (!nametaken(name)) break;
    name = candidate(++number);
  }
  return name;
}

}  // namespace brevanth
