// Every stored form a password may have, so that a login can compare the
// stored value against all of them at once.
//
// Over the years a password or token has been stored as cipher hex text, an
// MD5 or SHA-1 digest, the plain text, and from now on a SHA-256 digest.
// TQVRHash takes the typed value and lists those forms (digests upper-case
// hex of the value's UTF-8 bytes). InList compares in constant time: digest
// and cipher forms ignoring the case of their hex digits, the plain form
// exactly. With ForceSecure only SHA-256 and the plain form (which files
// written before SHA-256 still hold) are accepted.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class TQVRHash {
 public:
  explicit TQVRHash(bool aForceSecure = false);

  const std::string& PlainValue() const { return pPlainValue; }
  // Stores the value and appends its forms (nothing for an empty value). The
  // list is never emptied: one object serves one value.
  void setPlainValue(std::string_view value);
  const StringList& Hashed() const { return pHashed; }
  // Appends the forms of the current plain value again; the list given is ignored.
  void setHashed(const StringList& ignored);
  bool ForceSecure() const { return pForceSecure; }
  void setForceSecure(bool value) { pForceSecure = value; }

  static std::string MakeMD5(std::string_view s);
  static std::string MakeSHA1(std::string_view s);
  static std::string MakeSHA2(std::string_view s);  // SHA-256
  // Cipher hex text, with the cipher's failure marker when enciphering fails.
  static std::string MakeEnc(std::string_view s);
  // Cipher form, MD5, SHA-1 and the text itself, in that order.
  static StringList MakeAll(std::string_view s);

  // False when no form is held; otherwise whether `s` is one of the forms.
  bool InList(std::string_view s) const;

  // MD5 of the file's bytes. Throws std::runtime_error naming the file when
  // it cannot be opened; a read error gives the error's text instead.
  static std::string HashFile(std::string_view aFileName);

 private:
  void appendforms();
  void add(std::string form, bool exact);

  StringList pHashed;
  std::vector<bool> pExact;  // per form: compared exactly (plain) or as hex
  std::string pPlainValue;
  bool pForceSecure = false;
};

}  // namespace brevanth
