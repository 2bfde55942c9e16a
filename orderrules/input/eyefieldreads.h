// The per-eye values of an order read into the order input record in the
// groups every order reader shares: the parameter-list intake, the
// session's own intake and the job data list reader. Each reader brings its
// own read of one per-eye value (its look-up, decoding, trimming, eye flags
// and what an absent key leaves); a group fixes which key fills which pair
// of fields. Keys are found without regard to case by every reader.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "orderrules/input/inputrecord.h"

namespace brevanth {

// Reads the right and left parts of the per-eye value `key`.
using teyeread = std::function<void(std::string_view key, std::string& right, std::string& left)>;

// Physical, vertical and optical diameters ("dia", "ver", "opt").
void readeyediameters(tInputdefn& inp, const teyeread& eye);

// Sphere, cylinder, axis, addition and the horizontal and vertical prisms
// with their directions; the readers settle the axis afterwards.
void readeyepowers(tInputdefn& inp, const teyeread& eye);

// The single prism and its base ("sprism", "spbase").
void readeyesingleprism(tInputdefn& inp, const teyeread& eye);

// Distance, near and ordered PDs and the decentration by prism ("pd",
// "Nearpd", "OrdPD", "DBP").
void readeyepds(tInputdefn& inp, const teyeread& eye);

// Centre and edge thickness, base, estimated centre and thin edge, each
// eye's supply form (a whole number, 0 when not one), lifestyle and
// corridor. The required edge is the reader's to set.
void readeyethickness(tInputdefn& inp, const teyeread& eye);

}  // namespace brevanth
