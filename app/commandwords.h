// The words of the command line that the program reads.
//
// The export reads DATE=, INI=, LOCALFOLDER=, WATCH and JARLOG (which
// changes nothing here), and CHASE, which ends it at once; each is matched
// in any letter case, as the command-line routine matches it. WATCH,
// JARLOG, CHASE and LOCALFOLDER are read with or without a value (a bare
// LOCALFOLDER is an empty folder, unless a LOCALFOLDER= is given, whose
// value stands); a DATE or an INI without "=" changes nothing. Any other
// word, those two, and a bare LOCALFOLDER beside a LOCALFOLDER=, is passed
// over: the run goes on as it would without it, and says so, since a
// misspelt DATE= would otherwise export today without a word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

// One line for each word of the command line that the program does not read,
// in the order given: the word as written and that it was passed over.
std::vector<std::string> unreadcommandwords();

// Whether the command line holds `name` with a value ("NAME=", in any
// letter case, the value empty or not): a word that needs one is read only
// so.
bool commandvaluegiven(std::string_view name);

}  // namespace brevanth
