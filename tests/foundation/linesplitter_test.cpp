#include "foundation/linesplitter.h"

#include <gtest/gtest.h>

#include <random>

namespace brevanth {
namespace {

StringList wholelines(std::string_view text) {
  StringList lines;
  foreachline(text, [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

StringList inpieces(std::string_view text, size_t piece) {
  StringList lines;
  tlinesplitter split(lines);
  for (size_t at = 0; at < text.size(); at += piece) split.feed(text.substr(at, piece));
  split.finish();
  return lines;
}

// Whatever the pieces, the lines are those of the whole text: breaks (a
// CR LF above all) falling between pieces included.
TEST(LineSplitter, PiecesGiveTheLinesOfTheWholeText) {
  const std::vector<std::string> texts = {
      "", "a", "a\r\n", "a\r\nb", "a\rb\r\rc", "a\n\nb\n", "\r\n\r\n", "\n", "\r", "ab\r\ncd\ref\ngh\n\r",
      std::string(40, 'x') + "\r\n" + std::string(3, 'y'),
  };
  for (const std::string& text : texts)
    for (size_t piece = 1; piece <= text.size() + 1; ++piece)
      EXPECT_EQ(inpieces(text, piece), wholelines(text)) << "text of " << text.size() << " bytes, pieces of " << piece;
}

TEST(LineSplitter, RandomTextsOfBreaksAndLetters) {
  std::mt19937 random(7);
  const char alphabet[] = {'a', 'b', '\r', '\n'};
  for (int round = 0; round < 300; ++round) {
    std::string text(random() % 60, ' ');
    for (char& c : text) c = alphabet[random() % 4];
    const size_t piece = 1 + random() % 9;
    EXPECT_EQ(inpieces(text, piece), wholelines(text)) << "round " << round;
  }
}

// A text of lone CRs (or lone LFs) has its breaks found in one pass; the
// lines come out in order.
TEST(LineSplitter, FindsEveryBreakOfLongTexts) {
  for (char brk : {'\r', '\n'}) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += std::to_string(i) + brk;
    const StringList lines = wholelines(text);
    ASSERT_EQ(lines.size(), 20000u);
    EXPECT_EQ(lines.front(), "0");
    EXPECT_EQ(lines.back(), "19999");
  }
}

}  // namespace
}  // namespace brevanth
