// Random records of the frame, frame shape and range kinds through the
// writer and the reader give the same record. A record is what the reader
// makes of a line of random fields (so it holds only what a line can give:
// ordered addition pairs, frame type names, loaded shapes); it is written,
// read again, and every field compared.
//
// The texts keep to what the catalogue line form carries: no double quote
// (the form has no escape for one) and no value of one blank (written as an
// empty field); fields the reader trims are drawn trimmed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "catalogue/catalogueline.h"
#include "catalogue/framedetail.h"
#include "catalogue/frameshapedetail.h"
#include "catalogue/rangesdetail.h"
#include "foundation/conversions.h"
#include "orderdb/vocabularies.h"
#include "tests/catalogue/catalogfixture.h"

namespace brevanth {
namespace {

class RandomRecordsTest : public test::CatalogueTest {
 protected:
  std::mt19937 random{4207};

  const std::string& oneof(const std::vector<std::string>& choices) {
    return choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(random)];
  }

  // Letters, digits, both delimiters, blanks inside, a non-ASCII letter.
  std::string text(size_t longest = 8) {
    static const std::vector<std::string> pieces = {"a", "Q", "5", ",", ";", " ", ".", "-", ":",
                                                    "|", "\xC3\xA9"};
    std::string t;
    for (size_t n = std::uniform_int_distribution<size_t>(0, longest)(random); n > 0; --n)
      t += oneof(pieces);
    return t == " " ? std::string() : t;
  }
  std::string trimmed(size_t longest = 8) { return trimstr(text(longest)); }
  std::string code() {
    std::string c = trimmed(6);
    return c.empty() ? std::string("C1") : c;
  }

