/*
 * Works out the text that an order layout's tag shows for one page. fillorderpreview tries a
 * per-eye value first, then the page value of the tag's name, and last the special tags, which
 * overwrite whatever was found before. Number formatting comes between the look-up and the special
 * tags, so texts made by specialtag are not formatted. The layout's own preview is kept aside at
 * the start, since some tags show it as their message. For a shape tag the element's
 * layoutdefaults are filled as well, so the same element has to be the one drawn.
 */
#include "exchange/printing/orderpreview.h"

#include "exchange/printing/listvalues.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "lenscalc/optics/optics.h"
#include "orderdb/vocabularies.h"
#include "platform/asciicase.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"

namespace brevanth {

namespace {

bool startsnocase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && asciiequalnocase(text.substr(0, prefix.size()), prefix);
}

bool endsnocase(std::string_view text, std::string_view suffix) {
  // The length is tested first because the subtraction would wrap round for a text shorter than
  // the suffix.
  return text.size() >= suffix.size() && asciiequalnocase(text.substr(text.size() - suffix.size()), suffix);
}

// Item 0 (right) or 1 (left) of a "right;left" value; empty when missing.
std::string eyeitem(std::string_view value, int eye) {
  // For "1.25;-0.50" eye 1 gives "-0.50"; a value without ";" has no left item, so eye 1 gives an
  // empty text.
  StringList items;
  splitdelimited(value, items, ';');
  return eye < static_cast<int>(items.size()) ? items[eye] : std::string();
}

// Two decimals for tags that end in a power or prism word ("<RSPH>",
// "<ADD>"), signed for powers; other tags and texts that are no numbers
// stay as they are. A word only counts at the end of the name, so
// "<Customeradd1>" keeps its text.
void numberformat(std::string_view field, std::string& preview) {
  struct Word {
    const char* word;
    bool sign;
  };
  static constexpr Word kWords[] = {{"SPH", true},  {"CYL", true},  {"SPH+", true}, {"SPH-", true},
                                    {"CYL+", true}, {"CYL-", true}, {"ADD", false}, {"PRISM", false}};
  std::string_view name = field;
  if (!name.empty() && name.front() == '<') name.remove_prefix(1);
  if (!name.empty() && name.back() == '>') name.remove_suffix(1);
  for (const Word& w : kWords) {
    if (!endsnocase(name, w.word) || !isnumericorblank(preview) || trimview(preview).empty()) continue;
    // Going through whole hundredths fixes the number of decimals: "2.5" in "<RSPH>" is 250 and
    // becomes "+2.50", while "<ADD>" shows "2.50". Zero gets no plus sign.
    const int32_t h = strtohundredths(preview);
    preview = hundredthstostr(h);
    if (w.sign && h > 0) preview = "+" + preview;
    return;
  }
}

// Steps for a "<R..." or "<L..." field: true when a value was found.
bool eyevalue(tlayoutdefn& e, const torderpage& page, int eye) {
  const std::string& f = e.lyfield;
  // Cuts off the bracket and eye letter in front and the bracket behind: "<RSPH>" looks up SPH and
  // then takes its right item.
  const std::string name = f.size() > 3 ? f.substr(2, f.size() - 3) : std::string();
  const std::string item = eyeitem(page.value(name), eye);
  const std::string prefix = eye == 0 ? "R" : "L";
  if (asciiequalnocase(name, "HPRISMANG") || asciiequalnocase(name, "VPRISMANG")) {
    // The angle is not stored but derived from the direction word of that eye: "<RHPRISMANG>"
    // reads RHPRISMDIR and "<LVPRISMANG>" reads LVPRISMDIR. Without a direction the caller falls
    // back to the plain look-up.
    const std::string dir = page.value(prefix + name.substr(0, 1) + "PRISMDIR");
    if (dir.empty()) return false;
    basewordtoanglestr(dir, eye, e.lypreview);
    return true;
  }
  if (item.empty()) {
    e.lypreview.clear();
    if (!asciiequalnocase(name, "DIADEC")) return false;
    // DIADEC has a fallback when the page gives no item for it: a DIA of 70 and an OPT of 65 show
    // as "70/65", and equal values show once.
    const std::string dia = eyeitem(page.value("DIA"), eye), opt = eyeitem(page.value("OPT"), eye);
    e.lypreview = dia;
    if (!opt.empty() && opt != dia) e.lypreview += "/" + opt;
    return true;
  }
  e.lypreview = item;
  if (asciiequalnocase(name, "HTDIR")) e.lypreview = heightreftostr(strtointsafe(item));
  return true;
}

std::string calcpreview(const torderpage& page, std::string_view tag) {
  // The layout's lines are keyed by the whole tag with its brackets, so the tag is passed on
  // unstripped. A page without calcfields gives an empty text.
  std::string v;
  if (page.calcfields) findnamevalue(*page.calcfields, tag, v);
  return v;
}

void shapevalues(tlayoutdefn& e, const torderpage& page) {
  // The preview of a shape holds the radii, not a text to show; drawshapes loads the outline from
  // it and takes the measures set below, in hundredths, from layoutdefaults.
  e.lypreview = page.value("RADII");
  tlayoutbasicdefn& d = e.layoutdefaults;
  d.dbl = strtohundredths(page.value("FRAMEDBL"));
  const std::string pd = page.value("PD"), near = page.value("NEARPD");
  const std::string height = page.value("HEIGHT"), htdir = page.value("HTDIR");
  const int32_t frameb = strtohundredths(page.value("FRAMEB"));
  d.sd.rcrossx = strtohundredths(eyeitem(pd, 0));
  d.sd.lcrossx = strtohundredths(eyeitem(pd, 1));
  d.sd.rcrossinsx = strtohundredths(eyeitem(near, 0));
  d.sd.lcrossinsx = strtohundredths(eyeitem(near, 1));
  const std::string rdir = eyeitem(htdir, 0), ldir = eyeitem(htdir, 1);
  // A missing direction is passed as a zero character, since reading the first letter of an empty
  // text would give no direction either.
  d.sd.rcrossy = htdirtovdec(strtohundredths(eyeitem(height, 0)), rdir.empty() ? '\0' : rdir[0], frameb);
  d.sd.lcrossy = htdirtovdec(strtohundredths(eyeitem(height, 1)), ldir.empty() ? '\0' : ldir[0], frameb);
}

std::string kitvalue(torderpage& page, std::string_view field) {
  // The KIT value is split once per page and kept, so a layout with many kit tags does not split
  // it again. Each new page must start with a fresh torderpage, or it would show the previous
  // page's kit.
  if (!page.kitloaded) {
    splitdelimited(page.value("KIT"), page.kit, '|');
    page.kitloaded = true;
  }
  // The caller has checked for "<KIT_" and a closing ">", so the length is at least 6 and the
  // subtraction cannot wrap. "<KIT_Dye-R>" gives "Dye-R", which looks up "Dye" and takes the right
  // item.
  std::string name(field.substr(5, field.size() - 6));
  int eye = -1;
  if (endsnocase(name, "-R")) eye = 0;
  if (endsnocase(name, "-L")) eye = 1;
  if (eye >= 0) name.resize(name.size() - 2);
  std::string v;
  findnamevalue(page.kit, name, v);
  return eye >= 0 ? eyeitem(v, eye) : v;
}

// The code-to-text and date tags; false for other fields.
bool specialtag(tlayoutdefn& e, torderpage& page, const std::string& layoutpreview) {
  const std::string& f = e.lyfield;
  const auto is = [&](const char* tag) { return asciiequalnocase(f, tag); };
  if (is("<ORDTYPE>")) e.lypreview = ordertypetostr(strtointsafe(page.value("OT")));
  else if (is("<ENTERED>") || is("<WANT>") || is("<PRINTEDDATE>") || is("<SENT>"))
    e.lypreview = formatlocaldateyy(page.value(f.substr(1, f.size() - 2)), true);
  else if (is("<POLISHINST>")) {
    const std::string polish = page.value("POLISH");
    // The layout's text is shown for 1 and shown after "No " for 0; other values, a missing one
    // included, leave the tag empty.
    e.lypreview = polish == "1" ? layoutpreview : polish == "0" ? "No " + layoutpreview : "";
  } else if (is("<FRAMETYPE>")) e.lypreview = frametypetostr(strtointsafe(page.value("FTYPECODE")));
  else if (is("<FRAMEDESCRIP>")) {
    e.lypreview = page.value("SENDINFRAME");
    if (e.lypreview.empty()) e.lypreview = page.value("LIBFRAMEDESCRIP") + " " + page.value("COLOURDESCRIP");
  } else if (is("<FREEFORMSTR>")) e.lypreview = replaceallcopy(page.value("FFDATA"), "|", "  ");
  else if (is("<ODDLENS>") || is("<ODDADDS>") || is("<ODDBASES>")) {
    const char* name = is("<ODDLENS>") ? "LENS" : is("<ODDADDS>") ? "ADD" : "FRNT";
    const std::string v = page.value(name), r = eyeitem(v, 0), l = eyeitem(v, 1);
    // The layout's message appears only when both eyes have a value and the two differ as text, so
    // an order for one eye never shows it.
    e.lypreview = !r.empty() && !l.empty() && r != l ? layoutpreview : "";
  } else if (is("<SHAPESOURCESTR>")) e.lypreview = shapesourcetostr(strtointsafe(page.value("SHAPESOURCE")));
  else if (is("<HTDIRSTR>")) e.lypreview = heightreftostr(strtointsafe(page.value("HTDIR")));
  else if (is("<LENSFORMSTR>")) e.lypreview = lenstypetostr(strtointsafe(page.value("LENSFORM")));
  else if (is("<LABFORMSTR>")) e.lypreview = processtypetostr(strtointsafe(page.value("FORM")));
  else if (is("<BEVELSTR>")) e.lypreview = beveltypetostr(strtointsafe(page.value("BEVEL")));
  else if (is("<DATEOFPRINT>")) e.lypreview = DateToStr(Now());
  else if (is("<TIMEOFPRINT>")) e.lypreview = TimeToStr(Now());
  else if (is("<SHAPE>")) shapevalues(e, page);
  else if (is("<DELIVERYNOTE>") || is("<ORDERMESS>")) e.lypreview = page.credit ? "" : calcpreview(page, f);
  else if (is("<CREDITNOTE>") || is("<CREDITORDERMESS>") || is("<CREDITINFOMESS>"))
    e.lypreview = page.credit ? calcpreview(page, f) : "";
  else if (startsnocase(f, "<KIT_") && f.back() == '>') e.lypreview = kitvalue(page, f);
  else return false;
  return true;
}

}  // namespace

