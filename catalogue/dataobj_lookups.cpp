// tdataobj: the look-ups by code. Each loads its kind on first use, finds the
// lines of the code through the kind's key index and decodes one into the
// caller's record.
#include <exception>

#include "catalogue/catalogueline.h"
#include "catalogue/dataobj.h"
#include "catalogue/pricerecord.h"
#include "foundation/conversions.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

// The first data line of the code; false when there is none.
bool firstline(const HashList& index, const StringList& data, std::string_view code, char separator,
               std::string& line) {
  // Works on a local list, so the front line can be moved out instead of copied. With no line
  // found, the caller's `line` is not touched.
  StringList lines;
  gethashlines(index, data, code, lines, separator);
  if (lines.empty()) return false;
  line = std::move(lines.front());
  return true;
}

// The entries of a "|"-separated list of codes, one of them equal to the
// code (trimmed, ignoring case); an empty code is none of them.
bool isentry(std::string_view list, std::string_view code) {
  const std::string_view wanted = trimview(code);
  // LoadLensesNeedingAuthorisation ends its text with a double bar, so the list holds empty
  // entries; without this test a blank code would equal one of them.
  if (wanted.empty()) return false;
  size_t start = 0;
  // With "A1|B2" and code "b2", the first pass compares "A1" and moves start to 3; the second
  // finds no bar, takes the end 5 as one and compares "B2". Without a match start becomes 6, past
  // the size, and the loop ends.
  while (start <= list.size()) {
    size_t bar = list.find('|', start);
    if (bar == std::string_view::npos) bar = list.size();
    if (asciiequalnocase(trimview(list.substr(start, bar - start)), wanted)) return true;
    start = bar + 1;
  }
  return false;
}

}  // namespace

// Leaves lensdetail as it was when the code is not found. The test for an empty code keeps a blank
// order lens from answering for it.
bool tdataobj::Readlensdata(std::string_view acode, lens_detaildefn& lensdetail,
                            bool simplemethod) {
  // The order's own lenses answer without a look-up; a copy, since copying
  // re-encodes the source.
  if (!acode.empty() && (acode == RLensData.incode || acode == LLensdata.incode)) {
    // The right lens wins when both eyes hold the code. The comparison is exact, case included,
    // and simplemethod plays no part on this path.
    lens_detaildefn held = acode == RLensData.incode ? RLensData : LLensdata;
    lensdetail.Copyfrom(held);
    return true;
  }
  if (CurrentLensDatafilename.empty()) Loadlenslist();
  std::string line;
  if (!firstline(LensHashedlist, Lensdatalist, acode, ':', line)) return false;
  if (simplemethod) {
    lensdetail.simplelensdecode(line);
  } else {
    lensdetail.lensdecode(line);
  }
  return true;
}

bool tdataobj::Readtreatdata(std::string_view acode, treatdetaildefn& treatdetail) {
  // Decided before the load, so an order without a treatment does not read the file. Here the
  // record is emptied, while a code that is merely missing from the list leaves it unchanged.
  if (acode.empty() || asciiequalnocase(acode, datanotwantedcode)) {
    treatdetail.clear();
    return false;
  }
  if (CurrentTreatDatafilename.empty()) LoadTreatlist();
  std::string line;
  if (!firstline(TreatHashedlist, TreatDatalist, acode, ':', line)) return false;
  treatdetail.treatdecode(line);
  return true;
}

bool tdataobj::ReadTechnicaldata(std::string_view acode, lens_techdefn& Technicaldata) {
  // A record that already holds this code is kept and nothing is read. False therefore does not by
  // itself mean that the code is unknown.
  if (Technicaldata.d.incode == acode) return false;
  if (CurrentTechnicalDatafilename.empty()) LoadTechnicallist();
  // With fewer than two lines the look-up stops before the index is asked and the record keeps its
  // contents; a miss in the index clears it.
  if (Technicaldatalist.size() < 2) return false;
  std::string line;
  if (!firstline(TechnicalHashedlist, Technicaldatalist, acode, ':', line)) {
    Technicaldata.clear();
    return false;
  }
  Technicaldata.techdecode(line);
  return true;
}

bool tdataobj::ReadGlazesettingdata(std::string_view acode, glazesettingdefn& Glazesettingdata) {
  if (CurrentGlazeSettingDatafilename.empty()) LoadGlazesettinglist("");
  if (GlazeSettingDatalist.size() < 2) return false;
  std::string line;
  if (!firstline(GlazesettingHashedlist, GlazeSettingDatalist, acode, ':', line)) {
    Glazesettingdata.clear();
    return false;
  }
  Glazesettingdata.glazesettingdecode(line);
  return true;
}

