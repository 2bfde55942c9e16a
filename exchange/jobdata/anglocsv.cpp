// The Anglo CSV order line (declared in generalcsv.h).
#include "catalogue/dataobj.h"
#include "exchange/jobdata/csvconventions.h"
#include "exchange/jobdata/generalcsv.h"
#include "foundation/conversions.h"
#include "foundation/qvrlib.h"
#include "lenscalc/shapes/radiilist.h"
#include "orderdb/vocabularies.h"
#include "orderrules/input/boxlengths.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/formatsettings.h"

namespace brevanth {

namespace {

// A centre thickness worth naming as a substitute is above 2.00 mm.
constexpr int32_t kMinSubstituteCentre = 200;

// "65mm" from a description naming its lens size after its third character.
std::string lenssize(std::string_view description) {
  // The text is decoded to code points so that stepping back two places from "mm" cannot split a
  // multi-byte character. In "Single 65mm" the "mm" is at 9, so places 7 to 10 give "65mm".
  std::u32string chars;
  for (size_t at = 0; at < description.size();) {
    char32_t c = 0;
    at += nextcodepoint(description, at, c);
    chars.push_back(c);
  }
  const size_t mm = chars.find(U"mm");
  if (mm == std::u32string::npos || mm < 3) return std::string();
  std::string out;
  for (size_t k = mm - 2; k < mm + 2; ++k) appendcodepoint(out, chars[k]);
  return out;
}

// Blank prisms come back from csvtwodecimals as empty text, so the outer trim removes the spaces
// left by a missing part: a lone vertical prism of 1 with direction "U" gives "1.00 U".
std::string prismtext(const tordereye& e) {
  return trimstr(csvtwodecimals(e.hprism) + " " + e.hprismdir + " " + csvtwodecimals(e.vprism) + " " +
                 e.vprismdir);
}

// The comment column's text after the frame type.
std::string anglocomment(const tInputdefn& i, const tordereye& e) {
  std::string c = i.specins;
  if (!e.cent.empty()) {
    c += " Centre:" + e.cent;
  } else if (strtohundredths(e.estcentre) > kMinSubstituteCentre) {
    // A stated centre takes precedence over the estimate. An estimate of "2.00" is left out, while
    // "2.01" is written.
    c += " Centre Subs:" + e.estcentre;
  }
  if (!e.edge.empty()) c += " Edge:" + e.edge;
  if (!e.base.empty()) c += " Front:" + e.base;
  if (!i.freeformanswerstr.empty()) c += " " + i.freeformanswerstr;
  // The two eyes differ here: the right line labels the authorisation and is trimmed at the end,
  // the left line gets the bare value and keeps its outer spaces.
  if (!i.Authorisation.empty()) c += (e.right ? " Auth:" : " ") + i.Authorisation;
  return e.right ? trimstr(c) : c;
}

// Builds one eye's line. The columns are known by position alone, so a value that does not apply
// is still appended as an empty field. The session is not const because the shape's size and the
// customer reference may be filled in on the way.
std::string angloline(tQVRDatadefn& session, tordereye e, std::string_view pjobnum, const tcsvnamemap& names,
                      bool lenspro, std::string_view suppacc) {
  tInputdefn& i = session.inp;
  std::string line;
  appendcsvorderfield(line, DateToStr(Today(), qvrlib().sysformatsettings));
  appendcsvorderfield(line, pjobnum);
  appendcsvorderfield(line, names.map("L", e.lensdescrip));
  appendcsvorderfield(line, lenssize(e.lensdescrip));
  appendcsvorderfield(line, names.map("T", e.coatdescrip));
  appendcsvorderfield(line, names.map("T", e.usertintdescrip));
  // Once the frame's A size is known, the lens diameter gives way to a request to fit the shape.
  appendcsvorderfield(line, !i.framea.empty() ? std::string("Optimise to shape") : e.physicaldia);
  appendcsvorderfield(line, e.right ? "R" : "L");
  appendcsvorderfield(line, csvtwodecimals(e.sph));
  appendcsvorderfield(line, csvtwodecimals(e.cyl));
  appendcsvorderfield(line, e.axis);
  appendcsvorderfield(line, csvtwodecimals(e.add));
  appendcsvorderfield(line, prismtext(e));
  appendcsvorderfield(line, "1");
  if (strtointsafe(i.shapesource) == 1 && !lenspro) {
    int32_t ed = 0;
    if (session.inpshapelist) {
      tradiilist& shape = *session.inpshapelist;
      // The ED is worked out on first need, and the result stays in the shape, so the other eye's
      // line can reuse it. Without a shape `ed` remains 0.
      if (shape.ed == 0 && shape.count() > 0) shape.findabed();
      ed = shape.ed;
    }
    const int32_t depth = strtohundredths(i.frameb);
    for (const std::string& v :
         {i.frametype, i.framea, i.frameb, wholemillimetres(ed), i.framedbl, e.pd,
          hundredthstostr(calcheightaboverim(e.htdircode, strtohundredths(e.ht), depth))})
      appendcsvorderfield(line, v);
  } else {
    // Seven blanks stand in for the seven frame values above, keeping the later columns in place.
    for (int k = 0; k < 7; ++k) appendcsvorderfield(line, "");
  }
  appendcsvorderfield(line, i.frametype + " " + anglocomment(i, e));
  // This default is stored in the session, so it outlasts the line being built.
  if (i.CustReference.empty()) i.CustReference = i.jobreference;
  appendcsvorderfield(line, lenspro ? trimstr(i.CustReference) : trimstr(i.CustAccount + "-" + i.CustReference));
  appendcsvorderfield(line, "UK");
  appendcsvorderfield(line, lenspro ? std::string(suppacc) : i.cusno);
  return line;
}

}  // namespace

// An eye without a lens description gets no line, and its string stays empty. Both strings are
// emptied first, so nothing from an earlier call remains.
void makeanglocsv(tQVRDatadefn& session, std::string& rightstr, std::string& leftstr,
                  std::string_view pjobnum, std::string_view altname, std::string_view suppacc) {
  rightstr.clear();
  leftstr.clear();
  tInputdefn& i = session.inp;
  const tcsvnamemap names(altname);
  const bool lenspro = asciiequalnocase(suppacc, "Lenspro");
  if (!i.rlensdescrip.empty()) rightstr = angloline(session, ordereye(i, true), pjobnum, names, lenspro, suppacc);
  if (!i.llensdescrip.empty()) leftstr = angloline(session, ordereye(i, false), pjobnum, names, lenspro, suppacc);
}

}  // namespace brevanth
