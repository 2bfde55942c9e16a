// Stand-ins for the rename calls (foundation/renamecalls.h) of a file system
// without the rename that never replaces (as over NFS), which may refuse
// hard links too, lose answers or answer as sshfs does, and for what other
// programs do in the middle of a move and for the clock a reservation is
// held by: for the tests of renamefileto.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/renamecalls.h"
#include "tests/foundation/sharecalls.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

// What the stand-ins answer: the errno of a call that does nothing.
inline int noreplaceanswer = EINVAL;
inline int linkanswer = 0;        // 0: the system's link
inline std::string lockedfolder;  // creating a file or folder in it answers EACCES
inline bool owncannotgo = false;  // remove answers EBUSY for the mover's own name
inline bool sshfs = false;        // rename and rmdir answer as sshfs does (sharecalls.h)
// Seconds the clock a reservation's holder reads is ahead of the system's.
inline time_t clockahead = 0;

// What happens in the middle of a move: `act` runs once, at the first
// stand-in call of its kind whose (first) name holds `on`, before or after
// the system's call.
enum Call { kLink, kRemove, kRename, kCreate, kMakefolder, kRemovefolder };
struct Midmove {
  Call call = kLink;
  bool after = false;
  std::function<void()> act;
  std::string on = "";
};
inline Midmove midmove;
// Runs before and after every stand-in call: a program watching the folder.
inline std::function<void()> watch;

template <typename System>
int standin(Call call, const char* name, System system) {
  const bool mine = midmove.act && midmove.call == call && std::string_view(name).find(midmove.on) != std::string::npos;
  const std::function<void()> act = mine ? std::exchange(midmove.act, nullptr) : nullptr;
  if (watch) watch();
  if (act && !midmove.after) act();
  const int result = system();
  const int err = errno;
  if (act && midmove.after) act();
  if (watch) watch();
  errno = err;
  return result;
}

inline bool lockedin(const char* name) {
  return !lockedfolder.empty() && std::filesystem::path(name).parent_path() == lockedfolder;
}

inline int noreplacefails(const char*, const char*) {
  errno = noreplaceanswer;
  return -1;
}
inline int linkstandin(const char* from, const char* to) {
  return standin(kLink, from, [&] {
    if (linkanswer == 0) return ::link(from, to);
    errno = linkanswer;
    return -1;
  });
}
inline int removestandin(const char* name) {
  return standin(kRemove, name, [&] {
    if (!owncannotgo || std::string_view(name).find(".moving-") == std::string::npos) return ::unlink(name);
    errno = EBUSY;
    return -1;
  });
}
inline int renamestandin(const char* from, const char* to) {
  return standin(kRename, from, [&] { return sshfs ? renameassshfs(from, to) : ::rename(from, to); });
}
inline int createstandin(const char* name) {
  return standin(kCreate, name, [&] {
    if (lockedin(name)) {
      errno = EACCES;
      return -1;
    }
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return fd < 0 ? -1 : ::close(fd);
  });
}
inline int makefolderstandin(const char* name) {
  return standin(kMakefolder, name, [&] {
    if (!lockedin(name)) return ::mkdir(name, 0700);
    errno = EACCES;
    return -1;
  });
}
inline int removefolderstandin(const char* name) {
  return standin(kRemovefolder, name, [&] { return sshfs ? removefolderassshfs(name) : ::rmdir(name); });
}
inline int clockstandin(struct timespec* now) {
  if (::clock_gettime(CLOCK_MONOTONIC, now) != 0) return -1;
  now->tv_sec += clockahead;
  return 0;
}
// The call is made but its answer lost: sent again, it meets its own work.
inline int linklostanswer(const char* from, const char* to) {
  if (::link(from, to) != 0) return -1;
  errno = EEXIST;
  return -1;
}
inline int removelostanswer(const char* name) {
  if (::unlink(name) != 0) return -1;
  errno = ENOENT;
  return -1;
}
inline int renamelostanswer(const char* from, const char* to) {
  if (::rename(from, to) != 0) return -1;
  errno = ENOENT;
  return -1;
}

inline const RenameCalls kStandins = {noreplacefails, linkstandin,       removestandin,       renamestandin,
                                      createstandin,  makefolderstandin, removefolderstandin, clockstandin};

// The stand-ins for the test's length.
class NoNoReplaceRename {
 public:
  explicit NoNoReplaceRename(int answer = EINVAL, RenameCalls calls = kStandins) : calls_(calls) {
    noreplaceanswer = answer;
    linkanswer = 0;
    lockedfolder.clear();
    owncannotgo = false;
    sshfs = false;
    clockahead = 0;
    midmove = {};
    watch = nullptr;
  }
  ~NoNoReplaceRename() {
    midmove = {};
    watch = nullptr;
  }
  NoNoReplaceRename(const NoNoReplaceRename&) = delete;
  NoNoReplaceRename& operator=(const NoNoReplaceRename&) = delete;

 private:
  RenameCallsFor calls_;
};

// A move with something happening in its middle: the link's answer (0, or
// refused so that the way without links is taken) and where `act` runs.
struct MidmoveCase {
  int link;
  Call call;
  bool after;
  std::string on = "";
};

class MidmoveStandin : public NoNoReplaceRename {
 public:
  MidmoveStandin(const MidmoveCase& c, std::function<void()> act) {
    linkanswer = c.link;
    midmove = {c.call, c.after, std::move(act), c.on};
  }
};

inline std::string describe(const MidmoveCase& c) {
  return "link " + std::to_string(c.link) + ", call " + std::to_string(c.call) + (c.after ? ", after" : ", before") +
         (c.on.empty() ? "" : ", on " + c.on);
}

inline std::string at(const TempDir& dir, const std::string& name) { return (dir.path() / name).string(); }

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The dot names of the folder: files a move left under its own name.
inline std::vector<std::string> dotnames(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (const std::string name = entry.path().filename().string(); name.front() == '.') names.push_back(name);
  return names;
}

// A file put under the name the usual way: written aside, then renamed over it.
inline void arrive(const TempDir& dir, const std::string& name, const std::string& bytes) {
  dir.write(name + ".part", bytes);
  std::filesystem::rename(dir.path() / (name + ".part"), dir.path() / name);
}

}  // namespace brevanth::test
