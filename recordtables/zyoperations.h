// The objects of the business operations (operations/) that zydataapp opens
// with its tables: the working-day calendar now, the others as they land.
//
// operations/ sits above the record tables, so it installs a factory for
// each object at start-up (installzyoperations in operations/zyoperations.h,
// run by the program's start-up). zydataapp owns what a factory makes and
// frees it when it closes; a group whose factory is not installed opens
// nothing of it and answers false.
#pragma once

#include <memory>

namespace brevanth {

// The base of each operation object zydataapp owns; operations/ derives its
// own types from it.
class tzyoperationobject {
 public:
  virtual ~tzyoperationobject() = default;
};

using tzyworkdayfactory = std::unique_ptr<tzyoperationobject> (*)();

// Null removes the factory.
void setzyworkdayfactory(tzyworkdayfactory factory);
// A new working-day calendar from the installed factory; null when none is.
std::unique_ptr<tzyoperationobject> makezyworkday();

}  // namespace brevanth
