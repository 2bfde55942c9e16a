/*
 * Works on whole files by name: copies, moves, reads, saves, lists, inspects, purges and erases
 * them. Most functions turn the name into a path, make the system calls and translate errno into
 * an I/O code; the two readers throw when a read fails. The copy builds a temporary file itself,
 * while saving hands that work to writewhole. Details of a failure go to the shared record behind
 * qvrlib(), so a later call can overwrite what an earlier one left there.
 */
#include "foundation/fileops.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "foundation/conversions.h"
#include "foundation/filesupport.h"
#include "foundation/ioresult.h"
#include "foundation/qvrlib.h"
#include "platform/asciicase.h"
#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/formatsettings.h"
#include "platform/paths.h"
#include "platform/randomsource.h"

namespace fs = std::filesystem;

namespace brevanth {

using namespace filedetail;

// Reads, writes, fsync, both closes and the rename run in that order. Each step after the copy
// loop reports only while result is still 0, so the code and text of the first failure are the
// ones the caller sees.
int copyfilebyblocks(std::string_view sourcename, std::string_view targetname) {
  if (asciiequalnocase(sourcename, targetname)) return -1;
  qvrlib().lasterrortext.clear();
  const std::string source = resolvename(sourcename);
  const std::string target = NativePath(targetname);
  // Two spellings of one file are equal names too: copying it onto itself
  // gains nothing, and a move would end by erasing the only copy.
  struct stat from{}, to{};
  // stat follows links, so a symbolic or hard link to the source shows the same device and inode
  // and gives -1 too. When either stat fails, as for a target not there yet, the copy goes on.
  if (::stat(source.c_str(), &from) == 0 && ::stat(target.c_str(), &to) == 0 &&
      from.st_dev == to.st_dev && from.st_ino == to.st_ino)
    return -1;
  int result = 0;
  auto fail = [&](int code, const std::string& text) {
    result = code;
    qvrlib().lasterrortext = "Copy file " + text;
  };
  int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    // ENOENT is the same for a missing file and a missing folder; missingcode tells them apart.
    fail(errno == ENOENT ? missingcode(source) : ioresultfromerrno(errno), source + " not reset");
    return result;
  }
  // The copy goes to a temporary beside the target and replaces it only
  // when complete, so a failed copy never leaves half a target.
  const std::string temp = fmt::format("{}.tmp{:08x}", target, randomword());
  int out = -1;
  // Asked first because rename needs write access only to the folder: it would replace a read-only
  // target or a device without complaint.
  if (int code = replacecode(target)) {
    fail(code, target + " not reset");
  } else if ((out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)) < 0) {
    // O_EXCL refuses a temporary name already in use. out is then -1, so the clean-up at the end
    // does not unlink a file this call did not create.
    fail(errno == ENOENT ? missingcode(target) : ioresultfromerrno(errno), target + " not reset");
  } else {
    char block[4096];
    while (true) {
      ssize_t n = ::read(in, block, sizeof block);
      if (n < 0) {
        // A signal arrived before any byte was read; nothing is lost by reading again.
        if (errno == EINTR) continue;
        fail(ioresultfromerrno(errno), "read error");
        break;
      }
      if (n == 0) break;
      int code = 0;
      // Only the n bytes just read are written: a file of 10000 bytes typically comes as 4096,
      // 4096 and 1808, and the next read gives 0.
      if (!writeall(out, std::string_view(block, static_cast<size_t>(n)), code)) {
        fail(code, "write error");
        break;
      }
    }
    // Must come before the rename: a write error that shows up late is then found while the old
    // target still stands.
    if (result == 0 && ::fsync(out) != 0) fail(ioresultfromerrno(errno), "write error");
    if (::close(out) != 0 && result == 0) fail(ioresultfromerrno(errno), target + " close error");
  }
  if (::close(in) != 0 && result == 0) fail(ioresultfromerrno(errno), source + " closing error");
  if (out >= 0) {
    if (result == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
      fail(ioresultfromerrno(errno), target + " close error");
    if (result != 0) ::unlink(temp.c_str());
  }
  return result;
}

// The source is erased only after the copy answered 0, so -1 for one file under two names never
// reaches the erase. A code from erasefile means that the copy is complete.
int movefilebycopy(std::string_view source, std::string_view target) {
  int code = copyfilebyblocks(source, target);
  if (code != 0) return code;
  return erasefile(source);
}

std::string readfileansi(std::string_view name) {
  const std::string path = resolvename(name);
  std::string bytes, error;
  if (!ReadFileBytes(path, bytes, &error)) throw std::runtime_error(error);
  return bytes;
}

std::string readfileansiifexists(std::string_view name) {
  const std::string path = resolvename(name);
  // A file that vanishes between this test and the read makes readfileansi throw instead of giving
  // an empty text.
  if (!exists(path)) return {};
  return readfileansi(path);
}

bool savetextasansi(std::string_view text, std::string_view name) {
  return savebytestofile(strtoansistring(text), name);
}

bool savebytestofile(std::string_view bytes, std::string_view name) {
  const std::string path = resolvename(name);
  int code = writewhole(path, bytes);
  // Called on success too, which sets lastioresult to 0; lasterrorcode then keeps its earlier
  // value.
  setioresult(code, true);
  return code == 0;
}

