// rangedefn: the lens availability grid of a range record.
//
// The range rules of a record ("startsph:startcyl:endsph:endcyl:form", in
// dioptres, several joined by "|") become a grid of 241 sphere rows
// (-30.00 to +30.00 D, 0.25 D apart) by 33 plus-cylinder columns (0 to
// 8.00 D, or 8.00 to 16.00 D with `highcyl`), each cell 0 (not available) or
// the value a rule wrote. Forms: B a box, C a box whose corner of high
// sphere and high cylinder is cut so that sphere plus cylinder stays
// bounded, 1 to 4 triangles. Rows and columns outside the grid are held at
// its edge, so a rule beyond +30.00 D fills the edge row and a question
// beyond it is answered from the edge cell; a rule with fewer than five
// fields is skipped and a field that is no number reads 0.
//
// The grid also turns back into rules that set exactly its cells of one
// value (`datatorules`), and has a second form with one row per
// semi-finished base and eye and one column per addition. The display
// routines fill a string grid for an editing screen.
//
// Powers are integer hundredths throughout. Rule texts written here use "."
// as the decimal separator, as every catalogue line does.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/delimited.h"

namespace brevanth {

class TStringGrid;

class rangedefn {
 public:
  static constexpr int kMinRow = -120, kMaxRow = 120, kCols = 33;
  static constexpr int kRows = kMaxRow - kMinRow + 1;
  using griddata = std::array<uint8_t, kRows * kCols>;

  rangedefn();  // create and init
  ~rangedefn();

  StringList rules;
  uint8_t gridsetcode = 0;
  griddata data{};
  std::vector<std::string> ValueData;  // one text per cell, as `data`
  int gridfixedrows = 1, gridfixedcols = 1;
  int minsph = -3000, maxsph = 3000;
  int rulesminrowset = 9999, rulesmaxrowset = -9999, rulesmincolset = 9999,
      rulesmaxcolset = -9999;
  int startgridcyl = 0, endgridcyl = 800;
  int startgridsph = -3000, endgridsph = 3000;
  int startgridadd = 0, endgridadd = 0, startgridbase = 0, endgridbase = 0;
  bool reverserows = false;
  bool minuscyl = false;
  std::string CurrentEditbox, CurrentEditvalue, LastEditKeypress, LastEditKeyDown;
  bool iweditable = false;
  int selectmethod = 10;  // 10 toggle, 20 set to 1, 30 set to 0
  std::string defvalueid;
  StringList outofstocks;
  StringList valueforrules;  // value identifier per rule
  StringList baselist;       // semi-finished rows: base text and eye letter
  bool highcyl = false;
  std::string cell00;
  StringList Colorusedlist, Colordialist;
  bool usecolorlist = false;
  std::string Thisdia;
  int Thisdiacolor = 0, ThisOutofrangecolor = 0;
  std::string LensOPCfile, lenscode, thiseye;

  void init();
  void done();

  // --- coordinates and cells ---
  int findrowfromsph(int sph) const;
  int findcolfromcyl(int cyl) const;
  static int findsphfromrow(int row) { return row * 25; }
  static int findcylfromcol(int col) { return col * 25; }
  static void transposeplus(int& sph, int& cyl);
  static void transpose(int& sph, int& cyl);
  static void swopover(int& a, int& b);
  uint8_t finddata(int row, int col) const;
  void setdata(int row, int col, uint8_t b);
  std::string findvaluedata(int row, int col) const;
  void SetValueData(int row, int col, std::string_view text);
  uint8_t findsphcyldata(int sph, int cyl) const;
  // Inside the rows and columns the last rules set.
  bool withinsetrange(int sph, int cyl) const;
  // The first (last) set cell, by column and then by row; 0 and 0 when none.
  void findfirst(int& sph, int& cyl) const;
  void findlast(int& sph, int& cyl) const;
  void cleardata();
  void clearvaluedata();
  void clearrules();

  // --- rules ---
  // Rebuilds the grid from `rules`, writing b into the cells they set.
  void rulestodata(uint8_t b);
  void setelements(char ruletype, int atop, int aleft, int abottom, int aright, griddata& workdata,
                   uint8_t b);
  void setworkdata(int row, int col, uint8_t b, griddata& workdata);
  std::string makerule(int startsph, int endsph, int startcyl, int endcyl, char formcode) const;
  void addrule(int startsph, int endsph, int startcyl, int endcyl, char formcode);
  // Rebuilds `rules` so that they set exactly the cells holding b.
  void datatorules(uint8_t b);
  // Each rule as lines of first sphere, last sphere, first and last
  // cylinder, one line per block of one cylinder range.
  void rulesasblocks(StringList* blocklist) const;

  // --- semi-finished form: rows are bases with their eye, columns additions ---
  void setbases(const StringList& aruleslist);
  void sfrulestodata(uint8_t b);
  static std::string makebase(int abase);
  static void findbaseeye(std::string_view abaseeye, std::string& base, char& eye);
  bool validbase(int base, char aeye) const;
  int findrowfrombase(int base, char aeye) const;
  int findbasefromrow(int row, char& aeye) const;
  static int findcolfromadd(int add);
  static int findaddfromcol(int col) { return col * 25; }
  int minbase() const;
  int maxbase() const;
  void findsffirst(int& base, int& add, char& aeye) const;

  // --- display on a string grid ---
  int findgridrowfromsph(int sph) const;
  int findgridsphfromrow(int row) const;
  int findgridcolfromcyl(int cyl) const;
  int findgridcylfromcol(int col) const;
  void findgridrowcolfromsphcyl(int sph, int cyl, int& row, int& col) const;
  int findgridcolfromadd(int add) const;
  int findgridaddfromcol(int col) const;
  int findgridrowfrombase(int base, char eye) const;
  int findgridbasefromrow(int row, char& eye) const;
  void findgridrowcolfrombaseadd(int base, char eye, int add, int& row, int& col) const;
  void drawgrid(TStringGrid& g, bool areversesph, bool aminuscyl);
  void drawpartgrid(TStringGrid& g, int startsph, int endsph, int startcyl, int endcyl) const;
  void drawpartsfgrid(TStringGrid& g, int startadd, int endadd) const;
  void drawsetgrid(TStringGrid& g, bool areversesph, bool aminuscyl);
  void drawsetsfgrid(TStringGrid& g, bool areverserows);
  // Rebuilds `rules` from the cells holding 1.
  void readgrid(TStringGrid& g);
  void setfocus(TStringGrid& g, bool& movingfocusflag, int sph, int cyl) const;
  void setsffocus(TStringGrid& g, bool& movingfocusflag, int base, int add, char eye) const;
  void setselection(int startsph, int endsph, int startcyl, int endcyl);
  void markselection(int startsph, int endsph, int startcyl, int endcyl, bool tobeset);
  // The diameter text of a legend colour; false when the colour has none.
  bool colorassigned(int acolor, std::string& assigneddia) const;
  // The legend colour for a diameter drawn over a cell of colour `currcolor`.
  int assignnextcolor(int currcolor, std::string_view adia);

 private:
  static size_t cellindex(int row, int col);
  void widen(int top, int left, int bottom, int right);
  int newcolor(std::string_view text) const;
};

}  // namespace brevanth
