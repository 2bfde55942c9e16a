// The system calls renamefileto (fileops.h) gives a file its new name with.
//
// A file system may lack the rename that never replaces (the Linux NFS
// client answers it with EINVAL); renamefileto then first renames the file
// to a dot name of its own beside the old one, gives it the new name by a
// hard link (or, where links are refused, by a rename over an exclusively
// created reservation of the new name) and removes only its own name. A
// test stands in for these calls to be such a file system. Each call
// answers as the system call does: 0, or -1 with errno set.
#pragma once

namespace brevanth {

struct RenameCalls {
  int (*noreplacerename)(const char* from, const char* to);  // renameat2, RENAME_NOREPLACE
  int (*hardlink)(const char* from, const char* to);         // link(2)
  int (*remove)(const char* name);                           // unlink(2)
  int (*rename)(const char* from, const char* to);           // rename(2), which replaces
  int (*createexclusive)(const char* name);                  // open(O_CREAT | O_EXCL), closed
};

// The system's calls.
RenameCalls systemrenamecalls();

// For tests only: renamefileto uses `calls` from now on (in this process);
// answers the calls it used until now.
RenameCalls setrenamecalls(RenameCalls calls);

}  // namespace brevanth
