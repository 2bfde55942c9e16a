#include "foundation/takenfile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fmt/core.h>

#include "foundation/conversions.h"
#include "foundation/fileops.h"
#include "foundation/filesupport.h"
#include "foundation/ioresult.h"
#include "foundation/namereservation.h"
#include "foundation/ownname.h"
#include "foundation/qvrlib.h"
#include "foundation/renamecalls.h"
#include "platform/paths.h"

namespace brevanth {

using filedetail::errnotext;

namespace {

ttakenhook& takenhook() {
  static ttakenhook hook = nullptr;
  return hook;
}

void callhook(ttakenstep step, const std::string& original, const std::string& own) {
  if (ttakenhook hook = takenhook()) hook(step, original, own);
}

int64_t nanoseconds(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

// Empty when the file has been still long enough to be whole; otherwise
// the words saying why it is left.
std::string stillbeingwritten(const struct stat& st) {
  struct timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const int64_t age = nanoseconds(now) - nanoseconds(st.st_mtim);
  if (age < 0) return "is dated after this machine's clock (still being written, or the clocks differ)";
  if (age < int64_t{kQuietSeconds} * 1000000000)
    return fmt::format("changed within the last {} seconds (it may still be being written)", kQuietSeconds);
  return {};
}

// The take refused for the account's rights, not for the file's state: the
// file may still be read. Other answers (EBUSY: another program holds it)
// leave it.
bool refusedforrights(int err) { return err == EACCES || err == EPERM || err == EROFS; }

}  // namespace

ttakenhook settakenhook(ttakenhook hook) { return std::exchange(takenhook(), hook); }

ttakenfile::ttakenfile(std::string_view path, std::string_view purpose, trefusedtake refused) {
  struct stat st{};
  if (!StatNoCase(trimstr(path), original_, st) || !S_ISREG(st.st_mode)) return;
  if (const std::string why = stillbeingwritten(st); !why.empty()) {
    words_ = original_ + " " + why + ": left for the next run";
    return;
  }
  const std::string own = ownname(original_, purpose);
  // ENOENT with the own name there: over NFS, a rename sent again after a
  // lost answer. Otherwise ENOENT is another program that took it first.
  if (renamecallsinuse().rename(original_.c_str(), own.c_str()) != 0) {
    const int err = errno;
    if (err != ENOENT && refused == trefusedtake::readinplace && refusedforrights(err)) {
      holdinplace(err);
      return;
    }
    if (err != ENOENT) {
      words_ = "Cannot take " + original_ + " to read it (" + errnotext(err) + "): left in place";
      return;
    }
    if (::lstat(own.c_str(), &st) != 0) return;
  }
  own_ = own;
  held_ = true;
  callhook(ttakenstep::renamed, original_, own_);
  // Watched through the file itself: a writer still at it writes there,
  // whatever name the file has.
  fd_ = ::open(own_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
    words_ = putback("cannot be opened (" + errnotext(errno) + ")");
    return;
  }
  // Looked at again once open: a writer may have written between the
  // first look and the rename.
  if (const std::string why = stillbeingwritten(st); !why.empty()) {
    words_ = putback(why);
    return;
  }
  size_ = static_cast<int64_t>(st.st_size);
  mtimens_ = nanoseconds(st.st_mtim);
  callhook(ttakenstep::taken, original_, own_);
}

void ttakenfile::holdinplace(int refusal) {
  struct stat st{};
  fd_ = ::open(original_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
    words_ = "Cannot take " + original_ + " to read it (" + errnotext(refusal) + "), nor read it where it stands (" +
             errnotext(errno) + "): left in place";
    release();
    return;
  }
  // Looked at through the file opened: the name may have been given to
  // another since the first look.
  if (const std::string why = stillbeingwritten(st); !why.empty()) {
    words_ = original_ + " " + why + ": left for the next run";
    release();
    return;
  }
  own_ = original_;
  held_ = inplace_ = true;
  refusal_ = refusal;
  size_ = static_cast<int64_t>(st.st_size);
  mtimens_ = nanoseconds(st.st_mtim);
  devino_ = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  callhook(ttakenstep::taken, original_, own_);
}

ttakenfile::~ttakenfile() { release(); }

void ttakenfile::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  held_ = false;
}

bool ttakenfile::unchanged() const {
  // Once closed (a move that failed and is tried again under the next
  // name), through the own name, which only this reader ever gives a file.
  struct stat st{};
  const int looked = fd_ >= 0 ? ::fstat(fd_, &st) : own_.empty() ? -1 : ::lstat(own_.c_str(), &st);
  if (looked != 0 || static_cast<int64_t>(st.st_size) != size_ || nanoseconds(st.st_mtim) != mtimens_) return false;
  if (!inplace_) return true;
  // Held in place, the reader reads by the name: an upload renamed over it
  // since is another file than the one watched.
  struct stat named{};
  return ::stat(original_.c_str(), &named) == 0 &&
         std::pair(static_cast<uint64_t>(named.st_dev), static_cast<uint64_t>(named.st_ino)) == devino_;
}

std::string ttakenfile::putback(std::string_view why) {
  // Closed first: a share keeps a name removed while open (NFS's silly
  // rename), and the own name goes now.
  release();
  callhook(ttakenstep::puttingaway, original_, own_);
  std::string line = original_ + " " + std::string(why);
  if (inplace_) return line + ": left for the next run";
  const int code = renamefileto(own_, original_);
  if (code == 0) return line + ": left for the next run";
  // 183 also for a name another program is giving a file: what stands
  // there tells which.
  if (code == filedetail::kAlreadyExists && !filedetail::present(original_))
    return line + ": kept as " + own_ + ", since another program holds " + original_ + " reserved (" +
           reservationof(original_) + ")";
  if (code == filedetail::kAlreadyExists)
    return line + ": kept as " + own_ + ", since a newer " + original_ + " arrived meanwhile";
  return line + ", and it could not be put back: " + qvrlib().lasterrortext;
}

int ttakenfile::refusedinplace(std::string_view what) {
  release();
  // Not even tried: the name may hold an upload by now, which no rename or
  // erase of this reader may take with it.
  qvrlib().lasterrortext = "Cannot " + std::string(what) + " " + original_ +
                           ": it was read where it stands, since this account may not rename it (" +
                           errnotext(refusal_) + ")";
  return ioresultfromerrno(refusal_);
}

int ttakenfile::erase() {
  callhook(ttakenstep::puttingaway, original_, own_);
  if (!unchanged()) return kChangedWhileHeld;
  if (inplace_) return refusedinplace("erase");
  release();
  return erasefile(own_);
}

int ttakenfile::moveto(std::string_view target) {
  callhook(ttakenstep::puttingaway, original_, own_);
  if (!unchanged()) return kChangedWhileHeld;
  if (inplace_) return refusedinplace("move");
  release();
  return renamefileto(own_, target);
}

StringList lefttakenlines(std::string_view folder, std::string_view mask, std::string_view purpose) {
  StringList left;
  for (const LeftOwnName& file : leftownnames(folder, mask, purpose)) {
    const std::string& base = file.name;
    left.push_back(file.own + " holds " + file.original + " from a reading that did not end (a program stopped " +
                   "while it held it, or one still at it): not read again on its own; see what it holds, then " +
                   "rename it to " + base + " once no " + base + " stands there (mv -n never replaces one) or " +
                   "remove it");
  }
  std::sort(left.begin(), left.end());
  return left;
}

}  // namespace brevanth
