#include "foundation/keyindex.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/conversions.h"
#include "foundation/linebreaks.h"
#include "foundation/qvrlib.h"
#include "platform/asciicase.h"
#include "platform/codepage.h"

namespace brevanth {

namespace {

std::string_view namepart(std::string_view line) {
  const size_t eq = line.find('=');
  return eq == std::string_view::npos ? line : line.substr(0, eq);
}

// Upper-cases the ASCII letters of a word of ASCII bytes, all eight at once.
uint64_t upperword(uint64_t word) {
  constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  // A byte's high bit ends set in both sums only from 'a' upwards, and in the
  // second only up to 'z'.
  const uint64_t fromA = word + ones * (0x80 - 'a');
  const uint64_t pastz = word + ones * (0x80 - 'z' - 1);
  const uint64_t lower = fromA & ~pastz & highs;
  return word ^ (lower >> 2);
}

constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;

void mixword(uint64_t& h, uint64_t word) {
  h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
  h ^= h >> 31;
}

// Up to eight bytes as one word, the missing ones zero.
uint64_t loadword(const char* p, size_t n) {
  uint64_t word = 0;
  if (n >= 8) {
    std::memcpy(&word, p, 8);
  } else {
    for (size_t k = 0; k < n; ++k) word |= static_cast<uint64_t>(static_cast<unsigned char>(p[k])) << (8 * k);
  }
  return word;
}

// Mixes `bytes` eight at a time, upper-casing ASCII letters first when
// `fold`; false, when folding, at the first byte that is not ASCII.
bool mixwords(std::string_view bytes, bool fold, uint64_t& h) {
  for (size_t i = 0; i < bytes.size(); i += 8) {
    uint64_t word = loadword(bytes.data() + i, std::min<size_t>(8, bytes.size() - i));
    if (fold) {
      if (word & kHighs) return false;
      word = upperword(word);
    }
    mixword(h, word);
  }
  return true;
}

constexpr uint64_t kSeed = 0x9E3779B97F4A7C15ull;

// Spreads the bits: the low ones pick the slot, the high ones tell names apart.
uint64_t finishhash(uint64_t h, size_t length) {
  h ^= length;
  h ^= h >> 29;
  h *= 0x94D049BB133111EBull;
  return h ^ (h >> 32);
}

// A hash of the upper-cased name (key indexes hold a name per catalogue line,
// so this runs hundreds of thousands of times a load). Names equal as
// samename compares them hash alike: both hash their upper-cased bytes.
uint64_t namehash(std::string_view name) {
  uint64_t h = kSeed;
  if (mixwords(name, true, h)) return finishhash(h, name.size());
  const std::string upper = uppercasestr(name);
  h = kSeed;
  mixwords(upper, false, h);
  return finishhash(h, upper.size());
}

// namehash(namepart(line)), the "=" found in the same pass over the words.
uint64_t linenamehash(std::string_view line) {
  uint64_t h = kSeed;
  for (size_t i = 0; i < line.size(); i += 8) {
    uint64_t word = loadword(line.data() + i, std::min<size_t>(8, line.size() - i));
    const uint64_t x = word ^ (kOnes * '=');
    // The lowest marked byte is the first "=" exactly.
    const uint64_t equals = (x - kOnes) & ~x & kHighs;
    size_t take = 8;
    if (equals != 0) {
      take = static_cast<size_t>(std::countr_zero(equals)) / 8;
      word = take == 0 ? 0 : word & (~0ull >> (64 - 8 * take));
    }
    if (word & kHighs) return namehash(namepart(line));
    if (take > 0) mixword(h, upperword(word));
    if (equals != 0) return finishhash(h, i + take);
  }
  return finishhash(h, line.size());
}

// Calls `online(at, size)` for each line of the text from byte `from` on,
// the lines foreachline gives. Index lines are short, a block of sixteen
// bytes often holds one or more: every break of a block is found at once.
template <class Online>
void eachshortline(std::string_view text, size_t from, Online online) {
  const char* const p = text.data();
  const size_t n = text.size();
  size_t start = from;
  const auto onbreak = [&](size_t at) {
    if (at < start) return;  // the LF of a CR LF
    online(start, at - start);
    start = at + 1;
    if (p[at] == '\r' && start < n && p[start] == '\n') ++start;
  };
  size_t i = from;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    auto marks = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
    for (; marks != 0; marks &= marks - 1) onbreak(i + static_cast<size_t>(std::countr_zero(marks)));
  }
#endif
  for (; i < n; ++i)
    if (p[i] == '\n' || p[i] == '\r') onbreak(i);
  if (start < n) online(start, n - start);
}

bool samename(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) return asciiequalnocase(a, b);
  return uppercasestr(a) == uppercasestr(b);
}

}  // namespace

