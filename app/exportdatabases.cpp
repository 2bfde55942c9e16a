#include "app/exportdatabases.h"

#include "app/businessdb.h"
#include "orderdb/qvrdatamodule.h"

namespace brevanth {

texportdatabases::texportdatabases() : module_(std::make_unique<TQVRDataModule>()) {
  QVRDataModule = module_.get();
}

texportdatabases::~texportdatabases() {
  try {
    close();
  } catch (...) {
    // Ending the run anyway: the connections are closed by now.
  }
}

void texportdatabases::close() {
  if (!module_) return;
  const std::unique_ptr<TQVRDataModule> module = std::move(module_);
  QVRDataModule = nullptr;
  // The business database goes even when the module's close-down raises;
  // the module itself is freed last, closing its connection with it.
  struct businessend {
    ~businessend() { closebusinessdatabase(); }
  } business;
  module->closesql();
}

}  // namespace brevanth
