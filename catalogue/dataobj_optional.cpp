// tdataobj: the optional side files (sunglasses, packages, photochromic
// lenses, production codes, excluded combinations, pretints), the
// authorisation codes, the macro file, the mapping and alternative messages
// files, the retrace list and the standard shapes.
#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "catalogue/catalogueline.h"
#include "catalogue/catalogueversions.h"
#include "catalogue/dataobj.h"
#include "catalogue/keyindexfile.h"
#include "foundation/conversions.h"
#include "foundation/listfiles.h"
#include "foundation/namevaluelist.h"
#include "platform/asciicase.h"
#include "platform/inifile.h"

namespace brevanth {

namespace {

// The name an optional kind keeps after a search that found nothing, so that
// it is not searched again.
constexpr const char* kNotFound = "!";

// Finds the file of an optional kind once: true when it was found now.
bool findonce(std::string& name, bool& exists, std::string found) {
  // The stored marker is not empty, so the guard at the top of each loader returns at once next
  // time. On success `exists` is left alone, since some loaders set it only after seeing what the
  // file holds.
  if (found.empty()) {
    name = kNotFound;
    exists = false;
    return false;
  }
  name = std::move(found);
  return true;
}

std::unique_ptr<tnamevaluelist> loadnamevalues(const std::string& name) {
  auto list = std::make_unique<tnamevaluelist>();
  list->loadfromfile(name);
  return list;
}

}  // namespace

// A name already set, even the not-found marker, means the search is done and the earlier answer
// stands. The data list is created before the search, so it exists even without a file.
bool tdataobj::LoadSunglasslist() {
  if (!CurrentSunglassDatafilename.empty()) return Sunglassexists;
  SunglassDatalist = std::make_unique<StringList>();
  if (findonce(CurrentSunglassDatafilename, Sunglassexists, FindCurrentSunglassDataname())) {
    Sunglassnv = loadnamevalues(CurrentSunglassDatafilename);
    Sunglassloaded = true;
    Sunglassexists = true;
  }
  return Sunglassexists;
}

bool tdataobj::LoadPackagelist() {
  if (!CurrentPackageDatafilename.empty()) return packageexists;
  Packagedatalist = std::make_unique<StringList>();
  PackagedataCoatlist = std::make_unique<StringList>();
  if (findonce(CurrentPackageDatafilename, packageexists, FindCurrentPackageDataname())) {
    Packagenv = loadnamevalues(CurrentPackageDatafilename);
    Packageloaded = true;
    packageexists = true;
  }
  return packageexists;
}

bool tdataobj::LoadPhotolenslist() {
  if (!CurrentPhotolensDatafilename.empty()) return Photolensexists;
  if (findonce(CurrentPhotolensDatafilename, Photolensexists, FindCurrentPhotolensDataname())) {
    Photolensnv = loadnamevalues(CurrentPhotolensDatafilename);
    Photolensloaded = true;
    // A file with one entry or none counts as absent, although it is marked as loaded and is not
    // read again.
    Photolensexists = Photolensnv->count() > 1;
  }
  return Photolensexists;
}

bool tdataobj::LoadProductionlist() {
  if (!CurrentProductionDatafilename.empty()) return Productiondataexists;
  if (findonce(CurrentProductionDatafilename, Productiondataexists,
               FindCurrentProductionDataname())) {
    StringList lines, reversed;
    loadlistfromfile(lines, CurrentProductionDatafilename);
    // Judged by the lines as read; a file that is found but empty gives false.
    Productiondataexists = !lines.empty();
    // Looked up by value: every NAME=value becomes value=NAME.
    swapnamesandvalues(lines, reversed);
    Productionnv = std::make_unique<tnamevaluelist>(&reversed);
    Productiondataloaded = true;
  }
  return Productiondataexists;
}

bool tdataobj::LoadExcludeCombolist() {
  if (!CurrentExcludeComboDatafilename.empty()) return ExcludeComboExists;
  if (findonce(CurrentExcludeComboDatafilename, ExcludeComboExists,
               FindCurrentExcludeComboDataname())) {
    loadlistfromfile(ExcludeComboDatalist, CurrentExcludeComboDatafilename);
    // ReadExcludeCombodata goes through this index, so it has to be built from the lines just
    // loaded, keyed on their first field.
    buildkeyindex(ExcludeComboDatalist, ExcludeComboHashedlist, 0, ':');
    ExcludeComboExists = true;
  }
  return ExcludeComboExists;
}

bool tdataobj::LoadPretintlist() {
  if (!CurrentPretintDatafilename.empty()) return Pretintexists;
  Pretintdatalist = std::make_unique<StringList>();
  if (findonce(CurrentPretintDatafilename, Pretintexists, FindCurrentPretintDataname())) {
    loadlistfromfile(*Pretintdatalist, CurrentPretintDatafilename);
    Pretintexists = !Pretintdatalist->empty();
    // Set only when a file was found. Without one, ReadPretintdata calls this loader on every
    // look-up, and the marker in the name makes that return immediately.
    Pretintloaded = true;
    // ReadPretintdata splits its lines with this delimiter, so it must be settled before the first
    // look-up.
    detectdelimiter(*Pretintdatalist, cataloguedelimiters.pretint);
  }
  return Pretintexists;
}

void tdataobj::LoadLensesNeedingAuthorisation() {
  // Emptied first so that a reload replaces the list instead of adding to it. Without a file it
  // stays empty and no lens needs authorisation.
  LensesneedingAuthorisation.clear();
  const std::string name = FindCurrentAuthorisationname();
  if (!cataloguefileexists(name)) return;
  StringList lines;
  loadlistfromfile(lines, name);
  // The lines "A1" and "B2" become "A1|B2||", the form that isentry searches.
  for (const std::string& line : lines) LensesneedingAuthorisation += line + "|";
  LensesneedingAuthorisation += "|";
}

// Keeps a macro file name that is already set and searches only when it is empty. Each call reads
// the file anew, and a null loglist simply turns the logging off.
bool tdataobj::LoadMacro(StringList* loglist) {
  const auto log = [loglist](std::string line) {
    if (loglist != nullptr) loglist->push_back(std::move(line));
  };
  if (CurrentMacrofilename.empty()) CurrentMacrofilename = FindCurrentMacroname();
  // No macro for the supplier: the supplier name is dropped and the search repeated without it, so
  // that a general macro can serve.
  if (CurrentMacrofilename.empty() && !MacroSuppliername.empty()) {
    MacroSuppliername.clear();
    CurrentMacrofilename = FindCurrentMacroname();
  }
  if (!cataloguefileexists(CurrentMacrofilename)) {
    log("Cannot read macro:" + CurrentMacrofilename);
    return false;
  }
  // The old object is released before the new one is made, so the two do not exist side by side.
  if (Macroini) {
    log("Release Macro:" + CurrentMacrofilename);
    Macroini.reset();
  }
  // Two attempts, each failure followed by a pause of 200 ms, so a file that cannot be read costs
  // about 400 ms before false is returned.
  for (int attempt = 0; attempt < 2; ++attempt) {
    log("Macro create:" + CurrentMacrofilename);
    try {
      Macroini = std::make_unique<TIniFile>(CurrentMacrofilename);
      // This section is the list that isFreeForm consults.
      FFLenses = std::make_unique<StringList>(Macroini->ReadSection("Lenses"));
      log("FFLenses=" + inttostrpadded6(static_cast<int64_t>(FFLenses->size())));
      return true;
    } catch (const std::exception& e) {
      log(std::string("Load Macro:") + e.what());
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  return false;
}

bool tdataobj::LoadMacroforsupplier(std::string_view SupplierSel, StringList* loglist) {
  if (loglist != nullptr) loglist->push_back("Macro supplier:" + std::string(SupplierSel));
  std::string supplier(SupplierSel);
  // Both words stand for no particular supplier, which is kept as the empty name.
  if (asciiequalnocase(supplier, "Generic") || asciiequalnocase(supplier, "General")) supplier.clear();
  if (asciiequalnocase(supplier, MacroSuppliername)) return true;
  // LoadMacro keeps a name that is not empty, so without this it would reload the previous
  // supplier's file. The new supplier must also be set before the call.
  CurrentMacrofilename.clear();
  MacroSuppliername = supplier;
  const bool loaded = LoadMacro(loglist);
  // The generic fallback empties the name; the supplier asked for stays.
  MacroSuppliername = supplier;
  return loaded;
}

void tdataobj::LoadMapping(std::string_view Mappingname) {
  Mappingloaded = true;
  // The list object is created once and reused, while the file is read on every call.
  if (!Mappingnv) Mappingnv = std::make_unique<tnamevaluelist>();
  Mappingnv->loadfromfile(Mappingname);
}

void tdataobj::LoadAltmessages(std::string_view Altmessagesname) {
  // Only the first call loads; later calls keep that list, even when they give another file name.
  if (Altmessagelist) return;
  Altmessagelist = std::make_unique<StringList>();
  loadlistfromfile(*Altmessagelist, mainfolder() + std::string(Altmessagesname));
}

bool tdataobj::LoadRetracelist() {
  Retracefilename = mainfolder() + "frames_retrace.txt";
  loadlistfromfile(Retracelist, Retracefilename);
  // std::unique drops only neighbouring duplicates, so the sort has to come first and ignore case
  // in the same way. "A1" and "a1" then end up side by side and one remains.
  sortlinesnocase(Retracelist);
  Retracelist.erase(std::unique(Retracelist.begin(), Retracelist.end(),
                                [](const std::string& a, const std::string& b) {
                                  return asciiequalnocase(a, b);
                                }),
                    Retracelist.end());
  return !Retracelist.empty();
}

}  // namespace brevanth
