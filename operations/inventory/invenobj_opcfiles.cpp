// tInvenObj: the OPC work file, its export and the OPC range files of the
// catalogue's "masterdata" folder; the out-of-stock list; OPC label pages.
#include <algorithm>
#include <exception>

#include "catalogue/lensdetail.h"
#include "catalogue/opcdata.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/fileops.h"
#include "foundation/folders.h"
#include "foundation/keyindex.h"
#include "foundation/listfiles.h"
#include "operations/inventory/invenobj.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/datetime.h"
#include "recordtables/tables/inventoryheader.h"
#include "recordtables/tables/opc.h"
#include "recordtables/tables/zytable.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

namespace {

// Writes the OPC records out as text files and keeps a cached list of out-of-stock items.
// createopccodes works in stages: table rows become short lines, the lines get their lens
// description and are saved as an export, and the export is read back, sorted and split into range
// files. Old range files are erased only after the export has come back with content. The
// out-of-stock list is refreshed by age, from the database or from its file, and then merged into
// the caller's OPC list.
constexpr size_t kRangeLines = 1000;
// Times are counted in days, so an hour is 1/24 and five minutes are 5/1440.
constexpr double kHour = 1.0 / 24;
constexpr double kFiveMinutes = 5.0 / (24 * 60);

std::string masterdatafolder() { return zyfilesfolder + "masterdata/"; }

std::string joinfields(const StringList& fields) {
  std::string line;
  for (const std::string& f : fields) {
    // An empty field still takes its place.
    if (!line.empty() || &f != &fields.front()) line += ",";
    line += f.find_first_of(",\"") == std::string::npos ? f : quotetext(replaceallcopy(f, "\"", "\"\""));
  }
  return line;
}

// The export's lines as fields, quotes taken off.
StringList exportfields(const std::string& line) {
  StringList fields;
  std::string f;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Two quotes inside a quoted field stand for one, so "a""b",c gives a"b and c. The pair must
      // be tested before the closing quote, or the field would end at its first half.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        f += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        f += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(f);
      f.clear();
    } else {
      f += c;
    }
  }
  fields.push_back(f);
  return fields;
}

std::string powertext(const std::string& field) { return hundredthstostr(strtohundredths(field)); }

}  // namespace

std::string tInvenObj::createopccodes() {
  tzyinvOPC* t = opctable();
  if (!t) return "no OPC table";
  StringList work;
  try {
    if (!t->runsql("select * from inv_opc")) return "OPC codes not read: " + zylayererror();
  } catch (const std::exception& e) {
    return std::string("OPC codes not read: ") + e.what();
  }
  for (bool more = t->gotofirst(); more; more = t->gotonext()) {
    t->readdata();
    const std::string& item = t->d.InvheaderKey;
    // Both kinds are brought to five fields, with a fixed F as the last one for L- items. Other
    // items are left out.
    if (sameprefixignorecase(item.substr(0, 2), "L-")) {
      const invencodeparts p = DecodeInvencode(item);
      work.push_back(t->d.OPCcode + "=" + joinfields({p.code, p.dia, p.sph, p.cyl, "F"}));
    } else if (sameprefixignorecase(item.substr(0, 2), "S-")) {
      std::string code, dia, base, add, eye, lens;
      DecodeInvenSFcode(item, code, dia, base, add, eye);
      // Without the manufacturers the codes would keep theirs, and the
      // files written from them replace the good ones.
      if (!SFManufread) buildsfmanuf();
      if (!SFManufread) return "S-FManuf settings not read: " + zylayererror();
      SplitSFintoLensManuf(code, lens);
      work.push_back(t->d.OPCcode + "=" + joinfields({lens, dia, base, add, eye}));
    }
  }
  const std::string folder = masterdatafolder();
  // This name ends in .opccodes too, so the clean-up further down also removes this file.
  savelisttofile(work, folder + "00000000000_999999999999.opccodes");

  StringList lenses;
  loadlistfromfile(lenses, folder + "lenses.csv");
  HashList lensindex;
  makehashlist(lenses, lensindex);
  StringList exported;
  std::string lastlens, lastdescrip;
  for (const std::string& line : work) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos || eq + 1 == line.size()) continue;
    const StringList f = exportfields(line.substr(eq + 1));
    if (f.size() < 5) continue;
    // The lens is looked up only when it differs from the line before; lastdescrip serves the rest
    // of the run.
    if (f[0] != lastlens) {
      StringList found;
      gethashlines(lensindex, lenses, f[0], found, ':');
      lens_detaildefn detail;
      if (!found.empty()) detail.lensdecode(found.front());
      lastlens = f[0];
      lastdescrip = found.empty() ? std::string() : detail.indescrip;
    }
    // Gives seven fields: OPC, lens, description, then the other four in their order. The loop
    // over readback relies on these positions.
    exported.push_back(quotetext(line.substr(0, eq)) + "," + joinfields({f[0], lastdescrip, f[1]}) + "," +
                       quotetext(f[2]) + "," + quotetext(f[3]) + "," + joinfields({f[4]}));
  }
  const std::string exportname = getlocalfolder() + "AllOPCCodes_Export.csv";
  savelisttofile(exported, exportname);

  StringList readback;
  loadlistfromfile(readback, exportname);
  // An export that is empty or could not be read back ends the run here, with the old range files
  // still in place.
  if (readback.empty()) return {};
  // Every older range file goes, however many there are.
  StringList old;
  listfiles(folder, "*.opccodes", old);
  for (const std::string& name : old) erasefile(folder + name.substr(name.find_last_of('/') + 1));
  std::sort(readback.begin(), readback.end());
  StringList range;
  std::string first, last, previouslens;
  auto save = [&]() {
    if (!range.empty()) savelisttofile(range, folder + first + "_" + last + ".opccodes");
    range.clear();
  };
  for (const std::string& line : readback) {
    const StringList f = exportfields(line);
    if (f.size() < 7 || f[0].empty()) continue;
    // A file is closed only past 1000 lines and at a change of lens, so a run of one lens is not
    // split: with 1001 lines held, another line of the same lens is still added. save must come
    // before first and last change, as they name the file.
    if (range.size() > kRangeLines && f[1] != previouslens) save();
    const std::string opc = padzeros(f[0], 10);
    if (range.empty()) first = opc;
    last = opc;
    previouslens = f[1];
    range.push_back(opc + "=" + joinfields({f[1], f[3], powertext(f[4]), powertext(f[5]), f[6]}));
  }
  save();
  return {};
}

