// Test support: what every operation of the program that writes to the
// database must still do when one of its statements is cut, checked for
// each statement in turn.
//
// A case names the operation, the state it starts from and how to make the
// program's objects, which reach the server through a StatementCut relay.
// The runner runs it once uncut, which must succeed: its statements, the
// state it leaves and the value it answers are the reference. Then, for each
// statement and each cut (see cutsfor), on a freshly seeded server and fresh
// objects, the verdicts:
// 1. an answer of success means the server holds what the uncut run left,
//    and the value answered is the uncut run's;
// 2. an answer of failure says why, and leaves the server as it was, or in
//    a partial state the case accepts as named by what was said;
// 3. what the program does next on the same objects (settle) brings nothing
//    of a write told failed to the server, and leaves no transaction open
//    with changes or row locks;
// 4. with the server back and seeded again, the same objects run the
//    operation again as the uncut run did;
// 5. for a case that asks for it (rerun), a failed run's work is completed
//    by the same objects running it again on the state it left;
// 6. for a case that accepts it (selfcompleting), an answer of success may
//    leave less than the uncut run did where what is missing is what the
//    run named as not stored; the same objects running it again on that
//    state must then complete it.
// A read cut is judged by the same verdicts: a failed read taken for rows,
// an empty list or a default shows as a wrong state or value told success.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/statementcut.h"

namespace brevanth::test {

class PrivateServer;

// What one run of an operation answered.
struct Outcome {
  bool ok = false;    // the operation's own answer of success
  std::string value;  // what it read or returned, compared with the uncut run's when ok
  std::string said;   // the reason it gave or logged; a failure must give one
};

// The program's objects for one run, with the operation and what the program
// does after it on the same objects.
class Writer {
 public:
  virtual ~Writer() = default;
  // The operation under test.
  virtual Outcome run() = 0;
  // What the program does next without a new request: a closing flush, a
  // timer's flush. Its answer is not judged, only what reaches the server.
  virtual void settle() {}
};

// A Writer from lambdas over objects of type T.
template <class T>
class LambdaWriter : public Writer {
 public:
  LambdaWriter(std::unique_ptr<T> objects, std::function<Outcome(T&)> run, std::function<void(T&)> settle)
      : objects_(std::move(objects)), run_(std::move(run)), settle_(std::move(settle)) {}
  Outcome run() override { return run_(*objects_); }
  void settle() override {
    if (settle_) settle_(*objects_);
  }

 private:
  std::unique_ptr<T> objects_;
  std::function<Outcome(T&)> run_;
  std::function<void(T&)> settle_;
};

template <class T>
std::unique_ptr<Writer> writer(std::unique_ptr<T> objects, std::function<Outcome(T&)> run,
                               std::function<void(T&)> settle = {}) {
  return std::make_unique<LambdaWriter<T>>(std::move(objects), std::move(run), std::move(settle));
}

// The rows of every table of the compared databases: "db.table" to its
// rows, each row its cells joined by " | " (NULL as "<null>"), sorted.
using Snapshot = std::map<std::string, std::vector<std::string>>;

struct WriterCase {
  std::string name;
  // The databases compared, every table of each.
  std::vector<std::string> databases;
  // Columns left out of the comparison, as "table.column": a time the
  // server or the program stamps, a number that a failed insert uses up.
  std::vector<std::string> ignored;
  // Puts the databases in the state the operation starts from, on the
  // server's own links (not the relay's). Runs before every run.
  std::function<void(PrivateServer& server)> seed;
  // Makes the objects, connected to `relay` and keeping files in `folder`
  // (the same folder for every run of the case). Their statements up to
  // here are neither counted nor cut.
  std::function<std::unique_ptr<Writer>(const ServerAddress& relay, const std::filesystem::path& folder)> make;
  // A failed run may leave a state that is neither the start nor the end:
  // true when `state` is such a state and `outcome.said` names it. None:
  // only the start state.
  std::function<bool(const Snapshot& state, const Outcome& outcome)> partial;
  // Set: after a failed run, with the server back, the same objects run the
  // operation again on the state the failure left (not seeded again), and
  // the server must then hold what the uncut run left. That run's answer is
  // not judged: a retry may find part of the work done already.
  bool rerun = false;
  // Set: an answer of success may leave `state` short of `end`, what the
  // uncut run left from `start`, when this answers true: what is missing is
  // exactly what `outcome.said` names as not stored, work the operation
  // makes again at its next run (a write whose failure it logs and does not
  // answer for). The same objects then run it again on that state (not
  // seeded again), and the server must hold `end`. Unset: success means the
  // uncut run's state, nothing less.
  std::function<bool(const Snapshot& start, const Snapshot& end, const Snapshot& state, const Outcome& outcome)>
      selfcompleting;
  // The statements (1 for the first) cut by a restart. Empty: the first
  // that writes and the last.
  std::vector<std::size_t> restartat;
  // Off: no statement is cut by a restart (restartat is not looked at), for
  // a case whose killed queries and links already cut every statement.
  bool restarts = true;
  // Whether the databases' columns are compared too (as "db columns": one
  // row "table.column type" each), for an operation that makes a table or
  // changes its columns. Off: only the rows of the tables the seed made.
  bool schema = false;
};

// The texts between each `before` in `said` and the next `after`: the
// accounts a log names as "Monthly credit of <account> not stored", say.
std::set<std::string> namedin(const std::string& said, const std::string& before, const std::string& after);

// Whether `state` is `end` but for rows of `table` (keyed by their first
// cell) that are still as `start` has them, and whether the keys of those
// rows are exactly `keys`.
bool endbutrows(const Snapshot& start, const Snapshot& end, const Snapshot& state, const std::string& table,
                const std::set<std::string>& keys);

// The state of the databases as a Snapshot.
Snapshot snapshotof(PrivateServer& server, const std::vector<std::string>& databases,
                    const std::vector<std::string>& ignored);

// The cuts made at the `index`-th (1-based) of the uncut run's statements:
// killconnection and killquery at each; refusal at each that writes
// (INSERT, UPDATE, DELETE, REPLACE, TRUNCATE, COMMIT); restart where the
// case's restartat says, unless the case has restarts off.
std::vector<StatementCut::cut> cutsfor(const WriterCase& c, const std::vector<std::string>& statements,
                                       std::size_t index);

// Runs the case as this file's head says; each broken verdict is a test
// failure naming the case, the statement and the cut. `folder` is the
// case's file folder.
void runwritercase(PrivateServer& server, StatementCut& relay, const WriterCase& c,
                   const std::filesystem::path& folder);

}  // namespace brevanth::test
