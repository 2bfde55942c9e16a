// Private to the .cpp files of the customer table
// (recordtables/tables/customer*.cpp).
#pragma once

#include <string>

namespace brevanth {

class TClientDataSet;

namespace customerdetail {

// The declared width of a column of the loaded result; `fallback` when the
// column is missing or its width cannot be read.
int columnwidth(TClientDataSet* cds, const std::string& name, int fallback);

}  // namespace customerdetail
}  // namespace brevanth
