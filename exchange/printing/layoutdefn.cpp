/*
 * Converts one layout element between its ":"-separated line and the fields of tlayoutdefn, tells
 * whether its text holds a "<...>" calculated part, and keeps the shape scale in the local ini
 * file. layoutdecode and layoutencode share one field order, so a change to either must be made in
 * both. The object is reused from element to element, so state outside the line, such as lybarcode
 * and the partcalc positions, survives a decode.
 */
#include "exchange/printing/layoutdefn.h"

#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "platform/inifile.h"

namespace brevanth {

namespace {

// Two decimals are kept, so a position of 12.345 does not survive an encode and decode exactly.
std::string realtext(double v) { return dotdecimal(floattostr2dp(v)); }
bool flagof(std::string_view field) { return !field.empty() && field[0] == '1'; }
const char* flagtext(bool v) { return v ? "1" : "0"; }

std::string layoutsini() { return getlocalfolder() + "layouts.ini"; }

}  // namespace

// Resets the cross offsets only; the segment fields keep their values.
void shapedrawdata::clear() {
  rcrossx = rcrossy = rcrossinsx = 0;
  lcrossx = lcrossy = lcrossinsx = 0;
}

void tlayoutdefn::layoutdecode(std::string_view s) {
  if (discovermode) discoverrect = TRect{};
  lydrawn = false;
  StringList f;
  splitdelimited(s, f, ':');
  // Short lines are padded with empty fields and long ones cut, so every index below exists.
  f.resize(16);
  lttype = f[0].empty() ? '\0' : f[0][0];
  lyfield = f[1];
  lypreview = f[2];
  lyx = strtofloatsafe(f[3]);
  lyy = strtofloatsafe(f[4]);
  lyendx = strtofloatsafe(f[5]);
  lyendy = strtofloatsafe(f[6]);
  lyfont = f[7];
  lysize = strtointsafe(f[8]);
  lybold = flagof(f[9]);
  lyitalic = flagof(f[10]);
  lyunderline = flagof(f[11]);
  lycolour = strtointsafe(f[12]);
  lyrepeatingfield = flagof(f[13]);
  lyjust = strtointsafe(f[14]);
  lywordwrap = flagof(f[15]);
}

std::string tlayoutdefn::layoutencode() const {
  // A type of '\0' is written as an empty field, which layoutdecode turns back into '\0'.
  const StringList f = {std::string(lttype ? 1 : 0, lttype),
                        lyfield,
                        lypreview,
                        realtext(lyx),
                        realtext(lyy),
                        realtext(lyendx),
                        realtext(lyendy),
                        lyfont,
                        inttostrsafe(lysize),
                        flagtext(lybold),
                        flagtext(lyitalic),
                        flagtext(lyunderline),
                        inttostrsafe(lycolour),
                        flagtext(lyrepeatingfield),
                        inttostrsafe(lyjust),
                        flagtext(lywordwrap)};
  return joindelimited(f, ':');
}

std::string tlayoutdefn::decodelytype() const {
  switch (lttype) {
    case '0': return "Box";
    case '1': return "Line";
    case '2': return "Text";
    case '3': return "Image";
    default: return "";
  }
}

bool tlayoutdefn::calcfield() const {
  return !lyfield.empty() && lyfield.front() == '<' && lyfield.back() == '>';
}

// Positions count from 1, with 0 for not found. "Dia <DIA>mm" gives 5 and 9, which passes; "<A>"
// gives 1 and 3, which fails, as at least two characters must stand between the brackets.
bool tlayoutdefn::partcalcfield() {
  const size_t lt = lyfield.find('<');
  partcalcstart = lt == std::string::npos ? 0 : static_cast<int>(lt) + 1;
  const size_t gt = lyfield.find('>');
  partcalcend = partcalcstart == 0 || gt == std::string::npos ? 0 : static_cast<int>(gt) + 1;
  return partcalcstart > 0 && partcalcstart + 2 < partcalcend;
}

// A wholly calculated field skips partcalcfield, so partcalcstart and partcalcend then still
// belong to an earlier call.
bool tlayoutdefn::iscalcfield() { return calcfield() || partcalcfield(); }

void tlayoutdefn::clear() {
  lttype = '2';
  lyfield.clear();
  lypreview.clear();
  lyfont.clear();
  lyx = lyy = lyendx = lyendy = 0;
  lysize = 0;
  lyrepeatingfield = lybold = lyitalic = lyunderline = lywordwrap = false;
  lycolour = lyjust = 0;
  lybarcode = false;
}

void tlayoutdefn::lycopy(const tlayoutdefn& copyfrom) {
  lttype = copyfrom.lttype;
  lyfield = copyfrom.lyfield;
  lypreview = copyfrom.lypreview;
  lyx = copyfrom.lyx;
  lyy = copyfrom.lyy;
  lyendx = copyfrom.lyendx;
  lyendy = copyfrom.lyendy;
  lyfont = copyfrom.lyfont;
  lysize = copyfrom.lysize;
  lybold = copyfrom.lybold;
  lyunderline = copyfrom.lyunderline;
  lyitalic = copyfrom.lyitalic;
  lycolour = copyfrom.lycolour;
  lyjust = copyfrom.lyjust;
  lybarcode = copyfrom.lybarcode;
  lyrepeatingfield = copyfrom.lyrepeatingfield;
  lywordwrap = copyfrom.lywordwrap;
}

void tlayoutdefn::readlocal(std::string_view layoutname) {
  // Without a name the scale already loaded is kept.
  if (layoutname.empty()) return;
  const TIniFile ini(layoutsini());
  std::string value = ini.ReadString(layoutname, "Localscale", "");
  if (value.empty()) value = ini.ReadString("PrintOrder", "Localscale", "");
  // 1.0 applies only when neither section holds a value.
  layoutdefaults.localshapeskale = value.empty() ? 1.0 : strtofloatsafe(value);
}

void tlayoutdefn::savelocal(std::string_view layoutname) {
  try {
    TIniFile ini(layoutsini());
    ini.WriteString(layoutname, "Localscale", realtext(layoutdefaults.localshapeskale));
  } catch (const EIniFileException& e) {
    // A failed write is not returned to the caller; it shows only in this list.
    errorloglist.push_back(e.what());
  }
}

}  // namespace brevanth
