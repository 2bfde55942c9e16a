// The two pictures of a calculated lens: the cross-section through the
// thickest edge and the MSU diagram of the frame shape.
#include <algorithm>
#include <cmath>

#include "foundation/conversions.h"
#include "foundation/processes.h"
#include "foundation/rounding.h"
#include "lenscalc/engine/calcengine.h"
#include "lenscalc/engine/calcmessages.h"
#include "lenscalc/engine/drawtexts.h"
#include "lenscalc/engine/durnevelcalc.h"
#include "lenscalc/optics/degreetrig.h"
#include "lenscalc/optics/optics.h"
#include "lenscalc/optics/vcaoptics.h"
#include "lenscalc/shapes/radiilist.h"

namespace brevanth {

namespace {

// Draws two pictures of a calculated lens on a canvas, reading the thicknesses, angles and shape
// radii already held in rxrec, so the calculation has to come first. drawxsection builds one
// closed outline through the thickest edge, while drawmsu sets up a short-lived MsuDiagram that
// fixes its scale and then paints layer upon layer. Both work in hundredths of a millimetre and
// turn to pixels only when a point is placed. They share the engine's polygon buffer, which is
// cleared, filled point by point and then painted. Drawing also writes to the engine: rect in
// both, backsag and Carriersag in the cross-section.
constexpr TColor kBridgeColour = 0xA78CBB;

// Lengths in 1/100 mm to pixels, x mirrored for the left eye.
struct Plan {
  // Pixels per 1/100 mm across and down.
  double sx = 0, sy = 0;
  // The pixel of the shape's origin, and -1 in mirror to flip x about cx.
  int cx = 0, cy = 0, mirror = 1;
  TPoint at(double x, double y) const {
    // The length is rounded before it is mirrored, so a left lens is the exact pixel reflection of
    // a right one. With sx 0.02 and cx 100, x = 1000 lands on 120, or on 80 when mirrored. y is
    // subtracted because canvas rows count downwards.
    return {roundtoint(x * sx) * mirror + cx, cy - roundtoint(y * sy)};
  }
  int width(double length) const { return roundtoint(length * sx); }
  int height(double length) const { return roundtoint(length * sy); }
};

void line(TCanvas& t, TPoint a, TPoint b) {
  t.MoveTo(a.X, a.Y);
  t.LineTo(b.X, b.Y);
}

}  // namespace

// Two decimals with the last one dropped: the value is already rounded to it.
std::string dimensiontext(int32_t length) {
  // Rounds to the nearest half millimetre: 5230 / 50 is 104.6, rounds to 105 and gives 5250, shown
  // as 52.5.
  const std::string text = hundredthstostr(roundtoint(length / 50.0) * 50);
  return text.substr(0, text.size() - 1);
}

std::string edgetext(int32_t edge) {
  // Same method as dimensiontext but to a tenth: 234 becomes 230, shown as 2.3.
  const std::string text = hundredthstostr(roundtoint(edge / 10.0) * 10);
  return text.substr(0, text.size() - 1);
}

void Tcalcsi::clearpolygon() { polygonptr = 0; }

void Tcalcsi::addpolygonpoint(int x, int y) {
  // Points beyond the fixed array are dropped silently, which cuts the outline short instead of
  // writing past the end.
  if (polygonptr >= kPolygonPoints) return;
  polygonpointarray[static_cast<size_t>(polygonptr++)] = {x, y};
}

void Tcalcsi::fillpolygon(TCanvas& t, TColor colour) {
  // The brush colour is put back afterwards; the outline itself takes whatever pen the caller has
  // set.
  const TColor saved = t.Brush.Color;
  t.Brush.Color = colour;
  // The last point closes the outline and is not drawn again.
  if (polygonptr > 1)
    t.Polygon(std::span<const TPoint>(polygonpointarray.data(), size_t(polygonptr - 1)));
  t.Brush.Color = saved;
}

// Heights z are measured upwards from the back of the lens edge, which sits at z = 0. The right
// half is built first, front from centre to edge and back from edge to centre, then both are
// replayed in reverse with x negated.
void Tcalcsi::drawxsection(TCanvas& t, int imwidth, int imheight) {
  rxrecdefn& r = rxrec;
  rect = {0, 0, imwidth, imheight};
  t.Rectangle(rect);
  // The picture has to hold 80 mm by 20 mm, so the tighter side decides: 400 by 200 pixels gives
  // min(0.1, 0.05) = 0.05 pixels per 1/100 mm.
  const double s = std::min(imheight / 2000.0, imwidth / 8000.0);
  const int cx = imwidth / 2;
  const int y0 = imheight - 20;

  const int32_t thick = r.thickedge;
  // Full width of the section, taken as twice the shape radius at the thickest edge.
  const int32_t d = 2 * findshaperadius(r.thickedgeangle);
  int32_t edgefront;
  if (r.Lenticular) {
    // The same sum that frontsag uses outside the bowl, so the front profile runs into the edge
    // point without a step.
    r.Carriersag = sagfrompower(r.carrier, d, kStdIndex, 100);
    edgefront = r.Bowlfsag + r.Carriersag - r.Bowlrsag;
  } else {
    edgefront = sagfrompower(r.front, d, kStdIndex, r.Asphpercent);
  }
  // Height of the front's centre: the edge thickness plus the depth of the front curve over the
  // full width.
  const int32_t z0 = edgefront + thick;
  auto frontsag = [&](int32_t across) {
    if (r.Lenticular && across > r.Bowldia)
      return r.Bowlfsag + sagfrompower(r.carrier, across, kStdIndex, 100) - r.Bowlrsag;
    return sagfrompower(r.front, across, kStdIndex, 100);
  };

  std::vector<std::pair<int32_t, int32_t>> front, back;
  // Steps of 1 mm in half width; the sag functions take a full diameter, hence 2 * x.
  for (int32_t x = 0; x < d / 2; x += 100) front.emplace_back(x, z0 - frontsag(2 * x));
  // The loop stops short of d / 2, so the exact edge point is added by itself, followed by the
  // foot of the edge at z = 0.
  front.emplace_back(d / 2, z0 - edgefront);
  front.emplace_back(d / 2, z0 - edgefront - thick);

  // Height of the back's centre. With edgefront 300, thick 500 and centsub 200, z0 is 800 and zb
  // is 600.
  const int32_t zb = z0 - r.centsub;
  r.backsag = zb;
  // Solves for the single curve whose sag over d equals zb, so the back surface comes down to
  // exactly 0 at the edge and meets the foot of the front outline.
  const int32_t curve = curveforsag(kStdIndex, d, 100, zb);
  for (int32_t x = d / 2; x > 0; x -= 100)
    back.emplace_back(x, zb - sagfrompower(curve, 2 * x, kStdIndex, 100));
  // Added outside the loop so the centre is hit whatever remainder d / 2 leaves over the 1 mm
  // steps.
  back.emplace_back(0, zb);

  clearpolygon();
  auto add = [&](int32_t x, int32_t z) {
    addpolygonpoint(roundtoint(x * s + cx), roundtoint(y0 - z * s));
  };
  for (const auto& [x, z] : front) add(x, z);
  for (const auto& [x, z] : back) add(x, z);
  for (auto it = back.rbegin(); it != back.rend(); ++it) add(-it->first, it->second);
  // Ends on the front centre where the outline began; that repeated point is the one fillpolygon
  // leaves out.
  for (auto it = front.rbegin(); it != front.rend(); ++it) add(-it->first, it->second);
  fillpolygon(t, clGray);
}

// The MSU diagram of one drawing, drawn in named layers over the shape.
class MsuDiagram {
 public:
  // Keeps references into the engine and canvas, so the diagram must not outlive the call that
  // made it.
  MsuDiagram(Tcalcsi& engine, TCanvas& canvas, int imwidth, int imheight)
      : e(engine), r(engine.rxrec), o(engine.DrawMSUSettings), t(canvas),
        imwidth(imwidth), imheight(imheight) {}

