// TQVRBackup: rotating numbered copies of one file, kept beside it.
//
// For lenses.csv the copies are lenses.001 (newest), lenses.002, ... up to
// the backup count; a file of the same base name with any other extension
// that is all digits belongs to the series. With whole-name copies they are
// lenses.csv.1, lenses.csv.2, ... instead. Backup takes a fresh copy and
// renumbers the series from 1 without gaps, dropping the oldest copies
// beyond the count; Restore makes a copy the current file again and keeps
// the file it replaces as the newest copy. Failures are not reported: a
// failed step leaves the files as the steps before it left them.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

class TQVRBackup {
 public:
  // Folder and name from the path; three copies.
  explicit TQVRBackup(std::string_view FullPath);
  TQVRBackup(std::string_view Folder, std::string_view FileName, int BackupCount);
  // Copies named by the whole file name, "." and the number without padding.
  enum class copynames { numbered, wholename };
  TQVRBackup(std::string_view Folder, std::string_view FileName, int BackupCount, copynames names);

  void Backup();
  void Restore(int Revision = 1);

  // The name of copy `number` (at least three digits) with its folder.
  std::string copyname(int number) const;

 private:
  // The name part the copies share: the base name, or the whole name.
  std::string seriesname() const;
  copynames pNames = copynames::numbered;
  int pBackupCount = 3;
  std::string pFolder;  // with a trailing "/" unless empty
  std::string pFileName;
};

}  // namespace brevanth