  // The delimiter of each round: "," and ";" in turn.
  char delimiter(int round) {
    const char d = round % 2 ? ';' : ',';
    setcataloguedelimiters(d);
    return d;
  }
};

std::string line(const StringList& fields, char delimiter) {
  std::string l;
  for (const std::string& f : fields) appenddelimitedfield(l, f, delimiter);
  return l;
}

StringList dump(const framedetaildefn& r) {
  // Everything but the type field as read, which is not written.
  return {r.incode, r.indescrip, r.ineye, r.indbl, r.incolourcode, r.incolourdescrip,
          r.inframetype, r.inbrand, r.instdshape, r.indepth, flagtext(r.insupplied),
          flagtext(r.inremoteedged), r.infamily, r.inside, r.insupplier, r.instatus, r.insetbrand,
          r.ingroup, r.inOPC, inttostrsafe(r.inpackqty), r.infcase, r.incommercialtype,
          r.inmaterial, r.inretail, r.inmarketing, r.ingender, flagtext(r.insunglasses),
          flagtext(r.intobetraced), flagtext(r.inglazeable), r.inPMSCode, r.intarget, r.incloth,
          r.inclean, r.inpanto, r.inwrap, r.inlenspl, flagtext(r.insupplyglazed), r.incatalogues};
}

TEST_F(RandomRecordsTest, FrameRecordsReadBack) {
  const StringList codes = {"WD", "HN"};
  const StringList descrips = {"Wood", "Horn"};
  const std::vector<std::string> types = {
      "",   "MT", "mt", "PL", "PC", "ps", "MS", "RL", "AT", "NS",    "ND",    "0",  "7",
      "8",  "9",  "99", "-2", " 9", "1.5", "100", "101", "102", "Metal", "xx", "Wood"};
  const std::vector<std::string> flags = {"", "0", "1", "T", "True", "x", "Yes"};
  const std::vector<std::string> numbers = {"", "0", "12", "-3", "abc"};
  const std::vector<std::string> opcs = {"", "0123", "A1", " 77 "};
  framedetaildefn record, back;
  for (int round = 0; round < 4000; ++round) {
    const char d = delimiter(round);
    setextraframelists(round % 3 ? &codes : nullptr, round % 3 ? &descrips : nullptr);
    StringList f(37);
    for (std::string& field : f) field = text();
    f[0] = code();
    f[6] = oneof(types);
    for (int i : {9, 10, 25, 26, 27, 35}) f[static_cast<size_t>(i)] = oneof(flags);
    f[17] = oneof(numbers);
    f[18] = oneof(opcs);
    record.framedecode(line(f, d));
    const std::string written = record.frameencode();
    back.framedecode(written);
    ASSERT_EQ(dump(back), dump(record)) << line(f, d) << "\nwritten " << written;
  }
  setextraframelists(nullptr, nullptr);
}

// A radii string of n random radii, in the delta form or ";"-separated.
std::string radiistring(std::mt19937& random) {
  const size_t n = std::uniform_int_distribution<size_t>(1, 140)(random);
  std::uniform_int_distribution<int> radius(600, 3500);
  const bool delta = random() % 2 == 0;
  std::string s;
  int previous = 0;
  for (size_t i = 0; i < n; ++i) {
    const int r = radius(random);
    if (i == 0 || !delta) {
      s += (i ? ";" : "") + std::to_string(r);
    } else {
      s += (r < previous ? "-" : "+") + std::to_string(std::abs(r - previous));
    }
    previous = r;
  }
  return s;
}

TEST_F(RandomRecordsTest, FrameShapeRecordsReadBack) {
  const std::vector<std::string> blanks = {"", " ", "  ", "    "};
  // ABED names of real sizes: a shape whose first radius is 5.00 mm or less
  // is written as that radius alone.
  const std::vector<std::string> names = {"", "shape1.oma", "ABED50404518", "abed52384920",
                                          "D:\\x\\shape2"};
  const std::vector<std::string> bridges = {"", "18", "18.5", "20.25", "abc"};
  frameshapedetaildefn record, back;
  for (int round = 0; round < 3000; ++round) {
    const char d = delimiter(round);
    StringList f = {code(), text(), text(), oneof(bridges),
                    random() % 3 ? oneof(blanks) : radiistring(random), oneof(names)};
    record.frameshapedecode(line(f, d));
    // An ABED name with an empty radii field reads as the shape it codes,
    // with the bridge it codes; written, that shape is its radii and the
    // bridge is the ActDBL field's again, so only the points are compared.
    const bool coded = record.inradiistr.empty() && sameprefixignorecase(record.inoma, "ABED");
    const std::string written = record.frameshapeencode();
    back.frameshapedecode(written);
    const std::string where = line(f, d) + "\nwritten " + written;
    ASSERT_EQ((StringList{back.incode, back.ineye, back.indbl, back.inactdbl, back.inradiistr, back.inoma}),
              (StringList{record.incode, record.ineye, record.indbl, record.inactdbl, record.inradiistr,
                          record.inoma}))
        << where;
    ASSERT_EQ(back.inradiilist.count(), record.inradiilist.count()) << where;
    ASSERT_EQ(back.inradiilist.radiilist, record.inradiilist.radiilist) << where;
    if (!coded) {
      ASSERT_EQ(back.inradiilist.dbl, record.inradiilist.dbl) << where;
    }
  }
}

StringList dump(const rangesdetaildefn& r) {
  StringList d = {r.incode, r.india, r.inlowadd1, r.inuppadd1, r.inlowadd2, r.inuppadd2,
                  r.infitth, r.infittv, r.ininset, r.inprism, r.inrangetype, r.inrangestr,
                  flagtext(r.inprismfordecentration), flagtext(r.inbotheyes),
                  flagtext(r.indesigndecentre), r.inprismfordecentrationstr, r.insupplier,
                  r.inpowerstep};
  d.insert(d.end(), r.rangelist.begin(), r.rangelist.end());
  return d;
}

TEST_F(RandomRecordsTest, RangeRecordsReadBack) {
  const std::vector<std::string> additions = {"",     "",     "0",     "0.00", "1.00",
                                              "2.5",  "2.50", "3.00",  "-1.00", "abc"};
  const std::vector<std::string> types = {"S", "F", "P", "", "s"};
  const std::vector<std::string> rules = {"-6:0:4:-2:B", "4:-2:-6:0:B", "0.25:-0.5:2.5:-1.75:S5",
                                          "1.00", "x"};
  rangesdetaildefn record, back;
  for (int round = 0; round < 4000; ++round) {
    const char d = delimiter(round);
    StringList f(15);
    f[0] = code();
    f[1] = trimmed(3);
    f[2] = oneof(types);
    for (size_t i = 3; i <= 6; ++i) f[i] = oneof(additions);
    for (size_t i = 7; i <= 10; ++i) f[i] = trimmed(5);
    f[11] = oneof(rules) + (random() % 2 ? "|" + oneof(rules) : std::string());
    // The decentration mode as the writer writes it for the type: type S
    // writes only both eyes (1) or not (0).
    f[12] = f[2] == "S" ? oneof({"0", "1"}) : oneof({"0", "1", "2"});
    f[13] = trimmed();
    f[14] = text();
    record.rangesdecode(line(f, d));
    const std::string written = record.rangesencode();
    back.rangesdecode(written);
    ASSERT_EQ(dump(back), dump(record)) << line(f, d) << "\nwritten " << written;
  }
}

}  // namespace
}  // namespace brevanth
