// Drawing a frame shape on a canvas and saving it as a picture (tradiilist).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <thread>
#include <vector>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/rounding.h"
#include "lenscalc/optics/degreetrig.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/shapes/drillline.h"
#include "lenscalc/shapes/radiilist.h"
#include "platform/canvas.h"
#include "platform/jpegfile.h"
#include "platform/ownfile.h"
#include "platform/paths.h"
#include "platform/pngfile.h"

namespace brevanth {

namespace {

std::string millimetres(int32_t hundredths) { return commatopoint(hundredthstostr(hundredths)); }

// The placement of shape points in a drawing rectangle.
struct Placement {
  double scale = 0;
  int cx = 0, cy = 0;
  // -1 mirrors the shape left to right; y is not affected.
  int sign = 1;

  // Canvas y grows downwards while shape y grows upwards, so the sine part is subtracted. With
  // scale 0.05, radius 2500 at 0 degrees lands 125 pixels right of the centre, or 125 left of it
  // with sign -1.
  TPoint at(double angle, double radius) const {
    const double a = angle * kDegree;
    return {cx + roundtoint(std::cos(a) * sign * radius * scale),
            cy - roundtoint(std::sin(a) * radius * scale)};
  }
};

// A bare file name has no parent folder and needs nothing made. The error code form of
// create_directories reports failure without throwing, and the code is not looked at: a folder
// that could not be made shows when the save itself fails.
void makefolderof(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
}

using PictureSaver = bool (*)(const TBitmapImage&, const std::string&);

// The shape drawn on a new picture and saved into its folder, made when missing.
bool savepicture(tradiilist& shape, int imwidth, int imheight, uint8_t eyecode,
                 const std::string& name, bool ShowText, PictureSaver save) {
  // An exception from the drawing, the path work or the save ends as false, so callers have one
  // failure result to check.
  try {
    TBitmapImage image(imwidth, imheight);
    shape.drawshape(image.Canvas(), imwidth, imheight, eyecode, ShowText);
    const std::string path = NativePath(name);
    makefolderof(path);
    return save(image, path);
  } catch (...) {
    return false;
  }
}

// The outline, filled (polygondraw) or as lines, the fixed area in its colour.
void drawoutline(TCanvas& t, const tradiilist& shape, const Placement& p) {
  const bool fixed = shape.hasfixedarea();
  const int32_t n = shape.count();
  const auto point = [&](int32_t i) {
    return p.at(shape.extractangleelement(i), shape.extractradiuselement(i));
  };
  if (shape.polygondraw) {
    std::vector<TPoint> outline;
    outline.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) outline.push_back(point(i));
    if (outline.size() > 1) {
      const TColor brush = t.Brush.Color;
      t.Brush.Color = shape.shapecolor;
      t.Polygon(std::span<const TPoint>(outline.data(), outline.size() - 1));
      t.Brush.Color = brush;
    }
    if (fixed && n > 0) {
      const TColor pen = t.Pen.Color;
      t.Pen.Color = shape.fixedcolor;
      // The index moves inside the body: by one over free points, by a whole run over fixed ones.
      // With points 10 to 20 fixed, the pen starts at 9, draws to 10 through 20, and the scan goes
      // on at 21.
      for (int32_t i = 0; i < n;) {
        if (!shape.infixedarea(shape.extractangleelement(i))) {
          ++i;
          continue;
        }
        // A run starts one point early so that the segment leading into it is coloured too. Point
        // 0 has the last point before it, which also joins up a fixed area lying across 0 degrees.
        const TPoint before = outline[static_cast<size_t>(i == 0 ? n - 1 : i - 1)];
        t.MoveTo(before.X, before.Y);
        while (i < n && shape.infixedarea(shape.extractangleelement(i))) {
          t.LineTo(outline[static_cast<size_t>(i)].X, outline[static_cast<size_t>(i)].Y);
          ++i;
        }
      }
      t.Pen.Color = pen;
    }
  } else if (n > 0) {
    const TColor pen = t.Pen.Color;
    // Starting at the last point makes the first line the one that closes the outline.
    const TPoint last = point(n - 1);
    t.MoveTo(last.X, last.Y);
    for (int32_t i = 0; i < n; ++i) {
      // A segment takes the colour of the point it ends at, the same rule as for the runs in
      // polygon mode.
      t.Pen.Color =
          fixed && shape.infixedarea(shape.extractangleelement(i)) ? shape.fixedcolor : shape.shapecolor;
      const TPoint q = point(i);
      t.LineTo(q.X, q.Y);
    }
    t.Pen.Color = pen;
  }
}

// The fitting cross and, with segment data, the segment mark (a segment
// width under 1.00 mm is taken as whole millimetres and kept so).
void drawfittingcross(TCanvas& t, tradiilist& shape, const Placement& p) {
  int x = p.cx + roundtoint(double(shape.crossx) * p.sign * p.scale);
  int y = p.cy - roundtoint(double(shape.crossy) * p.scale);
  const int arm = roundtoint(200 * p.scale);
  t.MoveTo(x - arm, y);
  t.LineTo(x + arm, y);
  t.MoveTo(x, y - arm);
  t.LineTo(x, y + arm);
  // A reference, so the width converted below stays in the shape and the next drawing finds it
  // already in hundredths.
  drawinfodefn& info = shape.drawinfo;
  if (!info.hasdata || info.segmentwidth == 0) return;
  x += roundtoint(info.insetx * p.scale * p.sign);
  y += roundtoint(info.dropy * p.scale);
  t.MoveTo(x - arm, y - arm);
  t.LineTo(x + arm, y + arm);
  t.MoveTo(x - arm, y + arm);
  t.LineTo(x + arm, y - arm);
  // A width of 28 becomes 2800. The product is formed in 64 bits and held at the int32 minimum, as
  // a large negative width would otherwise overflow.
  if (info.segmentwidth < 100) {
    info.segmentwidth =
        static_cast<int32_t>(std::max<int64_t>(int64_t{info.segmentwidth} * 100, INT32_MIN));
  }
  // Half the width goes to each side: 2800 at scale 0.05 gives 70 pixels left and right. The mark
  // is a top line with two legs of 5.00 mm and no bottom line.
  const int w = roundtoint(p.scale * (info.segmentwidth / 2));
  const int drop = roundtoint(500 * p.scale);
  t.MoveTo(x - w, y);
  t.LineTo(x + w, y);
  t.MoveTo(x - w, y);
  t.LineTo(x - w, y + drop);
  t.MoveTo(x + w, y);
  t.LineTo(x + w, y + drop);
}

// Edge marks: 3.00 mm outwards from the edge.
void drawedgemarks(TCanvas& t, const tradiilist& shape, const Placement& p) {
  const TColor pen = t.Pen.Color;
  for (const std::string& mark : shape.drawedgeslist) {
    // An entry is angle:radius:colour, as adddrawedgedata writes it. A missing field is read as
    // empty text, so a short entry does not index past the list.
    StringList fields;
    splitdelimited(mark, fields, ':');
    const double angle = strtofloatsafe(fields.size() > 0 ? fields[0] : std::string());
    const int32_t radius = strtointsafe(fields.size() > 1 ? fields[1] : std::string());
    t.Pen.Color = static_cast<TColor>(strtointsafe(fields.size() > 2 ? fields[2] : std::string()));
    const TPoint from = p.at(angle, radius), to = p.at(angle, radius + 300.0);
    t.MoveTo(from.X, from.Y);
    t.LineTo(to.X, to.Y);
  }
  t.Pen.Color = pen;
}

// The point of the xy lists nearest the height `py` on the side a hole
// names ("N" the nasal half, else the temporal), or -1 when none lies
// within 1.00 mm.
int32_t edgepointat(const tradiilist& shape, int32_t points, char32_t side, int64_t py) {
  // The search ranges are quarters of the index, which assumes evenly spaced points that start at
  // 0 degrees and run anticlockwise. With 360 points the nasal side is 270 to 359 below the centre
  // and 0 to 90 from it upwards; the temporal side is 90 to 270.
  int32_t from, to;
  if (side == U'N') {
    if (py < 0) {
      from = (points / 4) * 3;
      to = points - 1;
    } else {
      from = 0;
      to = points / 4;
    }
  } else {
    from = points / 4;
    to = (points / 4) * 3;
  }
  int32_t best = -1;
  int64_t bestdiff = 0;
  for (int32_t i = from; i <= to && i < points;) {
    const int64_t diff = std::llabs(shape.yvalue(static_cast<size_t>(i)) - py);
    if (diff < 100) {
      // Inside the 1.00 mm band the nearest point so far is held, and the search stops as soon as
      // the distance grows, or on leaving the band. The first approach to the height in index
      // order is therefore the answer, even if the outline comes near it again later.
      if (best >= 0 && diff > bestdiff) break;
      if (best < 0 || diff < bestdiff) {
        best = i;
        bestdiff = diff;
      }
      ++i;
    } else {
      if (best >= 0) break;
      // Far from the height the scan strides: 9.00 mm away it moves on three points, within 2.00
      // mm one at a time.
      i += diff <= 200 ? 1 : diff <= 500 ? 2 : diff <= 1000 ? 3 : 4;
    }
  }
  return best;
}

// One drill line's holes, stepped from its start towards its end.
void drawhole(TCanvas& t, const tradiilist& shape, const Placement& p, const drilllinedefn& hole,
              char32_t eyedrawn, int32_t points) {
  // Lengths come from the record: positions are kept in 64 bits.
  const int64_t stepx = std::clamp<int64_t>((int64_t{hole.endx} - hole.startx) / 10, -10, 10);
  const int64_t stepy = std::clamp<int64_t>((int64_t{hole.endy} - hole.starty) / 10, -10, 10);
  const int64_t radius = hole.diameter / 2;
  int64_t px = hole.startx, py = hole.starty;
  const char32_t ref = getfirstchar(hole.reflocation);
  const char32_t side = getcharat(hole.reflocation, 2);
  bool havelast = false;
  TRect last;
  for (int position = 0; position < 16; ++position) {
    bool found = false;
    bool rowends = false;
    int64_t hx = 0, hy = py;
    if (ref == U'C') {
      // A hole kept for both eyes has one stored x, which is mirrored for the left eye.
      hx = (hole.eyecode == U'B' && eyedrawn == U'L') ? -px : px;
      found = true;
    } else if (ref == U'E' && points > 0) {
      const int32_t best = edgepointat(shape, points, side, py);
      if (best >= 0) {
        hy = shape.yvalue(static_cast<size_t>(best));
        const int64_t edgex = shape.xvalue(static_cast<size_t>(best));
        // A positive px moves the hole inwards: from a temporal edge at -2500, 300 gives -2200,
        // and from a nasal edge at 2400 it gives 2100.
        hx = side == U'T' ? edgex + px : edgex - px;
        found = true;
        // One hole is drawn at an edge. When no edge point is near this height, the loop steps on
        // and tries the next one.
        rowends = true;
      }
    }
    if (found) {
      const auto pixels = [&](int64_t length) { return roundtoint(double(length) * p.scale); };
      const TRect r{p.cx + pixels(hx - radius), p.cy + pixels(-hy - radius),
                    p.cx + pixels(hx + radius), p.cy + pixels(radius - hy)};
      if (!havelast || r.Left != last.Left || r.Top != last.Top || r.Right != last.Right ||
          r.Bottom != last.Bottom) {
        t.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
      }
      last = r;
      havelast = true;
    }
    if (rowends) break;
    px += stepx;
    py += stepy;
    // A line whose start is its end has steps of 0 and stops after one hole. A line shorter than
    // 0.10 mm also gets steps of 0 but does not meet its end, so the limit of 16 passes ends it,
    // and the rectangle comparison above keeps the same hole from being drawn again.
    if (std::llabs(px - hole.endx) <= std::llabs(stepx) &&
        std::llabs(py - hole.endy) <= std::llabs(stepy))
      break;
  }
}

void drawdrillholes(TCanvas& t, tradiilist& shape, const Placement& p) {
  const TPen pen = t.Pen;
  const TBrush brush = t.Brush;
  t.Pen.Color = shape.drillcolor;
  t.Brush.Color = shape.drillcolor;
  const char32_t eyedrawn = shape.drilleye == U'L' ? U'L' : U'R';
  // Holes placed from the edge need the xy lists; the smaller size bounds the index in case the
  // two differ.
  if (shape.xlist.empty() || shape.ylist.empty()) shape.makexylists();
  const int32_t points = static_cast<int32_t>(std::min(shape.xlist.size(), shape.ylist.size()));
  drilllinedefn hole;
  for (const std::string& line : shape.drawdrilllist) {
    hole.decodedrill(line);
    if (hole.eyecode != U'B' && hole.eyecode != eyedrawn) continue;
    drawhole(t, shape, p, hole, eyedrawn, points);
  }
  t.Pen = pen;
  t.Brush = brush;
}

}  // namespace

