/*
 * Raises the table's repeatlastsql flag for one statement and puts the caller's setting back
 * afterwards. A statement that throws counts as one that failed, so callers get false and the flag
 * is still restored.
 */
#include "operations/common/serverquery.h"

#include <exception>

#include "recordtables/jarerror.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/zytable.h"

namespace brevanth {

bool runonserver(tmysqljartable& t, const std::string& sql) {
  const bool repeat = t.repeatlastsql;
  t.repeatlastsql = true;
  bool ran = false;
  try {
    ran = zyrunsql(t, sql);
  } catch (const std::exception&) {
    ran = false;
  }
  t.repeatlastsql = repeat;
  return ran;
}

bool readfromserver(tmysqljartable& t, const std::string& sql) {
  if (!runonserver(t, sql)) return false;
  if (tjarerror* e = jarerrorrecord()) e->clearerror();
  return true;
}

}  // namespace brevanth