bool tdataobj::ReadRestrictdata(std::string_view acode, restrictdatadefn& Restrictdata) {
  if (CurrentRestrictDatafilename.empty()) LoadRestrictlist(false);
  if (RestrictDatalist.size() < 2) return false;
  std::string line;
  if (!firstline(RestrictHashedlist, RestrictDatalist, acode, ';', line)) {
    Restrictdata.clear();
    return false;
  }
  // The line is decoded into a temporary restrictdefn, and the caller's record is then filled from
  // its `d` part.
  restrictdefn restriction;
  restriction.restrictdecode(line);
  Restrictdata.loadfrom(restriction.d);
  return true;
}

// Chooses among several lines of one code in three steps: the full material with the form, then
// the part of the material before a "+", then simply the first line. Once the code has a line the
// answer is therefore true, even if neither material nor form fits.
bool tdataobj::ReadRestrictdata(std::string_view acode, std::string_view alensmat,
                                std::string_view alensform, restrictdatadefn& Restrictdata) {
  if (CurrentRestrictDatafilename.empty()) LoadRestrictlist(false);
  if (RestrictDatalist.size() < 2) return false;
  StringList lines;
  gethashlines(RestrictHashedlist, RestrictDatalist, acode, lines, ';');
  if (lines.empty()) {
    Restrictdata.clear();
    return false;
  }
  restrictdefn restriction;
  // A blank material or form in the line fits everything. The pointer handed back points into
  // `lines`, which must stay unchanged until the chosen line has been decoded.
  const auto fitting = [&](std::string_view material) -> const std::string* {
    for (const std::string& line : lines) {
      restriction.restrictdecode(line);
      const restrictdatadefn& d = restriction.d;
      if ((d.inlensmat.empty() || asciiequalnocase(d.inlensmat, material)) &&
          (d.inlensform.empty() || asciiequalnocase(d.inlensform, alensform)))
        return &line;
    }
    return nullptr;
  };
  const std::string* taken = nullptr;
  if (!alensmat.empty() && !alensform.empty()) taken = fitting(alensmat);
  // For material "A+B" the bar is at 1 and the second search uses "A". This step also runs without
  // a form, in which case only lines with a blank form can fit.
  const size_t plus = alensmat.find('+');
  if (taken == nullptr && plus != std::string_view::npos) taken = fitting(alensmat.substr(0, plus));
  if (taken == nullptr) taken = &lines.front();
  // Decoded again because the searches leave `restriction` holding the last line they tried, which
  // is not the chosen one when the first line is the fallback.
  restriction.restrictdecode(*taken);
  Restrictdata.loadfrom(restriction.d);
  return true;
}

bool tdataobj::Readtintfamilydata(std::string_view acode, tintfamilydefn& tintfamilydetail) {
  if (CurrentTintFamilyDatafilename.empty()) LoadTintFamilylist();
  // List and index are held through pointers here, so both are tested before they are
  // dereferenced.
  if (!TintFamilyHashedlist || !TintFamilyDatalist) return false;
  std::string line;
  if (!firstline(*TintFamilyHashedlist, *TintFamilyDatalist, acode, ':', line)) return false;
  tintfamilydetail.tintfamilydecode(line);
  return true;
}

bool tdataobj::Readframedata(std::string_view acode, framedetaildefn& framedetail) {
  if (CurrentFramesDatafilename.empty()) LoadFramelist();
  std::string line;
  if (!firstline(framehashedlist, Framedatalist, acode, ':', line)) return false;
  framedetail.framedecode(line);
  return true;
}

// Hands over the undecoded lines, since one code can have several ranges and the choice is left to
// the caller.
bool tdataobj::ReadRangedata(std::string_view acode, StringList& rangeresultlist) {
  if (CurrentRangeDatafilename.empty()) LoadRangelist();
  gethashlines(rangehashedlist, rangedatalist, acode, rangeresultlist, ';');
  return !rangeresultlist.empty();
}

bool tdataobj::ReadShapedata(std::string_view acode, std::string_view aeye, std::string_view adbl,
                             frameshapedetaildefn& shapedetail) {
  // The number only decides whether size matters: at zero or below, the first line of the code is
  // taken whatever the eye and bridge. Otherwise both are compared as text, so "52" does not match
  // "52.0".
  const int eye = strtointsafe(aeye);
  if (CurrentFrameShapeDatafilename.empty()) Loadframeshapelist();
  StringList lines;
  gethashlines(shapehashedlist, Frameshapedatalist, acode, lines, ':');
  frameshapedetaildefn work;
  // Set on the scratch record alone. The chosen line is decoded afresh into shapedetail, under
  // that record's own setting.
  work.simpledecode = true;
  for (const std::string& line : lines) {
    work.frameshapedecode(line);
    if (eye <= 0 || (work.ineye == aeye && work.indbl == adbl)) {
      shapedetail.frameshapedecode(line);
      return true;
    }
  }
  return false;
}

