#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lenscalc/shapes/tracecoding.h"
#include "tests/lenscalc/bytes.h"

namespace brevanth {
namespace {

using test::Bytes;

TEST(TraceCodingTest, BinaryDecodesStepsAndNewValues) {
  struct Case {
    std::string data;
    size_t limit;
    std::vector<int32_t> values;
  };
  const Case cases[] = {
      {Bytes({0x29, 0x09, 0x01, 0xFF, 0x80, 0x10, 0x0A}), 4, {2345, 2346, 2345, 2576}},
      {Bytes({0x29, 0x09, 0x01, 0xFF, 0x80, 0x10, 0x0A}), 2, {2345, 2346}},  // stops at the count
      {Bytes({0x29, 0x09, 0x7F, 0x81}), 9, {2345, 2472, 2345}},  // largest steps up and down
      {Bytes({0xFF, 0x7F, 0x01}), 9, {32767, -32768}},            // wraps at 16 bits
      // Data that ends early gives what it holds and nothing from past its end.
      {Bytes({0x29, 0x09, 0x01, 0x80, 0x10}), 9, {2345, 2346}},
      {Bytes({0x29, 0x09, 0x80}), 9, {2345}},
      {Bytes({0x29}), 9, {}},
      {"", 9, {}},
      {Bytes({0x29, 0x09, 0x01}), 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> values;
    decodebinarytrace(c.data, c.limit, values);
    EXPECT_EQ(values, c.values) << c.data.size() << " bytes, limit " << c.limit;
  }
}

TEST(TraceCodingTest, PackedDecodesTheThreeWidths) {
  struct Case {
    std::string data;
    std::vector<int32_t> values;
  };
  const Case cases[] = {
      {Bytes({0x29, 0x09, 0x00, 0x80, 0x05, 0x80, 0x1F, 0x00}), {2345, 2350, 2356, 2361}},
      // The byte 0x1F, being the last, is not read.
      {Bytes({0x29, 0x09, 0x00, 0x80, 0x05, 0x80, 0x1F}), {2345, 2350}},
      // 0x81 goes back to 16 bits; a unit 8 goes from 4 bits back to 8.
      {Bytes({0x10, 0x00, 0x00, 0x80, 0x02, 0x81, 0x20, 0x00, 0x00}), {16, 18, 32}},
      {Bytes({0x10, 0x00, 0x00, 0x80, 0x02, 0x80, 0x18, 0x03, 0x00}), {16, 18, 21, 24}},
      // A 16-bit value cut short by the end of the data.
      {Bytes({0x29}), {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> values;
    decodepackedtrace(c.data, values);
    EXPECT_EQ(values, c.values) << c.data.size() << " bytes";
  }
}

TEST(TraceCodingTest, PackedValuesThatBeginInTheMiddleOfAByte) {
  // 16, the switch to 8 bits and to 4; unit 8 in the high half of 0x88
  // switches back to 8 bits, so 0x81 (low half of 0x88, high half of 0x12)
  // starts mid-byte and switches to 16; 0x0929 then comes from the low half
  // of 0x12, all of 0x90 and the high half of the next 0x90.
  const std::string data = Bytes({0x10, 0x00, 0x00, 0x80, 0x80, 0x88, 0x12, 0x90, 0x90, 0x00});
  std::vector<int32_t> values;
  decodepackedtrace(data, values);
  EXPECT_EQ(values, (std::vector<int32_t>{16, 2345}));
  // Without the last two bytes the value would run past the data: not read.
  values.clear();
  decodepackedtrace(data.substr(0, 8), values);
  EXPECT_EQ(values, (std::vector<int32_t>{16}));
}

TEST(TraceCodingTest, JtsAndAsciiForms) {
  std::vector<int32_t> values;
  decodejtstrace("2345," + Bytes({128, 126, 127}), 9, values);
  EXPECT_EQ(values, (std::vector<int32_t>{2345, 2346, 2345, 2345}));
  values.clear();
  decodejtstrace("2345," + Bytes({128, 126, 127}), 2, values);
  EXPECT_EQ(values, (std::vector<int32_t>{2345, 2346}));
  values.clear();
  decodejtstrace("2345", 9, values);
  EXPECT_EQ(values, (std::vector<int32_t>{2345}));

  values.clear();
  decodeasciitrace("2500;;2520;x;-7;", values);
  EXPECT_EQ(values, (std::vector<int32_t>{2500, 0, 2520, 0, -7}));
}

TEST(TraceCodingTest, ControlBytesAreEscapedAndRestored) {
  // 13 in the low byte of a radius (2317 = 0x090D) travels as 27, 141.
  const std::string raw = encodebinarytrace({2317, 2318});
  EXPECT_EQ(raw, Bytes({0x0D, 0x09, 0x01}));
  const std::string sent = escapetracebytes(raw);
  EXPECT_EQ(sent, Bytes({27, 141, 0x09, 0x01}));
  EXPECT_EQ(unescapetracebytes(sent), raw);
  for (int control : {6, 10, 13, 17, 19, 21, 26, 27, 28, 29, 30}) {
    const std::string one = Bytes({control});
    EXPECT_EQ(escapetracebytes(one), Bytes({27, control ^ 0x80})) << control;
    EXPECT_EQ(unescapetracebytes(escapetracebytes(one)), one) << control;
  }
  // The byte after an escape is not an escape itself; a final 27 is dropped.
  EXPECT_EQ(unescapetracebytes(Bytes({27, 27, 65})), Bytes({27, 65}));
  EXPECT_EQ(unescapetracebytes(Bytes({65, 27})), "A");
}

TEST(TraceCodingTest, BinaryWriterRoundTrips) {
  const std::vector<std::vector<int32_t>> traces = {
      {2345, 2346, 2345, 2576},
      {2000, 2300, 2000, 1873, 1746},  // steps of 300 and -127
      {2000, 1872},                    // -128 takes the absolute form (0x80 is the marker)
      {500, 4500, -9999, 32767},
  };
  for (const auto& trace : traces) {
    const std::string raw = encodebinarytrace(trace);
    std::vector<int32_t> back;
    decodebinarytrace(unescapetracebytes(escapetracebytes(raw)), trace.size(), back);
    EXPECT_EQ(back, trace);
  }
  EXPECT_EQ(encodebinarytrace({2000, 2300}), Bytes({0xD0, 0x07, 0x80, 0xFC, 0x08}));
  EXPECT_EQ(encodebinarytrace({2000, 1872}), Bytes({0xD0, 0x07, 0x80, 0x50, 0x07}));
}

}  // namespace
}  // namespace brevanth
