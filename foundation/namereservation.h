// A new name reserved by one mover of this system at a time, where the file
// system lacks the rename that never replaces (renamecalls.h): nothing is
// put under the name itself, so a pick-up never sees it empty.
//
// The reservation is a folder beside the name, ".<name>.reserved", which no
// listing or pick-up takes, holding one file whose unique name is its
// holder's. It is put in place whole, by renaming a folder already holding
// that file: such a rename never replaces a folder that holds a file, so of
// the movers of one name one holds it. A holder removes only its own file,
// by renaming it to a name of its own, and then the folder only if empty,
// so no mover ever removes a reservation another holds.
//
// A reservation whose file is older than five minutes (its modification
// time against this machine's clock) was left by a program that ended in a
// move: it is taken over by the same two steps, which never take a younger
// one. A holder acts on its reservation only within thirty seconds of
// taking it (by its own clock), so two live movers never both proceed as
// long as the clocks of the machines sharing the folder agree within four
// minutes and no program stops for minutes between a check and its next
// call.
//
// Whether another holds the name is told by what stands under the
// reservation's name, never by the error a rename over it answers: a share
// answers otherwise than a local disk (sshfs EPERM where a disk answers
// ENOTEMPTY).
#pragma once

#include <time.h>

#include <string>

#include "foundation/renamecalls.h"

namespace brevanth {

class NameReservation {
 public:
  explicit NameReservation(const RenameCalls& calls) : calls_(calls) {}
  ~NameReservation();  // releases a reservation still held
  NameReservation(const NameReservation&) = delete;
  NameReservation& operator=(const NameReservation&) = delete;

  // Reserves `name`: 0 when held now, EEXIST while another program holds
  // it, or the errno of the call that failed; `note` gets words for the
  // caller's message.
  int take(const std::string& name, std::string& note);
  // Still this mover's and young enough to act on; otherwise false, with
  // words for the caller's message added to `note`.
  bool holds(std::string& note) const;
  // Gives it up; what could not be removed is added to `note`.
  void release(std::string& note);

 private:
  const RenameCalls& calls_;
  std::string name_;
  std::string folder_;  // reservationof(name_)
  std::string mark_;    // this holder's file in it, while held
  struct timespec taken_{};  // by calls_.monotonicclock
};

// The reservation of `name`, ".<name>.reserved" beside it: for words that
// name it.
std::string reservationof(const std::string& name);

}  // namespace brevanth
