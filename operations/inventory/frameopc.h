// The frame catalogue line of a frame's OPC code.
//
// Indexes the catalogue's current frame data file on its OPC column (column
// 18, counted from 0; the first line is a header) and keeps the index in a
// cache file beside it, "frameopc" + the frame file's extension, rebuilt
// when the frame data file is newer (older "frameopc.*" files of the folder
// are removed then). The index is loaded once per object.
#pragma once

#include <string>

#include "foundation/delimited.h"
#include "foundation/keyindex.h"

namespace brevanth {

class tdataobj;

class tframeopc {
 public:
  HashList opchashlist;
  bool opcloaded = false;
  StringList reslist;  // the frame lines found last

  // Loads or rebuilds the index; always empty.
  std::string loadopchash(tdataobj& data);
  // The first frame line of the OPC code; empty when none.
  std::string findframeforopc(tdataobj& data, const std::string& opc);
};

}  // namespace brevanth
