// drawinfodefn: where a lens segment is marked on a drawn frame shape.
#pragma once

#include <cstdint>

namespace brevanth {

struct drawinfodefn {
  bool hasdata = false;
  int32_t insetx = 0;        // hundredths of a mm
  int32_t dropy = 0;         // hundredths of a mm
  int32_t segmentwidth = 0;  // hundredths of a mm; under 100 whole millimetres

  void clear() { *this = drawinfodefn(); }
};

}  // namespace brevanth
