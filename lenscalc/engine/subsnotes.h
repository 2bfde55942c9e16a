// What the thickness pass (calcengine_centre.cpp) has to say in the
// engine's log about the two points that matter: the one that set the MSU
// diameter and the one that set the lens centre.
//
// The pass keeps each point's figures as values while it walks and writes
// lines only for the points that won, once the walk is over, so a pass over
// a few hundred points builds the text of two.
#pragma once

#include <cstdint>

#include "foundation/delimited.h"

namespace brevanth {

// What one point of the pass has to say until its centre is worked out,
// kept as values so that its lines are only written for the point that sets
// the centre. Small, since every point of every pass starts a fresh one.
struct tsubspointnotes {
  int32_t wholeangle = 0, power = 0, startpower = 0, front = 0;
  const char* addkind = nullptr;  // "Vari", "Degr", "Exec" when an add share applied
  int32_t addf1 = 0, addpower = 0;
  bool execinset = false;
  int32_t execdia = 0;
  bool thinner = false;
  int32_t thinneredge = 0;
  bool optimised = false, outsiderequest = false;
  bool framedge = false;
  int32_t framedgevalue = 0;
  bool askededge = false;
  int32_t askededgevalue = 0;
  bool durnevelmin = false;
  int32_t durnevelminvalue = 0;
};

// The notes of the point that sets the lens centre, with its centre's.
struct tsubscentrenotes : tsubspointnotes {
  int32_t requestedge = 0;
  double angle = 0, relangle = 0;
  int32_t diamsu = 0, reqdedge = 0, increase = 0, D = 0;
  int32_t frontsag = 0, f1 = 0, backsag = 0, f2 = 0, prismsub = 0, prismcentsub = 0;
  int32_t subchange = 0, centre = 0;
  bool lenticular = false;
  int32_t bowldia = 0, bowlfsag = 0, bowlrsag = 0, carrier = 0, carriersag = 0;
};

// The point that set the MSU so far.
struct tsubsmsunotes {
  bool set = false;
  double angle = 0;
  int32_t radius = 0, X = 0, Y = 0, hmove = 0, vmove = 0, allowance = 0, msu = 0, x = 0, y = 0;
};

// The log lines of the MSU point, each led by a tab; none when no point set it.
StringList subsmsulines(const tsubsmsunotes& m);

// The log lines of the centre point, each led by a tab.
StringList subscentrelines(const tsubscentrenotes& n);

}  // namespace brevanth
