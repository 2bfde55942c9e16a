/*
 * Translates the order's lens, coat and frame codes into the supplier's. `mapsuppliercodes` picks
 * one of two sources: the catalogue's mapping list if it is loaded, otherwise a combination file.
 * The list is searched by keys that get shorter until one matches, and the right eye's result may
 * be passed on to the left. The file is read line by line, with both eyes collecting matches side
 * by side. The list path leaves the order alone, while the file path also writes the frame and
 * tint codes it found back into it.
 */
#include "exchange/xfr/suppliercodes.h"

#include <cstdlib>

#include "catalogue/catalogueline.h"
#include "catalogue/combidetail.h"
#include "catalogue/dataobj.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/fileops.h"
#include "foundation/listfiles.h"
#include "foundation/namevaluelist.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

// What the mapping keys of one eye are made of.
struct eyekey {
  bool wanted = false;  // lens code and sphere set
  // `coat`, `dia` and `base` are blank when not set or zero, which lets them drop off the end of a
  // key.
  std::string lens, coat, dia, base;
  bool finished = false;
  int cyl = 0;
  bool ordercoat = false;  // the order has a coat for the eye
};

bool nocoat(const tQVRDatadefn& s, const std::string& coat) {
  return coat.empty() || asciiuppercase(trimstr(coat)) == "NONE" ||
         (!s.genNotWantedCode.empty() && coat == s.genNotWantedCode);
}

// The base goes into the key in hundredths, so "6.00" is looked up as "600".
eyekey makeeyekey(const tQVRDatadefn& s, const std::string& lens, const std::string& sph,
                  const std::string& coat, int catdia, const std::string& base, bool finished,
                  const std::string& cyl) {
  eyekey k;
  k.wanted = !lens.empty() && !sph.empty();
  k.lens = lens;
  k.ordercoat = !nocoat(s, coat);
  k.coat = k.ordercoat ? coat : std::string();
  k.dia = catdia != 0 ? inttostrsafe(catdia) : std::string();
  int b = strtohundredths(base);
  k.base = b != 0 ? inttostrsafe(b) : std::string();
  k.finished = finished;
  k.cyl = strtohundredths(cyl);
  return k;
}

// Blank fields at the end are removed and those in the middle stay: lens "ab", no coat and
// diameter "70" give "AB::70", while the lens alone gives "AB".
std::string mappingkey(std::initializer_list<std::string_view> parts) {
  std::string key;
  bool first = true;
  for (std::string_view p : parts) {
    if (first) key = std::string(p);
    else appenddelimitedfield(key, p, ':');
    first = false;
  }
  while (!key.empty() && key.back() == ':') key.pop_back();
  return asciiuppercase(trimstr(key));
}

class mappinglookup {
 public:
  explicit mappinglookup(const tnamevaluelist& list) : list_(list) {}

  // `out` is written only on a match, so the caller can go on to a shorter key after a miss. An
  // entry with a blank first field counts as a miss.
  bool find(const std::string& key, suppliereyecode& out, bool ordercoat) const {
    if (key.empty() || !list_.namepresent(key)) return false;
    StringList f;
    splitstrict(':', list_.getvalue(key), f);
    if (f.empty() || trimstr(f[0]).empty()) return false;
    out.mapped = true;
    out.code = trimstr(f[0]);
    out.coat = f.size() > 1 ? trimstr(f[1]) : std::string();
    // If the entry names no coat although the order has one, the supplier's lens code is taken to
    // cover both.
    out.coatincluded = out.coat.empty() && ordercoat;
    return true;
  }

  // The keys from the longest to the shortest; `other` takes the result
  // when it shares the values of the key that matched.
  void mapeye(const eyekey& k, suppliereyecode& out, const eyekey* other,
              suppliereyecode* otherout) const {
    if (!k.wanted) return;
    // The other eye gets the result only if its values agree with the key that matched; otherwise
    // it needs a search of its own.
    auto share = [&](bool same) {
      if (other && otherout && other->wanted && same) *otherout = out;
    };
    // Each test builds on the one before, so `samedia` means that lens, coat and diameter all
    // agree.
    bool samelens = other && other->lens == k.lens;
    bool samecoat = samelens && other->coat == k.coat;
    bool samedia = samecoat && other->dia == k.dia;
    if (!k.base.empty()) {
      if (find(mappingkey({k.lens, k.coat, k.dia, k.base}), out, k.ordercoat))
        return share(samedia && other->base == k.base);
    } else if (k.finished && std::abs(k.cyl) > 200) {
      if (find(mappingkey({k.lens, k.coat, k.dia, "4"}), out, k.ordercoat)) return;
    }
    if (find(mappingkey({k.lens, k.coat, k.dia}), out, k.ordercoat)) return share(samedia);
    if (find(mappingkey({k.lens, k.coat}), out, k.ordercoat)) return share(samecoat);
    if (find(mappingkey({k.lens}), out, k.ordercoat)) return share(samelens);
  }

