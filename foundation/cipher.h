// The stored-secret cipher and its text wrappers.
//
// Passwords kept in configuration files and settings are stored as upper-case
// hex text made by THBox: a byte substitution over a key-derived 256 x 256
// Latin square, chained forwards and then backwards so that every byte of the
// cipher text depends on every byte of the password. The cipher text has the
// same length as the password (two hex digits per character; characters are
// reduced to their low 8 bits).
//
// The key text and the five constants of the key schedule decide every stored
// cipher text, so every workstation that shares configuration files must use
// the same ones. They are read in one place, cipherSettings():
//   BREVANTH_CIPHER_KEY        the key text (default in DefaultCipherSettings)
//   BREVANTH_CIPHER_CONSTANTS  "m1,m2,addend,q,h" as decimal bytes
// both read once from the environment on first use; setcipherSettings()
// replaces them (start-up code, tests).
//
// Password tokens: a stored password may be a placeholder "{host}" standing
// for the password configured for that host. The table (at most four
// entries) is set with setpasswordtokens() or read once from the INI file
// named by BREVANTH_PASSWORD_TOKENS, section "PasswordTokens", one line per
// placeholder whose value is the password as cipher hex text:
//   [PasswordTokens]
//   {labdb}=<encrypttohex of the password>
// The stored password is the cipher hex text of the placeholder itself, as
// every stored password is cipher hex text.
//
// Nothing here logs, and no error text carries a secret or its cipher text.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brevanth {

struct TCipherConstants {
  uint8_t m1 = 0;      // mixing offset of the key expansion
  uint8_t m2 = 0;      // mixing mask of the key expansion
  uint8_t addend = 0;  // starting addend of column 0
  uint8_t q = 0;       // probe offset of the column placement
  uint8_t h = 0;       // chaining mask of the backward pass (never 0)
};

struct TCipherSettings {
  std::string key;  // 17 characters: three words separated by single blanks
  TCipherConstants constants;
};

TCipherSettings DefaultCipherSettings();
// The defaults with the environment overrides above applied, read now. A
// malformed constants text keeps all five defaults.
TCipherSettings readcipherSettings();
// The settings in force: readcipherSettings() on first use, kept after.
const TCipherSettings& cipherSettings();
void setcipherSettings(const TCipherSettings& settings);

using TBytes = std::vector<uint8_t>;

class THBox {
 public:
  explicit THBox(const TCipherConstants& constants = cipherSettings().constants);
  ~THBox();
  THBox(const THBox&) = delete;
  THBox& operator=(const THBox&) = delete;

  // Expands the key and builds the matrices. With Check, the result says
  // whether every row and column of the matrix sums to 32640. False also when
  // the key cannot be used (empty key that needs expanding).
  bool Init(bool MakeRandom, bool Check, const TBytes& InitKey, uint16_t KeySize);
  // Same length out as in; an empty Src leaves Dst unchanged.
  void Encrypt(const TBytes& Src, TBytes& Dst) const;
  void Decrypt(const TBytes& Src, TBytes& Dst) const;
  // Independent blocks of 1024 bytes; the number of bytes written.
  int64_t EncryptStream(std::istream& in, std::ostream& out, int64_t size) const;
  int64_t DecryptStream(std::istream& in, std::ostream& out, int64_t size) const;
  // 65536 bytes, row 0 first; a save that fails leaves an earlier file whole.
  // Both throw std::runtime_error naming the file.
  void SaveMatrix(const std::string& filename) const;
  void InitFromFile(const std::string& filename, const TBytes& InitKey);

  // Cell [row][col] of the substitution table and of its column-wise inverse
  // (Matrix_1[Matrix[r][c]][c] == r).
  uint8_t Matrix(int row, int col) const { return (*matrix_)[row * 256 + col]; }
  uint8_t Matrix_1(int row, int col) const { return (*inverse_)[row * 256 + col]; }

  TBytes Key;
  uint8_t KeyCS = 0;
  bool Active = false;

 private:
  int64_t runstream(std::istream& in, std::ostream& out, int64_t size, bool encrypt) const;
  bool buildmatrix(bool MakeRandom);
  void deriveinverse();

  TCipherConstants c_;
  std::unique_ptr<std::array<uint8_t, 65536>> matrix_;
  std::unique_ptr<std::array<uint8_t, 65536>> inverse_;
};

// Cipher hex text of the text under cipherSettings(); "@~@~@#" on failure.
std::string encrypttohex(std::string_view text);
// The deciphered text; empty for empty input. Text that is not cipher hex
// gives garbage, never an error.
std::string decryptfromhex(std::string_view hex);

// The configured password when the text equals one of the placeholders
// (ignoring the case of A-Z); otherwise the text itself.
std::string resolvepasswordtoken(std::string_view text);
// Placeholder and plain password pairs; only the first four are kept.
void setpasswordtokens(std::vector<std::pair<std::string, std::string>> tokens);
// Replaces the table with the one of an INI file as described above; an
// unreadable file gives an empty table, and unresolvedtokenfault() says why.
void loadpasswordtokens(const std::string& filename);
// Why `text`, a placeholder (a text in braces), stands for no password
// because the table's file could not be read: "the password tokens file
// /etc/brevanth/tokens.ini (BREVANTH_PASSWORD_TOKENS) cannot be read: No
// such file or directory". Empty for a text that is no placeholder, and
// whenever the table was read: a login with the placeholder for its
// password would only be refused, counted against the account.
std::string unresolvedtokenfault(std::string_view text);

}  // namespace brevanth
