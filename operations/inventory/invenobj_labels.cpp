// tInvenObj: OPC label pages, lines of the job print file format (pages
// separated by "<NEWPAGE>").
#include <algorithm>

#include "exchange/printing/orderprint.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/fileops.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "operations/inventory/invenobj.h"
#include "recordtables/tables/inventoryheader.h"
#include "recordtables/zydataapp.h"
#include "platform/datetime.h"
#include "platform/ownfile.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

// Builds OPC label pages in memory and prints them as one job. Each AddOPCtoPrint call decodes the
// item code by its two-character prefix and appends its pages to OPCPrintlist, which gathers them
// until PrintOPClist saves it as a job file, prints it and empties it. Pages must therefore be
// added before printing, and items added in between go out together. A code with another prefix
// still gets a page, with its product and detail left blank.
void tInvenObj::AddOPCtoPrint(const std::string& opc, const invheaderdefn& row, int32_t qty,
                              const std::string& proddescrip, const std::string&) {
  if (opc.empty() || row.code.empty()) return;
  const std::string prefix = uppercasestr(row.code.substr(0, 2));
  std::string product, sub, minuscyl;
  StringList sizes;
  // Only sizes with a value get a line, so a page carries no empty DIA= or ADD=.
  auto size = [&](const char* name, const std::string& value) {
    if (!value.empty()) sizes.push_back(std::string(name) + "=" + value);
  };
  if (prefix == "L-") {
    const invencodeparts p = DecodeInvencode(row.code);
    product = p.code;
    MakeInvencode(p.code, p.dia, p.sph, p.cyl, sub);
    minuscyl = MakeMinusCyldescrip(sub, row.code);
    size("DIA", p.dia);
    size("SPH", p.sph);
    size("CYL", p.cyl);
  } else if (prefix == "S-") {
    std::string dia, base, add, eye;
    DecodeInvenSFcode(row.code, product, dia, base, add, eye);
    MakeInvenSFcode(product, dia, base, add, eye, sub);
    size("DIA", dia);
    size("BASE", base);
    size("ADD", add);
    size("EYE", eye);
  } else if (prefix == "C-") {
    // For C- and F- codes the sizes go only into the Detail text made here, not into lines of
    // their own.
    int32_t b = 0, pw = 0, ad = 0, cy = 0, ax = 0;
    DecodeInvenCLcode(row.code, product, b, pw, ad, cy, ax);
    MakeinvenCLcode(product, b, pw, ad, cy, ax, sub);
  } else if (prefix == "F-") {
    int32_t eye = 0, bridge = 0;
    std::string colour;
    DecodeInvFramecode(row.code, product, eye, bridge, colour);
    MakeInvenFramecode(product, eye, bridge, colour, sub);
  }
  // The item's own row: the table's current row may be another item's.
  StringList page = {"OPC=" + opc,
                     "Descrip=" + row.description,
                     "MinusCylDescrip=" + minuscyl,
                     "ProductDescrip=" + proddescrip,
                     "ProductCode=" + product,
                     "Detail=" + sub,
                     "Code=" + row.code};
  page.insert(page.end(), sizes.begin(), sizes.end());
  // A qty of zero or less still gives one page. The separator goes in front of a page only if the
  // list holds something, so three copies in an empty list give two separators and none at either
  // end.
  for (int32_t i = 0; i < std::max(qty, 1); ++i) {
    if (!OPCPrintlist.empty()) OPCPrintlist.push_back("<NEWPAGE>");
    OPCPrintlist.insert(OPCPrintlist.end(), page.begin(), page.end());
  }
}

// The file is looked for once and the answer kept, so a layout file added later goes unnoticed
// while lensopcprintchecked stays set.
bool tInvenObj::lensopcprintconfigured() {
  if (!lensopcprintchecked) {
    lensopcprintexists = fileexists(zyfilesfolder + "layout_files/printopc.layoutdefs");
    lensopcprintchecked = true;
  }
  return lensopcprintexists;
}

void tInvenObj::PrintOPClist() {
  // The job file stays in the local data folder, as every print job's does.
  std::string jobfile;
  const bool reserved =
      ReserveOwnFile(getlocalfolder() + "__TMPPrintJob" + getyymmdd(Now()) + nowhhmmss(false), ".txt", jobfile);
  // A job file that could not be written whole prints nothing.
  const bool saved = reserved && savelisttofile(OPCPrintlist, jobfile);
  if (reserved && !saved) erasefile(jobfile);
  const std::string options =
      lensopcprintconfigured() ? "\"defn=" + zyfilesfolder + "layout_files/printopc.layoutdefs\" " : std::string();
  if (saved) {
    bool started = false;
    StringList log;
    printorderjob(jobfile, started, log, orderprintsettings(), options);
    if (started) end_printOrder(started, orderprintsettings(), log);
  }
  // Cleared even after a failure, so that old pages do not come out with the next job.
  ClearOPCPrint();
}

}  // namespace brevanth
