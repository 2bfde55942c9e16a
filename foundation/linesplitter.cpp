/*
 * Finished lines go to the caller's list at once, while an unfinished tail waits in pending_ for a
 * later feed or finish.
 */
#include "foundation/linesplitter.h"

#include "foundation/linebreaks.h"

namespace brevanth {

void tlinesplitter::feed(std::string_view piece) {
  size_t pos = 0;
  // An empty piece leaves the flag set, so "a\r", "", "\nb" still gives two lines.
  if (aftercr_ && !piece.empty()) {
    if (piece.front() == '\n') pos = 1;
    aftercr_ = false;
  }
  tbreakfinder breaks(piece);
  while (pos < piece.size()) {
    const size_t end = breaks.next(pos);
    if (end == std::string_view::npos) {
      pending_.append(piece.substr(pos));
      return;
    }
    if (pending_.empty()) {
      lines_.emplace_back(piece.substr(pos, end - pos));
    } else {
      pending_.append(piece.substr(pos, end - pos));
      lines_.push_back(std::move(pending_));
      // A moved-from string may still hold text.
      pending_.clear();
    }
    pos = end + 1;
    if (piece[end] == '\r') {
      if (pos == piece.size()) {
        aftercr_ = true;
      } else if (piece[pos] == '\n') {
        ++pos;
      }
    }
  }
}

void tlinesplitter::finish() {
  if (!pending_.empty()) lines_.push_back(std::move(pending_));
  pending_.clear();
  // Otherwise a next text starting with LF would lose that break.
  aftercr_ = false;
}

}  // namespace brevanth
