// Process-wide values of the business operations that the host program
// sets: the order session they read the catalogue, log folder and order
// input record through, and whether the current user is a super user.
//
// Both start unset. The session is the host's; the operations only observe
// it and, while it is unset, give empty results or report failure.
#pragma once

namespace brevanth {

class tQVRDatadefn;

extern tQVRDatadefn* zyorderdata;
extern bool zysuperuser;

}  // namespace brevanth
