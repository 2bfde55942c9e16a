/*
 * Moves a query's loaded rows into a client dataset without copying them, leaving the query empty
 * and marked as consumed.
 */
#include "platform/db/provider.h"

#include <utility>

#include "platform/db/dataset.h"
#include "platform/db/query.h"

namespace brevanth {

void TDataSetProvider::ReadRecords(bool fresh) {
  if (!DataSet) throw EDatabaseError("Missing data provider or data packet");
  TCustomQuery& q = *DataSet;
  // Rows already handed over once are read again from the server.
  if (q.Active() && (fresh || q.consumed_)) q.Close();
  q.Open();
}

void TDataSetProvider::GetRecords(TDataSet& t) {
  ReadRecords(false);
  TCustomQuery& q = *DataSet;
  t.SetDefs(q.defs_);
  t.flags_ = q.flags_;
  // The loaded rows lie in the arena, so it must change hands together with the slots.
  std::swap(t.arena_, q.arena_);
  q.arena_.Clear();
  t.slots_ = std::move(q.slots_);
  q.slots_.clear();
  q.view_.clear();
  q.pos_ = 0;
  q.bof_ = q.eof_ = true;
  q.consumed_ = true;
}

}  // namespace brevanth
