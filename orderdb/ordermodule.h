// What the order, jobs, tray and trace tables ask of the database module
// that binds them: its requests and connection state, the job number
// counter, the orders dataset its requests load, the order and tray tables
// it owns, and the flags its reads keep. The database module
// `TQVRDataModule` (qvrdatamodule.h) is the one kind there is; the tables
// see it through this class, so they sit below the module that owns them.
//
// A table the module did not bind asks the module of the run: the module
// installs the hook that names it when it is made, so until then (and in a
// program that never makes one) there is none.
#pragma once

#include <cstdint>
#include <string>

#include "platform/datetime.h"

namespace brevanth {

class TClientDataSet;
class TDBorder;
class TDBTray;

class tordermodule {
 public:
  virtual ~tordermodule() = default;

  std::string Databasename;
  bool UseTrayTable = false;
  // Whether the jobs of the loaded orders, and their headers, were read
  // since the orders were last reloaded (at `Lastorderreloadtime`).
  bool JobDetailsread = false, JobHeadersread = false;
  TDateTime Lastorderreloadtime = 0;
  // The step from one job number to the next the counter hands out.
  int NextNuminc = 1;

  // Whether every statement of the last ExecSQLRequest ran; what failed is
  // reported, each statement once.
  bool ExecSQLSuccess = false;

  virtual double RunSQLRequest(const std::string& sql) = 0;
  virtual double ExecSQLRequest(const std::string& sql, bool RestoreSQLAfterwards) = 0;
  virtual void reporterror(const std::string& text) = 0;
  virtual bool dbconnected() = 0;
  virtual void setdbconnected(bool value) = 0;
  virtual int64_t findnextautonum(const std::string& puserAccount, const std::string& pJobReference,
                                  bool forcemaximum) = 0;
  // "" when the orders were read (none, maybe), else why not.
  [[nodiscard]] virtual std::string ReadCurrentOrders() = 0;
  virtual TClientDataSet& ordersdataset() = 0;
  // Null while the module has not made them.
  virtual TDBorder* ordertable() = 0;
  virtual TDBTray* traytable() = 0;
};

// The module of the run, or null.
tordermodule* runordermodule();
// Installed by the module when made; null removes it.
void setrunordermodulehook(tordermodule* (*hook)());

}  // namespace brevanth
