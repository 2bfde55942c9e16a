// The working-day calendar: turns order dates into working-day dates over the
// working-day table of the business database.
//
// The application database object makes one, through the factory that
// installzyoperations installs, when it opens the working-day table and
// frees it when it closes. It keeps its look-up caches for its
// lifetime. Dates are yymmdd texts.
#pragma once

#include <string>
#include <vector>

#include "recordtables/zyoperations.h"

namespace brevanth {

class tzyworkday : public tzyoperationobject {
 public:
  std::vector<std::string> targetdatalist;
  std::vector<std::string> primarylist;
  std::vector<std::string> secondarylist;
  std::vector<std::string> outsourcelist;
  bool outsourcelistmade = false;
  std::vector<std::string> delaylist;
  std::vector<std::string> treatcodelist;
  bool treatcodelistmade = false;
  std::vector<std::string> lastcalclist;
  // Fixed at creation: 30 days back, and the Sunday before today (a Sunday
  // gives the Sunday one week earlier).
  std::string onemonthago;
  std::string startofthisweek;

  tzyworkday();  // create
  // As create, with `now` in place of the clock.
  explicit tzyworkday(double now);
  ~tzyworkday() override;  // free
  tzyworkday(const tzyworkday&) = delete;
  tzyworkday& operator=(const tzyworkday&) = delete;
};

}  // namespace brevanth
