#include "operations/zyoperations.h"

#include <memory>

#include "operations/workday.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyoperations.h"

namespace brevanth {

namespace {

std::unique_ptr<tzyoperationobject> newworkday() { return std::make_unique<tzyworkday>(); }

}  // namespace

void installzyoperations() { setzyworkdayfactory(&newworkday); }

tzyworkday* zyworkdayobj() { return zyapp ? dynamic_cast<tzyworkday*>(zyapp->workdayobj.get()) : nullptr; }

}  // namespace brevanth
