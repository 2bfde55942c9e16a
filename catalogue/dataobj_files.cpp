// tdataobj: which file of each kind is current, and the next version's name.
#include <vector>

#include "catalogue/catalogueline.h"
#include "catalogue/catalogueversions.h"
#include "catalogue/dataobj.h"
#include "catalogue/lenstech.h"
#include "catalogue/restrictrecord.h"
#include "foundation/fileops.h"
#include "foundation/qvrlib.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

// The title of a created default: the column names joined with the system
// list separator. These are shorter than the records' own title lines;
// records are read by position, so both read alike.
std::string defaulttitle(std::initializer_list<const char*> names) {
  const std::vector<const char*> list(names);
  return jointitles(list, qvrlib().listseparatorchar);
}

tcataloguekind kind(std::string stem, std::string alt, std::string defaultname, std::string title,
                    bool companions) {
  tcataloguekind k;
  // Built before the move below empties stem. With companions, "Lenses" gives the companion stem
  // "Lenseshash"; without, it stays empty.
  k.companionstem = companions ? stem + "hash" : std::string();
  k.stem = std::move(stem);
  k.altextension = std::move(alt);
  k.defaultname = std::move(defaultname);
  k.title = std::move(title);
  return k;
}

tcataloguekind lenskind() {
  return kind("Lenses", "CSV", "Lenses.data",
              defaulttitle({"Code", "Material", "Colour", "Style", "Design", "Description", "AR",
                            "Hard", "Tint", "UV", "Index", "Form", "OrganicMineral", "Default",
                            "Manuf", "Min.Fitt.Ht"}),
              true);
}

// With no default name, title or companion, such a kind has nothing to create a file from, and
// findoptional does not ask for one.
tcataloguekind optionalkind(std::string stem) { return kind(std::move(stem), "", "", "", false); }

// A supplier name becomes part of a file name and of a listing mask.
bool safesuppliername(std::string_view supplier) {
  // A wildcard in the name would let the listing mask match the macro files of other suppliers.
  if (supplier.find_first_of("*?[]") != std::string_view::npos) return false;
  return IsSafeFileName(std::string(supplier) + "Macros.ini");
}

}  // namespace

// Walks the folders from the most personal to the shared one and stops at the first non-empty
// answer. Only the last search may create a default file: one created in a user's or group's
// folder would hide the laboratory's file from then on. date may be null, and logged writes the
// trail to DataObjLoglist.
std::string tdataobj::findkind(const tcataloguekind& k, bool framegroup, bool createinmain,
                               TDateTime* date, bool logged) {
  const auto search = [&](const std::string& folder, bool create) {
    // A lens search that ends in the user's folder logs two lines, "Usersfile" and "Lenscheck:"
    // with the folder. One that passes through the user, group and main folders logs six.
    if (logged) DataObjLoglist.push_back("Lenscheck:" + folder);
    return findcurrentversion(folder, k, create);
  };
  std::string result;
  if (!options.Userfilesfolder.empty()) {
    if (logged) DataObjLoglist.push_back("Usersfile");
    result = search(options.Userfilesfolder, false);
  }
  if (result.empty() && framegroup && !options.UserFrameGroupfilesfolder.empty())
    result = search(options.UserFrameGroupfilesfolder, false);
  if (result.empty() && !options.UserGroupfilesfolder.empty()) {
    if (logged) DataObjLoglist.push_back("Group");
    result = search(options.UserGroupfilesfolder, false);
  }
  if (result.empty()) {
    if (logged) DataObjLoglist.push_back("Main");
    result = search(options.filesfolder, createinmain);
  }
  // A missing file leaves the date as it was.
  int64_t size = 0;
  TDateTime found = 0;
  // The date is fetched into a local first, so a failed query cannot spoil the caller's value.
  // Kinds that keep no date pass null, which skips the query.
  if (date != nullptr && getfilesizedate(result, size, found) == 0) *date = found;
  return result;
}

std::string tdataobj::findoptional(const tcataloguekind& k) {
  // No frame-group folder, creation, date or log: a missing optional file just gives an empty
  // name.
  return findkind(k, false, false, nullptr, false);
}

std::string tdataobj::FindHashFilename(std::string_view aDataFilename) const {
  return hashfilename(aDataFilename);
}

