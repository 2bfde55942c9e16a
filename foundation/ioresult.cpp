/*
 * Turns errno values into the numeric I/O result codes, and those codes into short English texts,
 * through two stateless switches that must agree on the numbers.
 */
#include "foundation/ioresult.h"

#include <cerrno>

#include <fmt/core.h>

namespace brevanth {

using namespace filedetail;

int ioresultfromerrno(int err) {
  switch (err) {
    case 0: return 0;
    case ENOENT: return kNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return kAccessDenied;
    case EBUSY:
    case ETXTBSY:
    // On Linux EWOULDBLOCK has the same value, so a case for it would not compile.
    case EAGAIN: return kSharing;
    case ENOSPC:
    case EDQUOT: return kDiskFull;
    case EEXIST: return kAlreadyExists;
    case EMFILE:
    case ENFILE: return 4;
    case EXDEV: return 17;
    case ENAMETOOLONG: return kNameTooLong;
    // An errno without a case, such as EIO, still counts as a failure: only 0 gives 0.
    default: return kWriteFault;
  }
}

std::string ioresultmessage(int code) {
  switch (code) {
    case 0: return "Success";
    case kNotFound: return "File not found";
    case kPathNotFound: return "Path not found";
    case 4: return "Too many open files";
    case kAccessDenied: return "Access denied";
    case 17: return "Not the same device";
    case kWriteFault: return "Input/output error";
    case kSharing: return "File in use";
    // ioresultfromerrno never returns this code.
    case kUnexpectedNetError: return "Unexpected network error";
    case kDiskFull: return "Disk full";
    case kAlreadyExists: return "File already exists";
    case kNameTooLong: return "File name too long";
    // A code without a text keeps its number: 13 gives "I/O error 13".
    default: return fmt::format("I/O error {}", code);
  }
}

}  // namespace brevanth
