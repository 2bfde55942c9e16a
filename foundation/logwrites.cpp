#include "foundation/logwrites.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "foundation/ioresult.h"
#include "foundation/listfiles.h"
#include "foundation/notices.h"
#include "foundation/qvrlib.h"
#include "foundation/textfile.h"
#include "platform/paths.h"
#include "platform/visibleline.h"

namespace brevanth {

namespace {

// The log files whose failure was told.
std::set<std::string>& reportedlogs() {
  static std::set<std::string> reported;
  return reported;
}

// A log whose folder is missing is most often missing it because the folder
// above refuses the account a new one (a files folder another account
// owns), or one the account may not enter hides it: that refusal is the
// reason worth saying, not the missing path.
int missingfolderreason(const std::string& file) {
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  struct stat st {};
  bool moved = false;
  while (!folder.empty() && ::stat(folder.c_str(), &st) != 0) {
    if (errno == EACCES) return filedetail::kAccessDenied;
    if (errno != ENOENT || folder == folder.parent_path()) break;
    folder = folder.parent_path();
    moved = true;
  }
  if (!moved) return filedetail::kPathNotFound;
  const std::string there = folder.empty() ? std::string(".") : folder.string();
  if (::stat(there.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return filedetail::kPathNotFound;
  if (::faccessat(AT_FDCWD, there.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return filedetail::kPathNotFound;
  return ioresultfromerrno(errno);
}

void reportfailure(std::string_view name) {
  const std::string file = NativePath(name);
  if (!reportedlogs().insert(file).second) return;
  int code = qvrlib().lastioresult;
  if (code == filedetail::kPathNotFound) code = missingfolderreason(file);
  tellnotice("The log " + file + " cannot be written (" +
             (code != 0 ? ioresultmessage(code) : std::string("the write failed")) + "): the run goes on without it");
}

}  // namespace

bool appendlogfile(const StringList& lines, std::string_view name) {
  if (lines.empty()) return true;
  qvrlib().lastioresult = 0;
  StringList visible;
  visible.reserve(lines.size());
  for (const std::string& line : lines) visible.push_back(VisibleLine(line));
  if (appendlisttofile(visible, name)) return true;
  reportfailure(name);
  return false;
}

bool checklogfile(std::string_view name) {
  TTextFile f;
  if (openwritetextfile(f, name, true)) {
    closetextfile(f);
    return true;
  }
  reportfailure(name);
  return false;
}

}  // namespace brevanth
