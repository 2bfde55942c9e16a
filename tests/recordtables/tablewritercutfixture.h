// Test base of the business tables' writers cut at each statement (see
// tests/support/writercuts.h): a table's shape (how the program makes it, its
// rows named by a number, what an update changes, its other writers) gives
// its cases, each on the table seeded with rows 1 and 2 written by the
// program.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "recordtables/jardatabase.h"
#include "tests/recordtables/writercutfixture.h"
#include "tests/support/privateserver.h"
#include "tests/support/writercuts.h"

namespace brevanth {

// The partial state a failure may leave and name.
using Partial = std::function<bool(const test::Snapshot&, const test::Outcome&)>;

// Another writer of a table, a case of its own on the table's seed.
template <class T>
struct Operation {
  Operation(std::string name, std::function<test::Outcome(T&)> run, Partial partial = nullptr)
      : name(std::move(name)), run(std::move(run)), partial(std::move(partial)) {}
  std::string name;
  // Its answer: answer(ok, value) of what it wrote or handed out.
  std::function<test::Outcome(T&)> run;
  // None: a failure must leave the start state.
  Partial partial;
};

// One table's row writers: rows named by a number, the first two seeded.
template <class T>
struct Shape {
  std::string name;
  // Makes the table as the program makes it (none: made by the test).
  std::function<bool(T&, tMysqlJardatabase&)> create = {};
  // The row numbered n: its key and a few fields.
  std::function<void(T&, int)> fill;
  // What an update changes in a row read.
  std::function<void(T&)> change;
  std::function<bool(T&)> open = [](T& t) { return t.openprimary(kLab); };
  std::function<bool(T&)> add = [](T& t) { return t.adddata(); };
  // Row 2 found and written with its change.
  std::function<bool(T&, const std::function<void(T&)>&)> update = [](T& t, const std::function<void(T&)>& change) {
    if (!t.getself()) return false;
    t.readdata();
    change(t);
    return t.updatedata();
  };
  std::vector<std::string> ignored = {};
  // The table's other writers.
  std::vector<Operation<T>> operations = {};
  // Whether the plain add and update are cases (not when another table
  // already cuts them).
  bool rowwriters = true;
  // Whether a row has fields outside its key to update.
  bool updates = true;
};

class TableWriterCuts : public WriterCutFixture {
 protected:
  // The table made and seeded with rows 1 and 2 written by the program,
  // kept aside in the database "seed" that each run's seed copies back.
  // The cases: row 3 added, row 2 found and updated.
  template <class T>
  std::vector<test::WriterCase> rows(const Shape<T>& s) {
    std::string table;
    prepare(s, table);
    if (table.empty()) return {};
    std::vector<test::WriterCase> cases;
    auto add = [&](const std::string& name, std::function<test::Outcome(T&)> op, Partial partial = nullptr) {
      test::WriterCase c;
      c.partial = std::move(partial);
      c.name = s.name + ": " + name;
      c.databases = {kLab};
      c.ignored = s.ignored;
      c.seed = [table](test::PrivateServer& server) {
        server.exec("DELETE FROM `" + table + "`; INSERT INTO `" + table + "` SELECT * FROM seed.`" + table + "`",
                    kLab);
      };
      c.make = [s, op](const test::ServerAddress& a, const std::filesystem::path& folder) {
        return test::writer<Opened<T>>(open(s, a, folder), [op](Opened<T>& o) {
          begin();
          // The same query within a minute is answered from the rows loaded
          // before: the run reads the server's.
          o.t.clearlastsql();
          return op(o.t);
        });
      };
      // Restarts are slow, and every table reconnects through the same
      // layer: the table's first case is cut by one, the others by none
      // (no statement is numbered 0).
      c.restartat = {cases.empty() ? std::size_t{1} : std::size_t{0}};
      cases.push_back(std::move(c));
    };
    if (s.rowwriters) {
      add("a row added", [s](T& t) {
        // As a store finds first: the rows are the server's before it writes.
        if (!t.refresh()) return answer(false);
        t.cleardata();
        s.fill(t, 3);
        return answer(s.add(t));
      });
      if (s.updates)
        add("a row updated", [s](T& t) {
          t.cleardata();
          s.fill(t, 2);
          return answer(s.update(t, s.change));
        });
    }
    for (const Operation<T>& op : s.operations) {
      add(op.name, op.run, op.partial);
    }
    return cases;
  }

  template <class T>
  static std::unique_ptr<Opened<T>> open(const Shape<T>& s, const test::ServerAddress& a,
                                         const std::filesystem::path& folder) {
    return openedthrough<T>(a, folder, [&s](T& t) { return s.open(t); });
  }

  template <class T>
  void prepare(const Shape<T>& s, std::string& table) {
    if (s.create)
      maketables([&s](tMysqlJardatabase& db) {
        T t;
        return s.create(t, db);
      });
    std::unique_ptr<Opened<T>> o = open(s, server_.address(), dir_.path());
    ASSERT_TRUE(o->db && o->t.TableOpen) << said();
    for (int n = 1; n <= 2; ++n) {
      o->t.cleardata();
      s.fill(o->t, n);
      ASSERT_TRUE(s.add(o->t)) << s.name << ": " << said();
    }
    ASSERT_TRUE(o->t.forceflush()) << said();
    table = o->t.tablename;
    server_.exec("CREATE DATABASE IF NOT EXISTS seed");
    server_.exec("CREATE TABLE `" + table + "` LIKE lab.`" + table + "`; INSERT INTO `" + table +
                     "` SELECT * FROM lab.`" + table + "`",
                 "seed");
  }

  template <class... T>
  void runall(const Shape<T>&... shapes) {
    std::vector<test::WriterCase> cases;
    (
        [&] {
          for (test::WriterCase& c : rows(shapes)) cases.push_back(std::move(c));
        }(),
        ...);
    if (::testing::Test::HasFatalFailure()) return;
    run(cases);
  }
};

inline std::string numbered(const std::string& prefix, int n) { return prefix + std::to_string(n); }

}  // namespace brevanth
