// lens_detaildefn: one line of the lenses file, the central record of the
// catalogue.
//
// Fields in line order (delimiter `cataloguedelimiters.lens`, with the "," / ";" retry):
//   0 Code  1 Material  2 Colour  3 Style  4 Design  5 Description
//   6 AR  7 Hard  8 Tint  9 UV (treatment families, "0" for none)
//   10 Index (thousandths)  11 Form (lens type code)  12 O/M
//   13 Coat Reqd.  14 Source  15 Min.Ht.  16 Abbe  17 Density  18 Frame
//   19 Apps  20 days  21 colour code (20 and 21 have no title)
// Field 15 packs the minimum fitting height (with "M" for several corridors),
// a height from the top ("-5") and a minimum frame depth ("B28"):
// "25M:-5:B28". Field 18 is a frame family or a remote-edge code: "1" remote
// edging, "2" remote edging only, "RE:" + family both. Field 19 holds
// application tags "C:", "Q:", "T:" and "D:" (discontinued).
//
// Decoding assigns every field except `setdefaults`; encoding normalises the
// index to thousandths and drops trailing ":" of the applications in the
// record too. Nothing fails.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

class lens_detaildefn {
 public:
  std::string incode;
  std::string inmaterial;
  std::string incolour;
  std::string instyle;
  std::string indesign;
  std::string indescrip;
  std::string inarcoat;
  std::string inhardcoat;
  std::string intint;
  std::string inuv;
  std::string inrefindex;
  std::string inlensform;
  std::string inorganicmineral;
  std::string incoatreqd;
  std::string inmanuf;
  std::string inminfittht;
  std::string infitthtfromtop;
  std::string inminframeb;
  bool inmulticorridor = false;
  std::string inabbe;
  std::string indensity;
  std::string inframefamily;
  bool inremoteedge = false;
  bool inremoteedgeonly = false;
  std::string inapplication;
  std::string indays;
  std::string incolourcode;
  // When set, decoding fills an empty Abbe number and density from the tables.
  bool setdefaults = false;

  // Frame family, applications, days and colour code keep their values.
  void clear();
  void lensdecode(std::string_view line);
  // Code, material, colour, style, design, description, source and frame
  // family only, each trimmed and unquoted; nothing else is touched.
  void simplelensdecode(std::string_view line);
  std::string lensencode();
  // The 20 titles "Code" to "Apps" joined with the delimiter.
  static std::string maketitlestring(char delimiter);
  // This record becomes the decode of the other's encoding.
  void Copyfrom(lens_detaildefn& other);

  bool glasslens() const;
  bool plasticlens() const;
  bool polylens() const;
  bool trivexlens() const;
  bool transitionlens() const;
  bool polarisedlens() const;
  bool flexiblematerial() const;
  bool IsStock() const;

  bool UseinCorvadine() const;
  bool UseinQuenlor() const;
  bool UseinTarvemond() const;
  bool UseinInventory() const;
  bool Discontinued() const;

  int refindexasint() const;
  std::string indexto2dp() const;
  std::string basematerial() const;
  std::string basematerialrounded() const;
};

// The code field of a lens line, as lensdecode reads it into incode; the
// loader reads only the codes of the first lines, so it splits and keeps
// nothing else.
std::string lenscodeof(std::string_view line);

// The table defaults for a lens without an Abbe number or density; empty when
// the index lies in no band.
std::string defaultabbe(std::string_view organicmineral, std::string_view index,
                        std::string_view colour);
std::string defaultdensity(std::string_view organicmineral, std::string_view index,
                           std::string_view colour);

// True when `text` is empty or equals `other` ignoring case.
bool emptyorsametext(std::string_view text, std::string_view other);

// The extended discount id: base id x 10 + the lens kind (1 stock, 2 single
// vision, 3 bifocal or exec, 4 varifocal or degressive, else 0).
std::string findextdiscount(std::string_view basediscountid, const lens_detaildefn& lens);

}  // namespace brevanth
