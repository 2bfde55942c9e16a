// tdataobj: the loaders of the main kinds, each reading its current file into
// its line list and key index and setting its kind's delimiter.
#include <algorithm>

#include "catalogue/catalogueline.h"
#include "catalogue/catalogueversions.h"
#include "catalogue/combidetail.h"
#include "catalogue/dataobj.h"
#include "catalogue/keyindexfile.h"
#include "foundation/conversions.h"
#include "foundation/listfiles.h"
#include "foundation/namevaluelist.h"
#include "lenscalc/shapes/radiilist.h"
#include "platform/asciicase.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

// Only this many leading lines decide whether lens codes may hold spaces.
constexpr int kSpaceTestLines = 24;

// The file's lines; nothing when it cannot be read. `digest` is that of the
// bytes the lines came from, for the key-index companion's check.
StringList readlines(const std::string& name, tcontentdigest& digest) {
  StringList lines;
  loadlistfromfile(lines, name, digest);
  return lines;
}

// For the lists that have no key-index companion, the combinations and the tint families: the
// digest is thrown away.
StringList readlines(const std::string& name) {
  tcontentdigest digest;
  return readlines(name, digest);
}

// Drops the lines the predicate refuses, keeping the order.
template <class Refuse>
void droplines(StringList& lines, Refuse refuse) {
  // Later lines move forward to fill the gaps, so positions change. Lines must be dropped before
  // anything records a line number.
  lines.erase(std::remove_if(lines.begin(), lines.end(), refuse), lines.end());
}

// True when the first field is empty under either delimiter, so ",x" and ";x" are refused. Nothing
// is trimmed: " ,x" counts as having a code. The empty test must come first, as front() needs a
// character.
bool nocode(const std::string& line) {
  return line.empty() || line.front() == ',' || line.front() == ';';
}

// Sets a kind's delimiter from its first line, when there is one.
void delimiterfromfirst(char& delimiter, const StringList& lines) {
  if (!lines.empty()) detectdelimiterintext(delimiter, lines.front());
}

}  // namespace

// The name is looked up once and then remembered in the caller's field. A name already there is
// returned whatever datafile says, so a change of data file needs that field emptied too. An empty
// result is not remembered, and the next load searches again.
std::string tdataobj::companionfor(const std::string& datafile, std::string& companion) const {
  if (companion.empty()) companion = FindHashFilename(datafile);
  return companion;
}

// False means the file does not exist; a file that yields no lines still returns true with an
// empty list. The steps depend on each other: the delimiter is needed for decoding, and the final
// choice of lines must be made before they are indexed.
bool tdataobj::Loadlenslist() {
  if (CurrentLensDatafilename.empty()) CurrentLensDatafilename = FindcurrentLensDataname();
  // Cleared before the file is looked for, so a failed load leaves no lines or index of an earlier
  // file behind.
  Lensdatalist.clear();
  LensHashedlist.clear();
  if (!cataloguefileexists(CurrentLensDatafilename)) return false;
  Allowspacesinlenscode = false;

  tcontentdigest digest;
  StringList lines = readlines(CurrentLensDatafilename, digest);
  droplines(lines, [](const std::string& line) { return line.empty(); });
  // The title decides the delimiter before any line is decoded.
  delimiterfromfirst(cataloguedelimiters.lens, lines);
  // Counts codes tested, the title's included. Testing stops after 24 codes or at the first with
  // an inner space: "A B" sets the flag, while "AB " does not, because the code is trimmed first.
  int tested = 0;
  const auto testcode = [&](const std::string& code) {
    if (tested >= kSpaceTestLines || Allowspacesinlenscode) return;
    ++tested;
    if (trimstr(code).find(' ') != std::string::npos) Allowspacesinlenscode = true;
  };
  if (aApplication.empty()) {
    for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(kSpaceTestLines); ++i)
      testcode(lenscodeof(lines[i]));
    Lensdatalist = std::move(lines);
  } else {
    // With an application set, a line stays when it names no application or when its application
    // text contains aApplication, in any case. The code is tested before that choice, so lines
    // left out also count towards the 24 and both branches judge the same leading lines.
    lens_detaildefn lens;
    Lensdatalist.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      lens.lensdecode(lines[i]);
      testcode(lens.incode);
      // The title line is always kept.
      if (i == 0 || lens.inapplication.empty() || posignorecase(aApplication, lens.inapplication) > 0)
        Lensdatalist.push_back(std::move(lines[i]));
    }
  }

  // Does nothing until both lenses and treatments are loaded. Both loaders call it, so whichever
  // runs second fills the value lists, and a reload of either renews them.
  Makealllists();
  // Line numbers in a companion are positions in the list as kept; a list
  // chosen by application is indexed in memory, so that a companion always
  // describes the whole file.
  loadkeyindex(Lensdatalist, LensHashedlist,
               {digest,
                aApplication.empty() ? companionfor(CurrentLensDatafilename, CurrentLensHashfilename)
                                     : std::string(),
                0, ':', true});
  // The outcome of this read does not affect the result: the lens list counts as loaded without
  // it.
  loadlistfromfile(Fixedbifosupplierslist, mainfolder() + "FixedInsetSuppliers.txt");
  return true;
}