HashList::span HashList::spanat(size_t at, size_t size) {
  if (at > UINT32_MAX || size > UINT32_MAX - at) throw std::length_error("key index text over 4 GiB");
  return {static_cast<uint32_t>(at), static_cast<uint32_t>(size)};
}

void HashList::clear() {
  text_.clear();
  spans_.clear();
  slots_.clear();
  used_ = 0;
  hashed_ = false;
}

std::string_view HashList::line(int index) const {
  const span& s = spans_[static_cast<size_t>(index)];
  return std::string_view(text_).substr(s.at, s.size);
}

std::string HashList::text() const {
  std::string out;
  out.reserve(text_.size() + 2 * spans_.size());
  for (int i = 0; i < count(); ++i) {
    out += line(i);
    out += "\r\n";
  }
  return out;
}

StringList HashList::lines() const {
  StringList out;
  out.reserve(spans_.size());
  for (int i = 0; i < count(); ++i) out.emplace_back(line(i));
  return out;
}

void HashList::hash() const {
  if (!hashed_) rehash(spans_.size() * 2);
}

void HashList::rehash(size_t slots) const {
  size_t size = 16;
  while (size < slots) size *= 2;
  slots_.assign(size, slot{});
  used_ = 0;
  hashed_ = true;
  // Large tables miss the cache on every insert: the hashes come first, and
  // each slot is fetched a few inserts before it is needed.
  // A batch at a time, so the hashes stay in the cache.
  constexpr size_t kAhead = 16, kBatch = 2048;
  const size_t n = spans_.size(), mask = size - 1;
  uint64_t hashes[kBatch];
  for (size_t first = 0; first < n; first += kBatch) {
    const size_t count = std::min(kBatch, n - first);
    for (size_t k = 0; k < count; ++k) hashes[k] = linenamehash(line(static_cast<int>(first + k)));
    for (size_t k = 0; k < count; ++k) {
      if (k + kAhead < count) __builtin_prefetch(&slots_[hashes[k + kAhead] & mask]);
      insertslot(static_cast<int>(first + k), hashes[k]);
    }
  }
}

void HashList::insertslot(int index, uint64_t hash) const {
  const auto shorthash = static_cast<uint32_t>(hash >> 32);
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    slot& held = slots_[at];
    if (held.line < 0) {
      held = {index, shorthash};
      ++used_;
      return;
    }
    // The first line of a name answers look-ups, as a linear search would.
    if (held.hash == shorthash && samename(namepart(line(held.line)), namepart(line(index)))) return;
  }
}

void HashList::assign(const StringList& lines) {
  clear();
  size_t total = 0;
  for (const std::string& l : lines) total += l.size();
  text_.reserve(total);
  spans_.reserve(lines.size());
  for (const std::string& l : lines) {
    spans_.push_back(spanat(text_.size(), l.size()));
    text_ += l;
  }
}

void HashList::assigntext(std::string text, size_t from) {
  spanat(text.size(), 0);
  clear();
  text_ = std::move(text);
  from = std::min(from, text_.size());
  // Sized once: growing a list of a line per catalogue key copies it over.
  spans_.reserve(countlinefeeds(std::string_view(text_).substr(from)) + 1);
  eachshortline(text_, from, [this](size_t at, size_t size) {
    spans_.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(size)});
  });
}

void HashList::add(std::string_view line) {
  spans_.push_back(spanat(text_.size(), line.size()));
  text_ += line;
  if (!hashed_) return;
  if ((used_ + 1) * 2 > slots_.size()) {
    rehash(spans_.size() * 2);
  } else {
    insertslot(count() - 1, namehash(namepart(line)));
  }
}

void HashList::replace(int index, std::string_view newline) {
  const bool samekey = samename(namepart(line(index)), namepart(newline));
  // The new text goes at the end; the old bytes stay unused.
  spans_[static_cast<size_t>(index)] = spanat(text_.size(), newline.size());
  text_ += newline;
  // A line that changes its name may change which line answers a name.
  if (!samekey) hashed_ = false;
}

int HashList::indexofname(std::string_view name) const {
  if (spans_.empty()) return -1;
  hash();
  const uint64_t hash = namehash(name);
  const auto shorthash = static_cast<uint32_t>(hash >> 32);
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const slot& held = slots_[at];
    if (held.line < 0) return -1;
    if (held.hash == shorthash && samename(namepart(line(held.line)), name)) return held.line;
  }
}

