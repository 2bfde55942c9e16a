// Stand-ins for the rename calls (foundation/renamecalls.h) of a share: one
// without the rename that never replaces, as the Linux NFS client answers
// it, links or renames that fail with a given errno, and rename and rmdir
// answering as sshfs does; and the calls set for a test's length.
#pragma once

#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/renamecalls.h"

namespace brevanth::test {

inline int noreplacerenameinvalid(const char*, const char*) {
  errno = EINVAL;
  return -1;
}

template <int Errno>
int linkfailswith(const char*, const char*) {
  errno = Errno;
  return -1;
}

// sshfs answers EPERM where a local disk answers ENOTEMPTY (or EEXIST): a
// rename over, or the removal of, a folder holding a file.
inline int sshfsanswer(int result) {
  if (result != 0 && (errno == ENOTEMPTY || errno == EEXIST)) errno = EPERM;
  return result;
}
inline int renameassshfs(const char* from, const char* to) { return sshfsanswer(::rename(from, to)); }
inline int removefolderassshfs(const char* name) { return sshfsanswer(::rmdir(name)); }

// rename(2) refused with `Errno`: a reader's take (takenfile.h) in a folder
// the account may read but not change, also where the test runs as root.
template <int Errno>
int renamefailswith(const char*, const char*) {
  errno = Errno;
  return -1;
}

// `calls` without the rename that never replaces.
inline RenameCalls sharecalls(RenameCalls calls = systemrenamecalls()) {
  calls.noreplacerename = noreplacerenameinvalid;
  return calls;
}

// renamefileto uses `calls` for the scope's length, then those before.
class RenameCallsFor {
 public:
  explicit RenameCallsFor(const RenameCalls& calls) : before_(setrenamecalls(calls)) {}
  ~RenameCallsFor() { setrenamecalls(before_); }
  RenameCallsFor(const RenameCallsFor&) = delete;
  RenameCallsFor& operator=(const RenameCallsFor&) = delete;

 private:
  RenameCalls before_;
};

}  // namespace brevanth::test
