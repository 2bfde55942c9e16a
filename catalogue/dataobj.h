// tdataobj: the product catalogue of one order session.
//
// It holds every catalogue file read so far as a list of text lines (title
// line first), a key index per kind, the names of the current files, the
// derived lists, and the current right and left product records of the
// order being handled. Files are read lazily: a look-up loads its kind on
// first use, LoadData loads the main kinds at once, ReloadData forgets the
// chosen files and loads again.
//
// The current file of each kind is searched in the user's folder, the user's
// frame-group folder (frames and shapes only), the user's group folder and
// the laboratory's files folder, in that order; the first folder that holds
// one wins (catalogue/catalogueversions.h). Large kinds keep their key index
// in a companion file beside the data (catalogue/keyindexfile.h).
//
// The folders and options are the session's `tcatalogueoptions`, observed
// (the session owns both it and this object) or, when none is given, owned.
// Each loader sets its kind's process-wide delimiter (catalogue/
// catalogueline.h) from the file it read; a kind whose file is missing keeps
// the previous value. Nothing here reports an error to its caller: a missing
// file gives an empty list and a false answer, as each operation says.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "catalogue/catalogueoptions.h"
#include "catalogue/contactlens.h"
#include "catalogue/excludecombo.h"
#include "catalogue/framedetail.h"
#include "catalogue/frameshapedetail.h"
#include "catalogue/glazesetting.h"
#include "catalogue/lensdetail.h"
#include "catalogue/lenstech.h"
#include "catalogue/restrictrecord.h"
#include "catalogue/rxproduct.h"
#include "catalogue/tintfamily.h"
#include "catalogue/treatdetail.h"
#include "foundation/contentdigest.h"
#include "foundation/delimited.h"
#include "foundation/keyindex.h"
#include "foundation/namevaluelist.h"
#include "platform/datetime.h"
#include "recordtables/tables/pricedetail.h"

namespace brevanth {

class TIniFile;
class tradiilist;
struct tcataloguekind;

// The fields of an order that the authorisation check reads.
struct tauthorisationorder {
  std::string rsph, rcyl, lsph, lcyl;
  std::string rlenscode, llenscode;
  std::string rmanuf, lmanuf;
  std::string Authorisation;  // empty when none was given
};

class tdataobj {
 private:
  std::unique_ptr<tcatalogueoptions> ownoptions_;  // only when none was given

 public:
  // init; `options` is observed and must outlive the object.
  explicit tdataobj(tcatalogueoptions* options = nullptr);
  ~tdataobj();  // done
  tdataobj(const tdataobj&) = delete;
  tdataobj& operator=(const tdataobj&) = delete;

  // The folders (filesfolder, the user, group and frame-group folders, the
  // log and shared folders) and the options the session sets.
  tcatalogueoptions& options;

  std::string aApplication;  // tag lens lines must carry; empty loads all
  HashList framehashedlist, shapehashedlist;
  HashList Combidatalist;  // lens code = its combination treatments joined by ";"
  HashList LensHashedlist, TreatHashedlist, RestrictHashedlist, ExcludeComboHashedlist,
      rangehashedlist, ContactLensHashedlist, TechnicalHashedlist, GlazesettingHashedlist;
  std::unique_ptr<HashList> TintFamilyHashedlist;  // created by its loader
  StringList Lensdatalist, TreatDatalist;
  StringList Combilooklist;  // sorted: combination = code ":" description
  StringList rangedatalist, RestrictDatalist, ExcludeComboDatalist;
  std::unique_ptr<StringList> TintFamilyDatalist;  // created by its loader
  std::unique_ptr<StringList> Packagedatalist, PackagedataCoatlist, SunglassDatalist;
  StringList Retracelist;  // sorted, duplicates dropped
  StringList Framedatalist, Frameshapedatalist;
  StringList FrameBrandslist;
  StringList Contactlensdatalist, Technicaldatalist, GlazeSettingDatalist;
  StringList Allmateriallist, Allcolourlist, Allstylelist, Alldesignlist, AllManuflist,
      Alltreatbrandlist;