  void draw();

 private:
  Tcalcsi& e;
  rxrecdefn& r;
  const tDrawmsusettings& o;
  TCanvas& t;
  const int imwidth, imheight;
  // Filled by setscale; every layer places its points through it, so nothing may be drawn on the
  // shape before that.
  Plan p;
  // True for eyecode 1; moves the legend and the centre thickness to the right-hand side.
  bool left = false;
  // Copied in draw just before drawdims and drawpd, which rely on them.
  int32_t A = 0, B = 0;  // the shape's box

  void setscale();
  // u runs from 1 to ShapePoints, not from 0, and also indexes the radius. With 360 points, u = 90
  // lies straight up. extra lengthens the radius, which places marks outside the outline.
  TPoint shapepoint(int32_t u, int32_t extra = 0) const {
    const double a = double(u) * 360.0 / e.ShapePoints;
    const double radius = r.shaperadius[u] + extra;
    return p.at(std::cos(a * kDegree) * radius, std::sin(a * kDegree) * radius);
  }
  // A point given from the optical centre.
  TPoint around(double x, double y) const { return p.at(r.hmove + x, r.vmove + y); }
  // Arms of 2 mm each way, scaled with the shape.
  void cross(int32_t x, int32_t y) {
    line(t, p.at(x - 200, y), p.at(x + 200, y));
    line(t, p.at(x, y - 200), p.at(x, y + 200));
  }
  void drawshape();
  void drawcorridor();
  void drawdims();
  void drawpd();
  void drawpdheight();
  void drawedges();
  // A legend line 20 (40) pixels above the bottom, its text beside it.
  void legend(int above, const std::string& text);
  // The outline through every step-th point.
  template <class PointAt>
  void ring(PointAt point, int32_t step);
  void drawrings();
};

// The order is the stacking order: the filled shape goes first because it would cover anything
// drawn earlier. The pen colour is saved after the shape and restored at the end, so layers may
// change it freely.
void MsuDiagram::draw() {
  e.rect = {0, 0, imwidth, imheight};
  t.Rectangle(e.rect);
  setscale();
  const int fontsize = imwidth < 200 ? 6 : 7;
  drawshape();
  const TColor savedpen = t.Pen.Color;
  t.Pen.Color = clBlue;
  if (o.DrawShapeCent) cross(r.hmove, r.vmove);
  drawcorridor();
  A = r.shapea;
  B = r.shapeb;
  t.Font.Size = fontsize;
  if (o.ShowDims && isdebugging()) drawdims();
  if (o.DrawPD) drawpd();
  // PDHtAng becomes an index into the radii, so a value outside 1 to ShapePoints skips this layer.
  if (o.DrawPDht && r.PDHtAng >= 1 && r.PDHtAng <= e.ShapePoints) drawpdheight();
  drawedges();
  drawrings();
  t.Pen.Color = savedpen;
}

void MsuDiagram::setscale() {
  if (o.ConventionalEdge) {
    p.sy = imheight / 8000.0;
    p.sx = imwidth / 8000.0;
  } else {
    // The view covers at least 65 mm, more for a larger MSU, but no more than the blank, plus 30
    // mm for margins. An MSU of 7000 with a 65 mm blank gives 6500 + 3000 = 9500.
    int32_t span = std::max(6500, r.msu);
    if (e.Durneveldata) span = std::min(span, e.Durneveldata->blankdia * 100);
    span += 3000;
    p.sy = double(imheight) / span;
    p.sx = double(imwidth) / span;
  }
  // A zero height gives ratio 0 instead of a division by zero, which falls to the smaller scale.
  const double ratio = imheight != 0 ? double(imwidth) / imheight : 0;
  // A nearly square picture takes the larger scale and may lose a little margin on its short side;
  // others take the smaller so the whole span fits. One scale for both axes keeps circles round.
  const double scale = ratio >= 0.75 && ratio <= 1.25 ? std::max(p.sx, p.sy) : std::min(p.sx, p.sy);
  p.sx = p.sy = scale;
  p.cx = imwidth / 2;
  p.cy = imheight / 2;
  p.mirror = r.eyecode == 1 ? -1 : 1;
  left = r.eyecode == 1;
}

void MsuDiagram::drawshape() {
  // The buffer still holds the points of the previous drawing until it is cleared.
  e.clearpolygon();
  for (int32_t u = 1; u <= e.ShapePoints; ++u) {
    const TPoint q = shapepoint(u);
    e.addpolygonpoint(q.X, q.Y);
  }
  e.fillpolygon(t, clGray);
}

void MsuDiagram::drawcorridor() {
  if (o.corridor <= 0) return;
  // Whole pen and brush are copied, so style, width and colours all return together.
  const TPen pen = t.Pen;
  const TBrush brush = t.Brush;
  t.Pen.Style = TPenStyle::psDash;
  t.Pen.Width = 1;
  t.Brush.Color = clGray;
  // The corridor length is added straight to a pixel row, so it is in pixels and does not follow
  // the scale. The circle is 30 pixels across.
  t.Ellipse(p.cx - 13, p.cy + o.corridor - 15, p.cx + 17, p.cy + o.corridor + 15);
  t.Pen = pen;
  t.Brush = brush;
}

void MsuDiagram::drawdims() {
  const TPenStyle style = t.Pen.Style;
  t.Pen.Style = TPenStyle::psDash;
  // Rulers stand 3 mm from the left side and 7 mm from the top, measured in the picture's scale.
  const int bx = p.width(300), ay = p.height(700);
  t.MoveTo(bx, p.at(0, B / 2).Y);
  t.LineTo(bx, p.at(0, -B / 2).Y);
  t.MoveTo(p.at(-A / 2, 0).X, ay);
  t.LineTo(p.at(A / 2, 0).X, ay);
  t.Pen.Style = style;
  t.TextOut(bx + 2, p.cy, dimensiontext(B));
  t.TextOut(p.cx, ay + 2, dimensiontext(A));
}

void MsuDiagram::drawpd() {
  cross(r.Decx, r.Decy);
  const int right = imwidth - p.width(300);
  const TPoint from = p.at(r.Decx, r.Decy), bottom = p.at(r.Decx, -B / 2);
  line(t, {right, from.Y}, {right, bottom.Y});
  // Height above the bottom of the box: Decy 200 with B 3000 gives 1700, shown as 17.0.
  const std::string vtext = dimensiontext(r.Decy + B / 2);
  t.TextOut(right - t.TextWidth(vtext) - 2, (from.Y + bottom.Y) / 2, vtext);
  const int base = imheight - p.height(300);
  // Middle of the bridge seen from the box centre: A 5000 and shapedbl 1800 give 2500 + 900 =
  // 3400. With Decx 200 the distance shown below is 32.0.
  const int32_t bridge = A / 2 + r.shapedbl / 2;
  const TPoint dx = p.at(r.Decx, 0), bx = p.at(bridge, 0);
  line(t, {dx.X, base}, {bx.X, base});
  const TPenStyle style = t.Pen.Style;
  t.Pen.Style = TPenStyle::psDash;
  line(t, {dx.X, from.Y}, {dx.X, base});
  line(t, {bx.X, p.at(0, B / 2).Y}, {bx.X, base});
  t.Pen.Style = style;
  const std::string htext = dimensiontext(bridge - r.Decx);
  t.TextOut((dx.X + bx.X) / 2 - t.TextWidth(htext) / 2, base - t.TextHeight(htext), htext);

  const TColor pen = t.Pen.Color;
  t.Pen.Color = kBridgeColour;
  line(t, p.at(bridge, B / 2), p.at(bridge, -B / 2));
  t.Pen.Color = pen;
  const int top = p.height(700);
  // Both ends go through the mirroring, so for a left lens far lies left of edge; the midpoint
  // used for the text holds either way.
  const TPoint edge = p.at(A / 2, B / 2), far = p.at(A / 2 + r.shapedbl, B / 2);
  line(t, {edge.X, edge.Y}, {edge.X, top});
  line(t, {edge.X, top}, {far.X, top});
  const std::string dbl = dimensiontext(r.shapedbl);
  const int textx = (edge.X + far.X) / 2;
  const int texty = p.height(500);
  t.TextOut(textx - t.TextWidth(dbl) / 2, texty - t.TextHeight(dbl) / 2, dbl);
  const std::string& label = calcmesstext[cmFrameDBL];
  // Stacked above the figure, but kept at least one pixel inside a small picture.
  t.TextOut(textx - t.TextWidth(label) / 2,
            std::max(1, texty - t.TextHeight(dbl) / 2 - t.TextHeight(label)), label);
}

void MsuDiagram::drawpdheight() {
  const TPoint from = shapepoint(r.PDHtAng);
  // Set 6 mm in, clear of the ruler that drawpd puts at 3 mm.
  const int right = imwidth - p.width(600);
  const int bottom = p.at(0, -B / 2).Y;
  line(t, {right, from.Y}, {right, bottom});
  t.TextOut(right - t.TextWidth(dimensiontext(r.Boxht - r.PDht)) / 2, bottom + p.height(200),
            dimensiontext(r.Boxht - r.PDht));
  const TPenStyle style = t.Pen.Style;
  t.Pen.Style = TPenStyle::psDash;
  line(t, from, {right, from.Y});
  t.Pen.Style = style;
}

void MsuDiagram::drawedges() {
  const int32_t points = e.ShapePoints;
  t.Pen.Color = clBlack;
  const TPoint centre = p.at(r.hmove, r.vmove);
  // finaliseedges leaves these angles at 0 when it finds no point, and 0 draws no line.
  if (r.thinedgeangle >= 1 && r.thinedgeangle <= points)
    line(t, centre, shapepoint(r.thinedgeangle));
  if (r.thickedgeangle >= 1 && r.thickedgeangle <= points) {
    const int width = t.Pen.Width;
    // Three times the width tells the thickest direction from the thinnest, as both lines are
    // black.
    t.Pen.Width = width * 3;
    line(t, centre, shapepoint(r.thickedgeangle));
    t.Pen.Width = width;
  }
  if (o.ConventionalEdge) return;
  for (int k = 1; k <= 8; ++k) {
    // Multiplying before dividing loses at most one fraction: 360 points give 45, 90 and so on up
    // to 360, which is a valid index.
    const int32_t u = k * points / 8;
    const double a = double(u) * 360.0 / points;
    const std::string text = edgetext(r.edgesub[u]);
    line(t, shapepoint(u), shapepoint(u, 300));
    TPoint at = shapepoint(u, 320);
    const int w = t.TextWidth(text), h = t.TextHeight(text);
    // Labels at top and bottom shift 2 pixels off the tick. Those left of the middle move back by
    // their own width, so the text grows away from the shape; testing the pixel position makes
    // this right for both eyes.
    if (a == 90 || a == 270) at.X += 2;
    else if (at.X < p.cx) at.X -= w;
    t.TextOut(at.X, at.Y - h / 2, text);
  }
  const std::string& label = calcmesstext[cmCentreThickness];
  const std::string value = hundredthstostr(r.centsub);
  const int lw = t.TextWidth(label), lh = t.TextHeight(label);
  const int x = left ? imwidth - p.width(100) - lw : p.width(100);
  t.TextOut(x, 1, label);
  t.TextOut(x + lw / 2 - t.TextWidth(value) / 2, 1 + lh, value);
}

void MsuDiagram::legend(int above, const std::string& text) {
  const int y = imheight - above;
  const int x = left ? imwidth - 23 : 3;
  line(t, {x, y}, {x + 20, y});
  const int h = t.TextHeight(text);
  const int tx = left ? imwidth - 28 - t.TextWidth(text) : 28;
  t.TextOut(tx, y - h / 2, text);
}

// Joins the points and returns to the first one to close the ring. Counting starts at step because
// index 0 is not a shape point; step 5 over 360 points gives 72 corners.
template <class PointAt>
void MsuDiagram::ring(PointAt point, int32_t step) {
  bool first = true;
  TPoint start;
  for (int32_t u = step; u <= e.ShapePoints; u += step) {
    const TPoint q = point(u);
    if (first) {
      t.MoveTo(q.X, q.Y);
      start = q;
      first = false;
    } else {
      t.LineTo(q.X, q.Y);
    }
  }
  if (!first) t.LineTo(start.X, start.Y);
}

void MsuDiagram::drawrings() {
  const int32_t points = e.ShapePoints;
  // A lens worked to a diameter gets neither the MSU circle nor the knife ring.
  if (!r.worktodia) {
    t.Pen.Color = clRed;
    ring([&](int32_t u) {
      const double a = double(u) * 360.0 / points * kDegree;
      return around(std::cos(a) * r.msu / 2.0, std::sin(a) * r.msu / 2.0);
    }, 1);
    legend(20, dimensiontext(r.msu));
    if (o.DrawKnife) {
      t.Pen.Color = clBlue;
      ring([&](int32_t u) {
        const double a = double(u) * 360.0 / points * kDegree;
        // The knife diameter differs by angle, so this ring need not be a circle; the legend gives
        // the single figure minknifedia.
        const double half = r.blankknifedia[u] / 2.0;
        return around(std::cos(a) * half, std::sin(a) * half);
      }, 5);
      legend(40, dimensiontext(r.minknifedia));
    }
  }
  // A zero width means there is no ellipse to show.
  if (o.DrawOval && r.Ellw != 0) {
    t.Pen.Color = clLime;
    ring([&](int32_t u) {
      const double a = double(u) * 360.0 / points * kDegree;
      return around(roundtoint(std::cos(a) * r.Ellw) / 2, roundtoint(std::sin(a) * r.Ellh) / 2);
    }, 1);
  }
  if (o.DrawCribShape && e.CribShape->count() > 0) {
    t.Pen.Color = clOlive;
    const int32_t n = e.CribShape->count();
    for (int32_t i = 0; i < n; ++i) {
      // Elements count from 0 and carry their own angle, unlike the shape's evenly spaced points.
      const double a = e.CribShape->extractangleelement(i) * kDegree;
      const double radius = e.CribShape->extractradiuselement(i);
      const TPoint q = around(std::cos(a) * radius, std::sin(a) * radius);
      if (i == 0) t.MoveTo(q.X, q.Y);
      else t.LineTo(q.X, q.Y);
    }
  }
}

void Tcalcsi::drawmsu(TCanvas& t, int imwidth, int imheight, int /*eyecode*/) {
  // The side comes from rxrec.eyecode in setscale, not from the argument.
  MsuDiagram(*this, t, imwidth, imheight).draw();
}

}  // namespace brevanth
