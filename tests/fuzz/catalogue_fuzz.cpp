// Fuzz target of the catalogue record codecs: every line of the input is fed
// to every codec (or to one, as its first byte says) (decode, encode, decode the encoding again)
// and to the record operations that work on what a line gave, once with every kind's delimiter ","
// and once with ";". One record object per kind is reused for all the lines, as the loaders reuse
// theirs. The only check is that nothing crashes, hangs or trips a sanitizer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/catalogueline.h"
#include "catalogue/combidetail.h"
#include "catalogue/compresults.h"
#include "catalogue/contactlens.h"
#include "catalogue/excludecombo.h"
#include "catalogue/featurediscount.h"
#include "catalogue/framedetail.h"
#include "catalogue/frameshapedetail.h"
#include "catalogue/glazesetting.h"
#include "catalogue/lensdetail.h"
#include "catalogue/lenstech.h"
#include "catalogue/opcdata.h"
#include "catalogue/pricerecord.h"
#include "catalogue/rangesdetail.h"
#include "catalogue/restrictrecord.h"
#include "catalogue/sfline.h"
#include "catalogue/tintfamily.h"
#include "catalogue/treatdetail.h"
#include "catalogue/wholesaleline.h"
#include "catalogue/wlcorder.h"
#include "foundation/conversions.h"

