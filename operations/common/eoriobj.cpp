/*
 * Splits the value of jobs over commodity classes, sums it per class in `sales` and lays the sums
 * out as text columns with the codes of one customs area. generateareas comes first: it fills the
 * areas and origins, from which loadcommodities builds the table of area and class to code and
 * description. processjob then books the job loaded in the database module, using the origins to
 * name lens classes. getcommoditycodes looks the booked classes up in that table, so class names
 * must be spelled alike on both sides. Bookings add up until clearsales, while the columns are
 * rebuilt on each call.
 */
#include "operations/common/eoriobj.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <fmt/format.h>

#include "catalogue/dataobj.h"
#include "catalogue/framedetail.h"
#include "catalogue/lensdetail.h"
#include "catalogue/wholesaleline.h"
#include "exchange/jobdata/jobdatareader.h"
#include "foundation/conversions.h"
#include "foundation/linebreaks.h"
#include "orderdb/dbjobs.h"
#include "orderdb/dborder.h"
#include "orderdb/priceline.h"
#include "orderdb/qvrdatamodule.h"
#include "orderdb/vocabularies.h"
#include "orderrules/input/jobdatakeys.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/codepage.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/settings.h"
#include "recordtables/tables/zytable.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

namespace {

namespace k = jobdatakey;

// Classes after the lens classes, in the order they are configured.
const char* const kOtherClasses[] = {"SemiFin", "FinLens", "Case",    "Cloth",   "Clean",     "SpecMT",
                                     "SpecPL",  "Sunglass", "EmpFrMT", "EmpFrPL", "FrameParts"};

struct tclassdescrip {
  const char* code;
  const char* descrip;
};

// Matched in two groups; within a group a later match replaces an earlier one.
const tclassdescrip kFirstGroup[] = {{"LensSV", "SV Lenses"},
                                     {"LensMF", "MF Lenses"},
                                     {"SpecMT", "Metal Frame Spectacle"},
                                     {"SpecPL", "Plastic Frame Spectacle"},
                                     {"Sunglass", "Sunglasses"}};
const tclassdescrip kSecondGroup[] = {{"SemiFin", "Semi-finished"},   {"FinLens", "Finished lenses"},
                                      {"Case", "Case"},               {"Cloth", "Cloth"},
                                      {"Clean", "Cleaner"},           {"EmpFrMT", "Metal Frame Empty"},
                                      {"EmpFrPL", "Plastic Frame Empty"}, {"FrameParts", "Frame parts"}};

// The shorter of the two equals the start of the other, ignoring case.
bool classmatch(const std::string& code, const std::string& classcode) {
  // Only the shorter length is compared, so a class with an origin behind it still matches:
  // "LensSVItaly" against "LensSV" compares six characters.
  const size_t n = std::min(code.size(), classcode.size());
  return asciiequalnocase(std::string_view(code).substr(0, n), std::string_view(classcode).substr(0, n));
}

// Adds `text` to a list kept sorted ignoring case, once.
void addsortedunique(StringList& list, const std::string& text) {
  // Finds the first entry not below `text`, which is both the place to insert and the only place
  // an equal entry can be. The spelling added first is the one kept.
  auto at = std::lower_bound(list.begin(), list.end(), text, [](const std::string& a, const std::string& b) {
    return asciicomparenocase(a, b) < 0;
  });
  if (at != list.end() && asciicomparenocase(*at, text) == 0) return;
  list.insert(at, text);
}

// Binary search with the ordering addsortedunique uses, so the list must have been built by it.
bool insortedlist(const StringList& list, const std::string& text) {
  return std::binary_search(list.begin(), list.end(), text, [](const std::string& a, const std::string& b) {
    return asciicomparenocase(a, b) < 0;
  });
}

// Positive even for a negative quantity: -2 at 10.00 gives 20.00.
double listvalue(const pricelinedefn& p) { return std::fabs(p.aquant * p.alist); }

// The job's price sums: nett and list per eye character and in total.
struct tjobsums {
  std::map<char, double> nett, list;
  double totalnett = 0, totallist = 0;

