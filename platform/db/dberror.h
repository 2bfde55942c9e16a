// The one exception type of the database layer.
//
// Connections, queries and client datasets raise EDatabaseError with the
// server's own message text (or the layer's, e.g. "Key violation."), so that
// callers can look for words such as "Gone away", "Connect" or "Closed " and
// decide how to recover. ErrorCode() is the server's or client library's
// error number where one exists, else 0. Whoever answers at the server's
// address writes that message, so it is kept as one line of printable
// characters (platform/visibleline.h): it goes into the run's lines and logs.
#pragma once

#include <stdexcept>
#include <string>

namespace brevanth {

class EDatabaseError : public std::runtime_error {
 public:
  explicit EDatabaseError(const std::string& message, int code = 0);
  const std::string Message() const { return what(); }
  int ErrorCode() const { return code_; }
  // The link to the server is gone (see TCustomConnection on what follows).
  bool LinkLost() const;

 private:
  int code_;
};

// The error number of a database failure caught as any exception: its
// ErrorCode() when it is an EDatabaseError, else 0.
int DatabaseErrorCode(const std::exception& e);

}  // namespace brevanth
