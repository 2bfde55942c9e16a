// A VCA record file read into its tag lines, below the record object so that
// shapes and trace readers can load a file without it.
//
// Lines end at any of the record separators (LF, CR, ACK, DC1, DC3, NAK, SUB,
// FS, GS, RS); empty lines are dropped. A record that splits into a single
// line holding "|" is a one-line record: each "|" becomes CR LF and it is
// split again.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

// The next line of `text` from the 1-based `position`, which moves past it;
// empty at the end.
std::string readvcarecordline(std::string_view text, int& position);
// Splits the UTF-8 text into `list`; `text` is rewritten for a one-line record.
void splitvcarecord(std::string& text, StringList& list);
// The same for the record's bytes, each line turned into UTF-8.
void splitvcarecordbytes(std::string& bytes, StringList& list);

enum class vcafileread {
  read,        // `bytes` holds the file
  missing,     // no file of that name
  unreadable,  // the file is there but could not be read
  failed,      // the name could not be looked up
};
// Reads the record file, its name found without regard to case.
vcafileread readvcarecordfile(std::string_view filename, std::string& bytes);
// The file's tag lines; false, with `list` untouched, when it cannot be read.
bool readvcarecordlist(std::string_view filename, StringList& list);

}  // namespace brevanth
