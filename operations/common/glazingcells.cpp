/*
 * Keeps a fixed set of cells in memory between a read of an INI file and a write back.
 * Construction creates the cells and loads them, destruction saves them, and writecells puts back
 * the keys that loadcelldata reads. The flag fileread_, set by each load, decides whether a save
 * may touch the file. Three parallel lists, rebuilt by each load, serve the name look-up; a change
 * made to celldata afterwards does not reach them.
 */
#include "operations/common/glazingcells.h"

#include <fstream>
#include <system_error>
#include <filesystem>

#include "catalogue/lensdetail.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "recordtables/sessionloghook.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

namespace {

std::string cellsection(int n) { return "Cell" + std::to_string(n); }

// Missing counts as read: there is nothing a write could overwrite.
bool readableormissing(const std::string& name, std::string& error) {
  const std::string path = ResolveNoCase(name);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  std::ifstream in(path, std::ios::binary);
  // An opened stream alone proves too little, since on some systems a directory opens as well.
  if (std::filesystem::is_regular_file(path, ec) && in) return true;
  error = "Cannot read " + name + ": the glazing cells are not saved over it";
  return false;
}

}  // namespace

void glazingcelldefn::clear() {
  code.clear();
  descrip.clear();
  priority = 0;
  glass = polycarb = trivex = exec = manualglaze = true;
  includecodes.clear();
  excludecodes.clear();
}

glazingcellarray::glazingcellarray() {
  createcelldata();
  rlensdetail = std::make_unique<lens_detaildefn>();
  llensdetail = std::make_unique<lens_detaildefn>();
}

glazingcellarray::~glazingcellarray() {
  // A destructor cannot return a result. When the save is refused because the load failed,
  // lasterror still holds the reason of that load.
  if (!savecelldata()) callglobalsessionlog(lasterror);
}

std::string glazingcellarray::findcellname() { return zyfilesfolder + "Glazingcells.ini"; }

void glazingcellarray::createcelldata() {
  // Only empty slots are filled, so a call after freecelldata makes new cells, while a call on
  // existing ones keeps the objects and just reloads them.
  for (auto& cell : celldata)
    if (!cell) cell = std::make_unique<glazingcelldefn>();
  loadcelldata();
}

void glazingcellarray::loadcelldata() {
  // Runs before the file is tested, so an unreadable file leaves blank cells and lists, not the
  // previous contents.
  clearcelldata();
  const std::string name = findcellname();
  lasterror.clear();
  fileread_ = readableormissing(name, lasterror);
  if (!fileread_) return;
  TIniFile ini(name);
  for (int n = 0; n < kGlazingCells; ++n) {
    glazingcelldefn& cell = *celldata[static_cast<size_t>(n)];
    const std::string section = cellsection(n);
    cell.code = ini.ReadString(section, "Code", "");
    cell.descrip = ini.ReadString(section, "Description", "");
    cell.priority = ini.ReadInteger(section, "Priority", 0);
    // The defaults are in hundredths too: 3000 stands for 30.00 and -3000 for -30.00.
    cell.maxpower = ini.ReadInteger(section, "Maxpower", 3000);
    cell.minpower = ini.ReadInteger(section, "Minpower", -3000);
    cell.maxcyl = ini.ReadInteger(section, "Maxcyl", 2000);
    cell.maxprism = ini.ReadInteger(section, "Maxprism", 2000);
    cell.glass = ini.ReadBool(section, "Glass", true);
    cell.polycarb = ini.ReadBool(section, "Polycarb", true);
    cell.trivex = ini.ReadBool(section, "Trivex", true);
    cell.exec = ini.ReadBool(section, "Exec", true);
    cell.manualglaze = ini.ReadBool(section, "Manual", true);
    cell.includecodes = ini.ReadSection(section + "Include");
    cell.excludecodes = ini.ReadSection(section + "Exclude");
    // A cell without a code keeps its values in celldata but gets no list entry, so a list
    // position is not a cell number: with codes in cells 0 and 2 only, cell 2 is entry 1.
    if (cell.code.empty()) continue;
    cellcodeslist.push_back(cell.code);
    cellnameslist.push_back(cell.descrip);
    cellprioritylist.push_back(inttostr2digits(cell.priority));
  }
}

void glazingcellarray::writecells(TIniFile& ini) const {
  for (int n = 0; n < kGlazingCells; ++n) {
    const glazingcelldefn& cell = *celldata[static_cast<size_t>(n)];
    const std::string section = cellsection(n);
    ini.WriteString(section, "Code", cell.code);
    ini.WriteString(section, "Description", cell.descrip);
    ini.WriteString(section, "Priority", std::to_string(cell.priority));
    ini.WriteInteger(section, "Maxpower", cell.maxpower);
    ini.WriteInteger(section, "Minpower", cell.minpower);
    ini.WriteInteger(section, "Maxcyl", cell.maxcyl);
    ini.WriteInteger(section, "Maxprism", cell.maxprism);
    ini.WriteBool(section, "Glass", cell.glass);
    ini.WriteBool(section, "Polycarb", cell.polycarb);
    ini.WriteBool(section, "Trivex", cell.trivex);
    ini.WriteBool(section, "Exec", cell.exec);
    ini.WriteBool(section, "Manual", cell.manualglaze);
    // Writing only adds or replaces keys, so without erasing first a code taken off a cell would
    // stay in the file and return on the next load.
    ini.EraseSection(section + "Include");
    ini.EraseSection(section + "Exclude");
    for (const std::string& c : cell.includecodes) ini.WriteString(section + "Include", c, "");
    for (const std::string& c : cell.excludecodes) ini.WriteString(section + "Exclude", c, "");
  }
}

bool glazingcellarray::savecelldata() {
  // After a failed load the cells are blank, and saving them would wipe the file's contents.
  if (!fileread_) return false;
  // One empty slot skips the whole save, because writecells dereferences every cell.
  for (const auto& cell : celldata)
    if (!cell) return true;  // freed: nothing left to write
  try {
    TIniFile ini(findcellname());
    // Some two hundred keys: one write of the file, not one per key.
    ini.BeginUpdate();
    writecells(ini);
    ini.UpdateFile();
    return true;
  } catch (const EIniFileException& e) {
    // Caught here because the destructor also saves, and an exception leaving a destructor ends
    // the program.
    lasterror = e.what();
    return false;
  }
}

void glazingcellarray::clearcelldata() {
  for (auto& cell : celldata)
    if (cell) cell->clear();
  cellcodeslist.clear();
  cellnameslist.clear();
  cellprioritylist.clear();
}

void glazingcellarray::freecelldata() {
  // The code and name lists stay, so findnameofcell still answers afterwards.
  for (auto& cell : celldata) cell.reset();
}

std::string glazingcellarray::findnameofcell(std::string_view acode) const {
  // For "C1 Edging" the word is "C1"; without a blank, find gives npos and the whole text is
  // taken. The code and name lists are filled in step, so one index serves both.
  const std::string_view word = acode.substr(0, acode.find(' '));
  return getlistitem(cellnameslist, indexoftextnocase(cellcodeslist, word));
}

}  // namespace brevanth
