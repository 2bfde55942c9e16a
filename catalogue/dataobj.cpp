// tdataobj: construction, destruction, loading all main kinds and saving lists.
#include "catalogue/dataobj.h"

#include "foundation/listfiles.h"
#include "lenscalc/shapes/radiilist.h"
#include "orderdb/vocabularies.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace brevanth {

// The header declares ownoptions_ ahead of options, and members are built in that order, so the
// object exists before the reference binds to it. Swapping the declarations would bind the
// reference through a pointer not yet set. When the session passes its options, ownoptions_ stays
// null.
tdataobj::tdataobj(tcatalogueoptions* shared)
    : ownoptions_(shared == nullptr ? std::make_unique<tcatalogueoptions>() : nullptr),
      options(shared == nullptr ? *ownoptions_ : *shared) {
  init();
}

// Defined here because the header only forward-declares tradiilist and TIniFile, and unique_ptr
// needs the complete types to delete them. If the owner has called done() already, this call
// returns at once.
tdataobj::~tdataobj() { done(); }

std::string tdataobj::mainfolder() const {
  return IncludeTrailingPathDelimiter(NativePath(options.filesfolder));
}

void tdataobj::init() {
  aApplication.clear();
  UserShapelist = std::make_unique<tradiilist>();
  Currentshapelist = std::make_unique<tradiilist>();
  Currentloaded = -1;
  TechnicalExists = Glazesettingexists = RestrictExists = Sunglassexists = Photolensexists =
      packageexists = ExcludeComboExists = true;
  Productiondataexists = Pretintexists = false;
  Finishedlenslistmade = AllowedAddlistmade = DisallowedRemoteEdgeLenslistmade = false;
  Mappingloaded = Sunglassloaded = Packageloaded = Photolensloaded = Pretintloaded =
      Productiondataloaded = false;
  Dataloaded = false;
  LensesneedingAuthorisation.clear();
  MacroSuppliername.clear();
  CurrentFramesHashfilename.clear();
  CurrentShapesHashfilename.clear();
  datanotwantedcode = passtext("None");
  AdditionalGlazecodescreated = false;
}

void tdataobj::done() {
  if (done_) return;
  done_ = true;
  // The vocabularies must not go on observing lists that are going away.
  if (AdditionalGlazecodescreated && extraframecodes() == AdditionalGlazecodeslist.get())
    setextraframelists(nullptr, nullptr);
  // Both lists go only after the test above, as the vocabularies hold plain pointers to them. The
  // test compares addresses: if another catalogue has registered its own codes since,
  // extraframecodes() returns a different list and that registration is left alone.
  AdditionalGlazecodeslist.reset();
  AdditionalGlazeDescriplist.reset();
  Macroini.reset();
  FFLenses.reset();
  UserShapelist.reset();
  Currentshapelist.reset();
  TintFamilyDatalist.reset();
  TintFamilyHashedlist.reset();
  Packagedatalist.reset();
  PackagedataCoatlist.reset();
  SunglassDatalist.reset();
  Pretintdatalist.reset();
  Altmessagelist.reset();
  GlzSettdata.reset();
  Finishedlensnv.reset();
  AllowedAddnv.reset();
  Mappingnv.reset();
  Sunglassnv.reset();
  Packagenv.reset();
  Photolensnv.reset();
  Productionnv.reset();
}

void tdataobj::LoadData() {
  if (Dataloaded) return;
  // Set before the loaders run, so a later call returns at once even when files were missing;
  // ReloadData clears it to let them be tried again.
  Dataloaded = true;
  // An empty list means the kind has not been read. One that a look-up loaded earlier is kept, so
  // its file is not read twice.
  if (Lensdatalist.empty()) Loadlenslist();
  if (TreatDatalist.empty()) LoadTreatlist();
  if (rangedatalist.empty()) LoadRangelist();
  if (Framedatalist.empty()) LoadFramelist();
  if (Frameshapedatalist.empty()) Loadframeshapelist();
  // The macro file leaves no line list to test, so its file name tells whether it was read. What
  // the loader logs is dropped with the local list.
  if (CurrentMacrofilename.empty()) {
    StringList discarded;
    LoadMacro(&discarded);
  }
  if (Technicaldatalist.empty()) LoadTechnicallist();
}

