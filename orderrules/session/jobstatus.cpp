/*
 * Translates job status numbers to names and back through one constant table, which both lookups
 * scan from the top. The numbers in it are unique, but a name can stand in two rows. Going from
 * number to name and back may therefore change the number: 121 gives "Invoiced", and that gives
 * 120.
 */
#include "orderrules/session/jobstatus.h"

#include <iterator>

namespace brevanth {

namespace {

struct tjobstatus {
  int num;
  const char* name;
};

// In the order the names are looked up: the first of a shared name wins.
constexpr tjobstatus kStatuses[] = {
    {0, "Entered"}, {1, "In Production"}, {2, "Customer Services"}, {3, "Acknowledged"},
    {4, "Calculated"}, {5, "Add to Supplier Queue"}, {6, "Veza to Supplier"},
    {7, "Received from Supplier"}, {8, "At Supplier"}, {9, "Veza for Coating"},
    {10, "Failed At Supplier"}, {11, "Supplier Inbox"}, {12, "Left Supplier"}, {13, "Cancelled"},
    {14, "Failed"}, {15, "Auth."}, {16, "Hotel"}, {17, "Checkout"}, {18, "Not Picked"},
    {19, "Wait for Sending"}, {21, "Start Production"}, {24, "Stockroom"}, {25, "No stock-lenses"},
    {26, "No stock-frame"}, {27, "Stock lenses received"}, {28, "Lenses received"},
    {29, "Frame received"}, {31, "Picked"}, {32, "S/F Picked"}, {33, "Lens Picked"},
    {34, "Frame Picked"}, {35, "Traced"}, {36, "Frame repair"}, {38, "Paused"}, {41, "In Surfacing"},
    {44, "Surf-Blocked"}, {47, "Surf-Generator"}, {48, "Smoothing"}, {49, "Polish"}, {50, "Engrave"},
    {51, "In Glazing"}, {52, "Marking up"}, {54, "Glaze-Blocked"}, {57, "Glaze-Edged"},
    {59, "Glaze-Assembly"}, {60, "Glazed"}, {61, "Order Lenses"}, {62, "Order Frames"},
    {63, "Frame Wait-Patient"}, {64, "Lenses Returned"}, {65, "Tinting"}, {67, "Coating"},
    {68, "Off site Glazing"}, {71, "QC"}, {72, "QC - Query"}, {73, "QC - Fail"}, {77, "QC - Pass"},
    {78, "Return to Supplier"}, {80, "Coat Preparation"}, {81, "Hard Coat"}, {82, "AR Coat"},
    {85, "Strip Coat"}, {87, "Accounts"}, {88, "Price check"}, {89, "End Production"},
    {91, "Wait for next delivery"}, {95, "Non-tol"}, {98, "Part Veza"}, {99, "Veza"}, {100, "Shipped"},
    {103, "Packed"}, {120, "Invoiced"}, {121, "Invoiced"}, {-1, "On Hold"}, {-2, "Wait Queue"},
    {-3, "EDI Queue"},
};

}  // namespace

std::string jobstatusmess(int pstatus) {
  for (const tjobstatus& s : kStatuses)
    if (s.num == pstatus) return s.name;
  // The numbering has gaps, so a number without a row is still shown: 20 gives the text "20". Such
  // a text is not a name, and jobstatusnum does not turn it back into 20.
  return std::to_string(pstatus);
}

// The comparison is by content, with no trimming, so a trailing space or an empty text matches no
// row.
int jobstatusnum(std::string_view aStatusMess) {
  for (const tjobstatus& s : kStatuses)
    if (aStatusMess == s.name) return s.num;
  // The table also gives -1 to "On Hold", so that name and an unknown one bring the same result.
  return -1;
}

}  // namespace brevanth
