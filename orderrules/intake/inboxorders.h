// The orders a split of a multi-order inbox file leaves for the inbox scan.
//
// An order file waits in the inbox until its order is in, so the next list
// of the same name may come while orders of the last one wait: an order is
// never replaced. A split writes each order whole under a dot name of its
// own beside the order's usual name "<stem>-<n>.url" (no listing takes it),
// then puts the list away for good by moving it to its done name, which
// looks at it one last time (a list changed since it was read goes back
// whole, and no order of it stays). Only then does each order take its usual
// name or, where a file stands there, the first free "<stem>-<n>-<k>.url",
// by a rename that never replaces; the list is erased last, after a look
// that keeps it for a person when it changed meanwhile.
//
// The list held, the list done and the split's orders carry one mark (the
// held name's "<pid>-<random>"), so what a stopped split left tells how far
// it got: orders of a list done take their names at the next split; orders
// of a list still held (a split stopped, or one on another machine still at
// it) stay and are named in a line; orders of a list neither held nor done
// (its split never finished, and the list was put back or removed since)
// are removed: the list holds them.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class ttakenfile;

// What a multi-order file's own name says while the split holds it.
constexpr std::string_view kSplitting = "splitting";

// The split's mark for the list held under `held` (ttakenfile's own name
// for the purpose "splitting").
std::string splitmark(const std::string& held);
// The split's own name for the order whose usual name is `ordername`.
std::string splitordername(const std::string& ordername, std::string_view mark);
// The done name of the list `listname` split whole.
std::string splitdonename(const std::string& listname, std::string_view mark);

// Splits the list held in `file` into one order per line of `lines`, in
// the inbox `inbox` where the list is named `name`; answers the lines for
// the session log. The file is put back whole, and no order of it stays,
// when an order cannot be written or the list changed since it was taken.
StringList splitheldlist(ttakenfile& file, const StringList& lines, const std::string& inbox,
                         const std::string& name);

// What splits that did not end left in `inbox`, settled as above; a line
// for each order named, removed or left, and for each failure.
StringList settleleftorders(const std::string& inbox);

}  // namespace brevanth