bool tdataobj::LoadTreatlist() {
  if (CurrentTreatDatafilename.empty()) CurrentTreatDatafilename = FindCurrentTreatDataname();
  TreatDatalist.clear();
  TreatHashedlist.clear();
  if (!cataloguefileexists(CurrentTreatDatafilename)) return false;

  tcontentdigest digest;
  StringList lines = readlines(CurrentTreatDatafilename, digest);
  // Blank lines are still in the list here, so the delimiter comes from the first line with text.
  // It has to be known before the loop below decodes anything.
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    detectdelimiterintext(cataloguedelimiters.treat, line);
    break;
  }
  tnamevaluelist descriptions;  // description -> code; the first code stays
  treatdetaildefn treat;
  for (std::string& line : lines) {
    if (line.empty()) continue;
    treat.treatdecode(line);
    if (descriptions.namepresent(treat.indescrip)) {
      // Two treatments of one description are told apart by their codes.
      treat.indescrip += "(" + treat.incode + ")";
      // Set before encoding. A useddelimiter of 0 leaves the kind's delimiter as it is. With codes
      // A1 and A2 both described as "Hard", the first line stays as it was and the second is
      // rewritten with "Hard(A2)".
      if (treat.useddelimiter != 0) cataloguedelimiters.treat = treat.useddelimiter;
      line = treat.treatencode();
    }
    // Stored after the renaming, so the changed description is taken as well. A line without a
    // code is recorded too, although it is then left out of the list.
    descriptions.setnamevalue(treat.indescrip, treat.incode);
    if (!nocode(line)) TreatDatalist.push_back(std::move(line));
  }
  // Taken again from the first line kept, since rewriting a line above may have changed the
  // delimiter.
  delimiterfromfirst(cataloguedelimiters.treat, TreatDatalist);
  Makealllists();
  loadkeyindex(TreatDatalist, TreatHashedlist,
               {digest, companionfor(CurrentTreatDatafilename, CurrentTreatHashFilename),
                0, ':', true});
  return true;
}

// Combidatalist receives one line per lens code, not the file's own lines. Lines pairing L1 with
// A, L2 with B and L1 with C give "L1=A;C" and "L2=B". Both lists are built in memory on each
// load, without a companion.
bool tdataobj::LoadCombilist() {
  if (CurrentCombidatafilename.empty()) CurrentCombidatafilename = FindcurrentCombidataname();
  Combidatalist.clear();
  Combilooklist.clear();
  if (!cataloguefileexists(CurrentCombidatafilename)) return false;

  const StringList lines = readlines(CurrentCombidatafilename);
  combidetaildefn combi;
  bool delimiterset = false;
  // Per lens code its treatments, in the order the lens codes first appear.
  StringList perlens;
  HashList lenses;  // lens code = its line in perlens
  // Line 0 is the title and is dropped.
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    // Combination lines have no retry, so the delimiter is set before the
    // first one is decoded.
    if (!delimiterset) {
      detectdelimiterintext(cataloguedelimiters.combi, lines[i]);
      delimiterset = true;
    }
    combi.combidecode(lines[i]);
    Combilooklist.push_back(combi.incombi + "=" + combi.incode + ":" + combi.indescrip);
    const int at = lenses.indexofname(combi.incombilens);
    if (at < 0) {
      // The size is read before the new line is pushed, so it is the position that line will take:
      // 0 for the first lens code, 1 for the second.
      lenses.add(combi.incombilens + "=" + std::to_string(perlens.size()));
      perlens.push_back(combi.incombilens + "=" + combi.incombicoat);
    } else {
      perlens[static_cast<size_t>(strtointsafe(getvaluepartraw(lenses.line(at))))] +=
          ";" + combi.incombicoat;
    }
  }
  Combidatalist.assign(perlens);
  // Sorting is harmless to the positions in lenses, which refer to perlens and not to this list.
  sortlinesnocase(Combilooklist);
  return true;
}