namespace brevanth {
namespace {

// One set lives for a whole delimiter pass, so whatever a line leaves in a record is still there
// when the next line is decoded into it. A result can therefore depend on the order of the lines,
// not just on the last one.
struct Records {
  lens_detaildefn lens;
  treatdetaildefn treat;
  combidetaildefn combi;
  tintfamilydefn tint;
  contactlensdefn contact;
  lens_techdefn tech;
  restrictdefn restrict;
  framedetaildefn frame;
  frameshapedetaildefn shape;
  rangesdetaildefn ranges;
  rangeitemdefn rule;
  pricedetaildefn price;
  glazesettingdefn glaze;
  featurediscdefn feature;
  excludecombodefn exclude;
  wholesaledetaildefn wholesale;
  sflinedefn sf;
  wlcorderdefn wlc;
  opcdatadefn opc;
  CompResDefn comp;
};

// The numbers and fields the record operations below take from a line.
struct LineParts {
  StringList f;
  std::string f0, f1, f2, f3;
  int32_t n1 = 0, n2 = 0, n3 = 0;
  explicit LineParts(const std::string& line) {
    // The comma is fixed, also in the pass where the codecs use ";", so the operations get the
    // same arguments from a line in both passes.
    splitdelimited(line, f, ',');
    f0 = getlistitem(f, 0);
    f1 = getlistitem(f, 1);
    f2 = getlistitem(f, 2);
    f3 = getlistitem(f, 3);
    // These are hundredths, which is why the price feeder divides by 100.0 where it needs the
    // plain value: 1250 goes in as 12.5.
    n1 = strtohundredths(f1);
    n2 = strtohundredths(f2);
    n3 = strtohundredths(f3);
  }
};

using Feeder = void (*)(Records&, const std::string&, const LineParts&, const StringList&);

// One feeder per kind (several small kinds share one).
const Feeder kFeeders[] = {
    [](Records& r, const std::string& line, const LineParts& p, const StringList& lines) {
      // Set before the decode so that it holds for both decodes below. The parity of the first
      // byte decides: "2" is 50 and gives true, "1" is 49 and gives false. The empty test has to
      // come first, as line[0] is read right after it.
      r.lens.setdefaults = !line.empty() && line[0] % 2 == 0;
      r.lens.lensdecode(line);
      r.lens.lensdecode(r.lens.lensencode());
      r.lens.IsStock();
      r.lens.flexiblematerial();
      r.lens.polarisedlens();
      r.lens.Discontinued();
      r.lens.UseinInventory();
      r.lens.refindexasint();
      r.lens.basematerialrounded();
      findextdiscount(p.f0, r.lens);
      r.lens.simplelensdecode(line);
      // Unlike the reused record, the target of the copy is new for each line, and it receives
      // what the simple decode left on top of the full one.
      lens_detaildefn copy;
      copy.Copyfrom(r.lens);
    },
    [](Records& r, const std::string& line, const LineParts& p, const StringList& lines) {
      r.treat.treatdecode(line);
      r.treat.treatdecode(r.treat.treatencode());
      r.treat.memberoffamily(p.f0);
      // A copy, because the caller is still looping over lines and the later feeders get the same
      // list.
      StringList titles = lines;
      bool changed = false;
      r.treat.checktitle(titles, changed);
    },
    [](Records& r, const std::string& line, const LineParts& p, const StringList& lines) {
      r.combi.combidecode(line);
      r.combi.combidecode(r.combi.combiencode());
    },
    [](Records& r, const std::string& line, const LineParts& p, const StringList& lines) {
      r.tint.tintfamilydecode(line);
      r.tint.tintfamilydecode(r.tint.tintfamilyencode());
    },
    [](Records& r, const std::string& line, const LineParts& p, const StringList& lines) {
      // Chosen by the length of the line, not by the pass: "a,b" has 3 characters and gets ",",
      // while "a,bc" has 4 and gets ";". An empty line counts as even.
      r.contact.contactlensdelim = line.size() % 2 ? ',' : ';';
      r.contact.contactlensdecode(line);
      r.contact.contactlensdecode(r.contact.contactlensencode());
      r.contact.convertadd(p.f1);
      r.contact.lensform();
      r.contact.matchfilter(p.f0, p.f1, p.f2, p.f3, "");
      contactlensdefn othercontact;
      othercontact.copydata(r.contact);
    },
    [](Records& r, const std::string& line, const LineParts& p, const StringList& lines) {
      r.tech.techdecode(line);
      r.tech.techdecode(r.tech.techencode());
      r.tech.d.calculatecorridor(p.n1);
      r.tech.d.calculatecorridor(strtointsafe(p.f2));
    },
    [](Records& r, const std::string& line, const LineParts& p, const StringList& lines) {
      r.restrict.restrictdecode(line);
      r.restrict.restrictdecode(r.restrict.restrictencode());
      r.restrict.d.datapresent();
    },
    [](Records& r, const std::string& line, const LineParts& p, const StringList& lines) {
      r.frame.framedecode(line);
      r.frame.framedecode(r.frame.frameencode());
      r.frame.basicframedecode(line);
      r.frame.makedetaildescrip();
      std::string eye, dbl, colour;
      framedetaildefn::readsubdescrip(line, eye, dbl, colour);
      framedetaildefn::statuscodetomess(p.f0);
    },
    [](Records& r, const std::string& line, const LineParts& p, const StringList& lines) {
      // True for lengths 0, 3, 6 and so on. The record is reused, so this has to be set anew for
      // each line, ahead of both decodes.
      r.shape.simpledecode = line.size() % 3 == 0;
      r.shape.frameshapedecode(line);
      r.shape.frameshapedecode(r.shape.frameshapeencode());
      r.shape.makefulloma(p.f1, ".oma");
    },
    [](Records& r, const std::string& line, const LineParts& p, const StringList& lines) {
      r.ranges.rangesdecode(line);
      r.ranges.rangesdecode(r.ranges.rangesencode());
      r.ranges.simplerangesdecode(line);
      int32_t a = 0, b = 0, c = 0, d = 0, e = 0, g = 0, h = 0;
      // Runs ahead of fixrangedata, so it sees the ranges just as the simple decode left them. The
      // calls after it each work on what the one before left.
      r.ranges.extractrangedata2(a, b, c, d, e, g, h);
      r.ranges.fixrangedata();
      r.ranges.cataloguediameter(4);
      r.ranges.makepowerstep(p.f2);
      r.ranges.cleanpowerstep();
      r.ranges.setadd(p.n3);
      r.ranges.setbase(p.f1);
      r.rule.rangeitemdecode(line);
      // Compares the rule with its own encoding; the answer is not looked at.
      r.rule.different(r.rule.rangeitemencode());
    },
    [](Records& r, const std::string& line, const LineParts& p, const StringList& lines) {
      pricedecode(r.price, line);
      pricedecode(r.price, priceencode(r.price));
      StringList pricefields;
      simplepricedecode(r.price, line, pricefields);
      checksingleprice(r.price);
      increaseprices(r.price, p.n1 / 100.0, line.size() % 2 == 0, p.n2 / 100.0);
      // Three numbers fill five arguments, so n3 and n1 appear twice. They come straight from the
      // line, with no ordering or limits, and may be negative or descending.
      updaterange(r.price, p.n1, p.n2, p.n3, p.n3, p.n1);
      updategrid(r.price, p.n1, p.n2);
      updateprice(r.price, p.n1, p.n2, p.n3);
    },
    [](Records& r, const std::string& line, const LineParts& p, const StringList& lines) {
      // Gives -1 to 7: an empty line gives -1, 8 characters give 7, and 9 give -1 again. The cast
      // comes before the subtraction because 0 - 1 in size_t would wrap to a huge number.
      r.glaze.tagscol = static_cast<int>(line.size() % 9) - 1;
      r.glaze.glazesettingdecode(line);
      r.glaze.glazesettingdecode(r.glaze.glazesettingencode());
      r.glaze.matchframetype(strtointsafe(p.f0), p.f1);
      r.glaze.matchlensid(strtointsafe(p.f0), strtointsafe(p.f1), p.f2, p.f3);
      r.glaze.matchpower(p.f0, p.f1, p.f2, p.f3);
    },
    [](Records& r, const std::string& line, const LineParts& p, const StringList& lines) {
      r.feature.decode(line);
      r.feature.decode(r.feature.encode());
      r.feature.makekey();
      r.exclude.decode(line);
      r.exclude.decode(r.exclude.encode());
    },
    [](Records& r, const std::string& line, const LineParts& p, const StringList& lines) {
      r.wholesale.wholesaledecode(line);
      r.wholesale.wholesaledecode(r.wholesale.wholesaleencode());
      int32_t a = 0, b = 0, c = 0;
      r.wholesale.decodelensdetail(a, b, c);
      wholesaledetaildefn::encodelensdetail(p.n1, p.n2, p.n3);
      std::string a1, a2, a3, a4, a5;
      // Overwrites the category the line gave, so generaldecode meets all three whatever the input
      // says. The record is left at "F" until something sets it again.
      for (const char* category : {"L", "C", "F"}) {
        r.wholesale.incategory = category;
        r.wholesale.generaldecode(a1, a2, a3, a4, a5);
      }
      r.sf.sflinedecode(line);
      r.sf.sflinedecode(r.sf.sflineencode());
    },
    [](Records& r, const std::string& line, const LineParts& p, const StringList& lines) {
      r.wlc.wlcdecode(line);
      r.wlc.wlcdecode(r.wlc.wlcencode());
      r.wlc.makeid();
      r.opc.opcdecode(line);
      r.opc.opcdecode(r.opc.opcencode());
      r.opc.lensdatastr();
    },
    [](Records& r, const std::string& line, const LineParts& p, const StringList& lines) {
      r.comp.CompDecode(line);
      r.comp.CompDecode(r.comp.CompEncode());
      r.comp.MakeCompCSV(',');
      r.comp.Mode100();
    },
};

}  // namespace
}  // namespace brevanth

