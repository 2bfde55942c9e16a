// Client datasets over the real test server: cache, cursor, searches,
// editing, the change log and applying it (failures while applying:
// db_clientdataset_apply_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/clientdataset.h"
#include "platform/db/dbx.h"
#include "tests/platform/clientdatasetfixture.h"

namespace brevanth {
namespace {

using DbClientDataSet = test::ClientDataSetTest;

TEST_F(DbClientDataSet, CursorStopsAtEitherEndAndCountsFromOne) {
  cds.Open();
  EXPECT_EQ(cds.RecordCount(), 4);
  EXPECT_TRUE(cds.Bof());
  EXPECT_FALSE(cds.Eof());
  EXPECT_EQ(cds.RecNo(), 1);
  EXPECT_EQ(cds.FieldByName("id").AsInteger(), 4);  // the server's order is kept
  // Moving back from the first row leaves the cursor where it is and keeps Bof set.
  cds.Prior();
  EXPECT_TRUE(cds.Bof());
  EXPECT_EQ(cds.RecNo(), 1);
  cds.Next();
  EXPECT_FALSE(cds.Bof());
  EXPECT_EQ(cds.RecNo(), 2);
  EXPECT_TRUE(cds.FieldByName("amount").IsNull());
  // A NULL reads as 0 here, so only IsNull tells it from a stored zero.
  EXPECT_EQ(cds.FieldByName("amount").AsInteger(), 0);
  cds.Last();
  // Last sets Eof while the cursor is still on a valid row; the Next that follows cannot move
  // beyond row 4.
  EXPECT_TRUE(cds.Eof());
  EXPECT_EQ(cds.FieldByName("id").AsInteger(), 1);
  cds.Next();
  EXPECT_TRUE(cds.Eof());
  EXPECT_EQ(cds.RecNo(), 4);
  cds.First();
  int rows = 0;
  // First clears Eof, and only a Next from the last row sets it again, so the loop also visits the
  // last row.
  while (!cds.Eof()) {
    ++rows;
    cds.Next();
  }
  EXPECT_EQ(rows, 4);
  // Row 3 in descending id order is id 2, whose name is NULL.
  cds.SetRecNo(3);
  EXPECT_EQ(cds.FieldByName("name").AsString(), "");
  EXPECT_TRUE(cds.FieldByName("name").IsNull());
}

TEST_F(DbClientDataSet, EmptyResult) {
  q.SetCommandText("SELECT * FROM acc WHERE 1>1");
  cds.Open();
  EXPECT_TRUE(cds.IsEmpty());
  EXPECT_TRUE(cds.Bof());
  EXPECT_TRUE(cds.Eof());
  EXPECT_EQ(cds.RecNo(), 0);
  // A result without rows still brings its columns, so fields can be looked up and read as blank.
  EXPECT_EQ(cds.FieldCount(), 4);
  EXPECT_EQ(cds.FieldByName("code").AsString(), "");
}

TEST_F(DbClientDataSet, OneRowCursorLeavesBofWhenMovingPastTheEnd) {
  q.SetCommandText("SELECT * FROM acc WHERE id = 1");
  cds.Open();
  ASSERT_EQ(cds.RecordCount(), 1);
  EXPECT_TRUE(cds.Bof());
  EXPECT_FALSE(cds.Eof());
  // With a single row the position cannot tell the two ends apart. Next clears Bof and sets Eof,
  // Prior does the reverse, and the row itself stays current throughout.
  cds.Next();
  EXPECT_FALSE(cds.Bof());
  EXPECT_TRUE(cds.Eof());
  cds.Prior();
  EXPECT_TRUE(cds.Bof());
  EXPECT_FALSE(cds.Eof());
  EXPECT_EQ(cds.FieldByName("code").AsString(), "ACC1");
}

TEST_F(DbClientDataSet, IndexOrderFindNearestAndFindKey) {
  cds.Open();
  cds.SetIndexFieldNames("code");
  // The index ignores case: by byte values "acc2" would come after "B7".
  EXPECT_EQ(Codes(), (std::vector<std::string>{"ACC1", "ACC10", "acc2", "B7"}));
  struct Case {
    std::string key, nearest;
    bool found;
  };
  const std::vector<Case> cases = {
      {"acc1", "ACC1", true}, {"ACC1", "ACC1", true}, {"ACC", "ACC1", false}, {"ACC11", "acc2", false},
      {"AC", "ACC1", false},  {"b7", "B7", true},     {"", "ACC1", false},
  };
  for (const auto& c : cases) {
    // FindNearest stops at the first row that is not below the key. "ACC11" sorts after ACC10 and
    // before acc2, so it lands on acc2, while FindKey reports false because no row equals it.
    cds.FindNearest({c.key});
    EXPECT_EQ(cds.FieldByName("code").AsString(), c.nearest) << c.key;
    // Going back to the first row keeps FindKey from profiting from the position FindNearest left.
    cds.First();
    EXPECT_EQ(cds.FindKey({c.key}), c.found) << c.key;
  }
  cds.FindNearest({"ZZZ"});  // past the last key
  EXPECT_EQ(cds.FieldByName("code").AsString(), "B7");
  EXPECT_TRUE(cds.Eof());
  cds.SetIndexFieldNames("amount");  // numbers by value, NULL first
  cds.First();
  EXPECT_TRUE(cds.FieldByName("amount").IsNull());
  // The order is NULL, 5, 10, 40, so the first amount not below 6 is 10.
  cds.FindNearest({"6"});
  EXPECT_EQ(cds.FieldByName("amount").AsInteger(), 10);
  cds.AddIndex("desc", "amount", ixDescending);
  cds.SetIndexName("desc");
  cds.First();
  EXPECT_EQ(cds.FieldByName("amount").AsInteger(), 40);
  EXPECT_EQ(cds.CurrentIndexFields(), "amount");
  EXPECT_THROW(cds.SetIndexName("nope"), EDatabaseError);
  cds.SetIndexName("");
  cds.First();
  EXPECT_EQ(cds.FieldByName("id").AsInteger(), 4);
  // An order naming a missing field is refused; the previous order and the current row stay.
  cds.SetIndexFieldNames("code");
  // A row in the middle is made current, so that a refused order which moved the cursor would be
  // noticed.
  ASSERT_TRUE(cds.FindKey({"acc2"}));
  EXPECT_THROW(cds.SetIndexFieldNames("code;nosuch"), EDatabaseError);
  EXPECT_EQ(cds.IndexFieldNames(), "code");
  EXPECT_EQ(cds.FieldByName("code").AsString(), "acc2");
  EXPECT_EQ(Codes(), (std::vector<std::string>{"ACC1", "ACC10", "acc2", "B7"}));
}

TEST_F(DbClientDataSet, DefaultOrderIsTheKeyUnlessServerOrderIsRetained) {
  // Without poRetainServerOrder the rows are sorted by the primary key, although the query
  // delivers them descending.
  dsp.Options = poAllowMultiRecordUpdates;
  cds.Open();
  EXPECT_EQ(cds.FieldByName("id").AsInteger(), 1);
  EXPECT_EQ(cds.CurrentIndexFields(), "id");
  // Posts keep the key order and refuse a taken key, in the ordered search too.
  cds.Edit();
  cds.FieldByName("name").SetAsString("same key");
  cds.Post();
  cds.Edit();
  cds.FieldByName("id").SetAsInteger(3);
  // Id 3 belongs to another row. The refused Post leaves the dataset in edit state, which is why
  // the next line can set a new id without calling Edit again.
  EXPECT_THROW(cds.Post(), EDatabaseError);
  cds.FieldByName("id").SetAsInteger(9);
  cds.Post();
  // With id 9 the row moves behind 2, 3 and 4, and the cursor goes with it.
  EXPECT_EQ(cds.RecNo(), 4);
  cds.Append();
  cds.FieldByName("id").SetAsInteger(4);
  cds.FieldByName("code").SetAsString("DUP");
  EXPECT_THROW(cds.Post(), EDatabaseError);
  cds.FieldByName("id").SetAsInteger(0);
  cds.Post();
  // Id 0 sorts before 2, so the appended row ends up first rather than last.
  EXPECT_EQ(cds.RecNo(), 1);
  std::vector<std::string> ids;
  for (cds.First(); !cds.Eof(); cds.Next()) ids.push_back(cds.FieldByName("id").AsString());
  EXPECT_EQ(ids, (std::vector<std::string>{"0", "2", "3", "4", "9"}));
}

TEST_F(DbClientDataSet, Locate) {
  cds.Open();
  // Fields are separated by semicolons and paired with the values by position. Comparison is exact
  // unless the options loosen it.
  struct Case {
    std::string fields;
    std::vector<std::string> values;
    TLocateOptions options;
    int id;  // 0: not found
  };
  const std::vector<Case> cases = {
      {"code", {"acc2"}, 0, 3},
      {"code", {"ACC2"}, 0, 0},
      {"code", {"ACC2"}, loCaseInsensitive, 3},
      {"code", {"acc1"}, loCaseInsensitive | loPartialKey, 2},  // the first in the current order
      {"code;amount", {"ACC1", "10"}, 0, 1},
      {"code;amount", {"ACC1", "11"}, 0, 0},
      {"amount", {"40"}, 0, 4},
      {"name", {""}, 0, 2},
  };
  for (const auto& c : cases) {
    // Parks the cursor on id 1, so a failed search can be recognised by the row still being
    // current.
    cds.Last();
    bool found = cds.Locate(c.fields, c.values, c.options);
    EXPECT_EQ(found, c.id != 0) << c.fields << " " << c.values[0];
    if (found) EXPECT_EQ(cds.FieldByName("id").AsInteger(), c.id) << c.fields << " " << c.values[0];
    else EXPECT_EQ(cds.FieldByName("id").AsInteger(), 1);  // the cursor stayed
  }
}

TEST_F(DbClientDataSet, EditInsertDeleteApplyToTheServer) {
  cds.Open();
  ASSERT_TRUE(cds.Locate("id", "2"));
  cds.Edit();
  cds.FieldByName("name").SetAsString("Ten");
  cds.FieldByName("amount").SetAsInteger(55);
  cds.Post();
  EXPECT_EQ(cds.UpdateStatus(), usModified);
  cds.Append();
  cds.FieldByName("code").SetAsString("NEW");
  // The quote, backslash and percent sign must arrive on the server as they are, which fails if
  // the value is pasted into the SQL text unescaped.
  cds.FieldByName("name").SetAsString("O'Hara \\ 100%");
  cds.Post();
  ASSERT_TRUE(cds.Locate("id", "3"));
  cds.Delete();
  EXPECT_EQ(cds.ChangeCount(), 3);
  // Four loaded rows, one appended and one deleted.
  EXPECT_EQ(cds.RecordCount(), 4);
  std::vector<TDeltaRecord> delta = cds.Delta();
  ASSERT_EQ(delta.size(), 3u);
  // The delta lists the changes in the order they were made. Changed is indexed by field position:
  // 2 is name, which was set, and 1 is code, which was not.
  EXPECT_EQ(delta[0].UpdateKind, ukModify);
  EXPECT_TRUE(delta[0].Changed[2]);
  EXPECT_FALSE(delta[0].Changed[1]);
  EXPECT_EQ(delta[1].UpdateKind, ukInsert);
  EXPECT_EQ(delta[2].UpdateKind, ukDelete);

  EXPECT_EQ(cds.ApplyUpdates(-1), 0);
  EXPECT_EQ(cds.ChangeCount(), 0);
  EXPECT_EQ(ServerCodes(), (std::vector<std::string>{"ACC1/First/10", "ACC10/Ten/55", "B7/Third/40",
                                                     "NEW/O'Hara \\ 100%/-1"}));
  // The new row got the server's AUTO_INCREMENT value, so it can be changed again.
  ASSERT_TRUE(cds.Locate("code", "NEW"));
  // Ids 1 to 4 were taken, so the server assigned 5. Updates find their row by key alone here, so
  // without this value the next apply could not address the row.
  EXPECT_EQ(cds.FieldByName("id").AsInteger(), 5);
  cds.Edit();
  cds.FieldByName("amount").SetAsInteger(1);
  cds.Post();
  EXPECT_EQ(cds.ApplyUpdates(0), 0);
  EXPECT_EQ(db.query("SELECT amount FROM acc WHERE code = 'NEW'")[0][0].value(), "1");
}

TEST_F(DbClientDataSet, RowsThatGotTheirAutoIncrementKeyStayInKeyOrder) {
  dsp.Options = poAllowMultiRecordUpdates;  // default order: the key
  cds.Open();
  // Both rows wait without a key value, and this must not count as a key violation between them.
  for (const char* code : {"N1", "N2"}) {
    cds.Append();
    cds.FieldByName("code").SetAsString(code);
    cds.Post();
  }
  EXPECT_EQ(cds.ApplyUpdates(-1), 0);
  std::vector<std::string> ids;
  for (cds.First(); !cds.Eof(); cds.Next()) ids.push_back(cds.FieldByName("id").AsString());
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  // The search relies on the key order, so the rows must have been sorted in again once their ids
  // were known.
  EXPECT_TRUE(cds.FindKey({"5"}));
  EXPECT_EQ(cds.FieldByName("code").AsString(), "N1");
  cds.Append();
  cds.FieldByName("id").SetAsInteger(6);
  cds.FieldByName("code").SetAsString("DUP");
  // Id 6 came from the server during the apply, and the local key check must already know it.
  EXPECT_THROW(cds.Post(), EDatabaseError);
  cds.Cancel();
}

TEST_F(DbClientDataSet, InServerOrderAnInsertedRowKeepsItsPlaceAfterApply) {
  cds.Open();
  ASSERT_TRUE(cds.Locate("id", "3"));
  // Insert places the new row before the current one. Id 3 is second in the server's order, so NEW
  // becomes second and pushes acc2 to third place.
  cds.Insert();
  cds.FieldByName("code").SetAsString("NEW");
  cds.Post();
  EXPECT_EQ(cds.ApplyUpdates(-1), 0);
  // The cursor is still on the inserted row after the apply, now with its assigned id.
  EXPECT_EQ(cds.FieldByName("id").AsInteger(), 5);
  EXPECT_EQ(Codes(), (std::vector<std::string>{"B7", "NEW", "acc2", "ACC10", "ACC1"}));
}

TEST_F(DbClientDataSet, InsertedRowsCancelledOrDeletedNeverReachTheServer) {
  cds.Open();
  cds.Append();
  cds.FieldByName("code").SetAsString("C1");
  cds.Cancel();
  EXPECT_EQ(cds.RecordCount(), 4);
  cds.Insert();
  cds.FieldByName("code").SetAsString("D1");
  cds.Post();
  cds.Edit();
  cds.FieldByName("name").SetAsString("edited");
  cds.Post();
  // Editing a row that the server has not seen yet keeps it an insert; it does not become a
  // modification.
  EXPECT_EQ(cds.UpdateStatus(), usInserted);
  // Deleting such a row removes its pending insert as well, so nothing is left to send.
  cds.Delete();
  cds.Append();
  cds.FieldByName("code").SetAsString("D2");
  cds.Delete();  // while inserting: the new row is dropped
  EXPECT_EQ(cds.State(), dsBrowse);
  EXPECT_EQ(cds.RecordCount(), 4);
  EXPECT_EQ(cds.ChangeCount(), 0);
  EXPECT_EQ(cds.ApplyUpdates(-1), 0);
  EXPECT_EQ(db.query("SELECT COUNT(*) FROM acc")[0][0].value(), "4");
}

TEST_F(DbClientDataSet, NullsAreWrittenAndFoundAsNull) {
  // Now the update's condition includes the old values, and row 3 has a NULL amount. In SQL a
  // comparison with = NULL is never true, so the condition has to test for NULL or the row would
  // count as changed by someone else.
  dsp.UpdateMode = upWhereAll;
  cds.Open();
  ASSERT_TRUE(cds.Locate("id", "3"));  // amount is NULL on the server
  cds.Edit();
  cds.FieldByName("name").Clear();
  cds.FieldByName("amount").SetAsInteger(7);
  cds.Post();
  ASSERT_TRUE(cds.Locate("id", "1"));
  cds.Edit();
  cds.FieldByName("amount").SetAsString("");
  cds.Post();
  EXPECT_EQ(cds.ApplyUpdates(-1), 0);
  // ServerCodes sorts by id, so index 0 is id 1 and index 2 is id 3; -1 stands for a NULL amount.
  EXPECT_EQ(ServerCodes()[0], "ACC1/First/-1");
  EXPECT_EQ(ServerCodes()[2], "acc2/-/7");
}

TEST_F(DbClientDataSet, EditOfAnEmptyDatasetInserts) {
  q.SetCommandText("SELECT * FROM acc WHERE 1>1");
  cds.Open();
  cds.Edit();
  // There is no row to edit, so the dataset starts a new one, and Post logs it as an insert.
  EXPECT_EQ(cds.State(), dsInsert);
  cds.FieldByName("code").SetAsString("E1");
  cds.Post();
  EXPECT_EQ(cds.ApplyUpdates(-1), 0);
  EXPECT_EQ(db.query("SELECT COUNT(*) FROM acc WHERE code = 'E1'")[0][0].value(), "1");
}

TEST_F(DbClientDataSet, CancelUpdatesRestoresTheLoadedRows) {
  cds.Open();
  ASSERT_TRUE(cds.Locate("id", "4"));
  cds.Edit();
  cds.FieldByName("code").SetAsString("CHANGED");
  cds.Post();
  // The same row is now both changed and deleted; cancelling has to bring back its loaded values,
  // not the edited ones.
  cds.Delete();  // the row just changed
  cds.First();
  cds.Delete();
  cds.Append();
  cds.FieldByName("code").SetAsString("X");
  cds.Post();
  // Four rows less two deleted plus one appended.
  EXPECT_EQ(cds.RecordCount(), 3);
  cds.CancelUpdates();
  EXPECT_EQ(cds.ChangeCount(), 0);
  EXPECT_EQ(Codes(), (std::vector<std::string>{"B7", "acc2", "ACC10", "ACC1"}));
  // Cancel of a pending edit.
  cds.First();
  cds.Edit();
  cds.FieldByName("code").SetAsString("Y");
  // The field shows the pending value before Post, and Cancel drops it without leaving an entry in
  // the change log.
  EXPECT_EQ(cds.FieldByName("code").AsString(), "Y");
  cds.Cancel();
  EXPECT_EQ(cds.FieldByName("code").AsString(), "B7");
  EXPECT_EQ(cds.ChangeCount(), 0);
}

TEST_F(DbClientDataSet, KeyViolationOnPost) {
  cds.Open();
  std::vector<std::string> postErrors;
  // The handler leaves the action as it was passed in, so the exception still reaches the caller
  // after it has run.
  cds.OnPostError = [&](TDataSet&, const EDatabaseError& e, TDataAction&) { postErrors.push_back(e.what()); };
  cds.Append();
  cds.FieldByName("id").SetAsInteger(2);
  cds.FieldByName("code").SetAsString("DUP");
  try {
    cds.Post();
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Key violation.");
  }
  EXPECT_EQ(postErrors, std::vector<std::string>{"Key violation."});
  // A refused Post keeps the new row open for correction, so it takes a Cancel to get rid of it.
  EXPECT_EQ(cds.State(), dsInsert);
  cds.Cancel();
  EXPECT_EQ(cds.ChangeCount(), 0);
  EXPECT_EQ(cds.RecordCount(), 4);
}

TEST_F(DbClientDataSet, EmptyDataSetEmptiesTheTableOnApply) {
  cds.Open();
  cds.EmptyDataSet();
  EXPECT_TRUE(cds.IsEmpty());
  // Emptying logs one delete for each loaded row, so the server's rows go only when the changes
  // are applied.
  EXPECT_EQ(cds.ChangeCount(), 4);
  EXPECT_EQ(cds.ApplyUpdates(-1), 0);
  EXPECT_EQ(db.query("SELECT COUNT(*) FROM acc")[0][0].value(), "0");
}

TEST_F(DbClientDataSet, AggregatesFollowTheRows) {
  cds.Open();
  TAggregate& mx = cds.Aggregates().Add();
  mx.AggregateName = "MaxAmount";
  mx.Expression = "Max(amount)";
  // The reference mx is used again after this second Add, so adding must not move the aggregates
  // that already exist.
  TAggregate& mn = cds.Aggregates().Add();
  mn.AggregateName = "MinCode";
  mn.Expression = "Min(Code)";
  EXPECT_EQ(mx.Value(), "");  // off until switched on
  cds.AggregatesActive = true;
  // A value is computed only with both switches on: the dataset's and the aggregate's own.
  mx.Active = mn.Active = true;
  EXPECT_EQ(mx.Value(), "40");
  EXPECT_EQ(mn.Value(), "ACC1");
  cds.Append();
  cds.FieldByName("code").SetAsString("AAA");
  cds.FieldByName("amount").SetAsInteger(100);
  cds.Post();
  // The posted row counts at once, although it has not been applied to the server.
  EXPECT_EQ(mx.Value(), "100");
  // Names are looked up without regard to case, and the field name inside the expression is
  // treated the same way.
  EXPECT_EQ(cds.Aggregates().Find("mincode")->Value(), "AAA");
}

TEST_F(DbClientDataSet, RefreshReadsTheServerAgain) {
  cds.Open();
  // This reference is kept across the refresh, so Refresh must replace the rows without recreating
  // the field objects.
  TField& code = cds.FieldByName("code");
  db.exec("UPDATE acc SET code = 'FRESH' WHERE id = 4");
  cds.Refresh();
  cds.First();
  EXPECT_EQ(code.AsString(), "FRESH");  // the same field object still works
  cds.Edit();
  code.SetAsString("PENDING");
  cds.Post();
  // Reading the rows again would discard the pending change, so the refresh is refused until it is
  // applied or cancelled.
  EXPECT_THROW(cds.Refresh(), EDatabaseError);
}

// Rows the query holds from an open of its own, not yet handed over, are as
// old as that open: a refresh runs the query again.
TEST_F(DbClientDataSet, RefreshRunsTheQueryAgainWhateverItHolds) {
  cds.Open();
  q.Close();
  // The query now holds rows read before the update below; handing those over would still show B7.
  q.Open();
  db.exec("UPDATE acc SET code = 'LATER' WHERE id = 4");
  cds.Refresh();
  EXPECT_EQ(Codes().front(), "LATER");
}

TEST_F(DbClientDataSet, TypedSettersCheckTheirValues) {
  cds.Open();
  cds.Edit();
  EXPECT_THROW(cds.FieldByName("amount").SetAsString("abc"), EDatabaseError);
  cds.FieldByName("amount").SetAsString("");  // NULL
  EXPECT_TRUE(cds.FieldByName("amount").IsNull());
  cds.FieldByName("name").SetAsBoolean(true);
  // A text field stores true as "T", which AsBoolean reads back as true.
  EXPECT_EQ(cds.FieldByName("name").AsString(), "T");
  EXPECT_TRUE(cds.FieldByName("name").AsBoolean());
  cds.FieldByName("amount").SetAsFloat(2.6);
  // The float is rounded to the nearest integer, not cut off: 2.6 gives 3.
  EXPECT_EQ(cds.FieldByName("amount").AsInteger(), 3);
  cds.Cancel();
  EXPECT_THROW(cds.FieldByName("name").SetAsString("x"), EDatabaseError);  // not editing
}

}  // namespace
}  // namespace brevanth