// MakeAllowedAddlist and MakeFinishedlenslist call this when the file name is empty, so they take
// a name that is set to mean the ranges are loaded.
bool tdataobj::LoadRangelist() {
  if (CurrentRangeDatafilename.empty()) CurrentRangeDatafilename = FindCurrentRangeDataname();
  rangedatalist.clear();
  rangehashedlist.clear();
  if (!cataloguefileexists(CurrentRangeDatafilename)) return false;

  tcontentdigest digest;
  rangedatalist = readlines(CurrentRangeDatafilename, digest);
  droplines(rangedatalist, [](const std::string& line) { return line.empty(); });
  delimiterfromfirst(cataloguedelimiters.range, rangedatalist);
  const std::string companion = companionfor(CurrentRangeDatafilename, CurrentRangeHashfilename);
  // Without a companion name the ranges are still usable line by line; the index just stays empty.
  if (companion.empty()) return true;
  loadkeyindex(rangedatalist, rangehashedlist, {digest, companion, 0, ';', true});
  return true;
}

// Unlike the lens and range loaders, this returns false for a file that exists but has no lines.
bool tdataobj::LoadContactLenslist() {
  if (CurrentContactLensDatafilename.empty())
    CurrentContactLensDatafilename = FindCurrentContactLensDataname();
  Contactlensdatalist.clear();
  ContactLensHashedlist.clear();
  if (!cataloguefileexists(CurrentContactLensDatafilename)) return false;

  tcontentdigest digest;
  Contactlensdatalist = readlines(CurrentContactLensDatafilename, digest);
  const std::string companion =
      companionfor(CurrentContactLensDatafilename, CurrentContactLensHashfilename);
  // Contact lenses are found by their warehouse code.
  if (!companion.empty())
    loadkeyindex(Contactlensdatalist, ContactLensHashedlist,
                 {digest, companion, 18, ';', true});
  if (Contactlensdatalist.empty()) return false;
  detectdelimiterintext(cataloguedelimiters.contactlens, Contactlensdatalist.front());
  return true;
}

// May be called repeatedly: a filled list is kept and not read again. Once the file is found
// missing, TechnicalExists stays false here and later calls give up without looking. A file
// without lines returns false but leaves the flag true, so the next call reads it again.
bool tdataobj::LoadTechnicallist() {
  if (!TechnicalExists) return false;
  if (!Technicaldatalist.empty()) return true;
  if (CurrentTechnicalDatafilename.empty())
    CurrentTechnicalDatafilename = FindCurrentTechnicalDataname();
  Technicaldatalist.clear();
  TechnicalHashedlist.clear();
  TechnicalExists = cataloguefileexists(CurrentTechnicalDatafilename);
  if (!TechnicalExists) return false;
  tcontentdigest digest;
  Technicaldatalist = readlines(CurrentTechnicalDatafilename, digest);
  const std::string companion =
      companionfor(CurrentTechnicalDatafilename, CurrentTechnicalHashfilename);
  if (!companion.empty())
    loadkeyindex(Technicaldatalist, TechnicalHashedlist,
                 {digest, companion, 0, ';',
                  !Technicaldatalist.empty() && !Technicaldatalist.front().empty()});
  if (Technicaldatalist.empty()) return false;
  detectdelimiterintext(cataloguedelimiters.technical, Technicaldatalist.front());
  return true;
}

