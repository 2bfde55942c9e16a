// The front and back surface meshes of a calculated lens, and their trace
// file in the log folder.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>

#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "foundation/rounding.h"
#include "lenscalc/engine/calcengine.h"
#include "lenscalc/optics/degreetrig.h"
#include "lenscalc/optics/optics.h"
#include "platform/datetime.h"
#include "platform/paths.h"

namespace brevanth {

std::string Tcalcsi::meshtracefile() const {
  const std::string folder =
      meshfolder.empty() ? getfilesfolder() + "logs" : std::string(meshfolder);
  return (std::filesystem::path(NativePath(folder)) / "xyzdebug.txt").string();
}

// Walks outwards along each angle in steps of 2.00 to the shape's edge and stores a front and a
// back point at every ring. Shape, displacement, front curve, centre and prism must be calculated
// first. Power, sags and position in the record are overwritten on the way.
void Tcalcsi::makewheeldata() {
  rxrecdefn& r = rxrec;
  const bool left = r.eyecode == 1;
  StringList trace;
  const DateTimeParts now = DecodeDateTime(Now());
  trace.push_back(fmt::format("{:02}{:02}{:02}", now.hour, now.minute, now.second));
  r.frontxyzdata = twheeldefn{};
  r.backxyzdata = twheeldefn{};

  for (int32_t k = 0; k < twheeldefn::kAngles; ++k) {
    r.angle = k * 360.0 / twheeldefn::kAngles;
    const int32_t R = findshaperadius(r.angle);
    const double cs = std::cos(r.angle * kDegree), sn = std::sin(r.angle * kDegree);
    const double relcos = std::cos(prismrelangle(r.angle) * kDegree);
    // The left lens is stored turned over, in the mirrored slot.
    const int32_t slot = !left ? k : k <= 64 ? 64 - k : 192 - k;
    if (left) trace.push_back(inttostrpadded6(k) + inttostrpadded6(slot));

    int32_t previousx = 0;
    for (int32_t j = 0, radius = 0; j < twheeldefn::kRings; ++j, radius += 200) {
      const bool last = radius >= R;
      // The outermost point is put on the edge itself: for R 2350 the rings run 0, 200 and so on
      // to 2200, then 2350.
      if (last) radius = R;
      r.x = roundtoint(cs * radius - r.hmove);
      r.y = roundtoint(sn * radius - r.vmove);
      // The sag functions take a diameter, hence twice the distance from the displaced centre.
      r.diasag = 2 * roundtoint(std::sqrt(double(r.x) * r.x + double(r.y) * r.y));
      r.power = poweratangle(roundtoint(r.angle), r.Stdsph);
      r.f1 = r.front;
      r.f2 = r.power - r.f1;
      // applyaddshare stands first so that it runs for every lens form; only form '3' with a blank
      // offset then has its position and diameter redone.
      if (applyaddshare(r.x, r.y, r.angle) && r.lensform == '3' && r.blankh != 0) {
        r.x = roundtoint(cs * radius - r.hmove - r.blankh);
        r.diasag = 2 * roundtoint(std::sqrt(double(r.x) * r.x + double(r.y) * r.y));
      }
      // Ordinary steps move x by at most 200, so a larger jump means the blank offset has just
      // come in, and the spoke ends there.
      if (j > 0 && std::abs(r.x - previousx) > 200) break;
      previousx = r.x;
      r.prismsub = prismat(relcos, r.diasag);
      r.frontsag = frontsagat(r.diasag);
      r.backsag = backsagat(r.diasag);
      const int32_t x = left ? -r.x : r.x;
      const size_t at = size_t(slot) * twheeldefn::kRings + size_t(j);
      // Both surfaces carry the same 1000 offset. Front minus back is centsub less the sags and
      // the prism difference, the same edge thickness that KnifeOvalCheck works with.
      r.frontxyzdata.points[at] = {x, r.y, r.prismsub - r.frontsag - r.prismcentsub + 1000};
      r.backxyzdata.points[at] = {x, r.y, r.backsag - r.centsub + 1000};
      if (last) break;
    }
  }

  const std::string path = meshtracefile();
  // Folder errors are not thrown; if the folder is missing, the failed write below reports it in
  // the log.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (!appendlisttofile(trace, path)) addlog("Mesh trace not written to " + path);
}

}  // namespace brevanth
