// The compact text forms of a frame shape: the radii string (plain or delta)
// and the fixed 1024-point JTS radii string.
#include <string>
#include <vector>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "lenscalc/shapes/radiilist.h"

namespace brevanth {

std::string tradiilist::makeradiistr(bool DeltaMode) {
  std::vector<radiipoint> kept;
  const bool uneven = unevenfmt();
  if (uneven) {
    kept = points();
    converttoeven();
  }
  std::string text;
  const size_t n = points().size();
  if (n > 0) {
    text = valueword(0);
    if (!DeltaMode) {
      for (size_t i = 1; i < n; ++i) {
        text += ';';
        text += valueword(i);
      }
    } else if (strtointsafe(text) > 500) {
      int32_t previous = points().front().value;
      for (size_t i = 1; i < n; ++i) {
        const int32_t r = points()[i].value;
        const int64_t step = int64_t{r} - previous;
        text += step < 0 ? '-' : '+';
        text += std::to_string(step < 0 ? -step : step);
        previous = r;
      }
    }
  }
  if (uneven) points() = std::move(kept);
  return text;
}

void tradiilist::loadfromradiistr(std::string_view s) {
  points().clear();
  StringList fields;
  if (trimstr(s).empty()) {
    // No radii: an empty shape, not one point of radius 0.
  } else if (s.find(';') != std::string_view::npos) {
    splitdelimited(s, fields, ';');
  } else {
    // Delta form: every signed number adds to a running total, and each
    // total is one radius.
    int64_t total = 0;
    std::string number;
    const auto endnumber = [&] {
      total += strtointsafe(number);
      fields.push_back(std::to_string(total));
    };
    for (char c : s) {
      if (c == '+' || c == '-') {
        endnumber();
        number.assign(1, c);
      } else {
        number += c;
      }
    }
    endnumber();
  }
  const bool fullitems =
      fields.size() > 2 && trimstr(fields[0]).size() > 9 && trimstr(fields[1]).size() > 9;
  if (fullitems) {
    for (const std::string& field : fields) {
      radiipoint point;
      if (field.size() < 12) {
        std::string item = trimstr(field);
        if (item.size() < 12) item.insert(0, 12 - item.size(), ' ');
        point = tradiiitems::fromtext(item);
      } else if (field.size() > 12) {
        // A value wider than its field would be cut when read: store it clamped.
        const int64_t value = strtoint64safe(std::string_view(field).substr(7));
        point = tradiiitems::fromtext(field.substr(0, 7) + tradiiitems::valuetext(fitfield(value)));
      } else {
        point = tradiiitems::fromtext(field);
      }
      // A radius that is unreadable or outside 5.00-45.00 mm is suspect here
      // as it is anywhere else.
      if (!Zdata && (point.value < 500 || point.value > 4500)) invalidradiifound = true;
      points().push_back(std::move(point));
    }
  } else {
    const size_t n = fields.size();
    for (size_t i = 0; i < n; ++i) {
      const int64_t value = strtoint64safe(fields[i]);
      addradiilist(static_cast<double>(i) * 360 / static_cast<double>(n), fitfield(value));
    }
  }
  makexylists();
  findabed();
}

std::string tradiilist::makejtsradiistr() {
  constexpr int32_t kPoints = 1024;
  if (points().empty()) return "0000," + std::string(kPoints - 1, static_cast<char>(127));
  if (count() != kPoints) convertshape(kPoints);
  std::string text = padzeros(valueword(0), 4) + ",";
  int32_t previous = points().front().value;
  for (size_t i = 1; i < points().size(); ++i) {
    const int32_t r = points()[i].value;
    int64_t step = int64_t{r} - previous;
    // A step has one byte: one beyond -127..+128 is clamped and the trace flagged.
    if (step < -127 || step > 128) {
      invalidradiifound = true;
      step = step < -127 ? -127 : 128;
    }
    text += static_cast<char>(static_cast<unsigned char>(step + 127));
    // Steps follow the radii as a reader rebuilds them, so a clamped jump is
    // caught up by the next steps instead of shifting the rest of the shape.
    previous = static_cast<int32_t>(previous + step);
  }
  return text;
}

}  // namespace brevanth
