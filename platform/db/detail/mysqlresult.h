// The client library's result and statement handles held by owners, and a
// result's columns as the program's field definitions. Whatever leaves a
// statement early (an error, a bad_alloc while rows are stored) frees the
// handles; freeing a result that is still streaming reads its remaining
// rows, so the link stays in step for the next statement. Internal to
// platform/db.
#pragma once

#include <mysql.h>

#include <memory>

#include "platform/db/fielddef.h"

namespace brevanth::dbdetail {

struct ResultFree {
  void operator()(MYSQL_RES* r) const { mysql_free_result(r); }
};
using ResultPtr = std::unique_ptr<MYSQL_RES, ResultFree>;

struct StmtClose {
  void operator()(MYSQL_STMT* s) const { mysql_stmt_close(s); }
};
using StmtPtr = std::unique_ptr<MYSQL_STMT, StmtClose>;

struct LinkClose {
  void operator()(MYSQL* m) const { mysql_close(m); }
};

// The field definition of a result's column: its type as the program reads
// it, its size, its table and column of origin and its key flags.
TFieldDef MakeDef(const MYSQL_FIELD& f);

}  // namespace brevanth::dbdetail
