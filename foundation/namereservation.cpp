// NameReservation: one mover of a name at a time without the rename that
// never replaces (namereservation.h).
#include "foundation/namereservation.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "foundation/filesupport.h"
#include "foundation/ownname.h"

namespace brevanth {

using namespace filedetail;

namespace {

constexpr time_t kStaleSeconds = 5 * 60;
constexpr std::chrono::seconds kHeld{30};

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

time_t age(const struct stat& st) { return ::time(nullptr) - st.st_mtime; }

std::string filename(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Answers to removing a reservation's folder once its holder's file is out
// that leave nothing to do: gone already, or holding another holder's file
// (renamed in over the emptied folder meanwhile).
bool emptiedelsewhere(int err) { return err == ENOENT || err == ENOTEMPTY || err == EEXIST; }

// Renames `file` out of a reservation under an own name and removes that: 0
// when done or when the file is not there (another took it over already).
int takeout(const RenameCalls& calls, const std::string& file, const std::string& folder, std::string& note) {
  const std::string out = ownname(folder, "released");
  // ENOENT with the own name there: over NFS, a rename sent again after a lost answer.
  if (calls.rename(file.c_str(), out.c_str()) != 0 && !(errno == ENOENT && present(out)))
    return errno == ENOENT ? 0 : errno;
  if (calls.remove(out.c_str()) != 0 && errno != ENOENT)
    note += "; " + out + ", a reservation given up, could not be removed (" + errnotext(errno) + ")";
  if (calls.removefolder(folder.c_str()) != 0 && !emptiedelsewhere(errno))
    note += "; the reservation " + folder + " could not be removed (" + errnotext(errno) + ")";
  return 0;
}

// The files of a reservation older than its holder may act on for minutes
// are taken out, each only as itself, never a younger one that took its
// place: 0 to try to take it again, EEXIST while a younger one holds it, or
// the errno (ENOTDIR: something not of this system stands under its name).
int takeoverstale(const RenameCalls& calls, const std::string& folder, std::string& note) {
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return errno == ENOENT ? 0 : errno;
  int answer = 0;
  errno = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string file = folder + "/" + name;
    struct stat st{};
    if (::lstat(file.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
    } else if (age(st) <= kStaleSeconds) {
      answer = EEXIST;
    } else if (const int err = takeout(calls, file, folder, note)) {
      return err;
    }
    errno = 0;
  }
  return errno != 0 ? errno : answer;
}

// Every program of this system that moves files into the folder may have to
// take a left reservation over: it gets the folder's rights. A file system
// that keeps no rights of its own refuses the change, which changes nothing.
int sharerights(const std::string& path, const struct stat& folder) {
  if (::chmod(path.c_str(), folder.st_mode & 0777) == 0) return 0;
  return errno == EPERM || errno == ENOSYS || errno == EOPNOTSUPP ? 0 : errno;
}

}  // namespace

NameReservation::~NameReservation() {
  std::string lost;
  release(lost);
}

int NameReservation::take(const std::string& name, std::string& note) {
  folder_ = dotnamebeside(name, ".reserved");
  taken_ = std::chrono::steady_clock::now();
  const std::string own = ownname(name, "reserving");
  const std::string ownmark = own + "/" + filename(own);
  struct stat parent{};
  if (::stat(folderof(name).c_str(), &parent) != 0) return errno;
  if (calls_.makefolder(own.c_str()) != 0) return errno;
  int err = sharerights(own, parent);
  if (err == 0 && calls_.createexclusive(ownmark.c_str()) != 0) err = errno;
  for (int tries = 0; err == 0 && tries < 3; ++tries) {
    if (calls_.rename(own.c_str(), folder_.c_str()) == 0 ||
        (errno == ENOENT && present(folder_ + "/" + filename(own)))) {
      mark_ = folder_ + "/" + filename(own);
      return 0;
    }
    err = errno == ENOTEMPTY ? EEXIST : errno;
    if (err == EEXIST) err = takeoverstale(calls_, folder_, note);
  }
  if (err == 0) err = EEXIST;
  if (err == EEXIST) note += "; another program is giving the name a file (" + folder_ + ")";
  if (err == ENOTDIR) note += "; " + folder_ + " is in the way of its reservation";
  // Only this mover's own names, which no other program ever uses.
  if (calls_.remove(ownmark.c_str()) != 0 && errno != ENOENT)
    note += "; " + ownmark + " could not be removed (" + errnotext(errno) + ")";
  else if (calls_.removefolder(own.c_str()) != 0 && errno != ENOENT)
    note += "; " + own + " could not be removed (" + errnotext(errno) + ")";
  return err;
}

bool NameReservation::holds() const {
  struct stat st{};
  return !mark_.empty() && std::chrono::steady_clock::now() - taken_ < kHeld && ::lstat(mark_.c_str(), &st) == 0;
}

void NameReservation::release(std::string& note) {
  if (mark_.empty()) return;
  if (const int err = takeout(calls_, mark_, folder_, note))
    note += "; the reservation " + folder_ + " could not be given up (" + errnotext(err) + ")";
  mark_.clear();
}

}  // namespace brevanth