void buildhashlist(const StringList& data, HashList& index, int column, char delimiter) {
  index.clear();
  if (data.empty()) return;
  if (delimiter == 0) detectdelimiter(data, delimiter);
  const char joiner = qvrlib().hashlistseparator;

  // Each line's key (views into `data`, which does not change meanwhile)
  // and its group; keys are told apart exactly and numbered in order of
  // first appearance. The lines of one key usually follow each other, so
  // the last key is checked before the table.
  const size_t n = data.size();
  std::vector<std::string_view> keys;  // per group
  std::vector<int32_t> group(n, -1);   // per line
  size_t size = 16;
  while (size < n * 2) size *= 2;
  std::vector<int32_t> table(size, -1);
  const size_t mask = size - 1;
  const auto exacthash = [](std::string_view key) {
    uint64_t h = 1469598103934665603ull;
    for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    h ^= h >> 29;
    return h * 0xBF58476D1CE4E5B9ull;
  };
  std::string_view lastkey;
  int32_t lastgroup = -1;
  for (size_t i = 1; i < n; ++i) {
    const std::string_view key = trimview(delimitedfield(data[i], column, delimiter));
    // A key holding "=" cannot be the name of a NAME=value line: its line
    // would answer the look-ups of the text before the "=" instead.
    if (key.empty() || key.find('=') != std::string_view::npos) continue;
    if (lastgroup < 0 || key != lastkey) {
      size_t at = exacthash(key) & mask;
      while (table[at] >= 0 && keys[static_cast<size_t>(table[at])] != key) at = (at + 1) & mask;
      if (table[at] < 0) {
        table[at] = static_cast<int32_t>(keys.size());
        keys.push_back(key);
      }
      lastgroup = table[at];
      lastkey = key;
    }
    group[i] = lastgroup;
  }

  // The line numbers of each group, ascending: a counting sort.
  std::vector<size_t> start(keys.size() + 1, 0);
  for (size_t i = 1; i < n; ++i)
    if (group[i] >= 0) ++start[static_cast<size_t>(group[i]) + 1];
  for (size_t g = 0; g < keys.size(); ++g) start[g + 1] += start[g];
  std::vector<size_t> numbers(start.back());
  std::vector<size_t> next(start.begin(), start.end() - 1);
  for (size_t i = 1; i < n; ++i)
    if (group[i] >= 0) numbers[next[static_cast<size_t>(group[i])]++] = i;

  std::string text;
  text.reserve(start.back() * 8 + keys.size() * 16);
  char digits[24];
  for (size_t g = 0; g < keys.size(); ++g) {
    text += keys[g];
    text += '=';
    for (size_t k = start[g]; k < start[g + 1]; ++k) {
      if (k > start[g]) text += joiner;
      const auto written = std::to_chars(digits, digits + sizeof digits, numbers[k]);
      text.append(digits, written.ptr);
    }
    text += '\n';
  }
  index.assigntext(std::move(text));
}

void makehashlist(const StringList& data, HashList& index) { buildhashlist(data, index, 0, 0); }

void makehashlistdelim(const StringList& data, HashList& index, char delimiter) {
  buildhashlist(data, index, 0, delimiter);
}

void makehashlistbycolumn(const StringList& data, HashList& index, int column) {
  buildhashlist(data, index, column, 0);
}

void makehashlistbyletters(const StringList& data, HashList& index, std::string_view letters) {
  buildhashlist(data, index, columnletterstoindex(letters), 0);
}

std::vector<int> gethashnumbers(const HashList& index, std::string_view key, char separator) {
  std::vector<int> numbers;
  const int at = index.indexofname(key);
  if (at < 0) return numbers;
  const std::string value = getvaluepartraw(index.line(at));
  const char split = separator == ';' || value.find(';') != std::string::npos ? ';' : separator;
  StringList texts;
  splitdelimited(value, texts, split);
  numbers.reserve(texts.size());
  for (const std::string& text : texts) numbers.push_back(strtointsafe(text));
  return numbers;
}

void gethashlines(const HashList& index, const StringList& data, std::string_view key,
                  StringList& result, char separator) {
  result.clear();
  for (int n : gethashnumbers(index, key, separator)) {
    if (n >= 0 && n < static_cast<int>(data.size())) result.push_back(data[static_cast<size_t>(n)]);
  }
}

std::string gethashvalue(const HashList& index, std::string_view name) {
  int at = index.indexofname(name);
  if (at < 0) return std::string();
  return getvaluepartraw(index.line(at));
}

}  // namespace brevanth
