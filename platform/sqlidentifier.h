// A table, column or database name as it stands in MariaDB SQL text.
//
// The name goes between backquotes and a backquote inside it is doubled, as
// the server quotes names itself, so no name can end the quoting and add SQL
// of its own. Whether a caller's name is one the system knows is the
// caller's check; this only writes it safely.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

std::string quoteidentifier(std::string_view name);

}  // namespace brevanth
