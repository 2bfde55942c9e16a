/*
 * Storage for the shared texts, each empty until something assigns it.
 */
#include "recordtables/zyfolders.h"

namespace brevanth {

std::string zyfilesfolder;
std::string zymasterdatafolder;
std::string zycurrentuser;

}  // namespace brevanth
