#include "integrations/supplierxml/qvrdvi.h"

#include <filesystem>

#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "foundation/qvrlib.h"
#include "platform/paths.h"

namespace brevanth {
namespace {

namespace fs = std::filesystem;

// The file of that name in `folder`, found without regard to case; the name
// as given when there is none.
std::string filein(const std::string& folder, const char* name) {
  if (auto found = FindNoCase(folder, name)) return found->string();
  return folder + name;
}

// The index is trusted only when it is newer than the table it indexes.
bool indexcurrent(const std::string& table, const std::string& index) {
  std::error_code ec1, ec2;
  const auto tabletime = fs::last_write_time(table, ec1);
  const auto indextime = fs::last_write_time(index, ec2);
  return !ec1 && !ec2 && tabletime < indextime;
}

}  // namespace

tQVRDVIObj::tQVRDVIObj(std::string_view aCSVFolder, std::string_view aXMLFolder) {
  DVICSVFolder = addtrailingdelimiter(NativePath(std::string(aCSVFolder)), '/');
  DVIXMLFolder = aXMLFolder.empty() ? std::string() : addtrailingdelimiter(NativePath(std::string(aXMLFolder)), '/');
  const std::string table = filein(DVICSVFolder, "DVI.CSV");
  const std::string index = filein(DVICSVFolder, "DVIhash.txt");
  loadlistfromfile(DVICSVList, table);
  if (indexcurrent(table, index)) {
    loadhashlist(DVIHashlist, index);
    return;
  }
  makehashlist(DVICSVList, DVIHashlist);
  // Without a table there is nothing to index: an older index stays as it is.
  if (fs::exists(table)) savehashlist(DVIHashlist, index);
}

void tQVRDVIObj::decodedviline(std::string_view s) {
  StringList fields;
  splitdelimited(s, fields, ',');
  d.Corvadinecode = getlistitem(fields, 0);
  const std::string kind = getlistitem(fields, 1);
  d.Corvadinetype = kind.empty() ? '\0' : kind[0];
  d.DVIMat = getlistitem(fields, 2);
  d.DVIStyle = getlistitem(fields, 3);
  d.DVIColor = getlistitem(fields, 4);
  d.DVITreatment = getlistitem(fields, 5);
  d.DVIDescrip = getlistitem(fields, 6);
}

bool tQVRDVIObj::getDVICodes(std::string_view APProdcode, char prodtype, std::string& DVIMat,
                             std::string& DVIStyle, std::string& DVIColor, std::string& DVITreatment,
                             std::string& DVIDescrip) {
  DVIMat.clear();
  DVIStyle.clear();
  DVIColor.clear();
  DVITreatment.clear();
  DVIDescrip.clear();
  StringList lines;
  gethashlines(DVIHashlist, DVICSVList, APProdcode, lines, qvrlib().hashlistseparator);
  for (const std::string& line : lines) {
    decodedviline(line);
    if (d.Corvadinetype != prodtype) continue;
    DVIMat = d.DVIMat;
    DVIStyle = d.DVIStyle;
    DVIColor = d.DVIColor;
    DVITreatment = d.DVITreatment;
    DVIDescrip = d.DVIDescrip;
  }
  return !DVIStyle.empty();
}

}  // namespace brevanth
