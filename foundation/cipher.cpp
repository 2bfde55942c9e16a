#include "foundation/cipher.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <mutex>
#include <numeric>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>

#include "foundation/conversions.h"
#include "platform/asciicase.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/randomsource.h"

namespace brevanth {
namespace {

constexpr const char* kFailedCipher = "@~@~@#";
constexpr uint16_t kEmpty = 1024;  // a work-table cell not yet filled

std::optional<TCipherSettings>& settingsslot() {
  static std::optional<TCipherSettings> slot;
  return slot;
}

bool parsebyte(std::string_view text, uint8_t& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty() || text.size() > 3) return false;
  int v = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + (ch - '0');
  }
  if (v > 255) return false;
  out = static_cast<uint8_t>(v);
  return true;
}

// "m1,m2,addend,q,h"; a malformed text keeps the defaults, since a half-read
// set of constants would silently make every stored password unreadable.
void applyconstants(const char* text, TCipherConstants& c) {
  std::string_view s(text);
  uint8_t v[5];
  for (int i = 0; i < 5; ++i) {
    size_t comma = s.find(',');
    if ((i < 4) != (comma != std::string_view::npos)) return;
    if (!parsebyte(s.substr(0, comma), v[i])) return;
    s = i < 4 ? s.substr(comma + 1) : std::string_view();
  }
  if (v[4] == 0) return;
  c = TCipherConstants{v[0], v[1], v[2], v[3], v[4]};
}

struct TokenTable {
  bool loaded = false;
  std::vector<std::pair<std::string, std::string>> entries;
  std::string fault;  // why the table's file could not be read
};

TokenTable& tokentable() {
  static TokenTable t;
  return t;
}

// The table of the file `name`; `fault` says why none could be read. A
// missing file reads as an empty INI file, so it is asked for first.
void readtokenfile(const std::string& name, std::vector<std::pair<std::string, std::string>>& entries,
                   std::string& fault) {
  std::string bytes, error;
  if (!ReadFileBytes(name, bytes, &error)) {
    // The reader's text names the file as well; only its reason is kept.
    const size_t colon = error.rfind(": ");
    fault = "the password tokens file " + name + " (BREVANTH_PASSWORD_TOKENS) cannot be read: " +
            (colon == std::string::npos ? error : error.substr(colon + 2));
    return;
  }
  try {
    TIniFile ini(name);
    for (const std::string& placeholder : ini.ReadSection("PasswordTokens")) {
      if (entries.size() >= 4) break;
      entries.emplace_back(placeholder,
                           decryptfromhex(ini.ReadString("PasswordTokens", placeholder, "")));
    }
  } catch (...) {
    // An unreadable table resolves nothing; the stored texts pass unchanged.
  }
}

// A matrix row or column sum when it holds each byte value once.
constexpr int kLatinSum = 255 * 256 / 2;

}  // namespace

TCipherSettings DefaultCipherSettings() {
  TCipherSettings s;
  s.key = "amber lintel quay";
  s.constants = TCipherConstants{7, 3, 13, 5, 0x5A};
  return s;
}

TCipherSettings readcipherSettings() {
  TCipherSettings s = DefaultCipherSettings();
  if (const char* key = std::getenv("BREVANTH_CIPHER_KEY"); key && *key) s.key = key;
  if (const char* c = std::getenv("BREVANTH_CIPHER_CONSTANTS"); c && *c)
    applyconstants(c, s.constants);
  return s;
}

const TCipherSettings& cipherSettings() {
  auto& slot = settingsslot();
  if (!slot) slot = readcipherSettings();
  return *slot;
}

void setcipherSettings(const TCipherSettings& settings) { settingsslot() = settings; }

THBox::THBox(const TCipherConstants& constants)
    : c_(constants),
      matrix_(std::make_unique<std::array<uint8_t, 65536>>()),
      inverse_(std::make_unique<std::array<uint8_t, 65536>>()) {
  matrix_->fill(0);
  inverse_->fill(0);
}

THBox::~THBox() = default;

bool THBox::Init(bool MakeRandom, bool Check, const TBytes& InitKey, uint16_t KeySize) {
  const size_t size = KeySize <= 16 ? 16 : KeySize;
  const size_t a = InitKey.size();
  if (a == 0 && size != 0) return false;
  TBytes e(size);
  if (a == size) {
    e = InitKey;
  } else {
    const auto& k = InitKey;
    for (size_t i = 0; i < size; ++i) {
      const unsigned ki = k[i % a];
      const unsigned kj = k[((i + c_.m1) | c_.m2) % a];
      const unsigned mix = ki * kj + static_cast<unsigned>(i);
      e[i] = static_cast<uint8_t>(Matrix(static_cast<int>(i % 256), static_cast<int>(ki)) ^ mix);
    }
  }
  Key.assign(size, 0);
  for (size_t i = 0; i < KeySize && i < size; ++i) Key[i] = e[i];
  KeyCS = static_cast<uint8_t>(std::accumulate(Key.begin(), Key.end(), 0u));
  if (!buildmatrix(MakeRandom)) {
    Active = false;
    return false;
  }
  Active = true;
  if (!Check) return true;
  for (int i = 0; i < 256; ++i) {
    int row = 0, col = 0;
    for (int j = 0; j < 256; ++j) {
      row += Matrix(i, j);
      col += Matrix(j, i);
    }
    if (row != kLatinSum || col != kLatinSum) return false;
  }
  return true;
}