  explicit tjobsums(const std::vector<pricelinedefn>& lines) {
    for (const pricelinedefn& p : lines) {
      if (p.eyechar != 0 && std::string_view("RLFPO").find(p.eyechar) != std::string_view::npos) {
        nett[p.eyechar] += p.anett;
        list[p.eyechar] += listvalue(p);
      }
      // Lines with another eye character, or none, count in the totals alone. They are therefore
      // part of the goods, because only P and O are taken off there.
      totalnett += p.anett;
      totallist += listvalue(p);
    }
  }
  // Looks up without inserting, and an eye with no lines counts as 0.
  double at(const std::map<char, double>& m, char eye) const {
    auto it = m.find(eye);
    return it == m.end() ? 0 : it->second;
  }
  // The goods: everything but postage and other charges.
  double goods() const { return totalnett - at(nett, 'P') - at(nett, 'O'); }
  double goodslist() const { return totallist - at(list, 'P') - at(list, 'O'); }
  // List prices stand in when the nett goods come to 0. With no nett amounts, a list total of 80
  // and 5 of postage, the goods value is 75.
  double goodsvalue() const { return goods() != 0 ? goods() : goodslist(); }
};

std::string jobvalue(const StringList& jobdata, std::string_view name) {
  std::string value;
  findnamevalue(jobdata, name, value);
  return trimstr(value);
}

}  // namespace

TEoriobj::TEoriobj()
    : plasticframestr(passtext("Plastic")),
      plasticcoldstr(passtext("Plastic Cold")),
      plasticsafetystr(passtext("Plastic Safety")) {
  areanv.saveaslist = areanv.allowupdate = true;
  areabox.saveaslist = areabox.allowupdate = true;
  commoditiesnv.allowupdate = true;
}

TEoriobj::~TEoriobj() { sales.reset(); }

// The areas are kept once read, while origins and commodities are loaded on each call.
// loadcommodities must go last because it combines arealist with originlist.
void TEoriobj::generateareas(tQVRDatadefn& qvrdata) {
  if (!areasread) readareas();
  loadorigins(qvrdata);
  loadcommodities();
}

void TEoriobj::readareas() {
  arealist.clear();
  areanv.clear();
  areabox.clear();
  tzycustomer* customers = zycustomerobj();
  // Without a customer table there are no areas to read.
  if (!customers) {
    // Counts as read, so later generateareas calls skip the walk.
    areasread = true;
    return;
  }
  // Rows a failed read left (or none at all) are no customers of the
  // server's: they are read first.
  areasread = customers->TableOpen && (!customers->rowsstale() || customers->refresh());
  // The lists were cleared above, so after a failed read there are no areas and loadcommodities
  // makes no classes. areasread stays false, which makes the next generateareas try again.
  if (!areasread) {
    jarsession().log("Customs areas not made, the customers not read: " + zylayererror());
    return;
  }
  for (bool more = customers->gotofirst(); more; more = customers->gotonext()) {
    customers->readdata();
    const customerdefn& c = customers->d;
    if (c.EORIArea.empty()) continue;
    addsortedunique(arealist, c.EORIArea);
    areanv.setnamevalue(c.EORIArea, c.account);
    areabox.setnamevalue(c.EORIArea + ":" + c.EORIBox, c.account);
  }
}

// Works in two passes: first each maker in the catalogue, with an empty origin where none is set,
// then the makers known only from the settings. originlist and manuforiginlist grow together, and
// an origin shared by several makers appears once for each.
void TEoriobj::loadorigins(tQVRDatadefn& qvrdata) {
  StringList makers;
  if (qvrdata.dataobj) {
    tdataobj& catalogue = *qvrdata.dataobj;
    catalogue.Loadlenslist();
    for (size_t i = 1; i < catalogue.Lensdatalist.size(); ++i) {
      catalogue.RLensData.lensdecode(catalogue.Lensdatalist[i]);
      addsortedunique(makers, catalogue.RLensData.inmanuf);
    }
  }
  originlist.clear();
  manuforiginlist.clear();
  tzysettings* settings = zysettingsobj();
  // Without settings the empty origins are the answer; with them, an origin
  // not read is read again at the next use.
  bool read = true;
  for (const std::string& maker : makers) {
    std::string origin;
    // The read stands before `&& read` so that it still runs after an earlier failure; the other
    // way round, one failure would skip the remaining makers.
    if (settings) read = readcame(readid(settings, "EORIOrigin" + maker, origin)) && read;
    originlist.push_back(origin);
    manuforiginlist.push_back(maker + "=" + origin);
  }
  std::vector<std::string> codes, values;
  if (settings) read = readcame(findmatchingid(settings, "EORIOrigin", &codes, &values)) && read;
  originsread = read;
  for (size_t i = 0; i < codes.size() && i < values.size(); ++i) {
    // Makers of the first pass already have their entry. The codes are compared with bare maker
    // names, so they are taken to come without the "EORIOrigin" prefix.
    if (insortedlist(makers, codes[i])) continue;
    originlist.push_back(values[i]);
    manuforiginlist.push_back(codes[i] + "=" + values[i]);
  }
  // loadcommodities makes the lens classes inside its loop over origins, so without this entry
  // LensSV and LensMF would be missing from every area.
  if (originlist.empty()) originlist.emplace_back();
}

