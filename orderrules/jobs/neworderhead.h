// The head of a new order's record: what identifies an order before it is
// stored, shared by the new order record and the duplicate-reference check,
// so both build the same order key.
#pragma once

#include <string>

namespace brevanth {

class TDBorder;

// Sets `order.orderrec`'s account (the session user's), reference (the
// order's job reference), status 0, entered stamp (today's yymmdd and the time as hhnnss
// when the table keys orders by their entered stamp, else hhnn) and the
// OrderId made from them. Other fields keep what they held.
void makeneworderhead(const std::string& account, const std::string& reference, TDBorder& order);

}  // namespace brevanth
