// tQVRDatadefn: the laboratory's limits copied into the order, the print
// layout definitions, the catalogue's side lists for the order's frame, and
// the small order checks.
#include <array>

#include "catalogue/catalogueversions.h"
#include "catalogue/dataobj.h"
#include "foundation/cmdline.h"
#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "foundation/rounding.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderrules/input/boxlengths.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

// Appends the pieces of `value` split at `separator`.
void appendpieces(StringList& list, std::string_view value, char separator) {
  // The split fills a list of its own first, so entries already in `list` stay in front of the new
  // pieces.
  StringList pieces;
  splitdelimited(value, pieces, separator);
  list.insert(list.end(), pieces.begin(), pieces.end());
}

// The lens record of a code through the catalogue's lens index; an empty
// record when the catalogue does not hold the code.
lens_detaildefn pairlens(tdataobj& catalogue, std::string_view code) {
  // An empty data file name is taken as the sign that the lens list still has to be loaded. Later
  // look-ups reuse the loaded list.
  if (catalogue.CurrentLensDatafilename.empty()) catalogue.Loadlenslist();
  lens_detaildefn lens;
  StringList lines;
  // Several lines may come back for one code; the record is decoded from the first of them.
  gethashlines(catalogue.LensHashedlist, catalogue.Lensdatalist, code, lines, ':');
  if (lines.empty()) {
    lens.clear();
  } else {
    lens.lensdecode(lines.front());
  }
  return lens;
}

// "ABCDEF" gives "DEF" and "AB" stays "AB". The length test is needed because the unsigned
// subtraction would wrap on a shorter text and substr would throw.
std::string lastthree(const std::string& text) {
  return text.size() <= 3 ? text : text.substr(text.size() - 3);
}

}  // namespace

void tQVRDatadefn::LoadLabDefaults() {
  // Needs Usersessiondata, which exists from init until done; there is no null test here.
  const usersessiondefn& u = *Usersessiondata;
  tDefaultsdefn& d = inp.Inpdefaults;
  d.MinPower = u.LabMinPower;
  d.MaxPower = u.LabMaxPower;
  d.Minsph = u.LabMinSph;
  d.Maxsph = u.LabMaxSph;
  d.Maxcyl = u.LabMaxCyl;
  d.MinAdd = u.LabMinAdd;
  d.MaxAdd = u.LabMaxAdd;
  d.MinMonopd = u.LabMinMonoPd;
  d.MaxMonopd = u.LabMaxMonopd;
  // There are no laboratory settings of their own for the full PD: both limits are twice the
  // monocular ones, so a monocular minimum of 25 gives a full minimum of 50.
  d.MinFullPd = 2 * u.LabMinMonoPd;
  d.MaxFullpd = 2 * u.LabMaxMonopd;
  d.MaxDBl = u.LabMaxDBL;
  d.MaxFrameWidth = u.LabMaxFrameWidth;
  d.MinFrameWidth = u.LabMinFrameWidth;
  d.MinFrameDepth = u.LabMinFrameDepth;
  d.MaxFrameDepth = u.LabMaxFrameDepth;
  d.PDismono = u.LabPDisMono;
  d.ForceMono = u.LabForceMono;
  d.MaxPrism = u.LabMaxPrism;
  d.LabUsesMinEdge = u.LabusesMinEdge;
  d.LargeSphDiff = u.LabLargesphdiff;
  d.LargeCyldiff = u.LabLargeCyldiff;
  d.MinAboveRim = u.LabMinAboveRim;
  d.Strictfamilycheck = u.Strictfamilycheck;
}