void TEoriobj::setclass(const std::string& area, const std::string& classcode) {
  std::string value;
  if (tzysettings* settings = zysettingsobj())
    commoditiesread = readcame(readid(settings, "EORICode" + area + classcode, value)) && commoditiesread;
  // The default has the same shape as a configured value, so findcommodity splits both alike:
  // "LensSVItaly" becomes "LensSVItaly:SV Lenses (Italy)". It also serves when the setting could
  // not be read.
  if (value.empty()) value = classcode + ":" + finddescripforcode(classcode);
  commoditiesnv.setnamevalue(area + classcode, value);
}

void TEoriobj::loadcommodities() {
  commoditiesnv.clear();
  // Must be set before the loops, since setclass can only turn it to false.
  commoditiesread = true;
  // Each area gets two lens classes per origin and the eleven other classes, one settings look-up
  // apiece: 2 areas and 3 origins make 2 * (3 * 2 + 11) = 34.
  for (const std::string& area : arealist) {
    for (const std::string& origin : originlist) {
      setclass(area, "LensSV" + origin);
      setclass(area, "LensMF" + origin);
    }
    for (const char* classcode : kOtherClasses) setclass(area, classcode);
  }
}

std::string TEoriobj::getorigin(const std::string& manuf) const {
  std::string origin;
  findnamevalue(manuforiginlist, manuf, origin);
  return origin;
}

void TEoriobj::findcommodity(const std::string& areacode, const std::string& classcode, std::string& usecode,
                             std::string& usedescrip) const {
  const std::string value = commoditiesnv.getvalue(areacode + classcode);
  // Splits at the first colon, so a description may hold colons itself: "77:Lenses: tinted" gives
  // "77" and "Lenses: tinted". A value without a colon serves as both code and description and is
  // not cut to 50 characters.
  const size_t colon = value.find(':');
  if (colon == std::string::npos) {
    usecode = usedescrip = value;
    return;
  }
  usecode = value.substr(0, colon);
  usedescrip = Utf8Left(std::string_view(value).substr(colon + 1), 50);
}

std::string TEoriobj::finddescripforcode(const std::string& acode) {
  std::string result;
  for (const tclassdescrip& c : kFirstGroup) {
    if (!classmatch(acode, c.code)) continue;
    result = c.descrip;
    const std::string_view code = c.code;
    // Only the lens classes carry an origin, which follows the six letters of the class name and
    // is shown in brackets.
    if (code == "LensSV" || code == "LensMF") {
      const std::string origin = Utf8Mid(acode, 6, 30);
      if (!origin.empty()) result += " (" + origin + ")";
    }
  }
  // The second group is tried only when the first gave nothing.
  if (!result.empty()) return result;
  for (const tclassdescrip& c : kSecondGroup)
    if (classmatch(acode, c.code)) result = c.descrip;
  return result;
}

// The class code serves as both key and description of the sales line, so bookings of one class
// meet in one line.
void TEoriobj::book(const std::string& classcode, int32_t qty, double value) {
  sales.update(classcode, classcode, 0, value, 0, 0, 0, qty, 0);
}