// Cuts the input into lines once, then runs two complete passes over them, one per delimiter, each
// with new records.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brevanth;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  StringList lines;
  size_t start = 0;
  // The test is <= so that an empty input still gives one empty line, and a final newline gives an
  // empty last line: "a\n" becomes "a" and "". A carriage return stays part of its line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  // The first byte picks one kind to feed, or (a few values) every kind: a
  // run on one kind is many times quicker, so libFuzzer gets further.
  constexpr size_t kinds = sizeof(kFeeders) / sizeof(kFeeders[0]);
  // There are 16 feeders, so the byte is taken modulo 20: 0 to 15 pick one, 16 to 19 mean all, as
  // does an empty input. "A" is 65, which gives 5, the tech feeder. The byte is not removed, so it
  // is also the first character of the first line.
  const size_t pick = size > 0 ? data[0] % (kinds + 4) : kinds;
  for (char delimiter : {',', ';'}) {
    // Comes before the records are made, so their construction and every decode in the pass run
    // under the same delimiter.
    setcataloguedelimiters(delimiter);
    Records records;
    // Needed in each pass, since the records are new; findopccode after the loop relies on it.
    records.opc.opcfolder = "/nonexistent/brevanth-fuzz-opc";
    for (const std::string& line : lines) {
      const LineParts parts(line);
      for (size_t k = 0; k < kinds; ++k)
        if (pick >= kinds || pick == k) kFeeders[k](records, line, parts, lines);
    }
    // The lens code of the last line names a file in a folder that does not
    // exist: only the name checks run.
    records.opc.findopccode();
    CompResDefn vca;
    // Takes the whole list at once, into an object of its own, and runs whichever kind was picked.
    vca.loadfromvca(lines);
  }
  // The setting outlives the call, and the last pass left it at ";".
  setcataloguedelimiters(',');
  return 0;
}