// Works once, like LoadTechnicallist. afolder matters only while no file name is set; after that
// the remembered name is used, whatever folder is passed.
bool tdataobj::LoadGlazesettinglist(std::string_view afolder) {
  if (!Glazesettingexists) return false;
  if (!GlazeSettingDatalist.empty()) return true;
  GlzSettdata = std::make_unique<glazesettingdefn>();
  if (CurrentGlazeSettingDatafilename.empty())
    CurrentGlazeSettingDatafilename = FindCurrentGlazeSettingDataname(afolder);
  GlazeSettingDatalist.clear();
  GlazesettingHashedlist.clear();
  Glazesettingexists = cataloguefileexists(CurrentGlazeSettingDatafilename);
  if (!Glazesettingexists) return false;
  tcontentdigest digest;
  GlazeSettingDatalist = readlines(CurrentGlazeSettingDatafilename, digest);
  const std::string companion =
      companionfor(CurrentGlazeSettingDatafilename, CurrentGlazeSettingHashfilename);
  if (!companion.empty())
    loadkeyindex(GlazeSettingDatalist, GlazesettingHashedlist,
                 {digest, companion, 0, ';',
                  !GlazeSettingDatalist.empty() && !GlazeSettingDatalist.front().empty()});
  if (GlazeSettingDatalist.empty()) return false;

  // A reference into the list, so the list must not change while the title is being used.
  const std::string& title = GlazeSettingDatalist.front();
  detectdelimiterintext(cataloguedelimiters.glazesetting, title);
  StringList titles;
  splitdelimited(title, titles, cataloguedelimiters.glazesetting);
  // The search does not stop at a match, so the last column starting with "Tag" wins. A title
  // "Code;Name;Tags" split at ";" gives 2; with no such column tagscol keeps its initial value.
  for (size_t i = 0; i < titles.size(); ++i)
    if (sameprefixignorecase(titles[i], "Tag")) GlzSettdata->tagscol = static_cast<int>(i);
  // The title is decoded as if it were a data line, and its own tag text becomes titletags.
  GlzSettdata->glazesettingdecode(title);
  glazesettingdata::tagsstrtolist(GlzSettdata->d.intags, GlzSettdata->titletags);
  return true;
}

// Createifmissing is passed on only while no file name is set. It has no effect once
// RestrictExists is false, because that test comes first.
bool tdataobj::LoadRestrictlist(bool Createifmissing) {
  if (!RestrictExists) return false;
  if (!RestrictDatalist.empty()) return true;
  if (CurrentRestrictDatafilename.empty())
    CurrentRestrictDatafilename = FindCurrentRestrictDataname(Createifmissing);
  RestrictDatalist.clear();
  RestrictHashedlist.clear();
  RestrictExists = cataloguefileexists(CurrentRestrictDatafilename);
  if (!RestrictExists) return false;
  tcontentdigest digest;
  RestrictDatalist = readlines(CurrentRestrictDatafilename, digest);
  const std::string companion = companionfor(CurrentRestrictDatafilename, CurrentRestrictHashfilename);
  if (!companion.empty())
    loadkeyindex(RestrictDatalist, RestrictHashedlist,
                 {digest, companion, 0, ';', true});
  if (RestrictDatalist.empty()) return false;
  detectdelimiterintext(cataloguedelimiters.restriction, RestrictDatalist.front());
  // Looks only at the start of the title, in any case: "Model;Code" sets it, "Code;Model" does
  // not.
  RestrictbyModel = sameprefixignorecase(RestrictDatalist.front(), "Model");
  return true;
}

bool tdataobj::LoadTintFamilylist() {
  if (CurrentTintFamilyDatafilename.empty())
    CurrentTintFamilyDatafilename = FindCurrentTintFamilyDataname();
  // Both lists are null until the first load, then reused and emptied on each later one.
  if (!TintFamilyDatalist) TintFamilyDatalist = std::make_unique<StringList>();
  if (!TintFamilyHashedlist) TintFamilyHashedlist = std::make_unique<HashList>();
  TintFamilyDatalist->clear();
  TintFamilyHashedlist->clear();
  if (!cataloguefileexists(CurrentTintFamilyDatafilename)) return false;

  StringList lines = readlines(CurrentTintFamilyDatafilename);
  droplines(lines, [](const std::string& line) { return line.empty(); });
  delimiterfromfirst(cataloguedelimiters.tintfamily, lines);
  tintfamilydefn family;
  for (std::string& line : lines) {
    family.tintfamilydecode(line);
    // One index line per data line; a family on several lines answers with its first.
    TintFamilyHashedlist->add(trimstr(family.infamily) + "=" +
                              std::to_string(TintFamilyDatalist->size()));
    // Pushed after its index line, which took the size as this line's position. The first line is
    // indexed like the rest, with no special treatment as a title.
    TintFamilyDatalist->push_back(std::move(line));
  }
  return true;
}

