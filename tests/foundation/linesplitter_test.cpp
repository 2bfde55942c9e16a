#include "foundation/linesplitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "foundation/linebreaks.h"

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

// A byte at a time: a line ends at CR LF, LF or CR; a break at the very end
// adds no empty line.
StringList referencelines(std::string_view text) {
  StringList lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') {
      line += text[i];
      continue;
    }
    lines.push_back(line);
    line.clear();
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Breaks are found wherever they fall against the blocks the search reads
// at once: first, last or alone in a block, beside a block's end, in a
// short tail, sparse or dense.
TEST(LineSplitter, BreaksAnywhereInLongerTexts) {
  std::mt19937 random(11);
  for (int round = 0; round < 2000; ++round) {
    const size_t size = random() % 90;
    const unsigned density = 1 + random() % 40;  // one byte in `density` is a break
    std::string text(size, ' ');
    for (char& c : text) c = random() % density == 0 ? (random() % 2 ? '\r' : '\n') : static_cast<char>('a' + random() % 26);
    EXPECT_EQ(wholelines(text), referencelines(text)) << "round " << round;
    EXPECT_EQ(inpieces(text, 1 + random() % 20), referencelines(text)) << "round " << round;
  }
  for (size_t at = 0; at < 40; ++at) {
    std::string text(40, 'x');
    text[at] = '\n';
    EXPECT_EQ(wholelines(text), referencelines(text)) << "break at " << at;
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

// Line feeds are counted in blocks of sixteen bytes, with a lane per byte
// that must not overflow: texts of every size, and one past 255 full blocks
// of nothing but line feeds.
TEST(LineSplitter, CountsEveryLineFeed) {
  std::mt19937 random(5);
  for (int round = 0; round < 500; ++round) {
    std::string text(random() % 300, 'a');
    for (char& c : text) c = random() % 3 == 0 ? '\n' : static_cast<char>(random() % 256);
    EXPECT_EQ(countlinefeeds(text), static_cast<size_t>(std::count(text.begin(), text.end(), '\n')))
        << "round " << round;
  }
  const std::string feeds(16 * 300 + 7, '\n');
  EXPECT_EQ(countlinefeeds(feeds), feeds.size());
  EXPECT_EQ(countlinefeeds(""), 0u);
}

// Breaks are sought many bytes at a time: long runs without one, breaks at
// every place of a block, and searches from every start.
TEST(LineSplitter, FindsTheFirstBreakFromAnyStart) {
  std::mt19937 random(9);
  for (int round = 0; round < 300; ++round) {
    std::string text(random() % 400, 'a');
    const unsigned sparse = 1 + random() % 200;
    for (char& c : text) {
      const unsigned pick = random() % (sparse * 2);
      c = pick == 0 ? '\n' : pick == 1 ? '\r' : static_cast<char>(random() % 256);
    }
    for (size_t from = 0; from <= text.size(); ++from)
      ASSERT_EQ(nextlinebreak(text, from), text.find_first_of("\r\n", from)) << "round " << round << " from " << from;
  }
}

}  // namespace
}  // namespace brevanth
