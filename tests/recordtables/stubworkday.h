// A stand-in for the working-day calendar of operations/, which the record
// tables' tests do not link. Installed as the calendar factory for the life
// of the object, it counts what zydataapp makes and frees through it.
#pragma once

#include <memory>

#include "recordtables/zyoperations.h"

namespace brevanth::test {

class StubWorkday : public tzyoperationobject {
 public:
  StubWorkday() {
    ++made;
    ++alive;
  }
  ~StubWorkday() override { --alive; }
  static inline int made = 0;
  static inline int alive = 0;
};

class StubWorkdayFactory {
 public:
  StubWorkdayFactory() {
    StubWorkday::made = 0;
    StubWorkday::alive = 0;
    setzyworkdayfactory(&make);
  }
  ~StubWorkdayFactory() { setzyworkdayfactory(nullptr); }
  StubWorkdayFactory(const StubWorkdayFactory&) = delete;
  StubWorkdayFactory& operator=(const StubWorkdayFactory&) = delete;

 private:
  static std::unique_ptr<tzyoperationobject> make() { return std::make_unique<StubWorkday>(); }
};

}  // namespace brevanth::test
