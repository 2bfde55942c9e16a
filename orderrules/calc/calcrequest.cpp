// The calculation request of the order session: what an order still lacks
// before a calculation makes sense, and the calculation of both eyes with
// its results, uncut diameters and pictures written back into the order.
#include <cctype>
#include <memory>

#include "catalogue/dataobj.h"
#include "foundation/conversions.h"
#include "foundation/fileops.h"
#include "foundation/rounding.h"
#include "lenscalc/engine/calcresults.h"
#include "lenscalc/shapes/radiilist.h"
#include "lenscalc/vca/omafile.h"
#include "orderrules/calc/calculateeyes.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/atomicfile.h"
#include "platform/base64.h"
#include "platform/paths.h"
#include "platform/randomsource.h"

namespace brevanth {

namespace {

// One in ten calls cleans the picture folder.
bool cleaningdraw() {
  return oneinn(10);
}

// The job reference as a file-name part: letters and digits, "_" for the rest.
std::string picturename(std::string_view reference) {
  std::string name(reference);
  // The cast is needed because isalnum is undefined for negative values, which a plain char above
  // 127 can have. "AB/12-3" becomes "AB_12_3".
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// An empty name or a file that cannot be read gives an empty text, so the caller still writes its
// entry with nothing after the equals sign.
std::string filebase64(const std::string& name) {
  std::string bytes;
  if (name.empty() || !ReadFileBytes(name, bytes)) return {};
  return base64encode(bytes);
}

void copyresults(const teyeCalcresults& eye, tcalcresultsdefn& order) {
  order.cent = eye.centstr;
  order.thin = eye.thinstr;
  order.thick = eye.thickstr;
  order.thinangle = eye.thinanglestr;
  order.thickangle = eye.thickanglestr;
  order.catresults = eye.CatResults;
  order.msuresults = eye.MSUResults.values;
  order.front = eye.actual;
}

}  // namespace

std::string tQVRDatadefn::uncutdiameter(std::string_view msustr) {
  // Adding 0.40 mm before rounding moves a size up early: 6500 gives 65, but 6520 gives 66.
  return inttostrsafe(roundtoint((strtohundredths(msustr) + 40) / 100.0));
}

void tQVRDatadefn::CheckForCalculationValidity(StringList& ErrorList) {
  bool outside = false;
  CheckForCalculationValidity(ErrorList, true, outside);
}

// Adds a line for each missing or contradictory item it finds and carries on, so the user can see
// several at once; only a diameter order or an invalid shape source ends the checks early.
void tQVRDatadefn::CheckForCalculationValidity(StringList& ErrorList, bool aCheckRanges,
                                               bool& IsOutsiderange) {
  auto line = [&](std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text += (text.empty() ? "" : " ") + getmess(part);
    ErrorList.push_back(text);
  };
  struct eye {
    bool counts;
    const char* word;
    const std::string &sph, &add, &physicaldia, &pd, &nearpd, &ht;
    int lensform, htdircode;
  };
  // An eye counts only with an index above 1450 and a power. The loops below skip an eye that does
  // not, so a one-lens order is not asked for the other side.
  const eye eyes[] = {
      {inp.rrefindex > 1450 && rightpowerspecified(), "Right", inp.rsph, inp.radd,
       inp.rphysicaldia, inp.rpd, inp.rnearpd, inp.rht, inp.rlensform, inp.rhtdircode},
      {inp.lrefindex > 1450 && leftpowerspecified(), "Left", inp.lsph, inp.ladd,
       inp.lphysicaldia, inp.lpd, inp.lnearpd, inp.lht, inp.llensform, inp.lhtdircode}};
  if (!eyes[0].counts && !eyes[1].counts) ErrorList.push_back("Lens not specified");
  for (const eye& e : eyes) {
    if (!e.counts) continue;
    const int add = strtohundredths(e.add);
    if (trimstr(e.sph).empty()) line({e.word, "lens needs a sphere value"});
    // Form 1 must have no add, form 5 may go either way, and the other forms must have one.
    if (e.lensform == 1 && add != 0)
      line({e.word, "Single vision lens should not have an add"});
    else if (e.lensform != 1 && e.lensform != 5 && add == 0)
      line({e.word, "lens needs an add value"});
  }
  IsOutsiderange = false;
  if (aCheckRanges) {
    // The range result is judged by whether checkranges added lines, because the list may already
    // hold messages from above.
    const size_t before = ErrorList.size();
    checkranges(ErrorList);
    IsOutsiderange = ErrorList.size() > before;
  }
  const int source = strtointsafe(inp.shapesource);
  // Source 0 works to a diameter, so the frame, PD and height checks further down do not apply.
  if (source == 0) {
    for (const eye& e : eyes)
      if (e.counts && strtointsafe(e.physicaldia) == 0) line({e.word, "diameter needed"});
    return;
  }
  if (source < 1 || source > 5) {
    line({"A shape source needs to be selected"});
    return;
  }
  const bool ownorstandard =
      (inp.Shapeselected >= 1 && inp.Shapeselected <= 29) || inp.Shapeselected == 99;
  // Source 1 needs a shape number, 1 to 29 or 99; sources 2 to 5 need radii already loaded.
  const bool traced = inpshapelist && inpshapelist->readcount() > 0;
  if ((source == 1 && !ownorstandard) || (source >= 2 && !traced))
    line({"A shape needs to be selected"});
  if (source == 1) {
    if (strtointrounded(inp.framea) == 0) line({"Frame A", "needs a value"});
    if (strtointrounded(inp.frameb) == 0) line({"Frame B", "needs a value"});
    if (strtointrounded(inp.framedbl) == 0) line({"DBL", "needs a value"});
  }
  if (inp.frametype.empty()) line({"Frame type", "needs a selection"});
  for (const eye& e : eyes) {
    if (!e.counts) continue;
    const int far = strtohundredths(e.pd), near = strtohundredths(e.nearpd);
    // Only an empty PD field is reported: a typed 0 or a near PD on its own passes here.
    if (far == 0 && near == 0 && e.pd.empty()) line({e.word, "PD", "needs a value"});
  }
  for (const eye& e : eyes) {
    if (!e.counts || e.lensform != 2) continue;
    const bool farzero = strtohundredths(e.pd) == 0, nearzero = strtohundredths(e.nearpd) == 0;
    // A bifocal has both PDs or neither: a distance PD of 32 with no near PD is reported.
    if (farzero != nearzero) line({e.word, "Bifocal needs near and distance pd entered"});
  }
  for (const eye& e : eyes) {
    if (!e.counts) continue;
    // Forms other than 1 need a numeric height. A height of 0 then passes only with direction code
    // 0, except that form 1 may leave the height empty with a negative code.
    if (e.lensform != 1 && !isnumericstr(e.ht)) {
      line({e.word, "Direction", "needs a value"});
    } else if (!(e.lensform == 1 && e.ht.empty() && e.htdircode < 0) &&
               strtohundredths(e.ht) == 0 && e.htdircode != 0) {
      line({e.word, "Direction", "needs a value"});
    }
  }
}

void tQVRDatadefn::calculatedia(StringList& errorlist, StringList& adviselist,
                                uint8_t jpegaction, bool fullcalc) {
  const int source = strtointsafe(inp.shapesource);
  if (!inpshapelist) inpshapelist = makeslot<tradiilist>();
  if (source == 1 && inp.Shapeselected >= 1 && inp.Shapeselected <= 29 && dataobj &&
      dataobj->Currentshapelist) {
    // The standard shape is copied before it is scaled to the frame size, so the catalogue's own
    // radii stay unchanged.
    auto standard = makeslot<tradiilist>();
    standard->copyradii(dataobj->Currentshapelist.get());
    standard->amendshape(strtohundredths(inp.framea), strtohundredths(inp.frameb));
    inpshapelist = std::move(standard);
  }
  std::unique_ptr<tradiilist> righttrace, lefttrace;
  if (source == 2) {
    if (omafile && !omafile->omalist.empty()) {
      righttrace = std::make_unique<tradiilist>();
      lefttrace = std::make_unique<tradiilist>();
      inpshapelist->extractradiilistfromomalist2(omafile->omalist, righttrace.get(),
                                                 lefttrace.get(), true);
    } else if (leftshapelist && leftshapelist->readcount() > 10) {
      lefttrace = std::make_unique<tradiilist>();
      lefttrace->copyradii(leftshapelist.get());
    }
  }

  tcalcresults results;
  // The list starts with the right lens, or the left when there is no right code; the blank steps
  // refill it when the other eye's lens differs.
  Makerangedatalist(inp.rlenscode.empty() ? inp.llenscode : inp.rlenscode, inprangedatalist);
  bool msucalc = !fullcalc;
  const usersessiondefn& settings = *Usersessiondata;
  // Bit 1 of jpegaction asks for picture files and needs a folder; when both are there, msucalc is
  // turned off again whatever fullcalc says.
  const bool pictures = (jpegaction & 1) != 0 && !settings.LabJpegsfolder.empty();
  if (pictures) {
    const std::string folder = IncludeTrailingPathDelimiter(settings.LabJpegsfolder);
    const std::string name = picturename(inp.jobreference);
    if (cleaningdraw()) purgeoldfiles(folder, "*.jpeg", 1);
    const int w = settings.LabJpegswidth, h = settings.LabJpegsheight;
    results.righteye->setmsuimage(this, w, h, folder + "RMSU" + name + ".jpeg");
    results.righteye->setxsectimage(this, w, h, folder + "RXSECT" + name + ".jpeg");
    results.lefteye->setmsuimage(this, w, h, folder + "LMSU" + name + ".jpeg");
    results.lefteye->setxsectimage(this, w, h, folder + "LXSECT" + name + ".jpeg");
    results.MSUShow = true;
    results.MSUShowEdges = settings.LabJpegsShowEdges;
    msucalc = false;
  }
  // The left trace is used only if it has as many points as the main shape; otherwise the left eye
  // is calculated from the main shape alone.
  if (lefttrace && lefttrace->readcount() == inpshapelist->readcount()) {
    results.leftradiilist = std::make_unique<tradiilist>();
    results.leftradiilist->copyradii(lefttrace.get());
  }

  calculateeyes(inp, *inpshapelist, &inprangedatalist, *this, results, msucalc);

  const std::string& righterror = results.righteye->errorstr;
  const std::string& lefterror = results.lefteye->errorstr;
  if (!righterror.empty() || !lefterror.empty()) {
    // The same message for both eyes is listed once, without an eye name.
    if (righterror == lefterror) {
      errorlist.push_back(righterror);
    } else {
      if (!righterror.empty()) errorlist.push_back(getmess("Right") + " " + righterror);
      if (!lefterror.empty()) errorlist.push_back(getmess("Left") + " " + lefterror);
    }
  }
  const std::string rightdia = uncutdiameter(results.righteye->msustr);
  const std::string leftdia = uncutdiameter(results.lefteye->msustr);
  // The diameters are written on both sides of calculateOpticaldia, so that it starts from the
  // calculated sizes and the order ends with them whatever the call leaves there.
  inp.rphysicaldia = rightdia;
  inp.lphysicaldia = leftdia;
  inp.calculateOpticaldia("", "");
  inp.rphysicaldia = rightdia;
  inp.lphysicaldia = leftdia;
  copyresults(*results.righteye, inp.Rcalc);
  copyresults(*results.lefteye, inp.LCalc);

  if ((jpegaction & 2) != 0) {
    // Bit 2 returns the uncut pictures as base64 text; an old entry is removed before the new one
    // is added.
    deletenamevalue("RJPEG", adviselist);
    adviselist.push_back("RJPEG=" + filebase64(results.righteye->msuimagefilename));
    deletenamevalue("LJPEG", adviselist);
    adviselist.push_back("LJPEG=" + filebase64(results.lefteye->msuimagefilename));
  }
  if ((jpegaction & 1) != 0) addglobalsessionlog("Jpegs=" + results.righteye->msuimagefilename);
}

}  // namespace brevanth