  std::string CurrentFramesDatafilename, CurrentFrameShapeDatafilename, CurrentCombidatafilename,
      CurrentConvDataFileName, CurrentRangeDatafilename, CurrentLensDatafilename,
      CurrentTreatDatafilename, CurrentTintFamilyDatafilename, CurrentContactLensDatafilename,
      CurrentTechnicalDatafilename, CurrentGlazeSettingDatafilename, CurrentRestrictDatafilename,
      CurrentSunglassDatafilename, CurrentPhotolensDatafilename, CurrentPackageDatafilename,
      CurrentProductionDatafilename, CurrentPretintDatafilename, CurrentExcludeComboDatafilename;
  std::string CurrentLensHashfilename, CurrentTreatHashFilename, CurrentTintFamilyHashFilename,
      CurrentRangeHashfilename, CurrentFramesHashfilename, CurrentShapesHashfilename,
      CurrentTechnicalHashfilename, CurrentGlazeSettingHashfilename, CurrentRestrictHashfilename,
      CurrentContactLensHashfilename;
  std::string CurrentMacrofilename, CurrentPriceDatafilename, CurrentPriceHashfilename;
  TDateTime CurrentLensdatafiledate = 0, CurrentTreatdatafiledate = 0,
            CurrentCombiDataFileDate = 0, CurrentConvDataFileDate = 0,
            CurrentTintFamilydatafiledate = 0, CurrentRangedatafiledate = 0,
            CurrentMacrodatafiledate = 0, CurrentPricedatafiledate = 0,
            CurrentFramesdatafiledate = 0, CurrentFrameShapeDatafiledate = 0;

  std::unique_ptr<TIniFile> Macroini;
  std::unique_ptr<StringList> FFLenses;  // the freeform lens codes of the macro file
  std::string InBoxfolder;
  std::string tracefolder;
  std::string StandardShapefolder;
  std::unique_ptr<tradiilist> UserShapelist, Currentshapelist;
  int Currentloaded = -1;  // the standard shape held in Currentshapelist
  StringList Fixedbifosupplierslist;
  bool Finishedlenslistmade = false;
  StringList Substrangecodelist, Substrangefinlist, Finishedlenslist, Finishedclasslist;
  std::unique_ptr<tnamevaluelist> Finishedlensnv;
  bool AllowedAddlistmade = false;
  std::string AllowedAddfilename;
  std::unique_ptr<tnamevaluelist> AllowedAddnv;
  StringList Pricedatalist;
  tcontentdigest Pricedatadigest;  // of the bytes Pricedatalist came from, for its index
  HashList PriceHashlist;
  HashList Allproductlist;
  bool DisallowedRemoteEdgeLenslistmade = false;
  StringList RemoteEdgeOnlylenslist, DisallowedRemoteEdgeLenslist;
  std::string LensesneedingAuthorisation;  // each code followed by "|"
  StringList DataObjLoglist;
  std::string MacroSuppliername;
  lens_detaildefn RLensData, LLensdata;
  treatdetaildefn RCoatData, LCoatdata, RTintData, LTintData, RUVData, LUVData;
  contactlensdefn RCLData, LCLData;
  lens_techdefn RTechdata, LTechdata;
  std::unique_ptr<glazesettingdefn> GlzSettdata;  // the glaze settings title record
  framedetaildefn Framedata;
  excludecombodefn ExcludeCombodata;
  bool RestrictbyModel = false;
  bool Pretintexists = false, RestrictExists = true, Sunglassexists = true, packageexists = true,
       Productiondataexists = false, Photolensexists = true, TechnicalExists = true,
       Glazesettingexists = true, ExcludeComboExists = true;
  std::unique_ptr<StringList> Altmessagelist;
  bool Allowspacesinlenscode = false;
  bool Mappingloaded = false;
  std::unique_ptr<tnamevaluelist> Mappingnv;
  bool Sunglassloaded = false, Packageloaded = false, Photolensloaded = false,
       Pretintloaded = false;
  std::unique_ptr<tnamevaluelist> Sunglassnv, Packagenv, Photolensnv;
  std::string Sunglassframecode, Sunglassframedata, Packageframecode, Packageframedata,
      Packageframelenscode, Packageframelensdata;
  bool Productiondataloaded = false;
  std::unique_ptr<tnamevaluelist> Productionnv;
  std::string Retracefilename;
  std::unique_ptr<StringList> Pretintdatalist;
  bool Dataloaded = false;
  std::string datanotwantedcode;  // "None": no treatment wanted
  std::unique_ptr<StringList> AdditionalGlazecodeslist, AdditionalGlazeDescriplist;
  bool AdditionalGlazecodescreated = false;

