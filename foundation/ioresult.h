// I/O result codes of the file routines.
//
// The file routines (textfile.h, listfiles.h, fileops.h) record failures in
// qvrlib() (lastioresult, lasterrorcode, lasterrortext, opentextfileerror)
// instead of throwing them. Their codes are the system's file error codes:
// 0 success, 2 file not found, 3 path not found, 5 access denied, 32 sharing
// violation, 59 unexpected network error, 112 disk full, 183 target exists.
#pragma once

#include <string>

namespace brevanth {

namespace filedetail {

// The codes by name.
constexpr int kNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kSharing = 32;
constexpr int kDiskFull = 112;
constexpr int kAlreadyExists = 183;
constexpr int kWriteFault = 29;
constexpr int kNameTooLong = 206;
// A share's answer that does not tell whether the call was done.
constexpr int kUnexpectedNetError = 59;

}  // namespace filedetail

// The I/O result code of an errno value.
int ioresultfromerrno(int err);
// A short message for an I/O result code.
std::string ioresultmessage(int code);

}  // namespace brevanth
