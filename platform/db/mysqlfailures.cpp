// What a failed statement on a MariaDB link means for the link and for the
// transaction open on it.
#include <errmsg.h>

#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "platform/db/detail/session.h"

namespace brevanth::dbdetail {

bool IsConnectionLost(int code) {
  switch (code) {
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case 1927:  // connection killed
    case 4031:  // disconnected for inactivity
      return true;
    default:
      return false;
  }
}

bool EndsTransaction(int code) { return code == 1213; }  // ER_LOCK_DEADLOCK

namespace {

// The errors after which InnoDB, where the transaction is gone, rolled the
// whole of it back: a deadlock, a lock wait time-out (with
// innodb_rollback_on_timeout; without it only the statement is undone and
// the transaction stays), the lock table full.
bool RollsBackTransaction(int code) { return code == 1213 || code == 1205 || code == 1206; }

// `sql` past blanks and comments, from its first word.
std::string_view FirstWords(std::string_view sql) {
  for (;;) {
    const size_t start = sql.find_first_not_of(" \t\r\n(");
    if (start == std::string_view::npos) return {};
    sql.remove_prefix(start);
    if (sql.substr(0, 2) == "/*") {
      const size_t end = sql.find("*/", 2);
      if (end == std::string_view::npos) return {};
      sql.remove_prefix(end + 2);
    } else if (sql.substr(0, 1) == "#" || sql.substr(0, 3) == "-- ") {
      const size_t end = sql.find('\n');
      if (end == std::string_view::npos) return {};
      sql.remove_prefix(end + 1);
    } else {
      return sql;
    }
  }
}

// The word `sql` begins with, upper case.
std::string Word(std::string_view sql) {
  std::string word;
  for (char c : sql) {
    if (!std::isalpha(static_cast<unsigned char>(c)) && c != '_') break;
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return word;
}

// The statements the server commits the open transaction before it runs
// them (and so before they can fail): the definitions of tables and other
// objects, rights, table locks, the upkeep of tables, and a transaction
// begun inside one. A temporary table's creation or drop is none of them.
bool CommitsImplicitly(std::string_view sql) {
  static constexpr std::array<std::string_view, 20> kWords = {
      "ALTER", "CREATE", "DROP",   "RENAME", "TRUNCATE", "GRANT", "REVOKE", "LOCK",    "UNLOCK",  "ANALYZE",
      "CHECK", "OPTIMIZE", "REPAIR", "CACHE", "FLUSH",   "RESET", "BEGIN",  "START",   "INSTALL", "UNINSTALL"};
  const std::string_view text = FirstWords(sql);
  const std::string first = Word(text);
  bool listed = false;
  for (std::string_view w : kWords) listed = listed || first == w;
  if (!listed) return false;
  if (first != "CREATE" && first != "DROP") return true;
  return Word(FirstWords(text.substr(first.size()))) != "TEMPORARY";
}

}  // namespace

TransactionEnd EndedBy(int code, std::string_view sql) {
  // The statement first: the server committed the work before it before the
  // statement could wait, meet a deadlock or fail, whatever its error.
  if (CommitsImplicitly(sql)) return TransactionEnd::CommittedBefore;
  return RollsBackTransaction(code) ? TransactionEnd::RolledBack : TransactionEnd::Unknown;
}

std::string StatementNamed(std::string_view sql) {
  constexpr size_t kShown = 80;
  std::string named;
  bool blank = false;
  for (char c : FirstWords(sql)) {
    const bool space = std::isspace(static_cast<unsigned char>(c));
    if (space) {
      blank = !named.empty();
      continue;
    }
    if (blank) named += ' ';
    blank = false;
    named += c;
    if (named.size() >= kShown) return named + "...";
  }
  return named;
}

}  // namespace brevanth::dbdetail
