// Glazing corrections: per customer or other identifier, the edging
// correction for plastic, metal, rimless and supra frames, kept in
// "Glazing_corrections.txt" with a key index.
//
// A line is the key (the identifier's one-character type and the
// identifier; "*" for an identifier without a type) and the four corrections
// as two-decimal texts, joined with ":". Line 0 is a title line and is never
// indexed; an update into an empty list writes one first, so that the first
// correction is found again after a reload. Saving keeps ten numbered copies
// of the previous file (Glazing_corrections.txt.1 the newest). A missing or
// unreadable file loads as an empty list. Nothing here throws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "foundation/keyindex.h"

namespace brevanth {

struct Glazingcorrectionline {
  std::string idtype;  // one character; empty or one blank for none
  std::string id;
  int32_t plastic = 0;  // hundredths
  int32_t metal = 0;
  int32_t rimless = 0;
  int32_t supra = 0;

  void clear() { *this = Glazingcorrectionline(); }
  std::string key() const;
  std::string encode() const;
  void decode(std::string_view line);
  // 1 plastic, 2 metal, 3 rimless (edge kind 2) or supra; anything else 0.
  int32_t findcorrection(std::string_view framekind, std::string_view edgekind) const;
};

class tGlazingcorrection {
 public:
  Glazingcorrectionline d;  // the line last read
  StringList gdatalist;
  HashList ghashlist;
  int readnum = -1;  // line of the last successful read

  // The files folder's "Glazing_corrections.txt"; under a debugger the local
  // data folder's.
  static std::string glazingcorrectionfilename();
  void load(std::string_view filename);
  // `res` receives the key's index value; false (and `d` cleared) when the
  // key is not indexed.
  bool read(std::string_view idtype, std::string_view id, std::string& res);
  // Replaces the key's line, or appends it.
  void update(const Glazingcorrectionline& line);
  // Keeps ten copies, then writes the list; true when it was written.
  bool save(std::string_view filename);
};

}  // namespace brevanth
