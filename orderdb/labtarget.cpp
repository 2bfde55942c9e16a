/*
 * Reads the delivery targets through a jar, once until `clear` drops the flag, turning day figures
 * into hundredths and the lettered categories into one sorted text.
 */
#include "orderdb/labtarget.h"

#include <algorithm>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "recordtables/dbjar.h"

namespace brevanth {

void labtargetdefn::load(std::string_view filename) {
  if (loaded) return;
  tdbjar jar;
  jar.open('A', filename);
  auto read = [&jar](std::string_view section, std::string_view key) {
    jar.indexclear();
    jar.indexset(section);
    jar.indexadd(key);
    return jar.readdata("");
  };
  framearrivaldays = strtohundredths(read("DAYS", "FRAME"));
  basicproductiondays = strtohundredths(read("DAYS", "PRODUCTION"));
  StringList lines;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string value = read("CAT", std::string(1, letter));
    if (value.empty()) continue;
    // Padding makes the text sort follow the number: "1.50" under B gives "   150=B", which sorts
    // before "  1000=A". Equal figures sort by letter.
    lines.push_back(inttostrpadded(strtohundredths(value), 6) + "=" + letter);
  }
  jar.close();
  std::sort(lines.begin(), lines.end());
  catvalues = joindelimited(lines, '|');
  loaded = true;
}

}  // namespace brevanth
