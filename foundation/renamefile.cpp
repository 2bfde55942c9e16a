// renamefileto: a rename that never replaces, also where the file system
// lacks one (fileops.h, renamecalls.h).
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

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

using namespace filedetail;

namespace {

int systemnoreplacerename(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
int systemhardlink(const char* from, const char* to) { return ::link(from, to); }
int systemremove(const char* name) { return ::unlink(name); }
int systemrename(const char* from, const char* to) { return ::rename(from, to); }
int systemcreateexclusive(const char* name) {
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (::close(fd) == 0) return 0;
  const int err = errno;
  ::unlink(name);
  errno = err;
  return -1;
}
int systemmakefolder(const char* name) { return ::mkdir(name, 0700); }
int systemremovefolder(const char* name) { return ::rmdir(name); }

RenameCalls& renamecalls() {
  static RenameCalls calls = systemrenamecalls();
  return calls;
}

bool samefile(const std::string& a, const std::string& b) {
  struct stat x{}, y{};
  return ::lstat(a.c_str(), &x) == 0 && ::lstat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// The code of a failed call that named both files.
int renamecode(int err, const std::string& from, const std::string& to) {
  return err == ENOENT ? missingcode(exists(from) ? to : from) : ioresultfromerrno(err);
}

// Refusals of a link that say nothing of the name: a file system without
// links, or one that may not link this file (fs.protected_hardlinks).
bool linkrefused(int err) { return err == EPERM || err == EOPNOTSUPP || err == EMLINK; }

// Gives the file under the own name the name `target` while this mover
// holds its reservation: 0 with `linked` when it stands under both, 0 when
// it was renamed, or the errno with the file under the own name alone.
int giveown(const RenameCalls& calls, const std::string& own, const std::string& target,
            const NameReservation& reservation, bool& linked, std::string& note) {
  linked = true;
  if (calls.hardlink(own.c_str(), target.c_str()) == 0) return 0;
  const int err = errno;
  // A link whose answer an NFS server lost is sent again and answered
  // EEXIST though the first one made it: the names then are one file.
  if (err == EEXIST && samefile(own, target)) return 0;
  if (!linkrefused(err)) return err;
  // Without links only the rename that replaces is left: made while the
  // name is free, under a reservation that keeps every other mover of this
  // system away, so that the name shows the file whole or nothing.
  linked = false;
  if (present(target)) return EEXIST;
  if (!reservation.holds()) {
    note += "; the reservation of " + target + " was held too long to be relied on";
    return EAGAIN;
  }
  if (calls.rename(own.c_str(), target.c_str()) == 0) return 0;
  const int renameerr = errno;
  // Over NFS a rename whose answer was lost is answered ENOENT when sent
  // again: the file then stands under the target.
  return renameerr == ENOENT && !present(own) && present(target) ? 0 : renameerr;
}

// Gives the file under the own name the name `target` too, never replacing,
// and then takes the own name away. 0 when the file stands under `target` (`ownerr`
// not 0 when the own name could not be removed: it stands under both), or
// the errno, with the file under the own name alone.
int nameown(const RenameCalls& calls, const std::string& own, const std::string& target, int& ownerr,
            std::string& note) {
  ownerr = 0;
  NameReservation reservation(calls);
  if (const int err = reservation.take(target, note)) return err;
  bool linked = false;
  const int err = giveown(calls, own, target, reservation, linked, note);
  reservation.release(note);
  if (err != 0) return err;
  // ENOENT: gone already (over NFS, a removal sent again after a lost answer).
  if (linked && calls.remove(own.c_str()) != 0 && errno != ENOENT) ownerr = errno;
  return 0;
}

// Takes `name` from the file that stands under `own` too. What stands
// under the name is first renamed to a name of this program's own, and only
// when that is this file is it removed: a file another program put under
// the name meanwhile goes back. 0 when the name no longer names the file,
// or the errno.
int unname(const RenameCalls& calls, const std::string& name, const std::string& own, std::string& note) {
  const std::string taken = ownname(name, "undoing");
  if (calls.rename(name.c_str(), taken.c_str()) != 0 && !(errno == ENOENT && present(taken)))
    return errno == ENOENT ? 0 : errno;
  if (!samefile(taken, own)) {
    int ownerr = 0;
    if (nameown(calls, taken, name, ownerr, note) != 0)
      note += "; a file another program put under " + name + " meanwhile is kept as " + taken;
    else if (ownerr != 0)
      note += "; a file another program put under " + name + " meanwhile stands under " + taken + " too";
    return 0;
  }
  if (calls.remove(taken.c_str()) != 0 && errno != ENOENT)
    note += "; it stands under " + taken + " too, which could not be removed (" + errnotext(errno) + ")";
  return 0;
}

// For a file system without the no-replace rename. The file is first taken
// in one step under a name of this program's own: a file that arrives under
// the old name afterwards is another's and never touched, and a second
// program moving the same name is told it is not there. A program killed
// between the steps leaves the file under that dot name, and perhaps a
// reservation of the new name (namereservation.h), never a file under it.
int movebyownname(const std::string& from, const std::string& to, std::string& reason) {
  const RenameCalls& calls = renamecalls();
  struct stat st{};
  // A folder has no links, and the way without them is for files: it is
  // not moved this way.
  if (::lstat(from.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    reason = errnotext(EISDIR);
    return kAccessDenied;
  }
  // A new name taken already is answered before the file is taken: the
  // way back below can be needed only when another program takes the name
  // in the moment of this move.
  if (present(to) && present(from)) return kAlreadyExists;
  const std::string own = ownname(from, "moving");
  // ENOENT with the own name there: over NFS, a rename sent again after a lost answer.
  if (calls.rename(from.c_str(), own.c_str()) != 0 && !(errno == ENOENT && present(own))) {
    const int err = errno;
    if (err != ENOENT) reason = errnotext(err);
    return err == ENOENT ? missingcode(from) : ioresultfromerrno(err);
  }
  // ENOENT once the file was taken: the new name's folder is missing.
  const auto failcode = [&to](int err) { return err == ENOENT ? missingcode(to) : ioresultfromerrno(err); };
  std::string note;
  int ownerr = 0;
  int err = nameown(calls, own, to, ownerr, note);
  if (err == 0 && ownerr == 0) return 0;
  std::string why = err == 0 ? own + " could not be removed (" + errnotext(ownerr) + ")" : errnotext(err);
  if (err == 0) {
    // The caller, told it failed, must not find the file under the new name.
    if (unname(calls, to, own, note) != 0) {
      reason = why + ": the file stands under both " + to + " and " + own + note;
      return ioresultfromerrno(ownerr);
    }
    err = ownerr;
  }
  int backerr = 0;
  const int back = nameown(calls, own, from, backerr, note);
  if (back == 0) {
    // Back under the old name, as if never moved.
    reason = err == EEXIST ? ioresultmessage(kAlreadyExists) : why;
    if (backerr != 0)
      reason += "; the file is back under " + from + " and still under " + own + ", which could not be removed (" +
                errnotext(backerr) + ")";
    reason += note;
    return err == EEXIST ? kAlreadyExists : failcode(err);
  }
  // Never 183: a caller would try the next new name for the old one, which
  // now holds another file or none.
  reason = (err == EEXIST ? "the new name is taken" : why) + ", and it cannot go back to " + from + " (" +
           (back == EEXIST ? "another file stands there now" : errnotext(back)) + "): the file is kept as " + own +
           note;
  return err == EEXIST ? kSharing : failcode(err);
}

}  // namespace

RenameCalls systemrenamecalls() {
  return {systemnoreplacerename, systemhardlink,   systemremove,      systemrename,
          systemcreateexclusive, systemmakefolder, systemremovefolder};
}

const RenameCalls& renamecallsinuse() { return renamecalls(); }

RenameCalls setrenamecalls(RenameCalls calls) { return std::exchange(renamecalls(), calls); }

int renamefileto(std::string_view oldname, std::string_view newname) {
  const std::string from = NativePath(trimstr(oldname));
  const std::string to = NativePath(newname);
  if (renamecalls().noreplacerename(from.c_str(), to.c_str()) == 0) return 0;
  const int err = errno;
  std::string reason;
  int code = 0;
  if (err == EINVAL || err == ENOSYS) {
    code = movebyownname(from, to, reason);
    if (code == 0) return 0;
  } else {
    code = err == EEXIST ? kAlreadyExists : renamecode(err, from, to);
  }
  if (reason.empty()) reason = ioresultmessage(code);
  qvrlib().lasterrortext = "Cannot rename " + from + " to " + to + ": " + reason;
  return code;
}

}  // namespace brevanth
