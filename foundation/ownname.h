// A name of this program's own beside a file, for the file while this
// program holds it (moves it, reads it before archiving it): a dot name,
// which no listing or import takes, saying what it was and what is being
// done with it. The process id and a random part keep it apart from every
// other program's, on other hosts of a share too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

// "<folder>/.<name>.<purpose>-<pid>-<16 hex>", the name cut between UTF-8
// characters so that the whole stays within NAME_MAX.
std::string ownname(const std::string& path, std::string_view purpose);

// "<folder>/.<name><tail>", cut alike: the dot name beside a file that every
// program of this system gives alike (a reservation of the name, say).
std::string dotnamebeside(const std::string& path, std::string_view tail);

// An own name that a program stopped while it held a file leaves behind
// (or one still at it holds), and the file it was taken from.
struct LeftOwnName {
  std::string own;       // the own name's path
  std::string original;  // the path of the name it was taken from
  std::string name;      // that name alone
};

// The own names for `purpose` beside the files of `folder` whose names
// match `mask` (as listfiles matches), sorted; a move's own name around the
// first ("..<name>.<purpose>-....moving-...") counts as the first's.
std::vector<LeftOwnName> leftownnames(std::string_view folder, std::string_view mask, std::string_view purpose);

}  // namespace brevanth
