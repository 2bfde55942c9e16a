// Conditions on the columns of `orders` that callers hand to the order
// selections and counts in place of SQL text.
//
// Each term compares one column, named by `ordercolumn`, with a value; all
// terms of a filter hold at once (AND). Texts become escaped string literals
// of the dataset's engine and numbers decimal numbers, so a value can never
// add SQL of its own. An empty filter is no condition.
//
//   tordersfilter f;
//   f.add(ordercolumn::AccountNo, orderop::eq, "ACC1").add(ordercolumn::OrderStatus, orderop::lt, 99);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

class TClientDataSet;

enum class ordercolumn {
  AutoJobnum, OrderId, AccountNo, Reference, OrderStatus, EnteredDate, ReceivedDate, JobTray, TargetDays,
  TotalList, TotalNett, TotalCost, TotalPost, SupplierCode, SupplierStatus, FrameStatus, StockPicked,
  SupplierDelivery, Attributes, Cancelled, Version, Completed, LastActivity
};

// beginswith and contains match texts literally ("%" and "_" are plain characters).
enum class orderop { eq, ne, lt, le, gt, ge, beginswith, contains };

const char* ordercolumnname(ordercolumn column);

class tordersfilter {
 public:
  tordersfilter& add(ordercolumn column, orderop op, std::string_view text);
  tordersfilter& add(ordercolumn column, orderop op, int64_t number);
  bool empty() const { return terms_.empty(); }
  // The condition for the engine `cds` runs on; "" when the filter is empty.
  std::string sql(const TClientDataSet* cds) const;

 private:
  struct term {
    ordercolumn column;
    orderop op;
    std::string text;
    bool isnumber;
  };
  std::vector<term> terms_;
};

}  // namespace brevanth
