// Money and counts summed per code.
//
// A tsalesobj is one line of sums; a tsalelistobj keeps such lines keyed by
// code. Lines stay in the order codes first appeared; the code list beside
// them is kept in code order (ignoring the case of A-Z) and the cursor walks
// it, so a walk yields the codes sorted. Each code-list entry reads
// <code>=<index>|<description>; a cleared code's entry becomes
// "_delete<index>=", which every cursor move skips while its line stays
// counted.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "foundation/delimited.h"

namespace brevanth {

// Ten caller attributes, numbered 1 to 10.
using tSalesAttr = std::array<int, 10>;

class tsalesobj {
 public:
  double alist = 0;
  double anett = 0;
  double acost = 0;
  double atypecost = 0;
  double apost = 0;
  int ajobs = 0;
  int aqty = 0;
  std::string acode;
  int apricelist = 0;
  bool foc = false;
  tSalesAttr attr{};

  // Zeroes everything but apricelist.
  void clear();
  void update(double plist, double pnett, double pcost, double ppost, int pqty, int pjobs,
              const std::string& pcode, int ppricelist);
  void update2(double plist, double pnett, double pcost, double ptypecost, double ppost, int pqty, int pjobs,
               const std::string& pcode, int ppricelist);
  // Adds x's five sums, jobs and quantity.
  void add(const tsalesobj& x);
  double margin() const { return anett - acost - atypecost; }
  void setfoc() { foc = true; }
  // attnum outside 1-10 is ignored.
  void setattr(int attnum, int attval);
};

class tsalelistobj {
 public:
  tsalelistobj() = default;
  tsalelistobj(const tsalelistobj&) = delete;
  tsalelistobj& operator=(const tsalelistobj&) = delete;

  StringList codelist;  // sorted by code, no duplicates
  std::vector<std::unique_ptr<tsalesobj>> sales;
  int lastrow = -1;
  int currptr = 0;
  int salesptr = 0;
  std::string salesdescrip;
  bool firsttimeonly = false;

  // The code's sales index; a new code gets a cleared line at the end.
  int addcode(const std::string& acode, const std::string& adescrip);
  // The code's sales index (salesptr and salesdescrip set); -1 when absent.
  int findit(const std::string& acode);
  void update(const std::string& acode, const std::string& adescrip, double alist, double anett, double acost,
              double apost, int aqty, int ajobs, int apricelist);
  void update2(const std::string& acode, const std::string& adescrip, double alist, double anett, double acost,
               double atypecost, double apost, int aqty, int ajobs, int apricelist);
  // Clears the code's line and marks its entry deleted.
  void clear(const std::string& acode);
  bool deleted(int aptr) const;
  bool gotofirst();
  bool gotonext();
  bool gotoprev();
  bool gotolast();
  // The entry at the cursor: its code, description and line (observed, owned
  // by the list); false with mysalesobj null off the list, or when the entry
  // names no line of its code (a warning says so).
  bool readcurrent(std::string& pcode, std::string& pdescrip, tsalesobj*& mysalesobj);
  int count() const { return static_cast<int>(sales.size()); }
  void setlastrowasfoc();
  void setlastrowattribute(int attnum, int attval);
  bool reset();
  // <salesptr>|<salesdescrip>
  std::string encodeline() const;
  void decodeline(const std::string& valstr);

 private:
  // The line `update` and `update2` change, or null when firsttimeonly
  // keeps a known code as it is; lastrow is set for a changed line.
  tsalesobj* lineforupdate(const std::string& acode, const std::string& adescrip);
  int indexofname(const std::string& acode) const;
  void insertsorted(std::string entry);
  bool skipforward();
  bool skipback();
};

}  // namespace brevanth
