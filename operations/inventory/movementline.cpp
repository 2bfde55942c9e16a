#include "operations/inventory/movementline.h"

#include <exception>
#include <string>

#include "platform/db/transactionscope.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/serverlock.h"
#include "recordtables/tables/lostanswer.h"

namespace brevanth {

namespace {

// The columns of a line (inv_tx) that name it: its key, the item's code
// with the line's time, and its transaction number.
constexpr int32_t kLineCodeColumn = 0;
constexpr int32_t kLineTxnumColumn = 2;

}  // namespace

bool movementlinekept(tmysqljartable& lines, int32_t loaded, std::unique_ptr<TTransactionScope>& unit,
                      tjarserverlock& lock, const std::string& lockname, std::string& error) {
  if (!zylinklost(lines) || lines.numberofrecords() == loaded ||
      lines.fieldvalues.size() <= static_cast<size_t>(kLineTxnumColumn))
    return false;
  // The values of the line as it was written.
  const std::string line = lines.fieldvalues[static_cast<size_t>(kLineCodeColumn)];
  const std::string txnum = lines.fieldvalues[static_cast<size_t>(kLineTxnumColumn)];
  try {
    unit.reset();
  } catch (const std::exception&) {
    // The server ended the unit with the link.
  }
  lock.release();
  // The transaction number came from a counter that hands each number out
  // once: no other program's line holds it.
  const zyrowstate state =
      zylookforrow(lines, {lockname, {{kLineCodeColumn, line}, {kLineTxnumColumn, txnum}}, kLineTxnumColumn});
  if (state == zyrowstate::stored) return true;
  error += state == zyrowstate::missing ? "; the server does not hold its line " + line
           : state == zyrowstate::unended
               ? "; the server had not ended the session that wrote its line " + line + " (transaction " + txnum +
                     ") within " + std::to_string(kLostAnswerWaitSeconds) + " s: look for it there"
               : "; the server could not be asked whether it holds its line " + line + " (transaction " + txnum +
                     "): look for it there";
  return false;
}

}  // namespace brevanth
