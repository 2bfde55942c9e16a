// NameReservation: one mover of a name at a time without the rename that
// never replaces (namereservation.h).
#include "foundation/namereservation.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/filesupport.h"
#include "foundation/ownname.h"

namespace brevanth {

using namespace filedetail;

namespace {

constexpr time_t kStaleSeconds = 5 * 60;
constexpr int64_t kHeldNanoseconds = int64_t{30} * 1000000000;

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

time_t age(const struct stat& st) { return ::time(nullptr) - st.st_mtime; }

std::string filename(const std::string& path) { return path.substr(path.rfind('/') + 1); }

int64_t nanosecondsbetween(const struct timespec& from, const struct timespec& to) {
  return (static_cast<int64_t>(to.tv_sec) - from.tv_sec) * 1000000000 + (to.tv_nsec - from.tv_nsec);
}

// Whether a reservation's folder is gone or holds a file (another holder's,
// renamed in over the emptied folder meanwhile): looked at, since a share
// answers a removal of a folder holding a file otherwise than a local disk.
bool goneorheld(const std::string& folder) {
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return errno == ENOENT;
  while (const dirent* entry = ::readdir(dir.get()))
    if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..") return true;
  return false;
}

// Renames `file` out of a reservation under an own name and removes that: 0
// when done or when the file is not there (another took it over already).
int takeout(const RenameCalls& calls, const std::string& file, const std::string& folder, std::string& note) {
  const std::string out = ownname(folder, "released");
  // ENOENT with the own name there: over NFS, a rename sent again after a lost answer.
  if (calls.rename(file.c_str(), out.c_str()) != 0 && !(errno == ENOENT && present(out)))
    return errno == ENOENT ? 0 : errno;
  if (calls.remove(out.c_str()) != 0 && errno != ENOENT)
    note += "; " + out + ", a reservation given up, could not be removed (" + errnotext(errno) + ")";
  // Only when empty: a folder holding another holder's file stays.
  if (calls.removefolder(folder.c_str()) != 0) {
    const int err = errno;
    if (!goneorheld(folder)) note += "; the reservation " + folder + " could not be removed (" + errnotext(err) + ")";
  }
  return 0;
}

// The files of a reservation older than its holder may act on for minutes
// are taken out, each only as itself, never a younger one that took its
// place: 0 to try to take it again, EEXIST while a younger one holds it,
// ENOENT when nothing stands there, or the errno (ENOTDIR: something not of
// this system stands under its name).
int takeoverstale(const RenameCalls& calls, const std::string& folder, std::string& note) {
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return errno;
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
  name_ = name;
  folder_ = reservationof(name);
  if (calls_.monotonicclock(&taken_) != 0) return errno;
  const std::string own = ownname(name, "reserving");
  const std::string ownmark = own + "/" + filename(own);
  struct stat parent{};
  if (::stat(folderof(name).c_str(), &parent) != 0) return errno;
  if (calls_.makefolder(own.c_str()) != 0) return errno;
  int err = sharerights(own, parent);
  if (err == 0 && calls_.createexclusive(ownmark.c_str()) != 0) err = errno;
  int failed = EEXIST;  // the answer once the tries are spent
  for (int tries = 0; err == 0 && tries < 3; ++tries) {
    if (calls_.rename(own.c_str(), folder_.c_str()) == 0 ||
        (errno == ENOENT && present(folder_ + "/" + filename(own)))) {
      mark_ = folder_ + "/" + filename(own);
      return 0;
    }
    const int renameerr = errno;
    // Whatever the rename answered (a local disk ENOTEMPTY, sshfs EPERM),
    // what stands under the name tells whether another holds it. Where
    // nothing does, it was given up meanwhile or the rename failed of
    // itself: tried again, and its own answer given after the last try.
    err = takeoverstale(calls_, folder_, note);
    failed = err == ENOENT && renameerr != ENOTEMPTY ? renameerr : EEXIST;
    if (err == ENOENT) err = 0;
  }
  if (err == 0) err = failed;
  if (err == EEXIST) note += "; another program is giving the name a file (" + folder_ + ")";
  if (err == ENOTDIR) note += "; " + folder_ + " is in the way of its reservation";
  // Only this mover's own names, which no other program ever uses.
  if (calls_.remove(ownmark.c_str()) != 0 && errno != ENOENT)
    note += "; " + ownmark + " could not be removed (" + errnotext(errno) + ")";
  else if (calls_.removefolder(own.c_str()) != 0 && errno != ENOENT)
    note += "; " + own + " could not be removed (" + errnotext(errno) + ")";
  return err;
}

bool NameReservation::holds(std::string& note) const {
  if (mark_.empty()) return false;
  struct timespec now{};
  if (calls_.monotonicclock(&now) != 0) {
    note += "; the clock could not be read (" + errnotext(errno) + ")";
    return false;
  }
  if (nanosecondsbetween(taken_, now) >= kHeldNanoseconds) {
    note += "; the reservation of " + name_ + " was held too long to be relied on";
    return false;
  }
  struct stat st{};
  if (::lstat(mark_.c_str(), &st) != 0) {
    note += errno == ENOENT ? "; the reservation " + folder_ + " was taken over by another program meanwhile"
                            : "; the reservation " + folder_ + " cannot be looked at (" + errnotext(errno) + ")";
    return false;
  }
  return true;
}

void NameReservation::release(std::string& note) {
  if (mark_.empty()) return;
  if (const int err = takeout(calls_, mark_, folder_, note))
    note += "; the reservation " + folder_ + " could not be given up (" + errnotext(err) + ")";
  mark_.clear();
}

std::string reservationof(const std::string& name) { return dotnamebeside(name, ".reserved"); }

}  // namespace brevanth
