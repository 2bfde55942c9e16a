// Whether the server kept a stock movement whose COMMIT lost its answer.
//
// A movement is one unit of work under a server lock; its line (inv_tx)
// carries a transaction number that is the movement's alone (the counter
// "NextInvennum" hands each number out once). When the link goes before the
// server answers the unit's COMMIT, the program cannot know whether the
// server kept the movement; once the unit is over, it asks the server on a
// new link whether it holds that line, after taking the same lock there:
// free only once the server has ended the session that wrote the line
// (lostanswer.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace brevanth {

class TTransactionScope;
class tjarserverlock;
class tmysqljartable;

// `lines` is the table the movement's line went to and `loaded` its row
// count before the movement; `lock` was taken by the name `lockname`.
// Nothing is asked (false) unless the link of `lines` is lost and a line was
// written. Otherwise the unit is ended, the lock released and the server
// asked: true when it holds the line; false when it does not or cannot say,
// `error` then saying which and naming the line.
bool movementlinekept(tmysqljartable& lines, int32_t loaded, std::unique_ptr<TTransactionScope>& unit,
                      tjarserverlock& lock, const std::string& lockname, std::string& error);

}  // namespace brevanth
