// One text file opened to read, replace or append, and the calls that open
// and close it.
//
// Text files are lines of Windows-1252 on disk (UTF-8 in the program),
// written with CR LF and read with CR LF or LF. A file read is decoded as
// platform/codepage.h decides (a byte-order mark, or text that is valid
// UTF-8, makes it UTF-8). Failures are recorded as I/O result codes
// (foundation/ioresult.h), not thrown.
//
// - A file opened to replace goes to a temporary name in the same folder and
//   is renamed over the target at close, only when every byte was written: a
//   reader never sees half a file and a failed write keeps the old one.
// - An append reaches the file as one write call per close.
// - Write errors and short writes are failures the caller hears about.
// - A name of the system's spelling ("\", other letter case) finds the
//   existing file: "\" becomes "/", and when no file of the exact spelling
//   exists one that differs only in ASCII case is used.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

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
  // For a file the system reads back itself, opened to replace: written as
  // Windows-1252 while every character fits and the bytes read back as
  // Windows-1252, else as UTF-8 behind a byte-order mark
  // (EncodeTextLossless), so no character is lost. Call
  // after opening.
  void keepallcharacters();

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

void clearioresult();
// Up to four tries, the next only after code 5 or 32; no wait.
bool openreadtextfile(TTextFile& f, std::string_view name);
// Up to four tries with a random 0-999 ms wait between them; one only when
// the folder is missing, the name too long or the account may not write
// there, which no wait mends.
bool openwritetextfile(TTextFile& f, std::string_view name, bool append);
// Mode 0 read, 1 replace, 2 append when the file exists (else replace).
bool Opentextfile(TTextFile& f, std::string_view name, int mode);
// Appends, creating the file when missing; does not touch lasterrorcode.
bool openappendtextfile(TTextFile& f, std::string_view name);
bool closetextfile(TTextFile& f);
bool closeappendtextfile(TTextFile& f);
// Appends every line; false when the file cannot be opened or written.
bool appendtotextfile(std::string_view name, const StringList& list);

}  // namespace brevanth