std::string tdataobj::FindcurrentLensDataname() {
  // The one kind whose search is logged. The name found is returned but not stored in
  // CurrentLensDatafilename; besides the log, only the date and the companion's name change here.
  std::string result = findkind(lenskind(), false, true, &CurrentLensdatafiledate, true);
  if (!result.empty()) CurrentLensHashfilename = FindHashFilename(result);
  return result;
}

std::string tdataobj::FindCurrentTreatDataname() {
  std::string result = findkind(
      kind("Treat", "CSV", "Treat.data", defaulttitle({"Code", "Description", "Type", "Brand"}), true),
      false, true, &CurrentTreatdatafiledate, false);
  if (!result.empty()) CurrentTreatHashFilename = FindHashFilename(result);
  return result;
}

std::string tdataobj::FindCurrentTintFamilyDataname() {
  return findkind(kind("TintFamily", "CSV", "TintFamily.data",
                       defaulttitle({"Family", "Form", "Colour", "Min %", "Max %"}), false),
                  false, true, &CurrentTintFamilydatafiledate, false);
}

std::string tdataobj::FindcurrentCombidataname() {
  return findkind(kind("Combi", "", "Combi.data",
                       defaulttitle({"Code", "Combination", "Description"}), false),
                  false, true, &CurrentCombiDataFileDate, false);
}

std::string tdataobj::FindCurrentConvDataname() {
  return findkind(kind("conv", "", "conv.ini", "ConvData", false), false, true,
                  &CurrentConvDataFileDate, false);
}

std::string tdataobj::FindCurrentRangeDataname() {
  std::string result =
      findkind(kind("Ranges", "CSV", "Ranges.data",
                    defaulttitle({"Code", "Dia", "Type", "LowAdd1", "UppAdd1", "LowAdd2", "UppAdd2",
                                  "HDec", "VDec", "Inset", "Prism", "Ranges"}),
                    true),
               false, true, &CurrentRangedatafiledate, false);
  CurrentRangeHashfilename = FindHashFilename(result);
  return result;
}

std::string tdataobj::FindCurrentContactLensDataname() {
  // The title comes from a fresh record, whose own delimiter is ",", and not from defaulttitle
  // with the system list separator. No date is kept for this kind.
  std::string result = findkind(kind("ContactLens", "CSV", "ContactLens.data",
                                     contactlensdefn().maketitlestring(), true),
                                false, true, nullptr, false);
  CurrentContactLensHashfilename = FindHashFilename(result);
  return result;
}

std::string tdataobj::FindCurrentTechnicalDataname() {
  // The default file is Lens_Tech.data although the stem is Technical, so the two have to be given
  // separately. The title uses the technical delimiter in force now, which an earlier load of that
  // kind may have set.
  std::string result =
      findkind(kind("Technical", "CSV", "Lens_Tech.data",
                    lens_techdefn::maketitlestring(cataloguedelimiters.technical), true),
               false, true, nullptr, false);
  CurrentTechnicalHashfilename = FindHashFilename(result);
  return result;
}

std::string tdataobj::FindCurrentGlazeSettingDataname(std::string_view afolder) {
  const tcataloguekind k = kind("GlazingSettings", "CSV", "", "", true);
  // A given folder goes straight to findcurrentversion, so an empty answer there is not followed
  // by a look in the user, group or files folder.
  std::string result = afolder.empty() ? findkind(k, false, true, nullptr, false)
                                       : findcurrentversion(afolder, k, true);
  CurrentGlazeSettingHashfilename = FindHashFilename(result);
  return result;
}

std::string tdataobj::FindCurrentRestrictDataname(bool createifmissing) {
  // createifmissing reaches only the search of the files folder; with false the call merely looks.
  std::string result = findkind(kind("Restrict", "CSV", "Restrict.data",
                                     restrictdefn::maketitlestring(cataloguedelimiters.restriction), true),
                                false, createifmissing, nullptr, false);
  CurrentRestrictHashfilename = FindHashFilename(result);
  return result;
}