  // --- lifecycle ---
  void done();
  // Loads the main kinds once.
  void LoadData();
  // Forgets the chosen files and main lists, then LoadData.
  void ReloadData();
  // The given records become the current right and left lens, technical
  // records and frame.
  void savedata(const lens_detaildefn& rlens, const lens_detaildefn& llens, const lens_techdefn& rtech,
                const lens_techdefn& ltech, const framedetaildefn& fdata);
  // Write the list to the file (whole, through a temporary name); true when
  // it was written.
  bool Savelenslist(std::string_view filename);
  bool Savetreatlist(std::string_view filename);
  bool Saverangelist(std::string_view filename);
  bool Saveframelist(std::string_view filename);
  bool SaveTintfamilylist(std::string_view filename);
  // The extra frame type codes and descriptions, held here and made the
  // vocabularies' extra frame lists while this object lives.
  void setAdditionalGlazecodes(const StringList& codes, const StringList& descrips);

  // --- current files (catalogue/catalogueversions.h) ---
  std::string FindcurrentLensDataname();
  std::string FindCurrentTreatDataname();
  std::string FindCurrentTintFamilyDataname();
  std::string FindcurrentCombidataname();
  std::string FindCurrentConvDataname();
  std::string FindCurrentRangeDataname();
  std::string FindCurrentContactLensDataname();
  std::string FindCurrentTechnicalDataname();
  // A non-empty folder is the only one searched.
  std::string FindCurrentGlazeSettingDataname(std::string_view afolder);
  std::string FindCurrentRestrictDataname(bool createifmissing);
  std::string FindCurrentFrameDataname();
  std::string FindCurrentFrameShapeDataname();
  std::string FindCurrentPriceDataname();
  // A supplier without a macro file of its own gets the generic one.
  std::string FindCurrentMacroname();
  std::string FindCurrentSunglassDataname();
  std::string FindCurrentExcludeComboDataname();
  std::string FindCurrentPhotolensDataname();
  std::string FindCurrentPackageDataname();
  std::string FindCurrentProductionDataname();
  std::string FindCurrentPretintDataname();
  // The authorisation codes file: numbered versions or the ".txt" one, in
  // the files folder only.
  std::string FindCurrentAuthorisationname();
  std::string FindHashFilename(std::string_view aDataFilename) const;
  // The name of the next numbered version in the files folder; nothing is
  // created.
  std::string IncCurrentLensdatafile();
  std::string IncCurrentTreatDatafile();
  std::string incCurrentFrameDatafile();
  std::string IncCurrentFrameShapeDatafile();
  std::string IncCurrentPriceDatafile();
  std::string IncCurrentTintFamilyDatafile();

  // --- loaders: each reads its kind's current file (found when its name is
  // empty), indexes it and sets its delimiter ---
  bool Loadlenslist();
  bool LoadTreatlist();
  bool LoadCombilist();
  bool LoadRangelist();
  bool LoadContactLenslist();
  // Technical data, glaze settings and restrictions load once; a file once
  // found missing is not searched again.
  bool LoadTechnicallist();
  bool LoadGlazesettinglist(std::string_view afolder);
  bool LoadRestrictlist(bool Createifmissing);
  bool LoadTintFamilylist();
  bool LoadFramelist();
  bool Loadframeshapelist();
  bool LoadPriceDatalist();
  bool LoadPriceHashlist();
  // Optional kinds: searched once; a search that found nothing leaves the
  // file name "!".
  bool LoadSunglasslist();
  bool LoadPackagelist();
  bool LoadPhotolenslist();
  bool LoadProductionlist();
  bool LoadExcludeCombolist();
  bool LoadPretintlist();
  void LoadLensesNeedingAuthorisation();
  bool LoadMacro(StringList* loglist);
  bool LoadMacroforsupplier(std::string_view SupplierSel, StringList* loglist);
  void LoadMapping(std::string_view Mappingname);
  void LoadAltmessages(std::string_view Altmessagesname);
  bool LoadRetracelist();
  // Standard shape x ("shape<x>.oma" in StandardShapefolder, by default the
  // files folder's "StandardShapes") into Currentshapelist; 99 copies the
  // user's own shape. True only when a standard shape with points was read;
  // false when x is already held, for 99, and for a missing or traceless
  // file, which leaves no shape held.
  bool LoadshapelistfromOMA(int x);

