// A plain driver for the fuzz target where libFuzzer is not available (GCC):
// feeds it every file given (folders are walked), then random inputs made of
// the characters the catalogue lines care about, for a number of inputs or
// seconds. Usage:
//   catalogue_fuzz_replay [--seed N] [--random N] [--seconds S] [file|folder]...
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

namespace {

void feed(const std::string& bytes) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool feedfile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
    return false;
  }
  feed(std::string(std::istreambuf_iterator<char>(in), {}));
  return true;
}

// Separators, quotes, signs, digits and the letters the codecs look for,
// with now and then any byte at all.
std::string randominput(std::mt19937_64& rng) {
  static const std::string alphabet = ",,,;;;:::|||##\"\"[]+-.. 0123456789ABDEFGILMORSTX~=\t\r";
  std::uniform_int_distribution<int> lines(1, 4), length(0, 120), pick(0, 99), any(0, 255);
  std::uniform_int_distribution<size_t> which(0, alphabet.size() - 1);
  std::string out;
  const int n = lines(rng);
  for (int i = 0; i < n; ++i) {
    if (i) out += '\n';
    const int len = length(rng);
    for (int j = 0; j < len; ++j)
      out += pick(rng) < 3 ? static_cast<char>(any(rng)) : alphabet[which(rng)];
  }
  return out;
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
      if (arg == "--seed")
        seed = std::strtoull(value, nullptr, 10);
      else if (arg == "--random")
        count = std::strtol(value, nullptr, 10);
      else
        seconds = std::strtod(value, nullptr);
    } else {
      paths.push_back(arg);
    }
  }

  long files = 0;
  for (const std::string& p : paths) {
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(p, ec))
        if (entry.is_regular_file() && feedfile(entry.path())) ++files;
    } else if (feedfile(p)) {
      ++files;
    } else {
      return 1;
    }
  }

  std::mt19937_64 rng(seed);
  const auto start = std::chrono::steady_clock::now();
  long random = 0;
  for (;;) {
    if (seconds > 0) {
      if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >=
          seconds)
        break;
    } else if (random >= count) {
      break;
    }
    feed(randominput(rng));
    ++random;
  }
  std::printf("fed %ld files and %ld random inputs (seed %llu)\n", files, random,
              static_cast<unsigned long long>(seed));
  return 0;
}