// Amounts come from the job's price lines, while the order type and the items come from its job
// data. Types 0 and 11 book lenses, 1, 21 and 41 a spectacle with its accessories, and 31
// wholesale items; other types book nothing. `sales` is added to and never cleared here.
void TEoriobj::processjob(tQVRDatadefn& qvrdata) {
  if (!QVRDataModule || !QVRDataModule->DBJobs || !QVRDataModule->DBOrder) return;
  const tdbjobsrec& job = QVRDataModule->DBJobs->jobsrec;
  StringList texts;
  splitdelimited(job.PriceData, texts, '|');
  std::vector<pricelinedefn> lines;
  for (const std::string& text : texts) {
    if (trimstr(text).empty()) continue;
    lines.emplace_back();
    lines.back().pricelinedecode(text);
  }
  // Sums are taken once in the constructor, so the lines must all be decoded by now. A nett total
  // of exactly 0 is not a credit: it passes the test below and is booked at list prices.
  const tjobsums sums(lines);
  // A credit books nothing.
  if (sums.totalnett < 0) return;
  StringList jobdata;
  foreachline(job.JobData, [&jobdata](std::string_view line) { jobdata.emplace_back(line); });
  const std::string supplier = QVRDataModule->DBOrder->orderrec.Suppliercode;
  // The first eight characters of the supplier code are looked up as a maker's name. An origin
  // found this way takes precedence over that of the lens's own maker for both eyes.
  const std::string supplierorigin = supplier.empty() ? std::string() : getorigin(Utf8Left(supplier, 8));
  switch (strtointsafe(jobvalue(jobdata, k::OT.name))) {
    case 0:
    case 11: {
      std::string rlens, llens, rsph, lsph, rcyl, lcyl;
      splitrlvalue(jobvalue(jobdata, k::Lens.name), rlens, llens);
      splitrlvalue(jobvalue(jobdata, k::Sph.name), rsph, lsph);
      splitrlvalue(jobvalue(jobdata, k::Cyl.name), rcyl, lcyl);
      lens_detaildefn work;
      auto lensclass = [&](const std::string& code) {
        // `work` outlives the call, so when both eyes have the same lens the catalogue is read
        // once.
        if (!asciiequalnocase(work.incode, code)) {
          work.clear();
          if (qvrdata.dataobj) qvrdata.dataobj->Readlensdata(code, work, false);
        }
        const std::string origin = supplierorigin.empty() ? getorigin(work.inmanuf) : supplierorigin;
        // Lens form "1" gives LensSV and any other value LensMF. The origin is joined on just as
        // loadcommodities does it, so that the class is found in the table.
        return (work.inlensform == "1" ? "LensSV" : "LensMF") + origin;
      };
      // An eye with neither sphere nor cylinder has no lens to declare; its empty class keeps it
      // from being booked.
      const std::string rclass = rsph.empty() && rcyl.empty() ? std::string() : lensclass(rlens);
      const std::string lclass = lsph.empty() && lcyl.empty() ? std::string() : lensclass(llens);
      double v = sums.goodsvalue();
      if (!rclass.empty()) {
        double right = v;
        // With two lenses the right takes its own lines and the left the rest, so the parts add up
        // to the goods value. For goods of 100 with 45 on R lines, 45 goes right and 55 left,
        // including charges tied to neither eye. A single lens takes the whole 100.
        if (!lclass.empty()) right = sums.at(sums.nett, 'R') != 0 ? sums.at(sums.nett, 'R') : sums.at(sums.list, 'R');
        book(rclass, 1, right);
        v -= right;
      }
      if (!lclass.empty()) book(lclass, 1, v);
      break;
    }
    case 1:
    case 21:
    case 41: {
      const std::string ftype = jobvalue(jobdata, k::Ftypecode.name);
      const int32_t ftypecode = strtointsafe(ftype);
      // Type "2" counts as metal, while "0", "5", "6" and text that is not a number are booked as
      // SpecPL.
      const bool metal = isnumericstr(ftype) && ftypecode != 0 && ftypecode != 5 && ftypecode != 6;
      // names, values and classes share one index, so case, cloth and cleaner must keep this order
      // in all three.
      const std::string names[3] = {jobvalue(jobdata, k::Case.name), jobvalue(jobdata, k::Cth.name),
                                    jobvalue(jobdata, k::Cln.name)};
      double values[3] = {0, 0, 0};
      for (const pricelinedefn& p : lines)
        for (int k = 0; k < 3; ++k)
          if (!names[k].empty() && p.acode == names[k]) values[k] = p.anett != 0 ? p.anett : listvalue(p);
      double v = sums.goodsvalue();
      const char* const classes[3] = {"Case", "Cloth", "Clean"};
      for (int k = 0; k < 3; ++k) {
        // An accessory without a price of its own is not booked, and its value stays within the
        // spectacle.
        if (values[k] == 0) continue;
        book(classes[k], 1, values[k]);
        v -= values[k];
      }
      // The spectacle gets what the accessories leave: goods of 120 with a case at 10 and a cloth
      // at 3 book 107 here.
      book(metal ? "SpecMT" : "SpecPL", 1, v);
      break;
    }
    case 31:
      // Comes first because bookwholesale takes the item categories from the session's
      // wholesalelist and not from the job data passed around here.
      readjobdatalist(qvrdata, jobdata);
      bookwholesale(qvrdata, lines);
      break;
    default:
      break;
  }
}

