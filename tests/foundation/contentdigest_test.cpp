#include "foundation/contentdigest.h"

#include "platform/cpufeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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
  // Around a stripe (64 bytes) and a block of stripes (1 KiB); the longer
  // texts are cut at fewer places.
  for (size_t size : {0u, 1u, 7u, 63u, 64u, 65u, 200u, 1023u, 1024u, 1025u, 2100u}) {
    const std::string text = sample(size);
    const tcontentdigest whole = contentdigest(text);
    EXPECT_TRUE(whole.known);
    EXPECT_EQ(whole.size, size);
    const size_t step = size > 300 ? 29 : 1;
    for (size_t cut = 0; cut <= size; cut += step) {
      for (size_t second = cut; second <= size; second += 5 * step) {
        tcontentdigester d;
        d.feed(std::string_view(text).substr(0, cut));
        d.feed(std::string_view(text).substr(cut, second - cut));
        d.feed(std::string_view(text).substr(second));
        ASSERT_EQ(d.finish(), whole) << size << " cut at " << cut << " and " << second;
      }
    }
  }
}

// Both forms of the stripe step give the same lanes, from any number of
// stripes and any place in a block, so a digest is the same on every
// processor.
TEST(ContentDigest, BothFormsOfTheStripeStepAgree) {
  if (!CpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937_64 random(7);
  std::string bytes(64 * 100, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t first : {0u, 1u, 15u, 16u, 17u}) {
    for (size_t count : {0u, 1u, 14u, 15u, 16u, 33u}) {
      contentstripes::tlanes plain = contentstripes::start(), wide = contentstripes::start();
      contentstripes::portable(plain, p, first);
      contentstripes::portable(wide, p, first);
      contentstripes::portable(plain, p + 64 * first, count);
      contentstripes::avx2(wide, p + 64 * first, count);
      EXPECT_EQ(plain.taken, wide.taken);
      EXPECT_EQ(plain.high, wide.high);
      for (int j = 0; j < 8; ++j) ASSERT_EQ(plain.word[j], wide.word[j]) << first << " " << count << " lane " << j;
    }
  }
}

// Moving whole stripes or whole blocks is a change like any other.
TEST(ContentDigest, StripesAndBlocksCountForTheirPlace) {
  const std::string text = sample(4096);
  const auto swapped = [&](size_t a, size_t b, size_t size) {
    std::string moved = text;
    std::swap_ranges(moved.begin() + static_cast<long>(a), moved.begin() + static_cast<long>(a + size),
                     moved.begin() + static_cast<long>(b));
    EXPECT_NE(moved, text);
    return contentdigest(moved).digest;
  };
  const uint64_t original = contentdigest(text).digest;
  EXPECT_NE(swapped(0, 64, 64), original);
  EXPECT_NE(swapped(64, 1024 + 64, 64), original);
  EXPECT_NE(swapped(0, 1024, 1024), original);
  EXPECT_NE(swapped(1024, 3072, 1024), original);
}

// Each one-byte change, each cut and each added byte gives another digest.
TEST(ContentDigest, EveryChangeOfAShortTextIsSeen) {
  const std::string text = sample(1500);  // over a block of stripes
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
  for (size_t at : {0u, 5u, 63u, 64u, 100u}) {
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
