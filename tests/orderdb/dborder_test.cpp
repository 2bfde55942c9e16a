// The order table's binding of its dataset wrapper.
#include "orderdb/dborder.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/db/clientdataset.h"
#include "platform/db/dbx.h"
#include "recordtables/datasetdefn.h"

namespace brevanth {
namespace {

TEST(DBorderBinding, OnlyTheWrapperItMadeIsFreedWithIt) {
  TClientDataSet cds;
  TSQLDataSet query;
  QVRDatasetdefn mine;
  mine.setsql("SELECT 1");
  {
    auto order = std::make_unique<TDBorder>();
    // Bound to a bare query: a wrapper of its own is made for it.
    order->setclientdataset(&cds, &query);
    ASSERT_NE(order->sqlds, nullptr);
    EXPECT_TRUE(order->localsqldscreate);
    EXPECT_EQ(order->sqlds->ASQL, &query);
    // Binding the same query again keeps that wrapper.
    QVRDatasetdefn* made = order->sqlds;
    order->setclientdataset(&cds, &query);
    EXPECT_EQ(order->sqlds, made);
    EXPECT_TRUE(order->localsqldscreate);
    // The caller's wrapper is the caller's: bound, never freed.
    order->setclientdataset(&cds, &mine);
    EXPECT_EQ(order->sqlds, &mine);
    EXPECT_FALSE(order->localsqldscreate);
  }
  EXPECT_EQ(mine.Lastsql, "SELECT 1");
  {
    TDBorder order;
    order.setclientdataset(&cds, &query);
    order.setclientdataset(&cds, &mine);
    EXPECT_FALSE(order.localsqldscreate);
  }  // frees its own wrapper, not the caller's
  EXPECT_EQ(mine.Lastsql, "SELECT 1");
  {
    TDBorder order;
    order.setclientdataset(&cds, &mine);
    order.done();
    EXPECT_EQ(order.sqlds, &mine);  // done forgets only the wrapper it made
  }
  EXPECT_EQ(mine.Lastsql, "SELECT 1");
}

}  // namespace
}  // namespace brevanth
