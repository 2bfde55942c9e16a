// Lens optics routines: sags, back curves, lip diameters, cylinder
// transposition and meridian power, prism thickness and apex angle, prism
// from decentration, prism arithmetic with IN/OUT/UP/DOWN base words, PD and
// fitting-height conversions, and two small text helpers.
//
// Stateless in effect: sagfrompower keeps its recent answers, per thread,
// only to give the same ones again sooner. Units throughout: powers in 1/100
// dioptre, prisms in 1/100 prism dioptre, lengths in 1/100 mm unless a
// routine says whole millimetres, refractive index x 1000 (1498 is 1.498),
// angles in whole degrees, eye code 0 right and 1 left. "Round" is to the
// nearest integer with halves to even (foundation/rounding.h); halving an
// integer truncates toward zero.
//
// Prism base angles are seen from the front: IN is 0 for the right eye and
// 180 for the left, OUT the other way round, UP 90 and DOWN 270 for both.
//
// Height-direction codes are characters: '0' on the horizontal centre line
// of the box, '1' above it, '2' below it, '3' above the lower box line, '4'
// below the upper box line. A box depth B (or frame PD) under 100 is taken as
// whole millimetres.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brevanth {

// Sag of a surface of that power over a diameter, signed like the power.
// Aspheric percent 100 (or 0, giving a flat 0) is the plain sphere; other
// values blend towards a diameter-dependent factor. A diameter too large for
// the curve takes the square root as 0 (the sag is then the radius); any
// arithmetic failure gives 0.
int32_t sagfrompower(int32_t power, int32_t diameter, int32_t index, int32_t asphericpercent);

// The largest whole-mm diameter, from `diameter` down, at which the front sag
// with the lip share of the add stays below the plain front sag plus 2.00 mm;
// `diameter` itself for angles outside 180..359. 0 when no diameter down to
// 1 mm qualifies.
int32_t findlipdia(int32_t diameter, int32_t frontpower, int32_t add, int32_t angle,
                   int32_t lippercent);

// Back-surface power (negative for a concave back, in steps of 0.10 D) of a
// lens with these thicknesses; 0 when either thickness is 0. A diameter under
// 100 is whole millimetres. The arguments are not changed.
int32_t backcurvefromthickness(int32_t index, int32_t diameter, int32_t frontpower,
                               int32_t centrethickness, int32_t edgethickness,
                               int32_t asphericpercent);

// Brings a prescription to minus-cylinder form for the form characters '-',
// 'M' and 'N', to plus-cylinder form for any other; a zero cylinder is left
// alone.
void transposecyl(int32_t& sphere, int32_t& cylinder, int32_t& axis, char form);

// Power of a cylinder in the meridian at `meridian` degrees.
int32_t cylinmeridian(int32_t cylinder, int32_t axis, int32_t meridian);

// Extra centre thickness a prism needs over a lens `width` whole mm wide.
int32_t prismthickness(int32_t prism, int32_t width, int32_t index);

// Prism and base angle induced at a point decentred by (x, y) from the optical
// centre of a sphero-cylinder (Prentice's rule in both principal meridians).
void calcdecentrationprism(int32_t hdecentration, int32_t vdecentration, int32_t sphere,
                           int32_t cylinder, int32_t axis, int32_t& prism, int32_t& baseangle,
                           int32_t eye);

// Adds (operation '+' or 'A') or subtracts (any other) a second prism.
void addprisms(int32_t eye, int32_t& prism, int32_t& baseangle, int32_t prism2,
               int32_t baseangle2, char operation);

// "IN", "OUT", "UP", "DOWN" (exact) to a base angle for the eye; -1 otherwise.
int32_t basewordtoangle(std::string_view word, int32_t eye);
// The angle as decimal text for a base word; any other text unchanged.
void basewordtoanglestr(std::string_view basetext, int32_t eye, std::string& result);

// Splits a prism into absolute horizontal and vertical parts rounded to
// `step` (1 or more) with their words ("IN"/"OUT", "UP"/"DOWN").
void splitprismhv(int32_t eye, int32_t prism, int32_t baseangle, int32_t& horizontal,
                  int32_t& vertical, std::string& hword, std::string& vword, int32_t step);

// Combines a horizontal and a vertical part with their words ("OUT"/"O" and
// "DOWN"/"D" count negative, compared in capitals) into one prism and base.
// A pair typed the other way round (an UP/DOWN word in the horizontal place
// or an IN/OUT word in the vertical place) is read with the two parts
// swapped, so each value joins the direction of its word.
void combineprismhv(int32_t& prism, int32_t& baseangle, int32_t horizontal, int32_t vertical,
                    std::string_view hword, std::string_view vword, int32_t eye);

// Base angle 0..359 of a prism with these components; a component of size 2
// or less counts as 0 for the direction.
int32_t prismbaseangle(int32_t eye, double horizontal, double vertical);

// Apex angle in 1/100 degree of the prism that deviates by `prism`.
int32_t prismapexangle(int32_t prism, int32_t index);

// How far a round segment of `segsize` whole mm rises when turned to give the
// inset.
int32_t calcrotateup(int32_t segsize, int32_t voffset, int32_t inset);

// A value under 15.00 mm is already a decentration; over 45.00 mm a
// binocular PD; otherwise a monocular PD; each turned into the horizontal
// decentration against the frame PD.
int32_t pdtodecentration(int32_t pd, int32_t framepd);
// A binocular PD (over 45.00 mm) halved after cutting to whole millimetres.
int32_t makemonopd(int32_t pd);
// Monocular PD from a decentration, a monocular or a binocular PD.
int32_t findmonopd(int32_t pd, int32_t framepd);

// The character of a one-digit number.
char digittochar(int32_t digit);

// A fitting height given against `code` turned into the height above the
// lower box line, the drop below the box centre, and the position above the
// box centre.
int32_t htdirtoboxht(int32_t height, char code, int32_t boxdepth);
int32_t htdirtodrop(int32_t height, char code, int32_t boxdepth);
int32_t htdirtovdec(int32_t height, char code, int32_t boxdepth);

// Direction of (x, y) in degrees, counter-clockwise from the positive x
// axis, 0 to under 360, not rounded.
double xytoangle(double x, double y);

// The text with every "," replaced by ".".
std::string commatopoint(std::string_view text);

}  // namespace brevanth
