/*
 * Works out the forms in which a value may be stored and tells whether a given text is one of
 * them. setPlainValue has appendforms add each form to pHashed, with a mark in pExact on how it is
 * to be compared, and InList walks the two lists side by side. The forms depend on the secure mode
 * chosen at construction. HashFile stands apart: it uses none of this state and gives the MD5 of a
 * file's content.
 */
#include "foundation/qvrhash.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "foundation/cipher.h"
#include "platform/asciicase.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

// Lets MdCtx free the OpenSSL context on every way out of HashFile.
struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;

std::string upperhex(const unsigned char* bytes, unsigned int size) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(size * 2);
  for (unsigned int i = 0; i < size; ++i) {
    // High half first: the byte 0x3A gives "3" and then "A".
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 15]);
  }
  return out;
}

std::string digest(const EVP_MD* md, std::string_view s) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // A digest that fails gives an empty text; otherwise there are 32 digits for MD5, 40 for SHA-1
  // and 64 for SHA-256.
  if (!EVP_Digest(s.data(), s.size(), out, &size, md, nullptr)) return {};
  return upperhex(out, size);
}

}  // namespace

TQVRHash::TQVRHash(bool aForceSecure) : pForceSecure(aForceSecure) {}

std::string TQVRHash::MakeMD5(std::string_view s) { return digest(EVP_md5(), s); }
std::string TQVRHash::MakeSHA1(std::string_view s) { return digest(EVP_sha1(), s); }
std::string TQVRHash::MakeSHA2(std::string_view s) { return digest(EVP_sha256(), s); }
std::string TQVRHash::MakeEnc(std::string_view s) { return encrypttohex(s); }

StringList TQVRHash::MakeAll(std::string_view s) {
  return {MakeEnc(s), MakeMD5(s), MakeSHA1(s), std::string(s)};
}

// The one place that adds to the two lists. They must stay the same length, as InList reads both
// by one index.
void TQVRHash::add(std::string form, bool exact) {
  pHashed.push_back(std::move(form));
  pExact.push_back(exact);
}

void TQVRHash::appendforms() {
  // An empty value adds no form.
  if (pPlainValue.empty()) return;
  if (!pForceSecure) {
    add(MakeEnc(pPlainValue), false);
    add(MakeMD5(pPlainValue), false);
    add(MakeSHA1(pPlainValue), false);
    add(pPlainValue, true);
  }
  add(MakeSHA2(pPlainValue), false);
  // Accounts written before digests were stored in the secure mode hold the
  // plain value; they must still log in until they are written again.
  if (pForceSecure) add(pPlainValue, true);
}

void TQVRHash::setPlainValue(std::string_view value) {
  pPlainValue = std::string(value);
  appendforms();
}

void TQVRHash::setHashed(const StringList&) { appendforms(); }

bool TQVRHash::InList(std::string_view s) const {
  if (pHashed.empty()) return false;
  const std::string upper = asciiuppercase(s);
  // Every form is compared, match or not, so the time taken tells nothing.
  bool found = false;
  // Digest and cipher forms are held upper-case, so the candidate is folded.
  for (size_t i = 0; i < pHashed.size(); ++i) {
    const std::string& held = pHashed[i];
    // The plain value is compared as given, so "Abc" does not match "abc", while a digest in
    // lower-case hex does match.
    const std::string_view candidate = pExact[i] ? s : std::string_view(upper);
    // The lengths must agree first, because CRYPTO_memcmp reads held.size() bytes from both sides.
    const bool same = candidate.size() == held.size() &&
                      CRYPTO_memcmp(candidate.data(), held.data(), held.size()) == 0;
    // same is worked out before this line, so an earlier match does not skip a later comparison.
    found = found || same;
  }
  return found;
}

// A file that cannot be opened throws, but a later failure comes back as a message in place of the
// digest. Callers can tell them apart by form: a digest is exactly 32 upper-case hex digits.
std::string TQVRHash::HashFile(std::string_view aFileName) {
  const std::string path = NativePath(aFileName);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw std::runtime_error("Cannot open file \"" + std::string(aFileName) + "\". " +
                             std::strerror(errno));
  }
  MdCtx ctx(EVP_MD_CTX_new());
  std::string result;
  if (!ctx || !EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr)) {
    result = "Cannot start the MD5 digest";
  } else {
    unsigned char buffer[65536];
    while (true) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0) {
        // A signal broke in before any data was read; the same read is tried again.
        if (errno == EINTR) continue;
        result = std::string("Read error on \"") + std::string(aFileName) + "\": " + std::strerror(errno);
        break;
      }
      // End of file. An empty file gets here on the first read and gives the MD5 of no bytes.
      if (n == 0) {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_DigestFinal_ex(ctx.get(), out, &size);
        result = upperhex(out, size);
        break;
      }
      EVP_DigestUpdate(ctx.get(), buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return result;
}

}  // namespace brevanth
