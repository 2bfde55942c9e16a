// Whether the server kept a stock movement whose COMMIT lost its answer.
//
// A movement is one unit of work under a server lock; its line (inv_tx)
// carries a transaction number that was the movement's alone. When the
// link goes before the server answers the unit's COMMIT, the program cannot
// know whether the server kept the movement; once the unit and the lock are
// over, it asks the server on a new link whether it holds that line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace brevanth {

class TTransactionScope;
class tjarserverlock;
class tmysqljartable;

// `lines` is the table the movement's line went to and `loaded` its row
// count before the movement. Nothing is asked (false) unless the link of
// `lines` is lost and a line was written. Otherwise the unit is ended, the
// lock released and the server asked: true when it holds the line; false
// when it does not or cannot say, `error` then saying which and naming the
// line.
bool movementlinekept(tmysqljartable& lines, int32_t loaded, std::unique_ptr<TTransactionScope>& unit,
                      tjarserverlock& lock, std::string& error);

}  // namespace brevanth
