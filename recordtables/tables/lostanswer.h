// A write whose answer was lost with its link.
//
// A row that reserves a number or a tray is written under the table's
// server lock, and the write is one transaction. When the link goes while
// the program waits for the server's answer (to the COMMIT, say), the
// program cannot know whether the server kept the row: answering "no
// number" would leave a row no caller knows of, and a caller that tries
// again would reserve a second one. So the server is asked on a new link,
// under two conditions:
//
// - Not too early. The program's side of a link can end (a read time-out,
//   a reset) while the server is still finishing that session's COMMIT.
//   The session's server lock is free only once the server has ended the
//   session, after its COMMIT or its rollback; so the lock is taken on the
//   new link first, then the row looked for, then the lock given back. A
//   session the server has not ended within the wait leaves the answer
//   open, and the error names the number.
// - Only its own row. Once the lock had gone, another program may have
//   taken the same number after the server rolled the first write back,
//   and may have written a row that looks the same. A row counts as this
//   write's only when it holds a value that no other program's write can
//   hold (the write's own value: a number a counter handed out once, or
//   the order the caller reserves for); a row that holds none is not
//   handed out, and the error names the number so it can be looked for.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace brevanth {

class tmysqljartable;

// Whether the link of the table's database is lost: a write that failed
// then may have reached the server all the same.
bool zylinklost(tmysqljartable& t);

enum class zyrowstate {
  stored,    // the server holds the row, with this write's own value: the write was made
  unproven,  // the server holds such a row, but nothing in it is this write's alone
  missing,   // the server does not hold the row
  unended,   // the server had not ended the session that wrote it within the wait
  unknown,   // the server could not be asked
};

// A row as one write made it.
struct zywrittenrow {
  // The server lock (serverlock.h) the write was made under.
  std::string lock;
  // Columns (0-based numbers) and their values as written; a value written
  // empty matches an empty or NULL one.
  std::vector<std::pair<int32_t, std::string>> columns;
  // The column among them whose value no other program's write can hold;
  // -1 when there is none. An empty value there is nobody's own.
  int32_t own = -1;
};

// The values of `columns` in the row record of `t` (fieldvalues), those it
// has: call it right after the write, before anything else fills the record.
std::vector<std::pair<int32_t, std::string>> zywrittenvalues(const tmysqljartable& t,
                                                              std::initializer_list<int32_t> columns);

// How long the look-up waits for the server to end the session that wrote.
constexpr int32_t kLostAnswerWaitSeconds = 30;

// Asks the server whether it holds `row`, once the lock of the session that
// wrote it is free: taken on a new link (tried again while the server does
// not answer, up to the wait), the row looked for, the lock given back. The
// table's loaded rows are then the question's result. The outcome is one
// line in the layer's log, naming the table and the values.
zyrowstate zylookforrow(tmysqljartable& t, const zywrittenrow& row,
                        int32_t waitseconds = kLostAnswerWaitSeconds);

// The layer's error text for a number whose row's write lost its answer and
// that is therefore not handed out: `what` ("No invoice number") and
// `number`, and what the server said of the row (`waitseconds` as given to
// zylookforrow).
std::string zylostanswererror(const std::string& what, const std::string& number, zyrowstate state,
                              int32_t waitseconds = kLostAnswerWaitSeconds);

}  // namespace brevanth
