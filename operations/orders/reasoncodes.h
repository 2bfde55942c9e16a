// Reason codes: the built-in texts of the reasons a job is returned, remade
// or scrapped for and of the departments where the fault arose, and the
// laboratory's choice of which of them are offered.
//
// The choice is two lines of 255 "1"/"0" flags in "Permittedreasons.txt" in
// the files folder, reason k and department k at character k. It is read on
// the first question; a missing file is written with every reason and the
// usual departments on ("Tracing" and "Laying Off" off). A shorter line
// sets only the numbers it covers; the others stay permitted.
#pragma once

#include <array>
#include <memory>
#include <string>

namespace brevanth {

// The text of reason or department `x` (1-255), through passtext; a number
// without a text gives its decimal text.
std::string reasontext(int x);
std::string departmenttext(int x);

class treasonconfig {
 public:
  // Index 0 is unused: flags of numbers 1-255.
  std::array<bool, 256> permittedreasons;
  std::array<bool, 256> permitteddepartments;
  bool permittedloaded = false;

  treasonconfig();  // create: everything permitted, nothing loaded

  // False for numbers outside 1-255.
  bool isreasonpermitted(int x);
  bool isdepartmentpermitted(int x);
  // Writes both flag lines (whole or not at all); false with the reason in
  // `error` when the file could not be written.
  bool savereasonspermitted(std::string* error = nullptr);

 private:
  void loadpermitted();
};

// The one reason configuration, made at start-up and freed at the end.
extern std::unique_ptr<treasonconfig> reasonconfig;
// The returns object sorts its lists by code when set (under a debugger).
extern bool sortreasonlists;

void reasoncodesstartup();
void reasoncodesfinalization();

}  // namespace brevanth