std::string torderpage::value(std::string_view name) const { return valueof(lines, name); }

bool fillorderpreview(tlayoutdefn& e, torderpage& page, std::string& multiline) {
  if (!e.iscalcfield()) return false;
  const std::string& f = e.lyfield;
  // Copied before the look-ups overwrite the preview; the polish and odd-pair tags need it later.
  const std::string layoutpreview = e.lypreview;
  bool found = false;
  // The first letter alone does not make a tag a per-eye one: "<LENSFORMSTR>" also comes through
  // here. When eyevalue finds nothing, the plain look-up below gets its turn.
  if (startsnocase(f, "<R")) found = eyevalue(e, page, 0);
  else if (startsnocase(f, "<L") && !startsnocase(f, "<LY-")) found = eyevalue(e, page, 1);
  if (found) {
    numberformat(f, e.lypreview);
  } else {
    const size_t lt = f.find('<'), gt = f.find('>');
    std::string name;
    // A field with text in front of its tag takes the name from between the brackets, so "Ref
    // <ORDNO>" looks up ORDNO.
    if (lt <= 1 && f.size() >= 2) name = f.substr(1, f.size() - 2);
    else if (lt != std::string::npos && gt != std::string::npos && gt > lt) name = f.substr(lt + 1, gt - lt - 1);
    const std::string value = page.value(name);
    if (startsnocase(f, "<LY-")) {
      // These tags are switches: the layout's own text stays when the page value is 1 and
      // disappears otherwise.
      if (value != "1") e.lypreview.clear();
    } else {
      e.lypreview = value;
    }
    if (!e.lypreview.empty()) numberformat(f, e.lypreview);
  }
  // False here means a single-line value, not a failure; the preview is already set.
  if (specialtag(e, page, layoutpreview)) return false;
  for (const char* prefix : {"<PRICE", "<W-", "<CLCSV", "<LINE"})
    if (startsnocase(f, prefix) && e.calcfield()) {
      // The caller uses this name to fetch the items from the page. Tags with other text around
      // them are excluded by calcfield and stay single-line.
      multiline = f.substr(1, f.size() - 2);
      return true;
    }
  return false;
}

}  // namespace brevanth