bool tQVRDatadefn::loadlayoutfile(std::string_view filename) {
  std::string name(filename);
  std::string fromcommandline;
  if (name.empty() && findcmdlineparam("defn=", fromcommandline)) name = fromcommandline;
  if (name.empty()) {
    name = filesfolder() + "printorder.layoutdefs";
    if (!cataloguefileexists(name))
      name = IncludeTrailingPathDelimiter(NativePath(getlocalfolder())) + "printorder.layoutdefs";
  }
  addsessionlog("Layout Definition file:" + name);
  // A name starting with "http", in any case, goes straight to the loader. Other names must exist
  // first, and only they can make the result false.
  const bool web = sameprefixignorecase(name.substr(0, 4), "http");
  if (!web && !cataloguefileexists(name)) return false;
  loadlistfromfile(layoutdefnlist, name);
  addsessionlog("Defintions:" + std::to_string(layoutdefnlist.size()));
  return true;
}

void tQVRDatadefn::loadsunglass() {
  tdataobj& d = *dataobj;
  if (!d.SunglassDatalist) d.LoadSunglasslist();
  if (!d.Sunglassexists || !d.SunglassDatalist) return;
  // The list is kept per frame code: a repeated call for the same frame leaves it as it is, and a
  // new code empties and refills it.
  if (d.Sunglassframecode == inp.libframecode) return;
  d.SunglassDatalist->clear();
  d.Sunglassframedata = d.Sunglassnv ? d.Sunglassnv->getvalue(inp.libframecode) : std::string();
  // Recorded before the test for an empty value, so a frame without sunglass data keeps an empty
  // list and is not looked up again.
  d.Sunglassframecode = inp.libframecode;
  if (d.Sunglassframedata.empty() || !d.Sunglassnv) return;
  // The frame's value names entries of the same list, each a list itself.
  StringList names;
  splitdelimited(d.Sunglassframedata, names, ':');
  // With "A:B" for the frame, "x:y" under A and "z" under B, the list ends up as x, y, z.
  for (const std::string& name : names) appendpieces(*d.SunglassDatalist, d.Sunglassnv->getvalue(name), ':');
}

void tQVRDatadefn::loadphotolens() {
  tdataobj& d = *dataobj;
  // Nothing here depends on the order's frame, so one load serves later orders too.
  if (!d.Photolensnv) d.LoadPhotolenslist();
}

void tQVRDatadefn::loadpackage() {
  tdataobj& d = *dataobj;
  if (!d.Packagedatalist) d.LoadPackagelist();
  if (!d.packageexists || !d.Packagedatalist) return;
  // Works per frame code like loadsunglass, but the frame's value holds the entries themselves,
  // split at ";", with no second look-up.
  if (d.Packageframecode == inp.libframecode) return;
  d.Packagedatalist->clear();
  d.Packageframedata = d.Packagenv ? d.Packagenv->getvalue(inp.libframecode) : std::string();
  d.Packageframecode = inp.libframecode;
  appendpieces(*d.Packagedatalist, d.Packageframedata, ';');
}

bool tQVRDatadefn::Loadpackagedataforlens(std::string_view lenscode) {
  tdataobj& d = *dataobj;
  if (!d.Packagedatalist) d.LoadPackagelist();
  if (!d.packageexists || !d.PackagedataCoatlist) return false;
  // Frame "F1" with lens "L2" is looked up as "F1:L2". This key is remembered apart from
  // Packageframecode, so the two package lists can be refreshed independently.
  const std::string key = inp.libframecode + ":" + std::string(lenscode);
  if (key != d.Packageframelenscode) {
    d.PackagedataCoatlist->clear();
    d.Packageframelensdata = d.Packagenv ? d.Packagenv->getvalue(key) : std::string();
    d.Packageframelenscode = key;
    appendpieces(*d.PackagedataCoatlist, d.Packageframelensdata, ';');
  }
  // Also true when the pair has no entry; the caller then finds PackagedataCoatlist empty.
  return true;
}

// Tests only whether a text is there, so a sphere entered as "0.00" counts as specified.
bool tQVRDatadefn::rightpowerspecified() const { return !inp.rsph.empty() || !inp.rcyl.empty(); }

