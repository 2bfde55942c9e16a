/*
 * Builds a WHERE condition from typed terms. `add` only stores column, operator and value; `sql`
 * does the quoting and escaping, because that depends on the dataset's engine, so one filter can
 * serve several engines. The result carries no WHERE keyword, and the caller must handle the empty
 * text of an empty filter.
 */
#include "orderdb/ordersfilter.h"

#include "foundation/conversions.h"
#include "orderdb/sqlliteral.h"
#include "platform/sqlidentifier.h"

namespace brevanth {

const char* ordercolumnname(ordercolumn column) {
  switch (column) {
    case ordercolumn::AutoJobnum: return "AutoJobnum";
    case ordercolumn::OrderId: return "OrderId";
    case ordercolumn::AccountNo: return "AccountNo";
    case ordercolumn::Reference: return "Reference";
    case ordercolumn::OrderStatus: return "OrderStatus";
    case ordercolumn::EnteredDate: return "EnteredDate";
    case ordercolumn::ReceivedDate: return "ReceivedDate";
    case ordercolumn::JobTray: return "JobTray";
    case ordercolumn::TargetDays: return "TargetDays";
    case ordercolumn::TotalList: return "TotalList";
    case ordercolumn::TotalNett: return "TotalNett";
    case ordercolumn::TotalCost: return "TotalCost";
    case ordercolumn::TotalPost: return "TotalPost";
    case ordercolumn::SupplierCode: return "SupplierCode";
    case ordercolumn::SupplierStatus: return "SupplierStatus";
    case ordercolumn::FrameStatus: return "FrameStatus";
    case ordercolumn::StockPicked: return "StockPicked";
    case ordercolumn::SupplierDelivery: return "SupplierDelivery";
    case ordercolumn::Attributes: return "Attributes";
    case ordercolumn::Cancelled: return "Cancelled";
    case ordercolumn::Version: return "Version";
    case ordercolumn::Completed: return "Completed";
    case ordercolumn::LastActivity: return "LastActivity";
  }
  // Reached only by a value outside the enumeration; the switch has no default, so compilers can
  // warn when a new column lacks its name.
  return "AutoJobnum";
}

tordersfilter& tordersfilter::add(ordercolumn column, orderop op, std::string_view text) {
  terms_.push_back(term{column, op, std::string(text), false});
  return *this;
}

// The number is stored as decimal text and marked, so that `sql` leaves it unquoted: 99 becomes
// 99, not '99'.
tordersfilter& tordersfilter::add(ordercolumn column, orderop op, int64_t number) {
  terms_.push_back(term{column, op, int64tostrsafe(number), true});
  return *this;
}

std::string tordersfilter::sql(const TClientDataSet* cds) const {
  std::string out;
  for (const term& t : terms_) {
    const std::string column = quoteidentifier(ordercolumnname(t.column));
    const std::string value = t.isnumber ? t.text : sqlliteral(cds, t.text);
    std::string cond;
    switch (t.op) {
      case orderop::eq: cond = column + " = " + value; break;
      case orderop::ne: cond = column + " <> " + value; break;
      case orderop::lt: cond = column + " < " + value; break;
      case orderop::le: cond = column + " <= " + value; break;
      case orderop::gt: cond = column + " > " + value; break;
      case orderop::ge: cond = column + " >= " + value; break;
      // Both LIKE forms use the stored text even for a number, so beginswith 12 matches values
      // whose text starts with 12. The wildcard is passed apart from the text, which keeps a "%"
      // in the value literal.
      case orderop::beginswith: cond = column + " LIKE " + sqllikeliteral(cds, "", t.text, "%"); break;
      case orderop::contains: cond = column + " LIKE " + sqllikeliteral(cds, "%", t.text, "%"); break;
    }
    if (!out.empty()) out += " AND ";
    // Each term has its own brackets, as in (`AccountNo` = 'ACC1') AND (`OrderStatus` < 99).
    out += "(" + cond + ")";
  }
  return out;
}

}  // namespace brevanth
