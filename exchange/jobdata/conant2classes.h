// What the Conant2 line makes of the order's texts: the lens's material,
// colour and design, the coat class and the tint's UV, type and colour. A
// line of the mapping file named by the description (or coat code) gives
// them as comma-separated values; without one the texts are classified.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

class tcsvnamemap;
struct tInputdefn;

struct tconant2lens {
  std::string material, colour, design;
};
// The order's corridors serve the short-corridor design of some lenses.
tconant2lens conant2lens(const tcsvnamemap& names, std::string_view description, const tInputdefn& i);

// The mapping file's first field for the code, else "UNC", "HMC", "HC",
// "SUPER HMC" or "BHMC" by what the code holds.
std::string conant2coat(const tcsvnamemap& names, std::string_view coatcode);

struct tconant2tint {
  std::string uv, type, colour;
};
tconant2tint conant2tint(const tcsvnamemap& names, std::string_view uvcode, std::string_view description);

}  // namespace brevanth
