// Uploads as the tests of a shared folder's readers make them
// (foundation/takenfile.h): one that landed a while ago, which a reader
// takes as whole, one dated as if still being written, set through the
// file's own time rather than by waiting, and others at work at the
// reader's own moments, through the taken file's hook, so that no test
// leans on timing.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "foundation/takenfile.h"

namespace brevanth::test {

// The file's modification time `secondsago` before now (negative: ahead);
// false when it could not be set.
inline bool datedago(const std::filesystem::path& file, long secondsago) {
  struct timespec times[2]{};
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[1] = times[0];
  times[1].tv_sec -= secondsago;
  return ::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
}

// The file as an upload that landed an hour ago.
inline std::filesystem::path landed(const std::filesystem::path& file) {
  datedago(file, 3600);
  return file;
}

// An upload the usual way: written under another name beside `file`, dated
// an hour back and renamed over it.
inline void uploadover(const std::filesystem::path& file, const std::string& bytes) {
  const std::filesystem::path part = file.parent_path() / ("upload-" + file.filename().string() + ".part");
  {
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  landed(part);
  std::filesystem::rename(part, file);
}

// What others do while a reader holds a file: an upload landing the usual
// way over its old name (at the take, or as it is put away or back), and a
// writer still at the file taken adding bytes (at the take, or at another
// of the reader's steps), through the name it is held under or, as an FTP
// server still writing does, through the file it opened before the take.
// Each happens once; what did not happen yet stays in the fields.
struct Otherswork {
  ttakenstep landingat = ttakenstep::puttingaway;
  std::string landing;  // the upload's bytes; empty: none
  std::string added;    // added to the file taken; empty: none
  ttakenstep addedat = ttakenstep::taken;
  int addedthrough = -1;  // the writer's descriptor; -1: the held name, opened then
};

inline Otherswork& otherswork() {
  static Otherswork work;
  return work;
}

inline void othersatwork(ttakenstep step, const std::string& original, const std::string& own) {
  Otherswork& work = otherswork();
  if (step == work.addedat && !work.added.empty()) {
    const std::string bytes = std::exchange(work.added, std::string());
    if (work.addedthrough >= 0) {
      // A short write shows as the file's missing bytes.
      [[maybe_unused]] const ssize_t written = ::write(work.addedthrough, bytes.data(), bytes.size());
    } else if (std::FILE* f = std::fopen(own.c_str(), "ab")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
  if (step == work.landingat && !work.landing.empty())
    uploadover(original, std::exchange(work.landing, std::string()));
}

// Others at work for the object's lifetime.
class WithOthers {
 public:
  explicit WithOthers(Otherswork work) {
    otherswork() = std::move(work);
    before_ = settakenhook(othersatwork);
  }
  ~WithOthers() { settakenhook(before_); }
  WithOthers(const WithOthers&) = delete;
  WithOthers& operator=(const WithOthers&) = delete;

 private:
  ttakenhook before_ = nullptr;
};

}  // namespace brevanth::test