bool THBox::buildmatrix(bool MakeRandom) {
  auto work = std::make_unique<std::array<uint16_t, 65536>>();
  auto& A = *work;
  A.fill(kEmpty);
  auto at = [&A](int r, int c) -> uint16_t& { return A[r * 256 + c]; };
  const size_t L = Key.size();

  if (MakeRandom) {
    std::mt19937& rng = randomengine();
    std::array<int, 256> perm;
    std::iota(perm.begin(), perm.end(), 0);
    std::shuffle(perm.begin(), perm.end(), rng);
    for (int r = 0; r < 256; ++r) at(r, 0) = static_cast<uint16_t>(perm[r]);
    std::vector<int> freecols(255);
    std::iota(freecols.begin(), freecols.end(), 1);
    for (int t = 1; t <= 255; ++t) {
      std::uniform_int_distribution<size_t> pick(0, freecols.size() - 1);
      size_t idx = pick(rng);
      int col = freecols[idx];
      freecols.erase(freecols.begin() + static_cast<long>(idx));
      for (int r = 0; r < 256; ++r) at(r, col) = at((r + t) % 256, 0);
    }
  } else {
    // Column 0: a permutation drawn from the key. Some keys never reach the
    // last free values: the search state (s, p, addend mod 256) then repeats
    // without a new value, so after that many misses in a row the key is
    // refused instead of searching for ever.
    unsigned addend = c_.addend;
    uint8_t s = 0;
    size_t p = 0;
    int j = 0;
    std::array<bool, 256> used{};
    const size_t maxmisses = 256 * 256 * L;
    size_t misses = 0;
    while (j < 256) {
      for (size_t l = L; l-- > p;) s = static_cast<uint8_t>(s + Key[l] + addend);
      p = (p + 1) % L;
      if (!used[s]) {
        used[s] = true;
        at(j, 0) = s;
        ++j;
        misses = 0;
      } else {
        ++addend;
        if (++misses > maxmisses) return false;
      }
    }
    // Columns 1-255: each a different rotation of column 0, which makes the
    // whole table a Latin square.
    unsigned c = 0;
    for (int t = 1; t <= 255; ++t) {
      int col = 0;
      long probes = 0;
      do {
        if (++probes > 1L << 20) return false;
        ++c;
        col = static_cast<int>((Key[(t + c_.q + c) % L] + c + KeyCS) % 255) + 1;
      } while (at(0, col) != kEmpty);
      for (int r = 0; r < 256; ++r) at(r, col) = at((r + t) % 256, 0);
    }
  }
  for (int r = 0; r < 256; ++r)
    for (int col = 0; col < 256; ++col) (*matrix_)[r * 256 + col] = static_cast<uint8_t>(at(r, col));
  deriveinverse();
  return true;
}

void THBox::deriveinverse() {
  for (int r = 0; r < 256; ++r)
    for (int col = 0; col < 256; ++col) (*inverse_)[Matrix(r, col) * 256 + col] = static_cast<uint8_t>(r);
}

void THBox::Encrypt(const TBytes& Src, TBytes& Dst) const {
  const size_t n = Src.size();
  if (n == 0) return;
  TBytes x = Src;
  x[0] = Matrix(x[0], KeyCS);
  for (size_t i = 1; i < n; ++i) x[i] = Matrix(x[i], x[i - 1]);
  if (n > 1) {
    x[n - 1] = Matrix(x[n - 1], KeyCS ^ c_.h);
    for (size_t j = n - 1; j-- > 0;) x[j] = Matrix(x[j], x[j + 1]);
  }
  Dst = std::move(x);
}

void THBox::Decrypt(const TBytes& Src, TBytes& Dst) const {
  const size_t n = Src.size();
  if (n == 0) return;
  TBytes y = Src;
  if (n > 1) {
    for (size_t j = 0; j + 1 < n; ++j) y[j] = Matrix_1(y[j], y[j + 1]);
    y[n - 1] = Matrix_1(y[n - 1], KeyCS ^ c_.h);
    for (size_t i = n - 1; i >= 1; --i) y[i] = Matrix_1(y[i], y[i - 1]);
  }
  y[0] = Matrix_1(y[0], KeyCS);
  Dst = std::move(y);
}