bool tdataobj::LoadFramelist() {
  if (CurrentFramesDatafilename.empty()) CurrentFramesDatafilename = FindCurrentFrameDataname();
  Framedatalist.clear();
  framehashedlist.clear();
  if (!cataloguefileexists(CurrentFramesDatafilename)) return false;

  tcontentdigest digest;
  Framedatalist = readlines(CurrentFramesDatafilename, digest);
  // Positions in the key index and in "brands.txt" count only the lines kept here. The brand cache
  // is judged by file times alone, so changing which lines are dropped would leave an existing
  // cache pointing at wrong frames.
  droplines(Framedatalist, nocode);
  delimiterfromfirst(cataloguedelimiters.frame, Framedatalist);
  loadkeyindex(Framedatalist, framehashedlist,
               {digest,
                companionfor(CurrentFramesDatafilename, CurrentFramesHashfilename), 0, ':', true});
  // Needs the final lines and the delimiter, because it decodes frames and records their
  // positions.
  makebrandindex();
  LoadRetracelist();
  const std::string folder = NativePath(CurrentFramesDatafilename);
  // "data/frames.txt" gives "data/trace_files". Without a slash, npos + 1 wraps to 0, the folder
  // part is empty and the result is plain "trace_files".
  tracefolder = folder.substr(0, folder.find_last_of('/') + 1) + "trace_files";
  return true;
}

bool tdataobj::Loadframeshapelist() {
  if (CurrentFrameShapeDatafilename.empty())
    CurrentFrameShapeDatafilename = FindCurrentFrameShapeDataname();
  Frameshapedatalist.clear();
  shapehashedlist.clear();
  if (!cataloguefileexists(CurrentFrameShapeDatafilename)) return false;

  tcontentdigest digest;
  // Blank lines are not dropped here, so they count in the indexed positions.
  Frameshapedatalist = readlines(CurrentFrameShapeDatafilename, digest);
  delimiterfromfirst(cataloguedelimiters.frameshape, Frameshapedatalist);
  loadkeyindex(Frameshapedatalist, shapehashedlist,
               {digest,
                companionfor(CurrentFrameShapeDatafilename, CurrentShapesHashfilename), 0, ':',
                true});
  return true;
}

bool tdataobj::LoadPriceDatalist() {
  if (CurrentPriceDatafilename.empty()) CurrentPriceDatafilename = FindCurrentPriceDataname();
  Pricedatalist.clear();
  if (!cataloguefileexists(CurrentPriceDatafilename)) return false;
  // The digest is kept in a member because the index is built by a separate call,
  // LoadPriceHashlist, which must come after this one.
  Pricedatalist = readlines(CurrentPriceDatafilename, Pricedatadigest);
  delimiterfromfirst(cataloguedelimiters.price, Pricedatalist);
  return true;
}

bool tdataobj::LoadPriceHashlist() {
  // Prices are found by their product, column B.
  loadkeyindex(Pricedatalist, PriceHashlist,
               {Pricedatadigest,
                companionfor(CurrentPriceDatafilename, CurrentPriceHashfilename), 1, ':', true});
  return true;
}

// True means a new standard shape was read. False covers both a shape already loaded and a
// failure, so it does not by itself signal an error.
bool tdataobj::LoadshapelistfromOMA(int x) {
  if (x == Currentloaded) return false;
  // 99 stands for the user's own shape. Currentloaded becomes -1 rather than 99, so the shape is
  // copied afresh on each such call and the next standard number is read from its file.
  if (x == 99) {
    if (Currentshapelist) Currentshapelist->copyradii(UserShapelist.get());
    Currentloaded = -1;
    return false;
  }
  if (StandardShapefolder.empty()) StandardShapefolder = mainfolder() + "StandardShapes/";
  if (!Currentshapelist) return false;
  const auto file =
      SafeChild(NativePath(StandardShapefolder), "shape" + std::to_string(x) + ".oma");
  // The list has not been touched yet: when the name is refused or the file is missing, the
  // previous shape and its number both stay. For x = 3 the file is "shape3.oma".
  if (!file || !cataloguefileexists(file->string())) return false;
  const std::string name = ResolveNoCase(file->string());
  // The reader keeps the points it finds no trace for: a file without one
  // must not leave the last shape standing under the new number.
  Currentshapelist->clear();
  if (!Currentshapelist->extractradiilistfromomafile(name, true) ||
      Currentshapelist->count() == 0) {
    // Removes any points read before the failure. With -1 as the number, the next call for the
    // same shape tries the file again.
    Currentshapelist->clear();
    Currentloaded = -1;
    return false;
  }
  // Set only after points were read, since the first test above takes this number as proof that
  // the shape is in the list.
  Currentloaded = x;
  return true;
}

}  // namespace brevanth
