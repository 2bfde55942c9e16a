// The purchase-order object's way of reading its tables: every look-up asks
// the server, since other programs write the same orders meanwhile (the
// table layer would answer a repeated SELECT from the rows it holds).
#pragma once

#include <string>

namespace brevanth {

class tmysqljartable;

// Runs the SELECT on the server; false when it failed (the loaded rows are
// then not its answer).
bool runpoquery(tmysqljartable& t, const std::string& sql);

}  // namespace brevanth