bool tQVRDatadefn::rightentered() const { return !inp.rlenscode.empty() || rightpowerspecified(); }

bool tQVRDatadefn::stockdescription(std::string_view description) {
  // The leading blank in the two looser patterns keeps words such as "Woodstock" from matching,
  // and also a description that begins with "Stock".
  return description.find("(ST)") != std::string_view::npos ||
         posignorecase(" Stock", description) > 0 || posignorecase(" STK", description) > 0;
}

bool tQVRDatadefn::trialframeneeded() const {
  if (Usersessiondata->LabEDIFileFormat != 12) return false;
  return !inp.rhprism.empty() || !inp.rvprism.empty() || !inp.lhprism.empty() ||
         !inp.lvprism.empty();
}

bool tQVRDatadefn::ignoreonfile() const { return inp.ignoreflags.find("107") != std::string::npos; }

void tQVRDatadefn::infinishedrange(bool& rightfinished, bool& leftfinished) {
  // Saved because the range check below writes to these fields, while the end of the method needs
  // the order's own values.
  const std::string rdecbyprism = inp.rdecbyprism, ldecbyprism = inp.ldecbyprism;
  const int rcatdia = inp.rcatdia, lcatdia = inp.lcatdia;
  if (inp.Keepfinisheddia) {
    if (inp.redidia != 0 && inp.ravailableonlyinfinished) inp.rcatdia = inp.redidia;
    inp.rfindia = inp.rcatdia;
    if (inp.ledidia != 0 && inp.lavailableonlyinfinished) inp.lcatdia = inp.ledidia;
    inp.lfindia = inp.lcatdia;
  } else {
    // Zeroed so that a diameter other than 0 after the check comes from the check and not from the
    // order.
    inp.rcatdia = inp.lcatdia = 0;
  }
  {
    // The check leaves each eye's finished diameter in its catalogue diameter.
    StringList errors;
    // Finished stock only, without made-to-order ranges. The error lines are dropped, as the
    // diameters carry the answer.
    checkranges(errors, true, false, "Sph", "Cyl", false, false);
  }
  // Taken before `eye` runs, since that may put the saved catalogue diameter back.
  inp.rfindia = inp.rcatdia;
  inp.lfindia = inp.lcatdia;

  // Decides one eye and writes through `catdia`. With 70 found, 65 saved and a tint the stock lens
  // cannot take, the eye is not finished and its catalogue diameter returns to 65. With 0 found it
  // returns to 65 as well.
  const auto eye = [this](int findia, int& catdia, int savedcatdia, const std::string& lenscode,
                          const std::string& tintcode, const lens_detaildefn& lens,
                          const lens_techdefn& tech, int supplyform) {
    bool finished = findia != 0;
    if (!finished) catdia = savedcatdia;
    if (finished) {
      // Either the technical record allows tinting of stock, or the lens record, when it belongs
      // to this lens code, has an intint of size 3 or more.
      const bool tintablestock =
          tech.d.inCanTintWhenStock || (lens.incode == lenscode && lens.intint.size() > 2);
      // A technical record that belongs to another lens code says nothing about this one, so the
      // tint test is then skipped.
      if (tech.d.incode == lenscode && !inp.inpnullcode(tintcode) && !tintablestock) {
        finished = false;
        catdia = savedcatdia;
      }
    }
    // Supply form 2 turns the answer to false but leaves the diameter from the check in place,
    // unlike the tint case.
    return finished && supplyform != 2;
  };
  rightfinished = eye(inp.rfindia, inp.rcatdia, rcatdia, inp.rlenscode, inp.rtintcode,
                      dataobj->RLensData, dataobj->RTechdata, inp.rlabsupplyformcode);
  leftfinished = eye(inp.lfindia, inp.lcatdia, lcatdia, inp.llenscode, inp.ltintcode,
                     dataobj->LLensdata, dataobj->LTechdata, inp.llabsupplyformcode);

  // The check was only a trial, so its decentration by prism is undone whatever the outcome.
  inp.rdecbyprism = rdecbyprism;
  inp.ldecbyprism = ldecbyprism;
  // Going from 65 to 70 clears the OPC; a diameter that `eye` restored to 65 compares equal and
  // keeps it.
  if (inp.rcatdia != rcatdia) inp.ropc.clear();
  if (inp.lcatdia != lcatdia) inp.lopc.clear();
}

