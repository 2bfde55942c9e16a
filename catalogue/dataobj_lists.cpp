// tdataobj: the lists derived from the loaded kinds: value lists, all
// products, allowed additions (cached in "AllowedAdds.txt"), finished lenses
// and range substitutions, remote-edge lenses and the frame brand index
// (cached in "brands.txt").
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <vector>

#include "catalogue/catalogueversions.h"
#include "catalogue/dataobj.h"
#include "catalogue/rangesdetail.h"
#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "orderdb/vocabularies.h"
#include "platform/asciicase.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

constexpr int kAddSlots = 65;  // 0.00 to 16.00 D in steps of 0.25 D

struct nocaseless {
  bool operator()(const std::string& a, const std::string& b) const {
    return asciicomparenocase(a, b) < 0;
  }
};

// A sorted list that ignores a value equal, but for case, to one it holds.
using sortedtexts = std::set<std::string, nocaseless>;

StringList tolist(const sortedtexts& texts) { return StringList(texts.begin(), texts.end()); }

// A brand is any text but an empty one, "0" or "1".
void offerbrand(sortedtexts& brands, std::string_view value) {
  const std::string brand = trimstr(value);
  if (!brand.empty() && brand != "0" && brand != "1") brands.insert(brand);
}

// The folder part of a file name, with its trailing "/"; empty for none.
std::string folderof(std::string_view name) {
  const std::string path = NativePath(name);
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Modification time in nanoseconds; -1 when there is no such file.
int64_t modified(const std::string& name) {
  struct stat st{};
  if (name.empty() || ::stat(ResolveNoCase(name).c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// The slot of an addition in hundredths.
int addslot(int64_t add) { return static_cast<int>(std::clamp<int64_t>(add / 25, 0, kAddSlots - 1)); }

// Adds the slots of the additions from `low` to `high` in steps of `step`,
// both ends included when a step lands on them.
void addslots(std::set<int>& slots, int64_t low, int64_t high, int64_t step) {
  if (high < low) return;
  // Below 0.00 D and above 16.00 D every addition takes the edge slot.
  if (low < 0) {
    slots.insert(0);
    low += (-low + step - 1) / step * step;
  }
  for (int64_t add = low; add <= high; add += step) {
    slots.insert(addslot(add));
    if (add >= (kAddSlots - 1) * 25) break;
  }
}

}  // namespace

void tdataobj::Makealllists() {
  if (Lensdatalist.empty() || TreatDatalist.empty()) return;
  sortedtexts materials, colours, styles, designs, manufacturers, brands;
  designs.insert(passtext("Regular"));
  lens_detaildefn lens;
  for (size_t i = 1; i < Lensdatalist.size(); ++i) {
    lens.lensdecode(Lensdatalist[i]);
    materials.insert(lens.inmaterial);
    colours.insert(lens.incolour);
    styles.insert(lens.instyle);
    if (!lens.indesign.empty()) designs.insert(lens.indesign);
    manufacturers.insert(lens.inmanuf);
    for (const std::string* value : {&lens.inarcoat, &lens.inhardcoat, &lens.inuv, &lens.intint})
      offerbrand(brands, *value);
  }
  designs.insert(passtext("Other"));
  treatdetaildefn treat;
  for (size_t i = 1; i < TreatDatalist.size(); ++i) {
    treat.treatdecode(TreatDatalist[i]);
    offerbrand(brands, treat.inbrand);
  }
  Allmateriallist = tolist(materials);
  Allcolourlist = tolist(colours);
  Allstylelist = tolist(styles);
  Alldesignlist = tolist(designs);
  AllManuflist = tolist(manufacturers);
  Alltreatbrandlist = tolist(brands);
}

void tdataobj::MakeAllproductlist() {
  sortedtexts products;
  lens_detaildefn lens;
  for (size_t i = 1; i < Lensdatalist.size(); ++i) {
    lens.lensdecode(Lensdatalist[i]);
    products.insert("L" + uppercasestr(trimstr(lens.incode)) + "=" + lens.indescrip);
  }
  treatdetaildefn treat;
  for (size_t i = 1; i < TreatDatalist.size(); ++i) {
    treat.treatdecode(TreatDatalist[i]);
    const std::string code = trimstr(treat.incode);
    if (!code.empty()) products.insert("T" + uppercasestr(code) + "=" + treat.indescrip);
  }
  framedetaildefn frame;
  std::string previous;
  for (size_t i = 1; i < Framedatalist.size(); ++i) {
    frame.basicframedecode(Framedatalist[i]);
    if (frame.incode != previous)
      products.insert("F" + uppercasestr(trimstr(frame.incode)) + "=" + frame.indescrip);
    previous = frame.incode;
  }
  // One line per product: the one whose description sorts first.
  StringList lines;
  for (const std::string& line : products) {
    if (!lines.empty() && getnamepart(lines.back()) == getnamepart(line)) continue;
    lines.push_back(line);
  }
  Allproductlist.assign(std::move(lines));
}

void tdataobj::MakeAllowedAddlist() {
  if (AllowedAddlistmade) return;
  if (CurrentRangeDatafilename.empty()) LoadRangelist();
  const std::string folder = folderof(CurrentRangeDatafilename);
  AllowedAddfilename = folder + "AllowedAdds.txt";
  // The additions depend on the lens list too: the cache serves only a whole
  // lens list from the range file's own folder, and is rebuilt when either
  // file is newer.
  const bool cacheable = !folder.empty() && aApplication.empty() &&
                         folderof(CurrentLensDatafilename) == folder;
  const int64_t cached = modified(AllowedAddfilename);
  const bool rebuild = !cacheable || cached < 0 || modified(CurrentRangeDatafilename) > cached ||
                       modified(CurrentLensDatafilename) > cached;
  if (!AllowedAddnv) AllowedAddnv = std::make_unique<tnamevaluelist>();
  if (!rebuild) {
    AllowedAddnv->loadfromfile(AllowedAddfilename);
    AllowedAddlistmade = true;
    return;
  }

  std::vector<StringList> codes(kAddSlots);
  std::vector<sortedtexts> designs(kAddSlots), styles(kAddSlots);
  std::set<int> slots;
  std::string runcode;
  lens_detaildefn lens;
  const auto flush = [&] {
    StringList lenslines;
    if (!slots.empty()) gethashlines(LensHashedlist, Lensdatalist, runcode, lenslines, ':');
    if (!lenslines.empty()) {
      lens.lensdecode(lenslines.front());
      for (int slot : slots) {
        codes[static_cast<size_t>(slot)].push_back(runcode);
        designs[static_cast<size_t>(slot)].insert(lens.indesign);
        styles[static_cast<size_t>(slot)].insert(lens.instyle);
      }
    }
    slots.clear();
  };
  rangesdetaildefn range;
  for (size_t i = 1; i < rangedatalist.size(); ++i) {
    range.rangesdecode(rangedatalist[i]);
    if (i > 1 && range.incode != runcode) flush();
    runcode = range.incode;
    const int32_t low1 = strtohundredths(range.inlowadd1), high1 = strtohundredths(range.inuppadd1);
    addslots(slots, low1, high1, 25);
    const int32_t low2 = strtohundredths(range.inlowadd2), high2 = strtohundredths(range.inuppadd2);
    if (low2 != 0 && high2 != 0) addslots(slots, low2, high2, 50);
  }
  flush();

  AllowedAddnv->clear();
  for (int slot = 0; slot < kAddSlots; ++slot) {
    const std::string add = hundredthstostr(slot * 25);
    const auto i = static_cast<size_t>(slot);
    AllowedAddnv->setnamevalue("CODE" + add, joindelimited(codes[i], ':'));
    AllowedAddnv->setnamevalue("DES" + add, joindelimited(tolist(designs[i]), ':'));
    AllowedAddnv->setnamevalue("STY" + add, joindelimited(tolist(styles[i]), ':'));
  }
  if (cacheable) AllowedAddnv->savetofile(AllowedAddfilename);
  AllowedAddlistmade = true;
}

void tdataobj::MakeFinishedlenslist() {
  if (Finishedlenslistmade) return;
  Finishedlenslistmade = true;
  sortedtexts finished;
  if (CurrentRangeDatafilename.empty()) LoadRangelist();
  rangesdetaildefn range;
  for (size_t i = 1; i < rangedatalist.size(); ++i) {
    range.rangesdecode(rangedatalist[i]);
    if (range.inrangetype == "F") finished.insert(range.incode);
  }

  Finishedclasslist.clear();
  // Code to description and to material; a later line of a code wins.
  tnamevaluelist descriptions, materials;
  descriptions.upcasename = materials.upcasename = true;
  descriptions.allowupdate = materials.allowupdate = true;
  lens_detaildefn lens;
  for (size_t i = 1; i < Lensdatalist.size(); ++i) {
    lens.lensdecode(Lensdatalist[i]);
    const std::string code = trimstr(lens.incode);
    descriptions.setnamevalue(code, lens.indescrip);
    materials.setnamevalue(code, lens.inmaterial);
    if (posignorecase("(ST)", lens.indescrip) > 0) finished.insert(code);
  }

  Finishedlenslist.clear();
  for (const std::string& code : finished) {
    if (!descriptions.namepresent(code)) continue;
    Finishedlenslist.push_back(code + "=" + descriptions.getvalue(code));
    // A lens without a material is classed under an empty name.
    const std::string material = materials.getvalue(code);
    bool placed = false;
    for (std::string& line : Finishedclasslist) {
      if (!asciiequalnocase(getnamepart(line), material)) continue;
      std::string value = getvaluepartraw(line);
      appenddelimitedfield(value, code, ';');
      line = material + "=" + value;
      placed = true;
      break;
    }
    if (!placed) Finishedclasslist.push_back(material + "=" + code);
  }
  Finishedlensnv = std::make_unique<tnamevaluelist>(&Finishedlenslist);

  const std::string programfiles = IncludeTrailingPathDelimiter(getfilesfolder());
  const std::string classification = programfiles + "Finished_classification.data";
  if (cataloguefileexists(classification)) loadlistfromfile(Finishedclasslist, classification);
  loadlistfromfile(Substrangecodelist, programfiles + "Substitute.txt");
  Substrangefinlist.clear();
  StringList kept;
  for (std::string& line : Substrangecodelist) {
    if (getvaluepart(line) == "FIN") {
      Substrangefinlist.push_back(getnamepart(line));
    } else {
      kept.push_back(std::move(line));
    }
  }
  Substrangecodelist = std::move(kept);
}

void tdataobj::MakeDisallowedRemoteEdgelenslist() {
  if (DisallowedRemoteEdgeLenslistmade) return;
  DisallowedRemoteEdgeLenslistmade = true;
  lens_detaildefn lens;
  for (size_t i = 1; i < Lensdatalist.size(); ++i) {
    lens.lensdecode(Lensdatalist[i]);
    if (!lens.inremoteedge) DisallowedRemoteEdgeLenslist.push_back(lens.incode);
    if (lens.inremoteedgeonly) RemoteEdgeOnlylenslist.push_back(lens.incode);
  }
}

void tdataobj::makebrandindex() {
  // Beside the frame file it indexes: a user's own frame file has its own.
  const std::string brands = folderof(CurrentFramesDatafilename) + "brands.txt";
  const int64_t cached = modified(brands);
  if (cached >= 0 && modified(CurrentFramesDatafilename) < cached) {
    loadlistfromfile(FrameBrandslist, brands);
    return;
  }
  StringList lines;
  HashList brandsfound;  // brand = its line in `lines`
  framedetaildefn frame;
  StringList words;
  for (size_t n = 1; n < Framedatalist.size(); ++n) {
    frame.framedecode(Framedatalist[n]);
    std::string brand = frame.inbrand;
    if (brand.empty()) {
      splitskipempty(trimstr(frame.indescrip), ' ', words);
      brand = words.size() > 1 ? words.front() : std::string("N/A");
    }
    const int at = brandsfound.indexofname(brand);
    if (at < 0) {
      brandsfound.add(brand + "=" + std::to_string(lines.size()));
      lines.push_back(brand + "=" + std::to_string(n));
    } else {
      lines[static_cast<size_t>(strtointsafe(getvaluepartraw(brandsfound.line(at))))] +=
          ":" + std::to_string(n);
    }
  }
  FrameBrandslist = std::move(lines);
  // A cache that cannot be written is built again next time.
  savelisttofilelossless(FrameBrandslist, brands);
}

}  // namespace brevanth
