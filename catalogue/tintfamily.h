// tintfamilydefn: one line of the tint families file: which tint forms,
// colours and percentages a family allows.
//
// Five text fields, always joined and split with ",": family, forms,
// colours, minimum percent, maximum percent. Nothing fails.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

struct tintfamilydefn {
  std::string infamily;
  std::string informs;
  std::string incolours;
  std::string inminpercent;
  std::string inmaxpercent;

  void tintfamilydecode(std::string_view line);
  std::string tintfamilyencode() const;
};

}  // namespace brevanth
