// A plain driver for a fuzz target where libFuzzer is not available (GCC):
// feeds it every file given (folders are walked), then random inputs for a
// number of inputs or seconds: half of them made of the pieces the target
// names (fuzztokens; the characters of delimited lines when it names none),
// half of them seeds with bytes changed, cut or repeated. Usage:
//   <target>_replay [--seed N] [--random N] [--seconds S] [file|folder]...
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The pieces a target's inputs are made of (tags, separators, digits);
// optional.
const std::vector<std::string>* fuzztokens() __attribute__((weak));

namespace {

void feed(const std::string& bytes) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool readfile(const std::filesystem::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

const std::vector<std::string>& tokens() {
  if (fuzztokens) return *fuzztokens();
  // Separators, quotes, signs, digits and the letters the codecs look for.
  static const std::vector<std::string> fallback = [] {
    std::vector<std::string> out;
    for (char c : std::string(",,,;;;:::|||##\"\"[]+-.. 0123456789ABDEFGILMORSTX~=\t\r\n"))
      out.emplace_back(1, c);
    return out;
  }();
  return fallback;
}

// Pieces of the target's own, with now and then any byte at all.
std::string randominput(std::mt19937_64& rng) {
  const std::vector<std::string>& pieces = tokens();
  std::uniform_int_distribution<int> length(0, 300), pick(0, 99), any(0, 255);
  std::uniform_int_distribution<size_t> which(0, pieces.size() - 1);
  std::string out;
  const int n = length(rng);
  for (int j = 0; j < n; ++j) {
    if (pick(rng) < 3) {
      out += static_cast<char>(any(rng));
    } else {
      out += pieces[which(rng)];
    }
  }
  return out;
}

// A seed with a few bytes changed, a piece cut out or repeated, or cut short.
std::string mutate(std::string s, std::mt19937_64& rng) {
  std::uniform_int_distribution<int> edits(1, 8), kind(0, 4), any(0, 255);
  const int n = edits(rng);
  for (int e = 0; e < n && !s.empty(); ++e) {
    std::uniform_int_distribution<size_t> at(0, s.size() - 1);
    const size_t i = at(rng);
    switch (kind(rng)) {
      case 0:
        s[i] = static_cast<char>(any(rng));
        break;
      case 1:
        s.insert(i, 1, static_cast<char>(any(rng)));
        break;
      case 2:
        s.erase(i, std::min<size_t>(s.size() - i, 1 + i % 16));
        break;
      case 3:
        s.insert(i, s.substr(i, std::min<size_t>(s.size() - i, 64)));
        break;
      default:
        s.resize(i);
        break;
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t seed = std::random_device{}();
  long count = 0;
  double seconds = 0;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--seed" || arg == "--random" || arg == "--seconds") && i + 1 < argc) {
      const char* value = argv[++i];
      if (arg == "--seed") seed = std::strtoull(value, nullptr, 10);
      else if (arg == "--random") count = std::strtol(value, nullptr, 10);
      else seconds = std::strtod(value, nullptr);
    } else {
      paths.push_back(arg);
    }
  }

  std::vector<std::string> seeds;
  for (const std::string& p : paths) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(p, ec)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(p, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
    } else {
      files.push_back(p);
    }
    for (const auto& f : files) {
      std::string bytes;
      if (!readfile(f, bytes)) return 1;
      feed(bytes);
      seeds.push_back(std::move(bytes));
    }
  }

  std::mt19937_64 rng(seed);
  const auto start = std::chrono::steady_clock::now();
  long random = 0;
  for (;;) {
    if (seconds > 0) {
      if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds)
        break;
    } else if (random >= count) {
      break;
    }
    if (!seeds.empty() && random % 2 == 1) {
      std::uniform_int_distribution<size_t> which(0, seeds.size() - 1);
      feed(mutate(seeds[which(rng)], rng));
    } else {
      feed(randominput(rng));
    }
    ++random;
  }
  std::printf("fed %zu files and %ld random inputs (seed %llu)\n", seeds.size(), random,
              static_cast<unsigned long long>(seed));
  return 0;
}