void tradiilist::drawshaperel(TCanvas& t, int pleft, int ptop, int imwidth, int imheight,
                              uint8_t eyecode, bool ShowText) {
  if (borderdraw) t.Rectangle(pleft, ptop, pleft + imwidth, ptop + imheight);

  Placement p;
  // 80 mm fits the shorter side. For 400 x 300 the scale is 0.0375, so a radius of 40 mm covers
  // 150 pixels, half the height.
  p.scale = std::min(imwidth / 8000.0, imheight / 8000.0);
  p.cx = pleft + imwidth / 2;
  p.cy = ptop + imheight / 2;
  p.sign = eyecode == 1 ? -1 : 1;
  const int32_t n = count();

  drawoutline(t, *this, p);
  if (drawcross && n > 10) drawfittingcross(t, *this, p);
  // Centring cross.
  if (drawcentring && n > 10) {
    t.MoveTo(p.cx - imwidth / 2, p.cy);
    t.LineTo(p.cx + imwidth / 2, p.cy);
    t.MoveTo(p.cx, p.cy - (imheight / 2) / 2);
    t.LineTo(p.cx, p.cy + (imheight / 2) / 2);
  }
  // In line mode only.
  if (!drawedgeslist.empty() && n > 10 && !polygondraw) drawedgemarks(t, *this, p);
  if (!drawdrilllist.empty() && n > 0) drawdrillholes(t, *this, p);

  // Size label.
  if (ShowText && a > 0 && b > 0) {
    t.Font.Size = 7;
    t.Font.Color = clBlack;
    t.Brush.Color = shapecolor;
    const std::string label = millimetres(a) + "x" + millimetres(b);
    t.TextOut(pleft + (imwidth - t.TextWidth(label)) / 2,
              ptop + (imheight - t.TextHeight(label)) / 2, label);
  }
}