std::string tdataobj::FindCurrentFrameDataname() {
  // The first true adds the frame-group folder, which only frames and shapes use. A Frames file
  // there beats those of the group and files folders, but not one in the user's own folder.
  std::string result =
      findkind(kind("Frames", "", "Frames.data",
                    defaulttitle({"Frame", "Description", "Eyesize", "DBL", "Colour code",
                                  "Colour description", "Frame type"}),
                    true),
               true, true, &CurrentFramesdatafiledate, false);
  if (!result.empty()) CurrentFramesHashfilename = FindHashFilename(result);
  return result;
}

std::string tdataobj::FindCurrentFrameShapeDataname() {
  std::string result =
      findkind(kind("Frameshapes", "", "Frameshapes.data",
                    defaulttitle({"Frame", "Eyesize", "DBL", "Actual DBL", "Radii"}), true),
               true, true, &CurrentFrameShapeDatafiledate, false);
  if (!result.empty()) CurrentShapesHashfilename = FindHashFilename(result);
  return result;
}

std::string tdataobj::FindCurrentPriceDataname() {
  return findkind(kind("Prices", "", "Prices.data", "", false), false, true,
                  &CurrentPricedatafiledate, false);
}

std::string tdataobj::FindCurrentMacroname() {
  // A supplier "Abc" is searched by the stem "AbcMacros" with the default "AbcMacros.ini"; an
  // empty one gives the generic "Macros".
  const auto search = [this](const std::string& supplier) {
    return findkind(kind(supplier + "Macros", "", supplier + "Macros.ini", "", false), false, true,
                    &CurrentMacrodatafiledate, false);
  };
  std::string result;
  // A supplier name that could reach outside the folder has no file of its own.
  if (safesuppliername(MacroSuppliername)) result = search(MacroSuppliername);
  // Reached by a rejected supplier name as well as by one without a file. An empty supplier has
  // had the generic search already, so it is not repeated.
  if (result.empty() && !MacroSuppliername.empty()) result = search("");
  return result;
}

std::string tdataobj::FindCurrentSunglassDataname() { return findoptional(optionalkind("Sunglass")); }
std::string tdataobj::FindCurrentExcludeComboDataname() {
  return findoptional(optionalkind("ExcludeCombo"));
}
std::string tdataobj::FindCurrentPhotolensDataname() { return findoptional(optionalkind("Photolens")); }
std::string tdataobj::FindCurrentPackageDataname() { return findoptional(optionalkind("packages")); }
std::string tdataobj::FindCurrentProductionDataname() {
  return findoptional(optionalkind("Productioncodes"));
}
std::string tdataobj::FindCurrentPretintDataname() { return findoptional(optionalkind("Pretint")); }

std::string tdataobj::FindCurrentAuthorisationname() {
  // Asked directly, since findoptional would let a file in a user's or group's folder replace the
  // laboratory's codes.
  return findcurrentversion(options.filesfolder, kind("Authorisation_codes", "TXT", "", "", false),
                            false);
}

std::string tdataobj::IncCurrentLensdatafile() {
  // The stem and default name must stay the same as in lenskind, or later searches could miss the
  // new version. The folder is the files folder even when the current file came from a user's or
  // group's folder; that file would still win the next search.
  return nextversionname(options.filesfolder, "Lenses", "Lenses.data", CurrentLensDatafilename);
}
std::string tdataobj::IncCurrentTreatDatafile() {
  return nextversionname(options.filesfolder, "Treat", "Treat.data", CurrentTreatDatafilename);
}
std::string tdataobj::incCurrentFrameDatafile() {
  return nextversionname(options.filesfolder, "Frames", "Frames.data", CurrentFramesDatafilename);
}
std::string tdataobj::IncCurrentFrameShapeDatafile() {
  return nextversionname(options.filesfolder, "Frameshapes", "Frameshapes.data",
                         CurrentFrameShapeDatafilename);
}
std::string tdataobj::IncCurrentPriceDatafile() {
  return nextversionname(options.filesfolder, "Prices", "Prices.data", CurrentPriceDatafilename);
}
std::string tdataobj::IncCurrentTintFamilyDatafile() {
  // The current name is passed as the member holds it, with no new search here, so it should have
  // been found before this is called.
  return nextversionname(options.filesfolder, "TintFamily", "TintFamily.data",
                         CurrentTintFamilyDatafilename);
}

}  // namespace brevanth
