// The system calls renamefileto (fileops.h) gives a file its new name with.
//
// A file system may lack the rename that never replaces (the Linux NFS
// client answers it with EINVAL); renamefileto then first renames the file
// to a dot name of its own beside the old one, reserves the new name for
// itself against every other mover of this system (namereservation.h: a
// folder beside the name, nothing under the name), gives the file the new
// name by a hard link or, where links are refused, by a rename made while
// the name is free, and removes only its own names. The link never
// replaces; the rename where links are refused would replace a file that a
// program not of this system (or one on a machine whose mount of the folder
// has the rename that never replaces, which takes no reservation) puts
// under the name between the check and the rename, and only such a file.
// A test stands in for these calls to be such a file system, and for the
// clock a reservation's holder counts its time by. Each call answers as the
// system call does: 0, or -1 with errno set. A taken file (takenfile.h) is
// taken with the same `rename`, so that a test can stand in for a folder
// the account may read but not change.
#pragma once

#include <time.h>

namespace brevanth {

struct RenameCalls {
  int (*noreplacerename)(const char* from, const char* to);  // renameat2, RENAME_NOREPLACE
  int (*hardlink)(const char* from, const char* to);         // link(2)
  int (*remove)(const char* name);                           // unlink(2)
  int (*rename)(const char* from, const char* to);           // rename(2), which replaces
  int (*createexclusive)(const char* name);                  // open(O_CREAT | O_EXCL), closed
  int (*makefolder)(const char* name);                       // mkdir(2)
  int (*removefolder)(const char* name);                     // rmdir(2)
  int (*monotonicclock)(struct timespec* now);               // clock_gettime(CLOCK_MONOTONIC)
};

// The system's calls.
RenameCalls systemrenamecalls();

// For tests only: renamefileto uses `calls` from now on (in this process);
// answers the calls it used until now.
RenameCalls setrenamecalls(RenameCalls calls);

// The calls in use: the system's, or those a test set. The take of a file
// from a shared folder (takenfile.h) renames with their `rename`.
const RenameCalls& renamecallsinuse();

}  // namespace brevanth
