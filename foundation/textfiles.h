// Text files, list files and file operations.
//
// Text files are lines of Windows-1252 on disk (UTF-8 in the program),
// written with CR LF and read with CR LF, LF or (for whole-list loads) CR.
// Failures are recorded in qvrlib() (lastioresult, lasterrorcode,
// lasterrortext, opentextfileerror) instead of thrown; I/O result codes are
// the system's file error codes: 0 success, 2 file not found, 3 path not
// found, 5 access denied, 32 sharing violation, 112 disk full, 183 target
// exists.
//
// Promises beyond the plain calls:
// - A file written whole (a text file opened to replace, savelisttofile,
//   savebytestofile, copies) goes to a temporary name in the same folder and
//   is renamed over the target only when every byte was written: a reader
//   never sees half a file and a failed write keeps the old one.
// - An append reaches the file as one write call per close.
// - Write errors and short writes are failures the caller hears about.
// - A name of the system's spelling ("\", other letter case) finds the
//   existing file: "\" becomes "/", and when no file of the exact spelling
//   exists one that differs only in ASCII case is used.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "platform/datetime.h"

namespace brevanth {

class HashList;

// One open text file, owned by the caller. Closing is the caller's (the
// destructor drops a file still open without reporting, and a file opened to
// replace is then left as it was).
class TTextFile {
 public:
  TTextFile();
  ~TTextFile();
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;

  bool isopen() const;
  // The path the file was opened under (after the spelling was resolved).
  const std::string& name() const;
  // Reading: false at the end of the file.
  bool readln(std::string& line);
  bool eof() const;
  // Writing: the text and CR LF. False once a write has failed.
  bool writeln(std::string_view line);
  bool write(std::string_view text);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// --- Opening and closing ---

void clearioresult();
// Up to four tries, the next only after code 5 or 32; no wait.
bool openreadtextfile(TTextFile& f, std::string_view name);
// Up to four tries with a random 0-999 ms wait after each failed one.
bool openwritetextfile(TTextFile& f, std::string_view name, bool append);
// Mode 0 read, 1 replace, 2 append when the file exists (else replace).
bool Opentextfile(TTextFile& f, std::string_view name, int mode);
// Appends, creating the file when missing; does not touch lasterrorcode.
bool openappendtextfile(TTextFile& f, std::string_view name);
bool closetextfile(TTextFile& f);
bool closeappendtextfile(TTextFile& f);
// Appends every line; false when the file cannot be opened or written.
bool appendtotextfile(std::string_view name, const StringList& list);

// --- Lists ---

// From a file (a byte-order mark selects UTF-8 or UTF-16, otherwise
// Windows-1252) or, for a name starting with "http", a download. A missing
// file gives an empty list and lasterrorcode 0; any failure an empty list,
// lasterrorcode -4 and the message in lasterrortext. False on failure.
bool loadlistfromfile(StringList& list, std::string_view name);
bool loadlistfromurl(StringList& list, std::string_view url);
// Line by line through openreadtextfile (four tries with random waits); a
// UTF-8 byte-order mark read as Windows-1252 is removed from the first line.
void loadlinesfromfile(StringList& list, std::string_view name);
void loadlinesfromurl(StringList& list, std::string_view url);
void loadhashlist(HashList& list, std::string_view name);
bool savehashlist(const HashList& list, std::string_view name);
// True when written; otherwise false with lasterrorcode set. A list with an
// "R=" line saved to a .oma or .iso file is written all the same, then the
// warning box "Saving OMA file as a text file" is shown.
bool savelisttofile(const StringList& list, std::string_view name);
// An empty list is true and touches nothing.
bool appendlisttofile(const StringList& list, std::string_view name);
bool appendstringstofile(const StringList& list, std::string_view name);
// Keeps the last n + 1 lines of a file that holds more than n.
void keeplastlines(std::string_view name, int n);

// --- File operations ---

// 0 or an I/O code; -1 when both names are equal ignoring the case of A-Z
// or name the same file.
int copyfilebyblocks(std::string_view source, std::string_view target);
int movefilebycopy(std::string_view source, std::string_view target);
// The whole file as raw bytes. Throws std::runtime_error naming the file.
std::string readfileansi(std::string_view name);
// Empty when the file does not exist; throws when it cannot be read.
std::string readfileansiifexists(std::string_view name);
// strtoansistring of the text, saved with savebytestofile.
bool savetextasansi(std::string_view text, std::string_view name);
// Creates or replaces the file with the bytes; false (lasterrorcode set) when
// not every byte reached it.
bool savebytestofile(std::string_view bytes, std::string_view name);
// 0 when files were found, 1 when none, -1 on failure. Masks are separated by
// ";" and match names ignoring case; names starting with "." are not listed.
int listfiles(std::string_view folder, std::string_view masks, StringList& names);
int listfilesinfo(std::string_view folder, std::string_view masks, StringList* names,
                  StringList* sizes = nullptr, StringList* dates = nullptr);
// 0 with size and modification time; 2 with zeros when no ordinary file exists.
int getfilesizedate(std::string_view name, int64_t& size, TDateTime& date);
int getfileinfo(std::string_view name, int64_t& size, std::string& datetext);
TDateTime getfiledatetime(std::string_view name);
// Erases up to 50 files older than `days`; how many it tried, -1 on failure.
int purgeoldfiles(std::string_view folder, std::string_view mask, double days);
// Of the trimmed name: 0 deleted, 2 not found, or another I/O code.
int erasefile(std::string_view name);
// Fails with 183 when the new name exists, as the system expects.
int renamefileto(std::string_view oldname, std::string_view newname);

// True; a list held by pointer is freed and the pointer cleared.
template <typename List>
bool freeandnillist(std::unique_ptr<List>& list) {
  list.reset();
  return true;
}
template <typename Hashed>
bool freeandnilhashlist(std::unique_ptr<Hashed>& list) {
  return freeandnillist(list);
}

// The I/O result code of an errno value.
int ioresultfromerrno(int err);
// A short message for an I/O result code.
std::string ioresultmessage(int code);

}  // namespace brevanth
