// Look-ups that must see what other programs wrote meanwhile: the table
// layer answers a SELECT repeated within a minute from the rows it holds,
// which is wrong for rows other programs change (orders, stock codes).
#pragma once

#include <string>

namespace brevanth {

class tmysqljartable;

// Runs the SELECT on the server whatever ran before; false when it failed
// (the loaded rows are then not its answer).
[[nodiscard]] bool runonserver(tmysqljartable& t, const std::string& sql);

// runonserver for a look-up that follows: when the rows came, the layer's
// error record is cleared, so that a find among them that finds nothing
// (jarok() still true) is a missing row, whatever failed before.
[[nodiscard]] bool readfromserver(tmysqljartable& t, const std::string& sql);

}  // namespace brevanth
