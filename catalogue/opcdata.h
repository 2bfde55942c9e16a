// opcdatadefn: the OPC code (product barcode number) of a stock lens, found
// by lens code, diameter, sphere, cylinder and eye in the per-lens OPC files
// of a folder.
//
// Its line is "OPC=lens,dia,sph,cyl,eye". The OPC files are named after the
// lens code with the extension ".lensopc" and hold one key line per stock
// lens: lens code, diameter, sphere and cylinder in hundredths as plain
// integers and the eye letter, all run together, "=" and the OPC code
// ("SV1506520050R=5012345678901"). A lens for either eye (eye F) is keyed in
// minus-cylinder form without an eye letter. A lens code's part after "~"
// is not part of its file name or key.
//
// Every file read is kept, so each lens's file is read once while anything
// has been found; a lens code that could not name a file in the folder
// (separators, "..", a leading "-") reads no file. Names are looked up
// ignoring case, the first line of a name winning. Nothing fails.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/delimited.h"

namespace brevanth {

class opcdatadefn {
 public:
  std::string inopccode;
  std::string inlenscode;
  std::string india;
  std::string insph;
  std::string incyl;
  std::string ineye;
  std::string opcfolder;      // the folder of the ".lensopc" files
  StringList opclist;         // every OPC file line read so far
  StringList lensloadedlist;  // the lens codes whose file has been read

  // The six record texts; the folder and the lists stay.
  void clear();
  void opcdecode(std::string_view line);
  std::string opcencode() const;
  // The OPC key line of the record: key "=" OPC code.
  std::string lensdatastr() const;
  // The OPC code of the record's lens; empty when none is found.
  std::string findopccode();

 private:
  void loadlensfile(const std::string& lenscode);
  std::unordered_map<std::string, std::string> opcindex_;  // upper-cased key -> first value
};

}  // namespace brevanth