bool tQVRDatadefn::MatchingPair() {
  const usersessiondefn& u = *Usersessiondata;
  const bool bothpowers = (!inp.rsph.empty() || !inp.rcyl.empty()) &&
                          (!inp.lsph.empty() || !inp.lcyl.empty());
  // Orders are split only when the laboratory asks for it and both eyes have a power, so a
  // single-eye order matches.
  if (!u.LabMake2Orderswheredifferent || !bothpowers) return true;
  if (u.LabEDIFileFormat == 21) {
    const lens_detaildefn right = pairlens(*dataobj, inp.rlenscode);
    const lens_detaildefn left = pairlens(*dataobj, inp.llenscode);
    bool same = right.inrefindex == left.inrefindex && inp.rcoatcode == inp.lcoatcode;
    // Without a coating code on either eye the coatings compare equal, so the ends of the lens
    // codes must agree too: "AB15HC1" and "XY15HC1" pass, "AB15HC1" and "AB15HC2" do not.
    if (inp.rcoatcode.empty() && inp.lcoatcode.empty())
      same = same && lastthree(inp.rlenscode) == lastthree(inp.llenscode);
    return same && right.IsStock() == left.IsStock() && right.indesign == left.indesign;
  }
  static constexpr std::array<const char*, 5> kSameCodeLabs = {"Essilor", "Seiko", "Hoya", "Zeiss",
                                                               "Nikon"};
  // The name may stand anywhere in Labname, in any case. For these laboratories the lens codes
  // decide alone and the adds are not compared.
  for (const char* lab : kSameCodeLabs)
    if (posignorecase(lab, u.Labname) > 0) return inp.rlenscode == inp.llenscode;
  // The adds are compared as converted values, not as texts.
  return strtohundredths(inp.radd) == strtohundredths(inp.ladd) && inp.rlenscode == inp.llenscode;
}

void tQVRDatadefn::LoadTraceData(std::string_view encoded) {
  if (!omafile) omafile = makeslot<tomafileobj>();
  if (!inpshapelist) inpshapelist = makeslot<tradiilist>();
  // Each step feeds the next: the Base64 text is decoded, then broken into omalist, from which the
  // shape is read.
  omafile->omastrasbase64 = strtoansistring(encoded);
  omafile->decodebase64();
  omafile->omastrtolist();
  tradiilist& shape = *inpshapelist;
  // Cleared so that a record without a trace leaves an empty shape, not the previous one.
  shape.clear();
  shape.extractradiilistfromomalist(omafile->omalist, true);
  if (shape.count() == 0) {
    addsessionlog("No shape");
    return;
  }
  // Runs before the shape's sizes are read below.
  shape.findabed();
  inp.framea = wholemillimetres(shape.a);
  inp.frameb = wholemillimetres(shape.b);
  inp.framedbl = wholemillimetres(shape.dbl);
}

void tQVRDatadefn::addadditional(StringList& list) const {
  if (!omafile || omafile->omalist.empty()) return;
  std::string right, left;
  // At most one line is added, and the right eye goes first: "4.00" and "6.00" give "FCRV=4.00",
  // while an empty right value and "6.00" give "FCRV=6.00".
  splitrlvalue(omafile->findvalue("FCRV"), right, left);
  if (!right.empty()) {
    list.push_back("FCRV=" + right);
  } else if (!left.empty()) {
    list.push_back("FCRV=" + left);
  }
}

}  // namespace brevanth
