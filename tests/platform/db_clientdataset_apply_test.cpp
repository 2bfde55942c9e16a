// Applying a client dataset's change log when it goes wrong: rows the
// server refuses, reconcile handlers, concurrent changes, the caller's
// transaction, deadlocks and a link lost on the way; over the real test
// server.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/clientdataset.h"
#include "platform/db/dbx.h"
#include "tests/platform/clientdatasetfixture.h"

namespace brevanth {
namespace {

using DbClientDataSet = test::ClientDataSetTest;

TEST_F(DbClientDataSet, FailedRowsStayPendingAndTheOthersApply) {
  cds.Open();
  std::vector<std::string> reconciled;
  cds.OnReconcileError = [&](TClientDataSet&, const EDatabaseError& e, TUpdateKind kind, TReconcileAction&) {
    reconciled.push_back(std::to_string(kind) + ":" + e.what());
  };
  cds.Append();
  cds.FieldByName("code").SetAsString("B7");  // taken on the server (unique code)
  cds.Post();
  ASSERT_TRUE(cds.Locate("id", "1"));
  cds.Edit();
  cds.FieldByName("name").SetAsString("Changed");
  cds.Post();
  ASSERT_TRUE(cds.Locate("id", "3"));
  cds.Edit();
  cds.FieldByName("name").SetAsString("Gone");
  cds.Post();
  db.exec("DELETE FROM acc WHERE id = 3");  // someone else removed it meanwhile

  EXPECT_EQ(cds.ApplyUpdates(-1), 2);
  EXPECT_EQ(cds.ChangeCount(), 2);
  ASSERT_EQ(reconciled.size(), 2u);
  EXPECT_NE(reconciled[0].find("1:"), std::string::npos);
  EXPECT_NE(reconciled[0].find("Duplicate"), std::string::npos) << reconciled[0];
  EXPECT_NE(reconciled[1].find("Record not found or changed by another user"), std::string::npos);
  EXPECT_EQ(db.query("SELECT name FROM acc WHERE id = 1")[0][0].value(), "Changed");

  // With an error limit the whole apply is rolled back.
  ASSERT_TRUE(cds.Locate("id", "4"));
  cds.Edit();
  cds.FieldByName("name").SetAsString("Rolled back");
  cds.Post();
  EXPECT_EQ(cds.ApplyUpdates(0), 1);
  EXPECT_EQ(cds.ChangeCount(), 3);
  EXPECT_EQ(db.query("SELECT name FROM acc WHERE id = 4")[0][0].value(), "Third");

  // Cancelling the failed rows leaves the applied state.
  cds.OnReconcileError = [](TClientDataSet&, const EDatabaseError&, TUpdateKind, TReconcileAction& a) {
    a = raCancel;
  };
  EXPECT_EQ(cds.ApplyUpdates(-1), 2);
  EXPECT_EQ(cds.ChangeCount(), 0);
  EXPECT_EQ(db.query("SELECT name FROM acc WHERE id = 4")[0][0].value(), "Rolled back");
  EXPECT_FALSE(cds.Locate("code", "B7", 0) && cds.FieldByName("id").IsNull());
}

TEST_F(DbClientDataSet, ARolledBackApplyInTheCallersTransactionLeavesNothingBehind) {
  cds.Open();
  ASSERT_TRUE(cds.Locate("id", "1"));
  cds.Edit();
  cds.FieldByName("name").SetAsString("Applied?");
  cds.Post();
  cds.Append();
  cds.FieldByName("code").SetAsString("B7");  // taken on the server
  cds.Post();
  con.StartTransaction();
  EXPECT_EQ(cds.ApplyUpdates(0), 1);
  EXPECT_TRUE(con.InTransaction());
  con.Commit();
  EXPECT_EQ(cds.ChangeCount(), 2);
  // Both changes are still pending, so neither may have reached the server.
  EXPECT_EQ(db.query("SELECT name FROM acc WHERE id = 1")[0][0].value(), "First");
}

TEST_F(DbClientDataSet, ReconcileHandlerMayCancelEverything) {
  cds.Open();
  cds.OnReconcileError = [](TClientDataSet& ds, const EDatabaseError&, TUpdateKind, TReconcileAction& a) {
    a = raCancel;
    ds.CancelUpdates();
  };
  for (const char* code : {"B7", "ACC1"}) {  // both taken on the server
    cds.Append();
    cds.FieldByName("code").SetAsString(code);
    cds.Post();
  }
  ASSERT_TRUE(cds.Locate("id", "2"));
  cds.Delete();
  db.exec("DELETE FROM acc WHERE id = 2");
  EXPECT_EQ(cds.ApplyUpdates(-1), 3);
  EXPECT_EQ(cds.ChangeCount(), 0);
  EXPECT_EQ(cds.RecordCount(), 4);
  EXPECT_EQ(Codes(), (std::vector<std::string>{"B7", "acc2", "ACC10", "ACC1"}));
}

TEST_F(DbClientDataSet, WhereAllFindsConcurrentChangesAndKeyOnlyOverwrites) {
  dsp.UpdateMode = upWhereAll;
  cds.Open();
  ASSERT_TRUE(cds.Locate("id", "1"));
  cds.Edit();
  cds.FieldByName("amount").SetAsInteger(11);
  cds.Post();
  db.exec("UPDATE acc SET name = 'Other' WHERE id = 1");
  EXPECT_EQ(cds.ApplyUpdates(-1), 1);
  dsp.UpdateMode = upWhereKeyOnly;
  EXPECT_EQ(cds.ApplyUpdates(-1), 0);
  EXPECT_EQ(db.query("SELECT CONCAT(name, amount) FROM acc WHERE id = 1")[0][0].value(), "Other11");
  // With LastWins-like handling the client's row is written by its key.
  dsp.UpdateMode = upWhereAll;
  cds.Edit();
  cds.FieldByName("amount").SetAsInteger(12);
  cds.Post();
  db.exec("UPDATE acc SET name = 'Third party' WHERE id = 1");
  cds.OnReconcileError = [](TClientDataSet&, const EDatabaseError&, TUpdateKind, TReconcileAction& a) {
    a = raCorrect;
  };
  EXPECT_EQ(cds.ApplyUpdates(-1), 1);
  EXPECT_EQ(cds.ChangeCount(), 0);
  EXPECT_EQ(db.query("SELECT amount FROM acc WHERE id = 1")[0][0].value(), "12");
}

TEST_F(DbClientDataSet, AReconcileRetryThatLosesTheLinkReachesTheCaller) {
  dsp.UpdateMode = upWhereAll;
  cds.Open();
  for (const char* id : {"1", "4"}) {
    ASSERT_TRUE(cds.Locate("id", id));
    cds.Edit();
    cds.FieldByName("amount").SetAsInteger(70 + std::stoi(id));
    cds.Post();
  }
  db.exec("UPDATE acc SET name = 'Third party' WHERE id = 1");  // row 1 no longer matches
  const std::string link = std::to_string(con.ConnectionId());
  int calls = 0;
  cds.OnReconcileError = [&](TClientDataSet&, const EDatabaseError&, TUpdateKind, TReconcileAction& a) {
    ++calls;
    a = raCorrect;
    db.exec("KILL " + link);  // the link goes before the row is written again
  };
  EXPECT_THROW(cds.ApplyUpdates(-1), EDatabaseError);
  EXPECT_EQ(calls, 1);
  // Nothing counts as applied, and the server kept nothing of the apply.
  EXPECT_EQ(cds.ChangeCount(), 2);
  EXPECT_EQ(ServerCodes()[0], "ACC1/Third party/10");
  EXPECT_EQ(ServerCodes()[3], "B7/Third/40");
  // The caller's recovery: a new link, the same changes.
  con.Close();
  cds.OnReconcileError = [](TClientDataSet&, const EDatabaseError&, TUpdateKind, TReconcileAction& a) {
    a = raCorrect;
  };
  EXPECT_EQ(cds.ApplyUpdates(-1), 1);
  EXPECT_EQ(cds.ChangeCount(), 0);
  EXPECT_EQ(ServerCodes()[0], "ACC1/Third party/71");
  EXPECT_EQ(ServerCodes()[3], "B7/Third/74");
}

TEST_F(DbClientDataSet, InsideTheCallersTransactionOnlyTheApplysOwnWorkIsUndone) {
  cds.Open();
  auto edit = [&](const char* id, const char* name) {
    ASSERT_TRUE(cds.Locate("id", id));
    cds.Edit();
    cds.FieldByName("name").SetAsString(name);
    cds.Post();
  };
  // The savepoint is gone after the apply, whatever its outcome.
  auto savepointGone = [&] {
    try {
      con.ExecuteDirect("RELEASE SAVEPOINT brevanth_apply");
      return false;
    } catch (const EDatabaseError&) {
      return true;
    }
  };
  auto seenByCaller = [&](const char* id) {
    TSQLDataSet r;
    r.SetSQLConnection(&con);
    r.SetCommandText(std::string("SELECT COALESCE(name, '-') FROM acc WHERE id = ") + id);
    r.Open();
    return r.Fields(0).AsString();
  };
  con.StartTransaction();
  con.ExecuteDirect("INSERT INTO acc (id, code) VALUES (9, 'CALLER')");

  edit("1", "applied");
  EXPECT_EQ(cds.ApplyUpdates(-1), 0);
  EXPECT_TRUE(savepointGone());

  // An exception from a handler undoes the rows applied before it.
  edit("2", "undone");
  edit("4", "never");
  dsp.BeforeUpdateRecord = [](TDataSetProvider&, const std::vector<TDeltaRecord>&, size_t index, bool&) {
    if (index == 1) throw std::runtime_error("the handler failed");
  };
  EXPECT_THROW(cds.ApplyUpdates(-1), std::runtime_error);
  EXPECT_EQ(cds.ChangeCount(), 2);
  EXPECT_TRUE(savepointGone());
  EXPECT_EQ(seenByCaller("2"), "-");
  dsp.BeforeUpdateRecord = nullptr;

  // More refusals than allowed undo the rows applied beside them.
  cds.CancelUpdates();
  db.exec("DELETE FROM acc WHERE id = 3");
  edit("2", "undone too");
  edit("3", "gone");
  EXPECT_EQ(cds.ApplyUpdates(0), 1);
  EXPECT_EQ(cds.ChangeCount(), 2);
  EXPECT_TRUE(savepointGone());
  EXPECT_EQ(seenByCaller("2"), "-");

  // The caller's own work and the first apply stand.
  EXPECT_EQ(seenByCaller("9"), "-");
  con.Commit();
  EXPECT_EQ(ServerCodes(), (std::vector<std::string>{"ACC1/applied/10", "ACC10/-/5", "B7/Third/40", "CALLER/-/-1"}));
}

TEST_F(DbClientDataSet, DeadlockDuringApplyKeepsEverythingPending) {
  // The server rolls back the whole transaction of a deadlock victim, so rows
  // applied before the deadlock are gone again and must not count as applied.
  db.exec("CREATE TABLE filler (n INT)");
  TSQLConnection other;
  other.Params() = con.Params();
  other.ExecuteDirect("START TRANSACTION");
  other.ExecuteDirect("UPDATE acc SET name = 'other' WHERE id = 2");
  other.ExecuteDirect("INSERT INTO filler SELECT seq FROM seq_1_to_500");  // the heavier side: it survives
  cds.Open();
  for (const char* id : {"1", "2"}) {
    ASSERT_TRUE(cds.Locate("id", id));
    cds.Edit();
    cds.FieldByName("name").SetAsString(std::string("mine") + id);
    cds.Post();
  }
  const std::string applying = std::to_string(con.ConnectionId());
  std::thread closer([&] {
    // The circle closes once the server shows the apply waiting for row 2's
    // lock. The server refills its transaction table only when it was last
    // read more than 0.1 s before, so the polls are spaced wider than that.
    bool waiting = false;
    for (int i = 0; i < 200 && !waiting; ++i) {
      waiting = db.cell("SELECT COUNT(*) FROM information_schema.INNODB_TRX WHERE trx_mysql_thread_id = " +
                        applying + " AND trx_state = 'LOCK WAIT'") == "1";
      if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    EXPECT_TRUE(waiting) << "the apply never waited for the lock";
    other.ExecuteDirect("UPDATE acc SET name = 'other' WHERE id = 1");
    other.ExecuteDirect("ROLLBACK");
  });
  EXPECT_THROW(cds.ApplyUpdates(-1), EDatabaseError);
  closer.join();
  EXPECT_EQ(cds.ChangeCount(), 2);
  EXPECT_EQ(cds.ApplyUpdates(-1), 0);
  EXPECT_EQ(ServerCodes()[0], "ACC1/mine1/10");
  EXPECT_EQ(ServerCodes()[1], "ACC10/mine2/5");
}

TEST_F(DbClientDataSet, LostConnectionDuringApplyKeepsEverythingPending) {
  cds.Open();
  cds.First();
  cds.Edit();
  cds.FieldByName("name").SetAsString("Later");
  cds.Post();
  db.exec("KILL " + std::to_string(con.ConnectionId()));
  EXPECT_THROW(cds.ApplyUpdates(-1), EDatabaseError);
  EXPECT_EQ(cds.ChangeCount(), 1);
  con.Close();
  con.Open();
  EXPECT_EQ(cds.ApplyUpdates(-1), 0);
  EXPECT_EQ(db.query("SELECT name FROM acc WHERE id = 4")[0][0].value(), "Later");
}

}  // namespace
}  // namespace brevanth