void tInvenObj::Makeoutofstocklist(opcdatadefn& d, StringList& l) {
  if (outofstockfilename.empty()) {
    tQVRDatadefn* session = getcurrentdatadefn();
    const std::string folder = session && !session->filesfolder().empty() ? session->filesfolder() : zyfilesfolder;
    outofstockfilename = folder + "outofstock.txt";
  }
  if (outofstockfiletime == 0) outofstockfiletime = getfiledatetime(outofstockfilename);
  const double age = Now() - outofstockfiletime;
  StringList lines;
  // Past an hour the list is read from the database and saved; between five minutes and an hour it
  // comes from the file. Under five minutes, or if the query fails, l and d stay as they were.
  if (age > kHour) {
    tzyinvOPC* t = opctable();
    if (!t) return;
    try {
      if (!t->runsql("select inv_opc.* from inv_header,inv_opc where inv_opc.Keyval = inv_header.Code and "
                     "inv_header.level <= 0 and inv_header.supplier1cost <> 0"))
        return;
    } catch (const std::exception&) {
      return;
    }
    for (bool more = t->gotofirst(); more; more = t->gotonext()) {
      t->readdata();
      lines.push_back(t->d.InvheaderKey + "=0|" + t->d.OPCcode);
    }
    outofstocklist.clear();
    outofstocklist.importlist(&lines);
    StringList saved;
    outofstocklist.exportlist(&saved);
    savelisttofile(saved, outofstockfilename);
    outofstockfiletime = Now();
  } else if (age > kFiveMinutes) {
    loadlistfromfile(lines, outofstockfilename);
    outofstocklist.clear();
    outofstocklist.importlist(&lines);
    outofstockfiletime = getfiledatetime(outofstockfilename);
  } else {
    return;
  }
  StringList entries;
  outofstocklist.exportlist(&entries);
  const size_t before = d.opclist.size();
  l.clear();
  StringList collected;
  for (const std::string& line : entries) {
    const size_t bar = line.find('|');
    const size_t eq = line.find('=');
    // An entry reads item=0|OPC, so L-X=0|123 gives 123 here and L-X below. An entry without a bar
    // gives an empty OPC that still takes its place in l.
    const std::string opc = bar == std::string::npos ? std::string() : line.substr(bar + 1, 50);
    l.push_back(opc);
    const invencodeparts p = DecodeInvencode(line.substr(0, eq));
    // d doubles as a work area for lensdatastr, so after the loop these fields hold the values of
    // the last entry.
    d.inlenscode = p.code;
    d.india = p.dia;
    d.insph = p.sph;
    d.incyl = p.cyl;
    d.ineye = "F";
    const std::string key = d.lensdatastr();
    const std::string name = key.substr(0, key.find('='));
    // Lenses the caller's list already names keep their own OPC. New entries wait in collected and
    // are not compared with one another.
    const bool held = before > 0 && std::any_of(d.opclist.begin(), d.opclist.end(), [&](const std::string& o) {
                        return sametextignorecase(o.substr(0, o.find('=')), name);
                      });
    if (!held) collected.push_back(name + "=" + opc);
  }
  d.opclist.insert(d.opclist.end(), collected.begin(), collected.end());
}

}  // namespace brevanth