void tdataobj::ReloadData() {
  // Without this the LoadData call at the end would return without loading. Kinds cleared below
  // that LoadData does not load, such as contact lenses, are read again by their next look-up.
  Dataloaded = false;
  // A loader searches the folders only when its file name is empty, so clearing the names lets a
  // newer version be found; clearing the lists alone would reread the old files.
  for (std::string* name :
       {&CurrentFramesDatafilename, &CurrentFrameShapeDatafilename, &CurrentCombidatafilename,
        &CurrentConvDataFileName, &CurrentRangeDatafilename, &CurrentLensDatafilename,
        &CurrentTreatDatafilename, &CurrentTintFamilyDatafilename, &CurrentContactLensDatafilename,
        &CurrentTechnicalDatafilename, &CurrentGlazeSettingDatafilename, &CurrentRestrictDatafilename,
        &CurrentSunglassDatafilename, &CurrentPhotolensDatafilename, &CurrentPackageDatafilename,
        &CurrentProductionDatafilename, &CurrentPretintDatafilename,
        &CurrentExcludeComboDatafilename, &CurrentFramesHashfilename, &CurrentShapesHashfilename,
        &CurrentRangeHashfilename, &CurrentLensHashfilename, &CurrentTreatHashFilename,
        &CurrentTintFamilyHashFilename, &CurrentContactLensHashfilename,
        &CurrentTechnicalHashfilename, &CurrentGlazeSettingHashfilename,
        &CurrentRestrictHashfilename})
    name->clear();
  for (StringList* list : {&Lensdatalist, &TreatDatalist, &rangedatalist, &Framedatalist,
                           &Frameshapedatalist, &Technicaldatalist, &ExcludeComboDatalist,
                           &RestrictDatalist, &Contactlensdatalist})
    list->clear();
  for (StringList* list : {Packagedatalist.get(), PackagedataCoatlist.get(), SunglassDatalist.get()})
    if (list != nullptr) list->clear();
  if (Photolensnv) Photolensnv->clear();
  LoadData();
}

void tdataobj::savedata(const lens_detaildefn& rlens, const lens_detaildefn& llens,
                        const lens_techdefn& rtech, const lens_techdefn& ltech,
                        const framedetaildefn& fdata) {
  // Copies, since copying re-encodes the source and so normalises it.
  lens_detaildefn r = rlens, l = llens;
  RLensData.Copyfrom(r);
  LLensdata.Copyfrom(l);
  RTechdata.copyover(rtech.d);
  LTechdata.copyover(ltech.d);
  Framedata.copyover(fdata);
}

// The catalogue reads these lists back itself: Windows-1252 while every
// character fits, else UTF-8 behind a byte-order mark, so nothing is lost.
bool tdataobj::Savelenslist(std::string_view filename) {
  return savelisttofilelossless(Lensdatalist, filename);
}
bool tdataobj::Savetreatlist(std::string_view filename) {
  return savelisttofilelossless(TreatDatalist, filename);
}
bool tdataobj::Saverangelist(std::string_view filename) {
  return savelisttofilelossless(rangedatalist, filename);
}
bool tdataobj::Saveframelist(std::string_view filename) {
  return savelisttofilelossless(Framedatalist, filename);
}
bool tdataobj::SaveTintfamilylist(std::string_view filename) {
  // Never loaded: there is nothing to write, and an empty file would wipe one.
  return TintFamilyDatalist && savelisttofilelossless(*TintFamilyDatalist, filename);
}

void tdataobj::setAdditionalGlazecodes(const StringList& codes, const StringList& descrips) {
  AdditionalGlazecodeslist = std::make_unique<StringList>(codes);
  AdditionalGlazeDescriplist = std::make_unique<StringList>(descrips);
  AdditionalGlazecodescreated = true;
  // Registered last: on a second call the lists held before have just been freed, and the
  // vocabularies must get the new addresses. The flag set above is what lets done() withdraw them.
  setextraframelists(AdditionalGlazecodeslist.get(), AdditionalGlazeDescriplist.get());
}

}  // namespace brevanth
