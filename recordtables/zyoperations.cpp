#include "recordtables/zyoperations.h"

#include <atomic>

namespace brevanth {

namespace {

std::atomic<tzyworkdayfactory> workdayfactory{nullptr};

}  // namespace

void setzyworkdayfactory(tzyworkdayfactory factory) { workdayfactory.store(factory); }

std::unique_ptr<tzyoperationobject> makezyworkday() {
  const tzyworkdayfactory factory = workdayfactory.load();
  return factory ? factory() : nullptr;
}

}  // namespace brevanth