int64_t THBox::runstream(std::istream& in, std::ostream& out, int64_t size, bool encrypt) const {
  int64_t written = 0;
  // Block by block as the data comes: the size asked for may be far more
  // than the stream holds, and a block read short means the end of it.
  TBytes buf, res;
  for (int64_t left = size; left > 0;) {
    const int64_t len = std::min<int64_t>(left, 1024);
    left -= len;
    buf.resize(static_cast<size_t>(len));
    in.read(reinterpret_cast<char*>(buf.data()), len);
    buf.resize(static_cast<size_t>(in.gcount()));
    if (buf.empty()) break;
    if (encrypt) Encrypt(buf, res); else Decrypt(buf, res);
    out.write(reinterpret_cast<const char*>(res.data()), static_cast<std::streamsize>(res.size()));
    if (!out) break;
    written += static_cast<int64_t>(res.size());
    if (static_cast<int64_t>(buf.size()) < len) break;
  }
  return written;
}

int64_t THBox::EncryptStream(std::istream& in, std::ostream& out, int64_t size) const {
  return runstream(in, out, size, true);
}

int64_t THBox::DecryptStream(std::istream& in, std::ostream& out, int64_t size) const {
  return runstream(in, out, size, false);
}

void THBox::SaveMatrix(const std::string& filename) const {
  // A matrix file is the only copy of a random matrix: never leave half of one.
  std::string error;
  if (!WriteFileAtomic(filename,
                       std::string_view(reinterpret_cast<const char*>(matrix_->data()), 65536),
                       &error))
    throw std::runtime_error("cannot write the cipher matrix to " + filename + ": " + error);
}

void THBox::InitFromFile(const std::string& filename, const TBytes& InitKey) {
  std::ifstream f(filename, std::ios::binary);
  std::array<uint8_t, 65536> data;
  if (f) f.read(reinterpret_cast<char*>(data.data()), 65536);
  if (!f || f.gcount() != 65536) throw std::runtime_error("cannot read the cipher matrix from " + filename);
  *matrix_ = data;
  deriveinverse();
  Key = InitKey;
  Active = true;
}

std::string encrypttohex(std::string_view text) {
  try {
    TBytes plain = strtobytes(text);
    const TCipherSettings& s = cipherSettings();
    THBox box(s.constants);
    if (!box.Init(false, false, strtobytes(s.key), 32)) return kFailedCipher;
    TBytes out;
    box.Encrypt(plain, out);
    return strtohex(bytestostr(out));
  } catch (...) {
    return kFailedCipher;
  }
}

std::string decryptfromhex(std::string_view hex) {
  if (hex.empty()) return {};
  try {
    TBytes cipher = strtobytes(hextostr(hex));
    const TCipherSettings& s = cipherSettings();
    THBox box(s.constants);
    if (!box.Init(false, false, strtobytes(s.key), 32)) return {};
    TBytes out;
    box.Decrypt(cipher, out);
    return bytestostr(out);
  } catch (...) {
    return {};
  }
}

void setpasswordtokens(std::vector<std::pair<std::string, std::string>> tokens) {
  if (tokens.size() > 4) tokens.resize(4);
  TokenTable& t = tokentable();
  t.entries = std::move(tokens);
  t.fault.clear();
  t.loaded = true;
}

void loadpasswordtokens(const std::string& filename) {
  TokenTable& t = tokentable();
  t.entries.clear();
  t.fault.clear();
  t.loaded = true;
  readtokenfile(filename, t.entries, t.fault);
}

namespace {

// The table in force, read from its file at the first use.
TokenTable& loadedtokentable() {
  TokenTable& t = tokentable();
  if (!t.loaded) {
    // The table's file is named by the environment so that the passwords it
    // stands for stay out of the program and out of shared configuration.
    const char* name = std::getenv("BREVANTH_PASSWORD_TOKENS");
    if (name && *name) loadpasswordtokens(name);
    t.loaded = true;
  }
  return t;
}

}  // namespace

std::string unresolvedtokenfault(std::string_view text) {
  const TokenTable& t = loadedtokentable();
  const bool placeholder = text.size() > 2 && text.front() == '{' && text.back() == '}';
  return placeholder ? t.fault : std::string();
}

std::string resolvepasswordtoken(std::string_view text) {
  const TokenTable& t = loadedtokentable();
  if (text.empty()) return {};
  for (const auto& [placeholder, password] : t.entries)
    if (!placeholder.empty() && asciiequalnocase(placeholder, text)) return password;
  return std::string(text);
}

}  // namespace brevanth