bool tdataobj::ReadFramedataExact(std::string_view acode, std::string_view aeye,
                                  std::string_view adbl, std::string_view acolcode,
                                  framedetaildefn& framedetail) {
  if (CurrentFramesDatafilename.empty()) LoadFramelist();
  StringList lines;
  gethashlines(framehashedlist, Framedatalist, acode, lines, ':');
  framedetaildefn work;
  for (const std::string& line : lines) {
    // Only the first six fields are needed to compare size and colour, so the full decode is kept
    // for the line that matches. Eye and bridge must be equal as text; the colour code ignores
    // case.
    work.basicframedecode(line);
    if (work.ineye == aeye && work.indbl == adbl && asciiequalnocase(work.incolourcode, acolcode)) {
      framedetail.framedecode(line);
      return true;
    }
  }
  return false;
}

// The caller's record doubles as the scratch record for both searches, so its contents count only
// when true is returned.
bool tdataobj::ReadContactLensdata(std::string_view acode, std::string_view acoat,
                                   std::string_view atint, std::string_view auv,
                                   contactlensdefn& ContactLensdetail) {
  if (acode.empty()) {
    ContactLensdetail.clear();
    return false;
  }
  if (CurrentContactLensDatafilename.empty()) LoadContactLenslist();
  StringList lines;
  gethashlines(ContactLensHashedlist, Contactlensdatalist, acode, lines, ';');
  // A code with a single line is taken without checking curve, diameter or colour.
  if (lines.size() == 1) {
    ContactLensdetail.contactlensdecode(lines.front());
    return true;
  }
  // The coating argument carries the base curve and the UV argument the diameter. Comparing
  // hundredths lets "8.6" and "8.60" agree, both being 860.
  const int32_t basecurve = strtohundredths(acoat), diameter = strtohundredths(auv);
  const auto samesize = [&](bool diameterwanted) {
    return strtohundredths(ContactLensdetail.BaseCurve) == basecurve &&
           (!diameterwanted || strtohundredths(ContactLensdetail.Diameter) == diameter);
  };
  // Each line must be decoded before samesize is called, because that reads the curve and diameter
  // from the record. A blank diameter or colour places no condition in this pass.
  for (const std::string& line : lines) {
    ContactLensdetail.contactlensdecode(line);
    if (samesize(!auv.empty()) &&
        (atint.empty() || posignorecase(atint, ContactLensdetail.Colour) > 0))
      return true;
  }
  // By the retail code, which needs a colour to tell the lenses apart.
  if (atint.empty()) return false;
  // The key index does not serve the retail code, so the whole list is walked. The diameter is
  // compared here even when it was given blank, and the colour may be found in any of three
  // fields.
  for (size_t i = 0; i < Contactlensdatalist.size(); ++i) {
    ContactLensdetail.contactlensdecode(Contactlensdatalist[i]);
    if (asciiequalnocase(ContactLensdetail.RetailCode, acode) && samesize(true) &&
        (posignorecase(atint, ContactLensdetail.Colour) > 0 ||
         posignorecase(atint, ContactLensdetail.Colourcode) > 0 ||
         posignorecase(atint, ContactLensdetail.ColourDescrip) > 0))
      return true;
  }
  return false;
}

// Does not load the list itself, so LoadExcludeCombolist must have run before. True comes back
// even without a match; the caller looks at ExcludeList to see whether anything is excluded.
bool tdataobj::ReadExcludeCombodata(std::string_view acode, StringList& ExcludeList) {
  ExcludeList.clear();
  StringList lines, pieces;
  gethashlines(ExcludeComboHashedlist, ExcludeComboDatalist, acode, lines, ':');
  for (const std::string& line : lines) {
    // Decodes into the member record, which afterwards holds the last line read. A code2 of
    // "B1:B2" adds two entries, "B1" and "B2".
    ExcludeCombodata.decode(line);
    splitdelimited(ExcludeCombodata.code2, pieces, ':');
    ExcludeList.insert(ExcludeList.end(), pieces.begin(), pieces.end());
  }
  return true;
}

