/*
 * Turns an INI file of base curves into one text line per refractive index and picks a base from
 * those lines by threshold. Loading normalises section names and power keys to whole numbers, so
 * that the look-up can compare them as integers. The look-up relies on the file's own order, as
 * nothing here sorts the lines or their entries. The file name is kept beside the lines to tell
 * which file they stand for.
 */
#include "lenscalc/labfiles/frontcurvefile.h"

#include <filesystem>

#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "foundation/rounding.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace brevanth {

// Null until something is assigned, so test it before dereferencing.
std::unique_ptr<tfrontcurvefiledefn> globalfrontcurvefile;

namespace {

// A section name read as a number, scaled by ten until it reaches 1000:
// 1.5 and 1500 both give "1500". Empty for a name that is no number above 0.
std::string indexkey(std::string_view section) {
  // The test below also turns away zero, negative and NaN values; zero or a negative number would
  // never reach 1000 and the loop would not end.
  double v = strtofloatsafe(section);
  if (!(v > 0)) return {};
  while (v < 1000) v *= 10;
  return padzeros(std::to_string(roundtoint(v)), 4);
}

// "2.50" is read as hundredths (250); a key without "." is taken as it
// stands; either way padded with "0" to four characters.
std::string powerkey(std::string_view key) {
  std::string text(key);
  if (text.find('.') != std::string::npos) text = std::to_string(strtohundredths(text));
  return padzeros(text, 4);
}

// A dot counts only after the last slash, so a dotted folder such as "data.v2/base" still gets
// ".ini" added.
bool hasextension(std::string_view name) {
  const std::string path = NativePath(name);
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

}  // namespace

bool tfrontcurvefiledefn::loadfromfile(std::string_view afilename) {
  ffilename = std::string(afilename);
  if (!hasextension(ffilename)) ffilename += ".ini";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(ResolveNoCase(ffilename), ec)) return true;
  TIniFile ini(ffilename);
  // Cleared only once the file is known to exist, which is what keeps the earlier lines when it is
  // missing.
  availableindexes.clear();
  for (const std::string& section : ini.ReadSections()) {
    const std::string index = indexkey(section);
    if (index.empty()) continue;
    std::string entries;
    for (const std::string& key : ini.ReadSection(section)) {
      const std::string value = ini.ReadString(section, key, "");
      if (value.empty()) continue;
      appenddelimitedfield(entries, powerkey(key) + ":" + value, '|');
    }
    availableindexes.push_back(index + "=" + entries);
  }
  return true;
}

bool tfrontcurvefiledefn::fileloaded(std::string_view afilename) const {
  if (ffilename.empty()) return false;
  return sametextignorecase(getfilenamenoext(ffilename), getfilenamenoext(afilename));
}

bool tfrontcurvefiledefn::copyover(const tfrontcurvefiledefn& a) {
  availableindexes = a.availableindexes;
  ffilename = a.ffilename;
  return true;
}

int32_t tfrontcurvefiledefn::findbaseforpowerindex(int32_t aindex, int32_t apower) const {
  const std::string* kept = nullptr;
  for (const std::string& line : availableindexes) {
    if (strtointsafe(getnamepart(line)) > aindex) break;
    kept = &line;
  }
  if (!kept) return -9999;
  std::string entries = getvaluepartraw(*kept);
  // The entries are stored with ":" because "=" already ends the index key; swapping it back lets
  // the name=value helpers split each entry.
  for (char& c : entries)
    if (c == ':') c = '=';
  StringList list;
  splitdelimited(entries, list, '|');
  int32_t base = -9999;
  for (const std::string& entry : list) {
    if (strtointsafe(getnamepart(entry)) > apower) break;
    base = strtointsafe(getvaluepart(entry));
  }
  return base;
}

}  // namespace brevanth