// Price line i is taken to belong to wholesale entry i, so both lists must be in the same order.
// The walk ends with the shorter one.
void TEoriobj::bookwholesale(tQVRDatadefn& qvrdata, const std::vector<pricelinedefn>& lines) {
  // Declared outside the loop so that a frame missing from the catalogue can take over the earlier
  // class.
  std::string classcode;
  framedetaildefn frame;
  for (size_t i = 0; i < lines.size() && i < qvrdata.wholesalelist.size(); ++i) {
    wholesaledetaildefn w;
    w.wholesaledecode(qvrdata.wholesalelist[i]);
    bool booked = true;
    // Only the first character of the category decides, and an empty category falls to the
    // default, which is not booked.
    switch (w.incategory.empty() ? '\0' : w.incategory[0]) {
      case 'B':
      case 'R':
      case 'S':
        classcode = "SemiFin";
        break;
      case 'L':
        classcode = "FinLens";
        break;
      case 'F':
        // A frame the catalogue does not know keeps the class of the line before.
        if (qvrdata.dataobj && qvrdata.dataobj->Readframedata(w.incode, frame)) {
          if (frame.insunglasses) {
            classcode = "Sunglass";
          } else if (asciiequalnocase(frame.inframetype, plasticframestr) ||
                     asciiequalnocase(frame.inframetype, plasticcoldstr) ||
                     asciiequalnocase(frame.inframetype, plasticsafetystr)) {
            classcode = "EmpFrPL";
          } else {
            classcode = "EmpFrMT";
          }
        }
        break;
      case 'E':
        classcode = "Service";
        booked = false;
        break;
      case 'O':
        classcode = "Others";
        booked = false;
        break;
      case 'P':
        classcode = "Delivery";
        booked = false;
        break;
      case 'T':
        classcode = "Treatment";
        booked = false;
        break;
      default:
        classcode = "Pricing";
        booked = false;
        break;
    }
    // The class is still empty when the very first line is a frame the catalogue does not know;
    // that line is left out.
    if (!booked || classcode.empty()) continue;
    const pricelinedefn& p = lines[i];
    book(classcode, p.aquant, p.anett != 0 ? p.anett : listvalue(p));
  }
}

// Reads `sales` without changing its sums, so the same bookings can be laid out for one area after
// another. Each class adds one entry to all five columns, which keeps them in step.
void TEoriobj::getcommoditycodes(const std::string& areacode) {
  clearoutputs();
  std::string classcode, descrip;
  int32_t n = 0;
  for (bool more = sales.gotofirst(); more; more = sales.gotonext()) {
    if (!sales.readcurrent(classcode, descrip, SO) || !SO) continue;
    // Counted after the skip above, so the line numbers run without gaps.
    ++n;
    std::string code, text;
    findcommodity(areacode, classcode, code, text);
    appenddelimitedfield(plinenostr, inttostrsafe(n), '|');
    appenddelimitedfield(pcodestr, code, '|');
    appenddelimitedfield(pdescripstr, text, '|');
    appenddelimitedfield(pnettstr, floattostr2dp(SO->anett), '|');
    // Padded on the left to six characters, so 12 is preceded by four blanks.
    appenddelimitedfield(pqtystr, fmt::format("{:>6}", SO->ajobs), '|');
    // The total adds the unrounded values, not the two-decimal texts of the column.
    totalnett += SO->anett;
    totalqty += SO->ajobs;
  }
}

void TEoriobj::clearsales() { sales.reset(); }

// Resets what getcommoditycodes produces and leaves the booked sums in `sales` alone.
void TEoriobj::clearoutputs() {
  totalnett = 0;
  totalqty = 0;
  plinenostr.clear();
  pcodestr.clear();
  pdescripstr.clear();
  pqtystr.clear();
  pnettstr.clear();
}

}  // namespace brevanth