  // --- look-ups by code; records belong to the caller ---
  bool Readlensdata(std::string_view acode, lens_detaildefn& lensdetail, bool simplemethod);
  bool Readtreatdata(std::string_view acode, treatdetaildefn& treatdetail);
  bool ReadTechnicaldata(std::string_view acode, lens_techdefn& Technicaldata);
  bool ReadGlazesettingdata(std::string_view acode, glazesettingdefn& Glazesettingdata);
  bool ReadRestrictdata(std::string_view acode, restrictdatadefn& Restrictdata);
  // The restriction of the code that fits the material and lens form.
  bool ReadRestrictdata(std::string_view acode, std::string_view alensmat,
                        std::string_view alensform, restrictdatadefn& Restrictdata);
  bool Readtintfamilydata(std::string_view acode, tintfamilydefn& tintfamilydetail);
  bool Readframedata(std::string_view acode, framedetaildefn& framedetail);
  bool ReadRangedata(std::string_view acode, StringList& rangeresultlist);
  bool ReadShapedata(std::string_view acode, std::string_view aeye, std::string_view adbl,
                     frameshapedetaildefn& shapedetail);
  bool ReadFramedataExact(std::string_view acode, std::string_view aeye, std::string_view adbl,
                          std::string_view acolcode, framedetaildefn& framedetail);
  // `acoat` carries the base curve, `auv` the diameter, `atint` the colour.
  bool ReadContactLensdata(std::string_view acode, std::string_view acoat, std::string_view atint,
                           std::string_view auv, contactlensdefn& ContactLensdetail);
  bool ReadExcludeCombodata(std::string_view acode, StringList& ExcludeList);
  // The action code for a pretinted stock lens, and the product to use.
  std::string ReadPretintdata(std::string_view aLens, std::string_view aCoat,
                              std::string_view aTint, std::string_view aUV,
                              std::string_view Notwantedcode, rxproductdefn& alt);
  bool ReadSimplePriceData(std::string_view aCode, pricedetaildefn& PriceDetail);
  bool ReadSunglasscheck(std::string_view acode, StringList& Allowedlist);
  // The first frame line whose product code (OPC) is the code.
  bool ReadframedataviaOPC(std::string_view acode, framedetaildefn& framedetail);
  bool isFreeForm(std::string_view aLensCode) const;
  // The code, or the manufacturer, is one of the authorisation codes.
  bool LensNeedAuthorisation(std::string_view acode, std::string_view amanuf) const;
  bool AuthorisationNeeded(const tauthorisationorder& inp) const;
  std::string checkrangesubstcode(std::string_view acode, bool& finonly) const;

  // --- derived lists ---
  void Makealllists();
  void MakeAllproductlist();
  void MakeAllowedAddlist();
  void MakeFinishedlenslist();
  void MakeDisallowedRemoteEdgelenslist();

 private:
  void init();
  // The files folder with its trailing "/".
  std::string mainfolder() const;
  std::string findkind(const tcataloguekind& kind, bool framegroup, bool createinmain,
                       TDateTime* date, bool logged);
  std::string findoptional(const tcataloguekind& kind);
  std::string companionfor(const std::string& datafile, std::string& companion) const;
  void makebrandindex();
  bool done_ = false;
};

}  // namespace brevanth
