// An order's values read into the order input record in the groups the
// order readers share: the glazing, option and prescription groups serve
// the parameter-list intake, the session's own intake and the job data
// list reader; the order, frame, height and free-text groups below them
// serve the two intakes. Each reader brings its own read of one value (its
// look-up, decoding, trimming, eye flags and what an absent key leaves); a
// group fixes which keys it reads, each key with its field as the job data
// list's table gives them (jobdatakeys.h). Keys are found without regard to
// case by every reader. A flag is set by its key's `on` text ("1").
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "orderrules/input/inputrecord.h"

namespace brevanth {

// Reads the right and left parts of the per-eye value `key`.
using teyeread = std::function<void(std::string_view key, std::string& right, std::string& left)>;
// Reads the value of a single (not per-eye) key.
using tvalueread = std::function<std::string(std::string_view key)>;

// The glazing fields, "Polish" to "GDepth": the bevel by its code, else by
// the older code "BZ"; its curve, size and position only with a bevel (else
// empty); the incline, step and T flags of "BI" always, or only with a
// bevel when `bevelflagswithbevel`.
void readglazingfields(tInputdefn& inp, const tvalueread& value, bool bevelflagswithbevel);

// The no-thinning, knife-edge and flatter-base flags ("1" sets them), the
// express delivery code, extended warranty, second pair, courier number and
// promotion voucher and value. What the express code means for
// ExpressDelivery is the reader's to settle.
void readorderoptions(tInputdefn& inp, const tvalueread& value);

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

// The OC heights ("OCht") and, when an eye has one, their directions
// ("OCHtdir") into the direction codes, read through the caller's texts
// `rdir` and `ldir` (a direction the key leaves as it was still counts).
// Without OC heights both codes are 0.
void readeyeocheights(tInputdefn& inp, const teyeread& eye, std::string& rdir, std::string& ldir);

// Centre and edge thickness, base, estimated centre and thin edge, each
// eye's supply form (a whole number, 0 when not one), lifestyle and
// corridor. The required edge is the reader's to set.
void readeyethickness(tInputdefn& inp, const teyeread& eye);

// --- the two intakes' groups ---

// The customer's account ("USER"), their own reference and account
// ("Custreference", "CustAccount") and the tray. The job reference and the
// order type are the reader's to decode.
void readorderidentity(tInputdefn& inp, const tvalueread& value);

// The instructions, sundries, wanted date, ship-to, ship-by and remake
// code, and the corridor-input and pairs flags.
void readorderrequests(tInputdefn& inp, const tvalueread& value);

// The frame sent in: the order form's "Frame", else "Sendinframe".
void readsendinframe(tInputdefn& inp, const tvalueread& value);

// The frame's box: A, B and DBL.
void readframebox(tInputdefn& inp, const tvalueread& value);

// The library frame's code, description and OPC code, and the
// waiting-for-frame flag. What a code or description implies is the
// reader's to settle.
void readlibraryframe(tInputdefn& inp, const tvalueread& value);

// The library frame's eye size, DBL, colour code and description, retail
// price, case (readframecase) and the generic-frame flag.
void readlibraryframedetails(tInputdefn& inp, const tvalueread& value);

// The three elements of the frame case: "Case", "Cth" and "Cln".
void readframecase(tInputdefn& inp, const tvalueread& value);

// The fitting and box heights ("Height", "Boxht") and the height
// directions ("Htdir") through the caller's texts `rdir` and `ldir`, each
// setting its eye's direction code only when not empty.
void readeyeheights(tInputdefn& inp, const teyeread& eye, std::string& rdir, std::string& ldir);

// Each eye's supplier, catalogue supplier and calculation engine ("Sup",
// "RCS", "Clc").
void readeyesources(tInputdefn& inp, const teyeread& eye);

// The engraving and marking texts, the care card, the kitting, the
// compensation results and the free-form answers ("Mark", "SE", "CC",
// "Kit", "CMP", "FFData").
void readordermarkings(tInputdefn& inp, const tvalueread& value);

// The free-form and trial-frame errors, the trial-frame answers, the
// authorisation, the customer's code, the pass-through and front-lens
// order data, the operator, version and salesman.
void readorderstatements(tInputdefn& inp, const tvalueread& value);

}  // namespace brevanth