void tradiilist::drawshape(TCanvas& t, int imwidth, int imheight, uint8_t eyecode,
                           bool ShowText) {
  drawshaperel(t, 0, 0, imwidth, imheight, eyecode, ShowText);
}

bool tradiilist::adddrawedgedata(double angle, int32_t radius, int32_t acolour) {
  std::string line;
  // The field order has to match what drawedgemarks reads back.
  appenddelimitedfield(line, commatopoint(floattostr2dp(angle)), ':');
  appenddelimitedfield(line, inttostrsafe(radius), ':');
  appenddelimitedfield(line, inttostrsafe(acolour), ':');
  drawedgeslist.push_back(std::move(line));
  return true;
}

// jpegfilename is both input and result: after a save under another name, the caller finds that
// name in it. The picture carries no size label.
bool tradiilist::makejpeg(int imwidth, int imheight, uint8_t eyecode, std::string& jpegfilename) {
  try {
    TBitmapImage image(imwidth, imheight);
    drawshape(image.Canvas(), imwidth, imheight, eyecode, false);
    const std::string path = NativePath(jpegfilename);
    makefolderof(path);
    // Once the first save has failed, a file in the way leads to a new name, while no file leads
    // to a short wait and one more try under the same name.
    if (SaveJpegFile(image, path)) return true;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
      // Something that cannot be replaced is in the way: a name of its own beside it.
      const std::filesystem::path folder = std::filesystem::path(path).parent_path();
      std::string own;
      if (!ReserveOwnFile((folder / ("__TMP" + nowhhmmsszzzz(false))).string(), ".jpg", own, nullptr, 0644))
        return false;
      jpegfilename = own;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return SaveJpegFile(image, NativePath(jpegfilename));
  } catch (...) {
    return false;
  }
}

bool tradiilist::saveasjpeg(int imwidth, int imheight, uint8_t eyecode,
                            const std::string& jpegfilename, bool ShowText) {
  return savepicture(*this, imwidth, imheight, eyecode, jpegfilename, ShowText,
                     [](const TBitmapImage& image, const std::string& path) {
                       return SaveJpegFile(image, path);
                     });
}

bool tradiilist::saveaspng(int imwidth, int imheight, uint8_t eyecode,
                           const std::string& pngfilename, bool ShowText) {
  return savepicture(*this, imwidth, imheight, eyecode, pngfilename, ShowText,
                     [](const TBitmapImage& image, const std::string& path) {
                       return SavePngFile(image, path);
                     });
}

}  // namespace brevanth