 private:
  const tnamevaluelist& list_;
};

void frommappinglist(tQVRDatadefn& s, const tnamevaluelist& list, suppliercodes& out) {
  const tInputdefn& i = s.inp;
  eyekey r = makeeyekey(s, i.rlenscode, i.rsph, i.rcoatcode, i.rcatdia, i.rbase, i.finright,
                        i.rcyl);
  eyekey l = makeeyekey(s, i.llenscode, i.lsph, i.lcoatcode, i.lcatdia, i.lbase, i.finleft,
                        i.lcyl);
  // The right eye goes first and may fill in the left, which is searched only if it is still
  // unmapped.
  mappinglookup lookup(list);
  lookup.mapeye(r, out.right, &l, &out.left);
  if (!out.left.mapped) lookup.mapeye(l, out.left, nullptr, nullptr);
  if (list.namepresent(out.framecode)) out.framecode = list.getvalue(out.framecode);
}

// One eye's search through the combination records.
struct combieye {
  std::string lens, coat;
  bool nonecoat = false;
  std::string candidate;
  suppliereyecode* out = nullptr;

  // The first record that matches both lens and coat settles the eye, and later ones are ignored.
  // A record for the lens without a coat is kept as a fallback, the latest replacing earlier ones.
  void take(const combidetaildefn& c) {
    if (lens.empty() || out->mapped || lens != c.incombilens) return;
    if (coat == c.incombicoat || (nonecoat && c.incombicoat.empty())) {
      out->mapped = true;
      out->code = c.incode;
      out->descrip = c.indescrip;
      out->coatincluded = true;
    } else if (c.incombicoat.empty() || asciiuppercase(c.incombicoat) == "NONE") {
      candidate = c.incode;
    }
  }
  // Runs after the last line, because an exact match may still follow a fallback. `coatincluded`
  // isn't set here, so the order's coat can still be sent as an item of its own.
  void finish() {
    if (out->mapped || candidate.empty()) return;
    out->mapped = true;
    out->code = candidate;
  }
};

void fromcombifile(tQVRDatadefn& s, const std::string& combifilename, suppliercodes& out) {
  StringList lines;
  if (!loadlistfromfile(lines, combifilename)) return;
  tInputdefn& i = s.inp;
  combieye r{asciiuppercase(i.rlenscode), i.rcoatcode, i.rcoatcode == s.genNotWantedCode, {},
             &out.right};
  combieye l{asciiuppercase(i.llenscode), i.lcoatcode, i.lcoatcode == s.genNotWantedCode, {},
             &out.left};
  std::string framecode, rtint, ltint;
  bool delimiterset = false;
  combidetaildefn c;
  // Line 0 is the title.
  for (size_t n = 1; n < lines.size(); ++n) {
    if (lines[n].empty()) continue;
    // The delimiter is worked out once, from the first data line that isn't empty, before that
    // line is decoded.
    if (!delimiterset) {
      detectdelimiterintext(cataloguedelimiters.combi, lines[n]);
      delimiterset = true;
    }
    c.combidecode(lines[n]);
    r.take(c);
    l.take(c);
    // The first match wins for the frame, the last one for each tint.
    if (framecode.empty() && !i.libframecode.empty() && c.incombilens == i.libframecode)
      framecode = c.incode;
    if (!i.rtintcode.empty() && c.incombilens == i.rtintcode) rtint = c.incode;
    if (!i.ltintcode.empty() && c.incombilens == i.ltintcode) ltint = c.incode;
  }
  r.finish();
  l.finish();
  // Written back after the loop, because the loop compares against these same fields. A second
  // call on the same order would search for the replaced codes.
  if (!framecode.empty()) i.libframecode = framecode;
  if (!rtint.empty()) i.rtintcode = rtint;
  if (!ltint.empty()) i.ltintcode = ltint;
  // Taken again because the value set by `mapsuppliercodes` predates the replacement above.
  out.framecode = asciiuppercase(trimstr(i.libframecode));
}

}  // namespace

suppliercodes mapsuppliercodes(tQVRDatadefn& session, const std::string& combifilename) {
  suppliercodes out;
  out.framecode = asciiuppercase(trimstr(session.inp.libframecode));
  tdataobj* data = session.dataobj.get();
  // A loaded list rules out the file even when it holds nothing for this order. With neither
  // source, the result carries just the order's own frame code, trimmed and in upper case.
  if (data && data->Mappingloaded && data->Mappingnv) {
    frommappinglist(session, *data->Mappingnv, out);
  } else if (!combifilename.empty() && fileexists(combifilename)) {
    fromcombifile(session, combifilename, out);
  }
  return out;
}

}  // namespace brevanth
