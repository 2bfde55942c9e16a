/*
 * Finds the barcode number of a stock lens by building a text key from the record and looking it
 * up in an index filled from per-lens files. A lookup loads the lens's file when needed, adds its
 * lines to the index, then searches with a key built in the same form. The index and the lists of
 * lines and loaded codes are kept for later lookups.
 */
#include "catalogue/opcdata.h"

#include "catalogue/catalogueline.h"
#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "lenscalc/optics/optics.h"
#include "platform/asciicase.h"
#include "platform/paths.h"

namespace brevanth {
namespace {

bool isurl(std::string_view folder) {
  return asciistartsnocase(folder, "http://") || asciistartsnocase(folder, "https://");
}

}  // namespace

void opcdatadefn::clear() {
  for (std::string* s : {&inopccode, &inlenscode, &india, &insph, &incyl, &ineye}) s->clear();
}

void opcdatadefn::opcdecode(std::string_view line) {
  inopccode = getnamepart(line);
  StringList f;
  splitdelimited(getvaluepart(line), f, ',');
  inlenscode = getlistitem(f, 0);
  india = getlistitem(f, 1);
  insph = getlistitem(f, 2);
  incyl = getlistitem(f, 3);
  ineye = getlistitem(f, 4);
}

std::string opcdatadefn::opcencode() const {
  return inopccode + "=" + joindelimited({inlenscode, india, insph, incyl, ineye}, ',');
}

// For eye F the power is put in minus-cylinder form first, so both ways of writing it share a key:
// lens SV1, diameter 65, sphere +1.00, cylinder +0.50 become 150 and -50, giving SV165150-50.
std::string opcdatadefn::lensdatastr() const {
  int32_t sph = strtohundredths(insph);
  int32_t cyl = strtohundredths(incyl);
  const std::string eye = trimstr(ineye);
  std::string key = trimstr(inlenscode) + trimstr(india);
  if (eye == "F") {
    int32_t axis = 0;
    transposecyl(sph, cyl, axis, '-');
    key += inttostrsafe(sph) + inttostrsafe(cyl);
  } else {
    key += inttostrsafe(sph) + inttostrsafe(cyl) + eye;
  }
  return key + "=" + inopccode;
}

void opcdatadefn::loadlensfile(const std::string& lenscode) {
  // The code comes from orders and catalogue lines: it may only ever name a
  // file inside the OPC folder.
  const std::string name = lenscode + ".lensopc";
  std::string path;
  if (isurl(opcfolder)) {
    if (IsSafeFileName(name)) path = addtrailingdelimiter(opcfolder, '\\') + name;
  } else if (const auto child = SafeChild(NativePath(opcfolder), name)) {
    path = child->string();
  }
  StringList lines;
  if (!path.empty()) loadlistfromfile(lines, path);
  for (std::string& line : lines) {
    // The index entry has to be made before the line is moved into opclist; emplace leaves an
    // earlier entry for the same key in place.
    const size_t eq = line.find('=');
    if (eq != std::string::npos)
      opcindex_.emplace(asciiuppercase(line.substr(0, eq)), line.substr(eq + 1));
    opclist.push_back(std::move(line));
  }
  // Recorded even when no lines were read, so a lens without a file is not tried again once
  // opclist holds anything.
  if (indexoftextnocase(lensloadedlist, lenscode) < 0) lensloadedlist.push_back(lenscode);
}

// The part from "~" on is cut from inlenscode itself because lensdatastr reads that member; the
// full code is put back before returning.
std::string opcdatadefn::findopccode() {
  const std::string kept = inlenscode;
  const size_t tilde = inlenscode.find('~');
  if (tilde != std::string::npos) inlenscode = inlenscode.substr(0, tilde);
  if (indexoftextnocase(lensloadedlist, inlenscode) < 0 || opclist.empty())
    loadlensfile(inlenscode);
  const auto found = opcindex_.find(asciiuppercase(getnamepart(lensdatastr())));
  inlenscode = kept;
  return found == opcindex_.end() ? std::string() : found->second;
}

}  // namespace brevanth
