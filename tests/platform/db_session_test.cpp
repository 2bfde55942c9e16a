// The server sessions under the connection components: a failure while rows
// are being stored frees the result and leaves the link usable; SQLite runs
// exactly one statement per call and reports every step error.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/db/dberror.h"
#include "platform/db/detail/session.h"
#include "platform/db/params.h"
#include "platform/db/zeos.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using dbdetail::ResultSink;
using dbdetail::RowFormat;
using dbdetail::Session;

// Stores rows as the datasets do, and runs out of memory after `limit` rows
// the way a full row store would.
class RowSink : public ResultSink {
 public:
  explicit RowSink(int limit = -1) : limit_(limit) {}
  void Begin(std::vector<TFieldDef> defs) override { fmt_.Set(static_cast<int>(defs.size())); }
  const RowFormat& Format() const override { return fmt_; }
  char* AllocRow(size_t bytes) override {
    if (limit_ >= 0 && static_cast<int>(rows_.size()) >= limit_) throw std::bad_alloc();
    return arena_.Alloc(bytes);
  }
  void AddRow(const char* row) override { rows_.push_back(row); }
  std::string Cell(size_t row, int col) const { return std::string(fmt_.Cell(rows_.at(row), col)); }
  size_t Count() const { return rows_.size(); }

 private:
  int limit_;
  RowFormat fmt_;
  dbdetail::Arena arena_;
  std::vector<const char*> rows_;
};

std::string FirstCell(Session& s, const std::string& sql) {
  RowSink sink;
  s.Run(sql, {}, &sink);
  return sink.Count() ? sink.Cell(0, 0) : "<none>";
}

std::unique_ptr<Session> OpenTestServer(const test::TestDatabase& db) {
  const test::ServerAddress& a = db.address();
  dbdetail::ConnectSpec spec;
  spec.host = a.host;
  spec.port = a.port;
  spec.user = a.user;
  spec.password = a.password;
  spec.database = db.name();
  return dbdetail::OpenMySQL(spec);
}

struct MidFetchCase {
  const char* name;
  bool bound;  // with a parameter the statement is prepared on the server
};

class SessionMidFetch : public ::testing::TestWithParam<MidFetchCase> {};

TEST_P(SessionMidFetch, AThrowWhileStoringRowsFreesTheResultAndKeepsTheLinkInStep) {
  test::TestDatabase db;
  db.exec("CREATE TABLE big (n INT PRIMARY KEY, pad VARCHAR(200))");
  db.exec("INSERT INTO big SELECT seq, REPEAT('x', 200) FROM seq_1_to_5000");
  auto s = OpenTestServer(db);
  TParam from("from");
  from.SetAsInteger(0);
  std::vector<const TParam*> params;
  if (GetParam().bound) params.push_back(&from);
  const std::string sql = GetParam().bound ? "SELECT * FROM big WHERE n > ?" : "SELECT * FROM big";

  RowSink failing(10);
  EXPECT_THROW(s->Run(sql, params, &failing), std::bad_alloc);
  EXPECT_EQ(failing.Count(), 10u);

  // The rest of the result was read and dropped: the next statement is answered.
  EXPECT_EQ(FirstCell(*s, "SELECT COUNT(*) FROM big"), "5000");
  // Every statement prepared on the server was closed again.
  EXPECT_EQ(FirstCell(*s, "SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS"
                          " WHERE VARIABLE_NAME = 'COM_STMT_PREPARE'"),
            FirstCell(*s, "SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS"
                          " WHERE VARIABLE_NAME = 'COM_STMT_CLOSE'"));
  // And the same statement runs to its end.
  RowSink all;
  s->Run(sql, params, &all);
  EXPECT_EQ(all.Count(), 5000u);
}

INSTANTIATE_TEST_SUITE_P(Paths, SessionMidFetch,
                         ::testing::Values(MidFetchCase{"text", false}, MidFetchCase{"prepared", true}),
                         [](const auto& info) { return std::string(info.param.name); });

class SQLiteSession : public ::testing::Test {
 protected:
  void SetUp() override {
    zc.Protocol = "sqlite-3";
    zc.Database = (dir.path() / "lab.db").string();
    zc.Connect();
    zc.ExecuteDirect("CREATE TABLE t (n INTEGER PRIMARY KEY, v TEXT)");
    zc.ExecuteDirect(
        "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 1000)"
        " INSERT INTO t SELECT n, 'v' || n FROM c");
  }
  int64_t Count() { return std::stoll(FirstCell(zc.Session(), "SELECT COUNT(*) FROM t")); }
  test::TempDir dir;
  TZConnection zc;
};

TEST_F(SQLiteSession, AThrowWhileStoringRowsFinalizesTheStatement) {
  RowSink failing(10);
  EXPECT_THROW(zc.Session().Run("SELECT * FROM t", {}, &failing), std::bad_alloc);
  // A statement left running would keep the table locked against a drop.
  EXPECT_NO_THROW(zc.ExecuteDirect("DROP TABLE t"));
}

TEST_F(SQLiteSession, OnlyOneStatementPerCall) {
  struct Case {
    const char* sql;
    bool refused;
  };
  const Case cases[] = {
      {"DELETE FROM t WHERE n = 1; DELETE FROM t WHERE n = 2", true},
      {"DELETE FROM t WHERE n = 3;DROP TABLE t", true},
      {"DELETE FROM t WHERE n = 4; -- the end\n", false},
      {"DELETE FROM t WHERE n = 5 ; /* done */ ;  \n", false},
      {"DELETE FROM t WHERE n = 6; garbage", true},
      {"; DELETE FROM t WHERE n = 7", false},  // an empty statement before it is no statement
  };
  int64_t expected = Count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    if (c.refused) {
      try {
        zc.ExecuteDirect(c.sql);
        ADD_FAILURE() << "ran";
      } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("one statement"), std::string::npos) << e.what();
      }
    } else {
      EXPECT_NO_THROW(zc.ExecuteDirect(c.sql));
      --expected;
    }
    // A refused text runs nothing at all, not even its first statement.
    EXPECT_EQ(Count(), expected);
  }
}

TEST_F(SQLiteSession, AStepErrorIsReportedNotAShortList) {
  std::vector<std::string> names;
  zc.GetTableNames(names);
  ASSERT_EQ(names, std::vector<std::string>{"t"});
  // Another program holds the file: the table list cannot be read, and says so.
  TZConnection other;
  other.Protocol = "sqlite-3";
  other.Database = zc.Database;
  other.ExecuteDirect("BEGIN EXCLUSIVE");
  other.ExecuteDirect("CREATE TABLE u (n INTEGER)");
  EXPECT_THROW(zc.GetTableNames(names), EDatabaseError);
  EXPECT_THROW(zc.Session().IndexesOf("t"), EDatabaseError);
  other.ExecuteDirect("ROLLBACK");
  zc.GetTableNames(names);
  EXPECT_EQ(names, std::vector<std::string>{"t"});
}

TEST_F(SQLiteSession, ARowLoopStepErrorIsReported) {
  // abs() of the smallest integer fails on the row that reaches it.
  RowSink sink;
  EXPECT_THROW(zc.Session().Run("SELECT n, CASE WHEN n < 5 THEN n ELSE abs(-9223372036854775807 - 1) END FROM t", {},
                                &sink),
               EDatabaseError);
  EXPECT_NO_THROW(zc.ExecuteDirect("DROP TABLE t"));
}

}  // namespace
}  // namespace brevanth