std::string tdataobj::ReadPretintdata(std::string_view aLens, std::string_view aCoat,
                                      std::string_view aTint, std::string_view aUV,
                                      std::string_view Notwantedcode, rxproductdefn& alt) {
  try {
    if (!Pretintloaded) LoadPretintlist();
    if (!Pretintexists || !Pretintdatalist) return std::string();
    // A code meaning "not wanted" becomes blank, so it cannot satisfy a line that asks for a
    // particular coating, tint or UV.
    const auto given = [&](std::string_view code) {
      return asciiequalnocase(code, Notwantedcode) ? std::string_view() : code;
    };
    const std::string_view wanted[4] = {aLens, given(aCoat), given(aTint), given(aUV)};
    StringList fields;
    // Starts at 1 to pass over the first line; the first fitting line ends the search, so the
    // order of the file decides between several.
    for (size_t i = 1; i < Pretintdatalist->size(); ++i) {
      splitdelimited((*Pretintdatalist)[i], fields, cataloguedelimiters.pretint);
      bool fits = true;
      for (int f = 0; f < 4 && fits; ++f) {
        const std::string field = getlistitem(fields, f);
        // A blank field asks for nothing, while a filled one must equal the order's code. A line
        // with only its second field filled, "AR", fits every lens with that coating and no order
        // without it.
        fits = field.empty() || asciiequalnocase(field, wanted[f]);
      }
      if (!fits) continue;
      // Fields 0 to 3 are the conditions, 4 the action and 5 to 8 the replacements. A replacement
      // is copied only where its own condition was filled, so the other parts of `alt` keep their
      // values.
      alt.actioncode = getlistitem(fields, 4);
      if (!getlistitem(fields, 0).empty()) alt.lens = getlistitem(fields, 5);
      if (!getlistitem(fields, 1).empty()) alt.coat = getlistitem(fields, 6);
      if (!getlistitem(fields, 2).empty()) alt.tint = getlistitem(fields, 7);
      if (!getlistitem(fields, 3).empty()) alt.uv = getlistitem(fields, 8);
      return alt.actioncode;
    }
  } catch (const std::exception&) {
    // Any failure of the walk means no action.
  }
  return std::string();
}

// Walks the list because the ids carry a kind letter that the code lacks. Each line is decoded
// into the caller's record, which is meaningful only after true.
bool tdataobj::ReadSimplePriceData(std::string_view aCode, pricedetaildefn& PriceDetail) {
  if (CurrentPriceDatafilename.empty()) LoadPriceDatalist();
  for (const std::string& line : Pricedatalist) {
    pricedecode(PriceDetail, line);
    // The product id begins with its kind letter.
    const std::string_view product = PriceDetail.inproductid;
    // "L1234" answers to code "1234". The test for an empty id comes first because substr(1)
    // throws on an empty text.
    if (!product.empty() && asciiequalnocase(product.substr(1), aCode)) return true;
  }
  return false;
}

bool tdataobj::ReadSunglasscheck(std::string_view, StringList&) { return true; }

bool tdataobj::ReadframedataviaOPC(std::string_view acode, framedetaildefn& framedetail) {
  if (CurrentFramesDatafilename.empty()) LoadFramelist();
  const std::string_view wanted = trimview(acode);
  if (wanted.empty()) return false;
  framedetaildefn work;
  // There is no index by OPC, so the lines after the first are walked. OPC is field 18, beyond
  // what basicframedecode reads, hence the full decode.
  for (size_t i = 1; i < Framedatalist.size(); ++i) {
    work.framedecode(Framedatalist[i]);
    if (asciiequalnocase(trimview(work.inOPC), wanted)) {
      framedetail.framedecode(Framedatalist[i]);
      return true;
    }
  }
  return false;
}

bool tdataobj::isFreeForm(std::string_view aLensCode) const {
  // LoadMacro fills FFLenses from the macro file; until it has done so no lens counts as
  // free-form.
  return FFLenses && indexoftextnocase(*FFLenses, trimview(aLensCode)) >= 0;
}

bool tdataobj::LensNeedAuthorisation(std::string_view acode, std::string_view amanuf) const {
  // Lens codes and manufacturers share one list, so a manufacturer entered there covers all its
  // lenses.
  return isentry(LensesneedingAuthorisation, acode) ||
         (!amanuf.empty() && isentry(LensesneedingAuthorisation, amanuf));
}

bool tdataobj::AuthorisationNeeded(const tauthorisationorder& inp) const {
  bool needed = false;
  // An eye without sphere and cylinder is not being ordered and asks for nothing.
  if (!inp.rsph.empty() || !inp.rcyl.empty()) needed = LensNeedAuthorisation(inp.rlenscode, inp.rmanuf);
  if (!needed && inp.llenscode != inp.rlenscode && (!inp.lsph.empty() || !inp.lcyl.empty()))
    needed = LensNeedAuthorisation(inp.llenscode, inp.lmanuf);
  // An order that already carries an authorisation needs no further one.
  return needed && inp.Authorisation.empty();
}

std::string tdataobj::checkrangesubstcode(std::string_view acode, bool& finonly) const {
  finonly = false;
  std::string value;
  // A substitute that is blank counts as none, and the code comes back unchanged with finonly
  // false.
  if (findnamevalue(Substrangecodelist, acode, value) && !trimview(value).empty()) {
    // Looked up by the code asked for, not by its substitute.
    finonly = indexoftextnocase(Substrangefinlist, acode) >= 0;
    return trimstr(value);
  }
  return std::string(acode);
}

}  // namespace brevanth
