/*
 * Checks the conversion between a trace format text such as "1;400;E;R;F" and its five fields in
 * both directions. Tables cover decoding and encoding separately, then a loop sends combinations
 * of values through both. Mode 0 is handled apart, because it fixes the other fields whatever the
 * text says.
 */
#include "lenscalc/shapes/traceformat.h"

#include <gtest/gtest.h>

#include <string>

namespace brevanth {
namespace {

// Members follow the order of the text, so a table row reads like the text it stands for. 0 marks
// a field that the text leaves out.
struct Fields {
  char32_t mode;
  int32_t points;
  char32_t spacing;
  char32_t eye;
  char32_t source;
};

void ExpectFields(const ttrcfmtsetting& s, const Fields& f, const std::string& what) {
  EXPECT_EQ(s.trcfmtmode, f.mode) << what;
  EXPECT_EQ(s.points, f.points) << what;
  EXPECT_EQ(s.spacing, f.spacing) << what;
  EXPECT_EQ(s.eye, f.eye) << what;
  EXPECT_EQ(s.source, f.source) << what;
}

TEST(TraceFormatTest, DecodesTheFiveFields) {
  struct Case { const char* value; Fields want; };
  const Case cases[] = {
      {"1;400;E;R;F", {U'1', 400, U'E', U'R', U'F'}},
      {"1;400;E;B", {U'1', 400, U'E', U'B', 0}},
      {"3;128;U;L;P", {U'3', 128, U'U', U'L', U'P'}},
      {" 1 ; 400 ; E ; R ; F ", {U'1', 400, U'E', U'R', U'F'}},  // fields are trimmed
      {"1;400", {U'1', 400, 0, 0, 0}},
      {"1;many;E;R", {U'1', 0, U'E', U'R', 0}},  // points not an integer
      {"0;200;U;R;P", {U'0', 0, U'E', U'B', U'F'}},  // mode 0 fixes the rest
      {"0", {U'0', 0, U'E', U'B', U'F'}},
      {"", {0, 0, 0, 0, 0}},
      {"1;400;\"E;x\";R", {U'1', 400, U'E', U'R', 0}},  // a quoted field may hold ";"
  };
  for (const Case& c : cases) {
    ttrcfmtsetting s;
    // Clearing leaves blanks in the letter fields, so the rows that want 0 also prove that
    // decoding overwrites fields missing from the text.
    s.clear();
    s.decodetrcfmtstr(c.value);
    ExpectFields(s, c.want, c.value);
  }
}

TEST(TraceFormatTest, EncodesWithSemicolonsAndBlanks) {
  struct Case { Fields fields; const char* want; };
  const Case cases[] = {
      {{U'1', 400, U'E', U'R', U'F'}, "1;400;E;R;F"},
      {{U'1', 400, U'E', U'B', 0}, "1;400;E;B"},
      {{U'0', 0, U'E', U'B', U'F'}, "0"},
      {{U'1', 400, 0, U'R', 0}, "1;400;;R"},  // an unset field is written empty
      {{U' ', 0, U' ', U' ', U' '}, " "},     // a cleared value
      {{U'4', -1, U'E', U';', 0}, "4;-1;E;\";\""},
      {{U'9', 400, U'E', U'R', U'F'}, "9"},   // only modes 1 to 4 carry the other fields
  };
  for (const Case& c : cases) {
    ttrcfmtsetting s;
    // Fields are set directly because decoding trims its input and could not produce the blanks of
    // a cleared value.
    s.trcfmtmode = c.fields.mode;
    s.points = c.fields.points;
    s.spacing = c.fields.spacing;
    s.eye = c.fields.eye;
    s.source = c.fields.source;
    EXPECT_EQ(s.encodetrcfmtstr(), c.want);
  }
  ttrcfmtsetting cleared;
  cleared.clear();
  // The old content must be replaced, not appended to.
  std::string text = "stale";
  cleared.encodetrcfmtstr(text);
  EXPECT_EQ(text, " ");
}

TEST(TraceFormatTest, EveryValueRoundTripsThroughText) {
  const char32_t modes[] = {U'1', U'2', U'3', U'4'};
  const int32_t counts[] = {0, 1, 90, 128, 360, 400, 1000, 1024, 4096};
  const char32_t spacings[] = {U'E', U'U'};
  const char32_t eyes[] = {U'R', U'L', U'B'};
  // With source 0 the text ends after the eye, as in "1;400;E;B", and must still decode to 0.
  const char32_t sources[] = {U'F', U'P', 0};
  for (char32_t mode : modes)
    for (int32_t points : counts)
      for (char32_t spacing : spacings)
        for (char32_t eye : eyes)
          for (char32_t source : sources) {
            ttrcfmtsetting s;
            s.trcfmtmode = mode;
            s.points = points;
            s.spacing = spacing;
            s.eye = eye;
            s.source = source;
            const std::string text = s.encodetrcfmtstr();
            ttrcfmtsetting back;
            back.decodetrcfmtstr(text);
            ExpectFields(back, {mode, points, spacing, eye, source}, text);
            // Encoding again shows that the text itself is stable, not just the fields.
            EXPECT_EQ(back.encodetrcfmtstr(), text);
          }
  // Mode 0 stands for one fixed value whatever it is written with.
  ttrcfmtsetting zero;
  zero.decodetrcfmtstr("0;200;U;R;P");
  ttrcfmtsetting again;
  // The text passed on is just "0", so the other fields can only come from the mode.
  again.decodetrcfmtstr(zero.encodetrcfmtstr());
  ExpectFields(again, {U'0', 0, U'E', U'B', U'F'}, "mode 0");
}

TEST(TraceFormatTest, CopyFromTakesAllFields) {
  ttrcfmtsetting from;
  from.decodetrcfmtstr("3;128;U;L;P");
  ttrcfmtsetting to;
  to.copyfrom(from);
  ExpectFields(to, {U'3', 128, U'U', U'L', U'P'}, "copy");
  ttrcfmtsetting fresh;
  // A new object starts with zeros, unlike a cleared one, which holds blanks and encodes as " ".
  ExpectFields(fresh, {0, 0, 0, 0, 0}, "create");
}

}  // namespace
}  // namespace brevanth
