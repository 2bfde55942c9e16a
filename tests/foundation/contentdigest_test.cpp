#include "foundation/contentdigest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace brevanth {
namespace {

std::string sample(size_t size) {
  std::string text;
  for (size_t i = 0; i < size; ++i) text += static_cast<char>('A' + (i * 7 + i / 13) % 26);
  return text;
}

TEST(ContentDigest, PiecesCutAnywhereGiveTheDigestOfTheWhole) {
  for (size_t size : {0u, 1u, 7u, 47u, 48u, 49u, 200u}) {
    const std::string text = sample(size);
    const tcontentdigest whole = contentdigest(text);
    EXPECT_TRUE(whole.known);
    EXPECT_EQ(whole.size, size);
    for (size_t cut = 0; cut <= size; ++cut) {
      for (size_t second = cut; second <= size; second += 5) {
        tcontentdigester d;
        d.feed(std::string_view(text).substr(0, cut));
        d.feed(std::string_view(text).substr(cut, second - cut));
        d.feed(std::string_view(text).substr(second));
        ASSERT_EQ(d.finish(), whole) << size << " cut at " << cut << " and " << second;
      }
    }
  }
}

// Each one-byte change, each cut and each added byte gives another digest.
TEST(ContentDigest, EveryChangeOfAShortTextIsSeen) {
  const std::string text = sample(150);
  std::set<uint64_t> seen{contentdigest(text).digest};
  size_t variants = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    for (char c : {'a', '\0', '\x80', '~'}) {
      std::string changed = text;
      changed[i] = c;
      seen.insert(contentdigest(changed).digest);
      ++variants;
    }
    seen.insert(contentdigest(text.substr(0, i)).digest);
    seen.insert(contentdigest(text.substr(0, i + 1) + text.substr(i)).digest);
    variants += 2;
  }
  // Zero bytes added at the end change only the size: still another digest.
  seen.insert(contentdigest(text + std::string(3, '\0')).digest);
  ++variants;
  EXPECT_EQ(seen.size(), variants);
}

TEST(ContentDigest, TellsWhetherEveryByteFedIsAscii) {
  for (size_t at : {0u, 5u, 47u, 48u, 100u}) {
    std::string text = sample(120);
    tcontentdigester plain;
    plain.feed(text);
    EXPECT_TRUE(plain.ascii());
    text[at] = '\xE9';
    tcontentdigester d;
    d.feed(std::string_view(text).substr(0, 60));
    d.feed(std::string_view(text).substr(60));
    EXPECT_FALSE(d.ascii()) << at;
  }
}

}  // namespace
}  // namespace brevanth
