// A write whose answer was lost with its link.
//
// A row that reserves a number or a tray is written under the table's
// server lock, and the write is one transaction. When the link goes while
// the program waits for the server's answer (to the COMMIT, say), the
// program cannot know whether the server kept the row: answering "no
// number" would leave a row no caller knows of, and a caller that tries
// again would reserve a second one. The number was the caller's alone while
// the lock was held, so once the lock has gone with its link the server can
// be asked on a new link whether it holds the row as it was written; only
// then is the answer given.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace brevanth {

class tmysqljartable;

// Whether the link of the table's database is lost: a write that failed
// then may have reached the server all the same.
bool zylinklost(tmysqljartable& t);

enum class zyrowstate { stored, missing, unknown };

// Asks the server whether it holds a row of `t` whose columns (0-based
// numbers) hold the values given, as written; a value written empty is not
// compared (the server may keep it as NULL). Call it once the lock the
// write was made under has gone: the question runs on a new link, and is
// asked again a few times while the server does not answer (unknown when it
// never does). The table's loaded rows are then the question's result. The
// outcome is one line in the layer's log, naming the table and the values.
zyrowstate zylookforrow(tmysqljartable& t, const std::vector<std::pair<int32_t, std::string>>& columns);

// The layer's error text for a number whose row's write lost its answer and
// that is therefore not handed out: `what` ("No invoice number") and
// `number`, and whether the server said it does not hold the row or could
// not be asked.
std::string zylostanswererror(const std::string& what, const std::string& number, zyrowstate state);

}  // namespace brevanth
