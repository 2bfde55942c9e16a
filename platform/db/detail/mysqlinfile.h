// LOAD DATA LOCAL INFILE on a MariaDB link: the server may read the one file
// the link allows at the time and nothing else; every other request of the
// server is refused with a message naming the file. Internal to platform/db.
#pragma once

#include <mysql.h>

#include <cstdio>
#include <string>

namespace brevanth::dbdetail {

// The file allowed now ("" for none) and the read under way. The link's
// handler points at it: it must outlive the link.
struct InfileState {
  std::string allowed;
  FILE* file = nullptr;
  std::string error;
};

// Gives `link` the handler that serves the server's requests from `state`.
void SetInfileHandler(MYSQL* link, InfileState* state);

}  // namespace brevanth::dbdetail
