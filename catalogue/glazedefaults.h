// zyglazedatadefn: the process-wide glazing defaults and options of the
// edging side, and the default values of the power band that holds a power.
//
// `powervals` holds one line per band and `powertitle` one title line, all
// split with `powerdelim`: item 0 of a band names it, items 1 and 2 are its
// lowest and highest power (dioptres, both included), items 3 on are
// defaults named by the title items at the same positions. One instance,
// `glazedata()`, lives from first use to the end of the program.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/delimited.h"

namespace brevanth {

class tGlazingcorrection;

struct zyglazedefaults {
  std::string pinb, fpinb, pinbrim, fpinbrim, pinbsup, fpinbsup, pinbglass, fpinbglass;
  std::string groovebevelmethod, gdepth, gwidth, ndgdepth, ndgwidth, defbevel, bevmmm, bevmpc;
  bool polishrim = false, polishsupra = false, polishpoly = false, polishtrivex = false,
       polishhiindex = false;
};

class zyglazedatadefn {
 public:
  zyglazedefaults df;
  bool monitoringnewjobs = false;
  int32_t minjoblength = 0;
  bool evenformat = false, dropleadingzeros = false, RemoveFramfromglazingfile = false,
       AddFramtoglazingfile = false, usejobnumberforfiles = false;
  std::string vcaext, vcafolder, externalfolder, hotelvcafolder;
  tGlazingcorrection* customercorr = nullptr;  // not owned
  bool UseLnamConversion = false;
  int32_t smartcurvelimit = 0, smartapplyabove = 0, smartapplybelow = 0, smartcyllimit = 0;
  bool externaltrayonly = false, ochtequalseght = false, ochtequalseght2 = false,
       adddecbyprism = false, sendframcode = false;
  std::string unwantedtagstr;
  char powerdelim = 0;
  std::string powertitle;
  StringList powervals;
  bool bcocisfcoc = true;

  // Clears `list`, then adds TITLE=value for each default of the first band
  // holding the power (hundredths); false when no band does.
  bool finddefaultsforpower(int32_t power, StringList& list) const;
};

zyglazedatadefn& glazedata();

}  // namespace brevanth
