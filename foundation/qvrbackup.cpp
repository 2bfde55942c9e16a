/*
 * Rotates numbered copies of a file within its folder. Backup writes the current file as copy 0,
 * lists the series, renumbers it from 1 and erases what lies beyond the count. Restore sets the
 * wanted copy aside, runs Backup and then moves that copy over the current file. The object holds
 * only names and the count; the series itself is read from the folder at each Backup.
 */
#include "foundation/qvrbackup.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "foundation/textfiles.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

// Cuts the last extension only: "lenses.old.csv" gives "lenses.old".
std::string basename(std::string_view filename) {
  const auto dot = filename.rfind('.');
  return std::string(dot == std::string_view::npos ? filename : filename.substr(0, dot));
}

struct Copy {
  long long number;
  std::string name;
};

}  // namespace

TQVRBackup::TQVRBackup(std::string_view FullPath) {
  const std::filesystem::path path(NativePath(FullPath));
  pFileName = path.filename().string();
  pFolder = addtrailingdelimiter(path.parent_path().string(), '/');
}

TQVRBackup::TQVRBackup(std::string_view Folder, std::string_view FileName, int BackupCount)
    : pBackupCount(BackupCount),
      pFolder(addtrailingdelimiter(NativePath(Folder), '/')),
      pFileName(FileName) {}

TQVRBackup::TQVRBackup(std::string_view Folder, std::string_view FileName, int BackupCount,
                       copynames names)
    : TQVRBackup(Folder, FileName, BackupCount) {
  pNames = names;
}

std::string TQVRBackup::seriesname() const {
  return pNames == copynames::wholename ? pFileName : basename(pFileName);
}

std::string TQVRBackup::copyname(int number) const {
  if (pNames == copynames::wholename) return pFolder + pFileName + "." + std::to_string(number);
  return pFolder + basename(pFileName) + fmt::format(".{:03d}", number);
}

void TQVRBackup::Backup() {
  // Number 0 sorts ahead of the numbers from 1 up, so the renumbering below makes the fresh copy
  // number 1.
  copyfilebyblocks(pFolder + pFileName, copyname(0));

  const std::string base = seriesname();
  StringList names;
  listfiles(pFolder, base + ".*", names);
  std::vector<Copy> copies;
  for (const std::string& name : names) {
    if (name.size() <= base.size() + 1 || !sametextignorecase(name.substr(0, base.size()), base) ||
        name[base.size()] != '.')
      continue;
    const std::string digits = name.substr(base.size() + 1);
    // Fifteen digits always fit a long long, so stoll cannot throw. An empty text would pass
    // all_of, but the length test above has already dropped it.
    if (digits.size() > 15 || !std::all_of(digits.begin(), digits.end(),
                                            [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    copies.push_back({std::stoll(digits), name});
  }
  // By number, not by name, so that copies of other widths (lenses.10 beside
  // lenses.009) keep their age order.
  std::stable_sort(copies.begin(), copies.end(),
                   [](const Copy& a, const Copy& b) { return a.number < b.number; });

  // Copy i becomes number i + 1. Copies that move down go first, lowest
  // first, so that a gap never blocks a rename; then those that move up by
  // one, highest first.
  const auto target = [&](size_t i) { return copyname(static_cast<int>(i + 1)); };
  // With copies 0, 1, 2 and 5, this loop renames 5 to 4. The next one then renames 2 to 3, 1 to 2
  // and 0 to 1, each into a number just freed.
  for (size_t i = 0; i < copies.size(); ++i) {
    if (copies[i].number > static_cast<long long>(i + 1))
      renamefileto(pFolder + copies[i].name, target(i));
  }
  for (size_t i = copies.size(); i-- > 0;) {
    if (copies[i].number <= static_cast<long long>(i))
      renamefileto(pFolder + copies[i].name, target(i));
  }

  // A negative count is taken as 0, which erases the whole series. With five copies and a count of
  // 3, copies 5 and 4 go.
  const int keep = std::max(pBackupCount, 0);
  for (size_t i = copies.size(); i > static_cast<size_t>(keep); --i) erasefile(target(i - 1));
}

void TQVRBackup::Restore(int Revision) {
  const std::string source = copyname(Revision);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(source, ec)) return;
  // Set aside before Backup, which renumbers the series and may erase this very copy: with three
  // copies and a count of 3, copy 3 becomes 4 and is dropped. ".$$$" is not all digits, so Backup
  // does not count this file in.
  const std::string temp = pFolder + seriesname() + ".$$$";
  // Stops before the current file or the series has been touched.
  if (copyfilebyblocks(source, temp) != 0) return;
  Backup();
  movefilebycopy(temp, pFolder + pFileName);
}

}  // namespace brevanth
