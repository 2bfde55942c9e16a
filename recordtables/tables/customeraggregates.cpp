// The customer table: the highest and lowest account of the loaded rows.
#include "recordtables/tables/customer.h"

#include "foundation/conversions.h"
#include "platform/db/clientdataset.h"

namespace brevanth {

// Keeps the greatest and least account as dataset aggregates over the loaded rows, read back as
// numbers. Maximum is added first and minimum second, because maxvalue reads index 0 and minvalue
// index 1; existing aggregates are left alone, so a repeated call adds no duplicates. Both answer
// -1 when the aggregates are missing or reading them throws.
void tzycustomer::MakeAggregates() {
  if (!cds || cds->Aggregates().Count() > 0) return;
  TAggregate& mx = cds->Aggregates().Add();
  mx.AggregateName = "MaxAccount";
  mx.Expression = "Max(Account)";
  TAggregate& mn = cds->Aggregates().Add();
  mn.AggregateName = "MinAccount";
  mn.Expression = "Min(Account)";
}

void tzycustomer::SetAggregates(bool b) {
  if (!cds) return;
  cds->AggregatesActive = b;
  for (int i = 0; i < cds->Aggregates().Count(); ++i) cds->Aggregates()[i].Active = b;
}

int32_t tzycustomer::maxvalue() {
  int32_t result = -1;
  try {
    if (cds && cds->Aggregates().Count() > 1) result = strtointsafe(cds->Aggregates()[0].Value());
  } catch (...) {
    result = -1;
  }
  // A result of -1 leaves the text empty, so an earlier maximum does not linger.
  lastmaxvalue = result == -1 ? std::string() : inttostrsafe(result);
  return result;
}

int32_t tzycustomer::minvalue() {
  try {
    if (!cds || cds->Aggregates().Count() < 2) return -1;
    return strtointsafe(cds->Aggregates()[1].Value());
  } catch (...) {
    return -1;
  }
}

}  // namespace brevanth
