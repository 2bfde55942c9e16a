// What the order rules below the session object read of it, and the one
// change they make to it. The input record's checks, the per-eye
// calculation driver and the user object take the session as this class,
// so they sit below `tQVRDatadefn` (qvrdatadefn.h), its one kind.
#pragma once

#include <string>

namespace brevanth {

class tdataobj;
class usersessiondefn;
struct userconstdefn;

class tsessionview {
 public:
  virtual ~tsessionview() = default;

  // The input messages in the user's language.
  virtual const userconstdefn& inputmessages() const = 0;
  // The logged-in user's settings; null before a login.
  virtual const usersessiondefn* usersettings() const = 0;
  // The catalogue; null while the session has none.
  virtual tdataobj* catalogue() const = 0;
  // Whether the order's values count as checked already.
  virtual bool ordervalidated() const = 0;
  // Where calculation engines write their debug files; empty for nowhere.
  virtual std::string debugfolder() const = 0;
  // The files folder with its trailing "/".
  virtual std::string filesfolder() const = 0;
  // The user's language code, and the folder file of the translator in use
  // (empty without one).
  virtual std::string userlanguage() const = 0;
  virtual std::string languagefile() const = 0;
  // Makes the session's translator the one of `language` unless it is
  // already, and reads the messages through it.
  virtual void switchlanguage(const std::string& language) = 0;
};

}  // namespace brevanth
