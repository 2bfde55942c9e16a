// A file taken from a folder that other programs write into, before this
// program reads it.
//
// One rename(2) gives the file a name of this program's own (ownname.h),
// and everything after (the read, the archive, the move aside, the erase)
// works on that name alone: an upload that lands under the old name
// meanwhile is another file, never touched, and waits for the next run.
//
// A file still being written where it stands (an FTP server writes under
// the final name while the upload arrives) is not whole. A file modified
// within the last kQuietSeconds is not taken at all, and one that changes
// while it is held (watched through the file itself, so also when this
// program rewrites it under its own name) is put back whole by its reader;
// either is said in one line naming it, and read at a later run. The file
// is looked at once more at the last moment, as it is archived, moved aside
// or erased: what a writer added after the reader's own look is never put
// away unread.
//
// Putting back never replaces: where an upload took the old name meanwhile,
// the file stays under its own name and the line says where. A program
// stopped while it holds a file leaves it under the own name too; the next
// run of the same reader names each such file (lefttakenlines) and leaves it
// for a person, never reading it twice unseen.
//
// A reader that may read a file its account may not rename (the voucher
// import) asks for trefusedtake::readinplace: the file is then held where
// it stands, under the name it has, watched the same way, and neither
// moved nor erased, so that no upload can be lost with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/delimited.h"

namespace brevanth {

// Seconds since its last change within which a file counts as still being
// written. A file dated ahead of this machine's clock counts so too.
constexpr int kQuietSeconds = 10;

// The answer of ttakenfile::erase and moveto for a file that changed since
// it was taken: nothing was done, the hold stays, and the reader puts the
// file back. No file routine answers it.
constexpr int kChangedWhileHeld = -1;

// What a reader does with a file whose take the account's rights refuse:
// the rename answers EACCES or EPERM (the folder may not be changed, or it
// is sticky and the file another's) or EROFS (a read-only mount). Any
// other failure is no question of rights and leaves the file either way.
enum class trefusedtake {
  leave,        // not read, said in one line
  readinplace,  // held where it stands (inplace()), if it may be opened
};

class ttakenfile {
 public:
  // Takes `path` (found as the system finds names, without regard to case)
  // for `purpose` ("importing"). Not taken when no plain file stands there,
  // when it changed within kQuietSeconds, or when the rename failed (but
  // see `refused`); words() then says why, except where there was simply
  // nothing to take.
  ttakenfile(std::string_view path, std::string_view purpose, trefusedtake refused = trefusedtake::leave);
  ~ttakenfile();  // the file stays where it stands
  ttakenfile(const ttakenfile&) = delete;
  ttakenfile& operator=(const ttakenfile&) = delete;

  bool taken() const { return held_; }
  // Held where it stands, its take refused for rights: name() is
  // original(), and erase and moveto never touch it.
  bool inplace() const { return inplace_; }
  // The name it was taken from, as found on disk.
  const std::string& original() const { return original_; }
  // The own name to read it from while it is held.
  const std::string& name() const { return own_; }
  // The line for the log when a file that stood there was not taken.
  const std::string& words() const { return words_; }

  // False when the file taken changed since (a writer still at it): its
  // reader then puts it back. Also false when it was never taken, and,
  // held in place, when another file took its name.
  bool unchanged() const;

  // putback ends the hold: it gives the old name back, never replacing,
  // and answers the line to log: `why` and where the file now stands.
  std::string putback(std::string_view why);
  // Each looks at the file first: kChangedWhileHeld, with the hold kept,
  // when it changed since it was taken. Otherwise each ends the hold.
  // Held in place, each then answers 5 (access denied) and lasterrortext,
  // having done nothing.
  // erasefile's answer for the own name.
  int erase();
  // renamefileto's answer (and lasterrortext) for the own name to `target`.
  int moveto(std::string_view target);

 private:
  void release();
  void holdinplace(int refusal);
  int refusedinplace(std::string_view what);

  std::string original_, own_, words_;
  int64_t size_ = 0, mtimens_ = 0;  // as taken
  int fd_ = -1;
  int refusal_ = 0;                       // held in place: the take's errno
  std::pair<uint64_t, uint64_t> devino_;  // held in place: the file read
  bool held_ = false;
  bool inplace_ = false;
};

// A line for each file that an earlier run of the same reader left under
// its own name beside the files of `folder` matching `mask` (as listfiles
// matches) for `purpose`: where it stands, that its reading did not end,
// and what a person does with it.
StringList lefttakenlines(std::string_view folder, std::string_view mask, std::string_view purpose);

// For tests only: `hook` is called (in this process) once a file was
// renamed to its own name (before it is opened), once it was taken, and
// each time a taken file is about to be put away or back, with its old name
// and its own (the old name again for a file held in place, which is never
// renamed); answers the hook called until now.
enum class ttakenstep { renamed, taken, puttingaway };
using ttakenhook = void (*)(ttakenstep step, const std::string& original, const std::string& own);
ttakenhook settakenhook(ttakenhook hook);

}  // namespace brevanth
