// The words of the command line that the program reads.
//
// The export reads DATE=, INI=, LOCALFOLDER=, WATCH and JARLOG (which
// changes nothing here), and CHASE, which ends it at once; each is matched
// in any letter case, with or without a value, as the command-line routine
// matches it. Any other word is passed over: the run goes on as it would
// without it, and says so, since a misspelt DATE= would otherwise export
// today without a word.
#pragma once

#include <string>
#include <vector>

namespace brevanth {

// One line for each word of the command line that the program does not read,
// in the order given: the word as written and that it was passed over.
std::vector<std::string> unreadcommandwords();

}  // namespace brevanth
