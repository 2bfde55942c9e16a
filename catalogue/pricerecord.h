// The line codec of the price record (pricedetaildefn): one line of the
// prices file, the price of a product (and size) in one price list for a
// date, as one price or a grid by sphere and cylinder.
//
// Fields (delimiter `cataloguedelimiters.price`, with the "," / ";" retry):
// 0 Pricelist, 1 Product, 2 Size, 3 Dateid, 4 Date range, 5 Grid, 6 Price,
// 7 Discount, 8 Min.Pow., 9 Max.Pow., 10 Max.Cyl, 11 Min.Add, 12 Max.Add,
// 13 Prism(FOC), 14 Prefix, 15 Price descrip. Fields 8 to 13 are hundredths
// (a Max.Add read above 10000 was written in hundredths and is divided by
// 100).
//
// The grid is "sph:sph:...|cyl:cyl:..." in dioptres; the prices are one
// price or one row per sphere ("|") of one price per cylinder (":"). The
// grid operations keep both lists in ascending order. Nothing fails: an
// unreadable number is 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "recordtables/tables/pricedetail.h"
#include "foundation/delimited.h"

namespace brevanth {

void pricedecode(pricedetaildefn& p, std::string_view line);
// Splits into the caller's list (no retry) and reads only the price list,
// product, prices and description, as read.
void simplepricedecode(pricedetaildefn& p, std::string_view line, StringList& fields);
std::string priceencode(const pricedetaildefn& p);
std::string maketitlestr(char delimiter);
void clearprice(pricedetaildefn& p);

// A grid whose prices are all the same, without discounts, becomes that one
// price.
void checksingleprice(pricedetaildefn& p);
// Every price raised by `ainc` (with `afixed`) or by the rate `ainc` and
// rounded to `around` (0 counts as 0.01).
void increaseprices(pricedetaildefn& p, double ainc, bool afixed, double around);
// Widens the power, cylinder and addition limits to the given ones.
void updaterange(pricedetaildefn& p, int32_t aminpower, int32_t amaxpower, int32_t acyl,
                 int32_t aminadd, int32_t amaxadd);
// Adds a sphere and a cylinder value (hundredths; below 100 in magnitude
// taken as whole dioptres) to the grid.
void updategrid(pricedetaildefn& p, int32_t asph, int32_t acyl);
// Puts a price (hundredths) into the grid cell of a sphere and cylinder,
// padding shorter rows with it; a cell that has a price keeps it. Widens the
// limits.
void updateprice(pricedetaildefn& p, int32_t asph, int32_t acyl, int32_t aprice);

}  // namespace brevanth
