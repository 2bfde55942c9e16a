// The current order as a new order record, and its one-line features text.
#pragma once

#include <string>

namespace brevanth {

class tQVRDatadefn;
class TDBorder;

// Fills `pdborder.orderrec` for a new order: the head (makeneworderhead:
// account, reference, status 0, entered stamp, OrderId), no received date,
// the order's tray, the job data list (makejobdatalist without private
// lines kept, lines joined by CR LF) when `fullmode` else an empty text,
// tracking text " " and target days 0. Other fields keep what they held.
void makeneworderrec(tQVRDatadefn& session, TDBorder& pdborder, bool fullmode);

// The order's lenses and treatments joined by ":" (joindelimited): the
// right lens description, the left one when the lens codes differ, the
// right coating description, the left one when the coating codes differ,
// "HAS TINT" and "HAS UV" when either eye has one (nullcode).
std::string makefeatures(const tQVRDatadefn& session);

}  // namespace brevanth
