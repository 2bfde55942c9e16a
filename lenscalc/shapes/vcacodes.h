// Conversions between the system's own lens-form, material and frame-type
// codes and the codes of the VCA data communication records (LTYP, LMATTYPE,
// FTYP, ETYP).
//
// Frame types of the system: 0 Plastic, 1 Metal, 2 Supra, 3 Rimless, 4 Thick
// Supra, 5 Plastic Cold, 6 Plastic Safety, 7 Metal Safety, 8 Thick Rimless.
// Codes the tables do not list map to the defaults named below; nothing fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brevanth {

// Lens form 1 "SV", 2 "BI", 3 "EX", 4 and 5 "PR"; anything else empty.
std::string lensformtoltyp(int32_t lensform);
// Material 'G' or 'M' gives 3; otherwise by index: up to 1.520 1, 1.521-1.540
// 6, 1.585-1.591 2, any other 5.
int32_t indextolmattype(int32_t index, char32_t material);
// A numeric frame-type code text wins; else FTYP 2 Metal, FTYP 3 with ETYP 3
// Supra, other FTYP 3 Rimless, anything else Plastic.
int32_t ftyptoframetype(int32_t ftyp, int32_t etyp, std::string_view frametypecode);
// Sets FTYP and ETYP for a frame type (both left alone for a type outside
// 0..8) and gives the FTYP then held.
int32_t frametypetoftyp(int32_t frametype, int32_t& ftyp, int32_t& etyp);

}  // namespace brevanth