int listfiles(std::string_view folder, std::string_view masks, StringList& names) {
  return listfilesinfo(folder, masks, &names, nullptr, nullptr);
}

// sizes and dates run parallel to names, one entry for each name. A file is listed once for each
// mask it matches: with a.txt, b.txt and a.log, the masks "*.txt;a*" give a.txt, b.txt, a.log,
// a.txt.
int listfilesinfo(std::string_view folder, std::string_view masks, StringList* names,
                  StringList* sizes, StringList* dates) {
  try {
    const std::string dir = IncludeTrailingPathDelimiter(folder);
    if (!names) return -1;
    names->clear();
    if (sizes) sizes->clear();
    if (dates) dates->clear();
    StringList masklist;
    splitdelimited(masks, masklist, ';');
    std::vector<std::string> patterns;
    for (const std::string& rawmask : masklist)
      if (std::string mask = trimstr(rawmask); !mask.empty()) patterns.push_back(std::move(mask));
    if (patterns.empty()) return -1;
    // One reading of the folder serves every mask; each mask's files come
    // in name order after those of the masks before it.
    std::vector<std::vector<std::pair<std::string, struct stat>>> found(patterns.size());
    std::error_code ec;
    for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string entry = it->path().filename().string();
      if (entry.empty() || entry.front() == '.') continue;
      struct stat st{};
      bool checked = false;
      for (size_t m = 0; m < patterns.size(); ++m) {
        if (::fnmatch(patterns[m].c_str(), entry.c_str(), FNM_CASEFOLD) != 0) continue;
        // The folder's own entry tells a plain file; a size or date needs the file's status.
        if (!checked) {
          std::error_code typeerror;
          // Without sizes and dates st stays zero and is not read later. An entry that is no plain
          // file leaves the mask loop at once, and checked spares a second look for further masks.
          const bool file = sizes || dates ? ::stat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)
                                           : it->is_regular_file(typeerror);
          if (!file) break;
          checked = true;
        }
        found[m].emplace_back(entry, st);
      }
    }
    for (auto& files : found) {
      std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& [entry, st] : files) {
        names->push_back(entry);
        if (sizes) sizes->push_back(std::to_string(static_cast<int64_t>(st.st_size)));
        if (dates) dates->push_back(DateTimeToStr(filetime(st)));
      }
    }
    // An error while reading the folder does not discard the names found. A folder that cannot be
    // opened gives 1, and lasterrorcode tells it from an empty one.
    qvrlib().lasterrorcode = ec ? ioresultfromerrno(ec.value()) : 0;
    return names->empty() ? 1 : 0;
  } catch (...) {
    return -1;
  }
}

int getfilesizedate(std::string_view name, int64_t& size, TDateTime& date) {
  size = 0;
  date = 0;
  std::string path;
  struct stat st{};
  if (!StatNoCase(name, path, st) || !S_ISREG(st.st_mode)) return kNotFound;
  size = static_cast<int64_t>(st.st_size);
  date = filetime(st);
  return 0;
}

int getfileinfo(std::string_view name, int64_t& size, std::string& datetext) {
  TDateTime date = 0;
  int code = getfilesizedate(name, size, date);
  datetext = code == 0 ? DateTimeToStr(date) : std::string();
  return code;
}

TDateTime getfiledatetime(std::string_view name) {
  int64_t size = 0;
  TDateTime date = 0;
  return getfilesizedate(name, size, date) == 0 ? date : 0;
}

// Takes a single pattern, not a ";" list, and days may be a fraction: 0.5 is twelve hours. With
// 120 old files that can all be erased, three calls remove 50, 50 and 20.
int purgeoldfiles(std::string_view folder, std::string_view mask, double days) {
  try {
    const std::string dir = IncludeTrailingPathDelimiter(folder);
    const TDateTime cutoff = Now() - days;
    const std::string pattern(trimstr(mask));
    std::vector<std::string> old;
    std::error_code ec;
    for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end;
         !ec && it != end && old.size() < 50; it.increment(ec)) {
      const std::string entry = it->path().filename().string();
      if (::fnmatch(pattern.c_str(), entry.c_str(), FNM_CASEFOLD) != 0) continue;
      struct stat st{};
      if (::stat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      if (filetime(st) < cutoff) old.push_back(it->path().string());
    }
    if (ec) return -1;
    // Erasing waits until the folder has been read, since removing entries during the reading
    // could disturb it. A reading error has already returned -1 with nothing erased.
    for (const std::string& path : old) erasefile(path);
    return static_cast<int>(old.size());
  } catch (...) {
    return -1;
  }
}

bool fileexists(std::string_view name) {
  struct stat st{};
  return ::stat(resolvename(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int erasefile(std::string_view name) {
  const std::string path = NativePath(trimstr(name));
  if (path.empty()) return kNotFound;
  struct stat st{};
  // lstat does not follow links, so a link to a folder is itself unlinked, while a real folder is
  // refused with one fixed code.
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kAccessDenied;
  if (::unlink(path.c_str()) == 0) return 0;
  return errno == ENOENT ? missingcode(path) : ioresultfromerrno(errno);
}

}  // namespace brevanth
