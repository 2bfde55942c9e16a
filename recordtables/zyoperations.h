// The objects of the business operations (operations/) that zydataapp opens
// with its tables: the working-day calendar, and the business objects of the
// groups (inventory, purchase orders, promotions, vouchers, safety orders,
// returns) as they land.
//
// operations/ sits above the record tables, so it installs a factory for
// each object at start-up (installzyoperations in operations/zyoperations.h,
// run by the program's start-up). zydataapp owns what a factory makes and
// frees it when it closes; a group whose factory is not installed opens
// nothing of it and answers false.
#pragma once

#include <memory>
#include <string>

namespace brevanth {

class zydataapp;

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

// A business object that opens its group of tables into the fields of the
// zydataapp that made it (creating a missing table first), keeps the
// operator's user id, and closes and frees those tables again. Failures are
// its to report; none of them waits for a person.
class tzybusinessobject : public tzyoperationobject {
 public:
  virtual void opengroup(const std::string& userid) = 0;
  virtual bool groupopened() const = 0;
  virtual void closegroup() = 0;
};

enum class tzybusiness { inventory, purchaseorders, promotions, vouchers, safety, returns };

// Makes the business object of one kind for `caller`, whose table fields it
// fills.
using tzybusinessfactory = std::unique_ptr<tzybusinessobject> (*)(zydataapp& caller);

// Null removes the factory of that kind.
void setzybusinessfactory(tzybusiness kind, tzybusinessfactory factory);
// A new business object of that kind; null when no factory is installed.
std::unique_ptr<tzybusinessobject> makezybusiness(tzybusiness kind, zydataapp& caller);

}  // namespace brevanth
