// The two databases of one export run: the order database module, which the
// global QVRDataModule names while the run lasts, and the business database
// (the global zyapp, opened by openbusinessdatabase).
//
// close() ends both: the business database is closed and freed, the
// module's connection closed and the module freed, and both globals are
// cleared. Whatever else ends the run, an exception included, the destructor
// does the same, so no connection outlives its run.
#pragma once

#include <memory>

namespace brevanth {

class TQVRDataModule;

class texportdatabases {
 public:
  texportdatabases();
  ~texportdatabases();
  texportdatabases(const texportdatabases&) = delete;
  texportdatabases& operator=(const texportdatabases&) = delete;

  TQVRDataModule& module() { return *module_; }
  // An exception of the module's close-down reaches the caller after both
  // databases are closed and freed. Does nothing a second time.
  void close();

 private:
  std::unique_ptr<TQVRDataModule> module_;
};

}  // namespace brevanth
