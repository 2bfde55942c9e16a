// Stand-ins for the rename calls (foundation/renamecalls.h) of a share: one
// without the rename that never replaces, as the Linux NFS client answers
// it, and links that fail with a given errno.
#pragma once

#include <cerrno>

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

}  // namespace brevanth::test
