// tnamevaluelist: the system's dictionary from names to values, both texts.
//
// Filled from NAME=value lines (a string list, a file or an http(s)
// address), exported as sorted lines and saved as text or simple CSV. Names
// are compared exactly unless `upcasename` folds them. The option flags
// decide whether a later value for a held name replaces it, extends it as a
// ";" list, replaces it only when it sorts later, or is refused; callers set
// them right after construction. On import the first line for a name wins.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/delimited.h"

namespace brevanth {

// Sorts lines without regard to case, then by the exact text so that the
// order is total.
void sortlinesnocase(StringList& lines);

class tnamevaluelist {
 public:
  // With a list: its lines are imported as by importlist.
  explicit tnamevaluelist(const StringList* alist = nullptr);

  std::unordered_map<std::string, std::string> dict;
  bool allowupdate = false;  // setnamevalue may change a held value
  bool allowlater = false;   // ... only to a value that sorts after it
  bool saveaslist = false;   // ... by appending it as a further ";" field (wins over allowlater)
  uint8_t updstatus = 0;     // last setnamevalue: 0 nothing, 1 added, 2 changed
  bool upcasename = false;
  bool upcasevalues = false;  // on import only
  std::string fileloaded;     // the last name given to loadfromfile
  char listdelim = ';';

  // Empties the dictionary and fileloaded; the options stay.
  void clear();
  int count() const { return static_cast<int>(dict.size()); }
  std::string getvalue(std::string_view aname) const;
  bool namepresent(std::string_view aname) const;
  // Always true.
  bool removename(std::string_view aname);
  // True only when the name was added.
  bool setnamevalue(std::string_view aname, std::string_view avalue);
  // The value's ";" fields; empty for an absent name.
  StringList getvaluelist(std::string_view aname);
  // Replaces the contents; a null list changes nothing.
  void importlist(const StringList* alist);
  // Sorted name=value lines (or names) into the list, which is emptied first.
  void exportlist(StringList* alist) const;
  void exportnames(StringList* alist) const;
  // Loads unless `aname` is the name loaded last (a failed load counts as
  // loaded); a failed load leaves the list empty.
  void loadfromfile(std::string_view aname);
  void savetofile(std::string_view aname) const;
  // name, the system list separator, value; nothing quoted.
  void savetocsv(std::string_view aname) const;

 private:
  std::string keyof(std::string_view aname) const;
};

}  // namespace brevanth
