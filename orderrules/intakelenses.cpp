// The lens and treatment step of the order intake.
#include "catalogue/dataobj.h"
#include "orderrules/orderintake.h"
#include "orderrules/qvrdatadefn.h"

namespace brevanth {

void tuserparamsintake::lensstep() {}

void tuserparamsintake::splitlenscoat(int, std::string&) {}

void tuserparamsintake::findorderlenses() {}

bool tuserparamsintake::findtreatment(std::string_view) { return true; }

bool tuserparamsintake::isnonecode(std::string_view) { return true; }

void tuserparamsintake::checklenstreatments() {}

std::string tuserparamsintake::checktreatmentallowed(std::string_view, std::string_view,
                                                     std::string_view, std::string_view) const {
  return {};
}

void tuserparamsintake::applylensdistance(std::string_view, std::string&, std::string&, int, int,
                                          std::string&, std::string&) {}

// Both outputs are set to zero whatever the first argument is, so a caller need not set them
// beforehand.
void tuserparamsintake::readintermediate(int, int& ia, int& ip) { ia = ip = 0; }

// Answers 0 and leaves the three reference arguments as they were, so a caller that reads them
// afterwards has to give them values first.
int tuserparamsintake::findrangedecentration(std::string_view, int, double&, int&, int&) {
  return 0;
}

std::string tuserparamsintake::calcnearpd(std::string_view, int) { return {}; }

void tuserparamsintake::addintakelog(std::string_view) {}

// False goes with cleared outputs: the numbers are zero, the flags false and the addition text
// empty. The unnamed double is the exception and keeps the caller's value.
bool tQVRDatadefn::findlensdecentration(std::string_view, int& fitth, int& fittv, int& definset,
                                        bool& availableinfinishedonly, std::string& defadd,
                                        double&, bool& planoonly) {
  fitth = fittv = definset = 0;
  defadd.clear();
  availableinfinishedonly = planoonly = false;
  return false;
}

}  // namespace brevanth
