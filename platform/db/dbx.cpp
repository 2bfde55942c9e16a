/*
 * Stores connection settings as text lines, turns them into a connect spec, and runs single
 * statements through a temporary query. A name may occur on several lines: reading walks the whole
 * list and keeps the last match, and writing searches from the end, so both work on the same line.
 */
#include "platform/db/dbx.h"

#include "platform/asciicase.h"
#include "platform/db/detail/values.h"

namespace brevanth {

using namespace dbdetail;

std::string TSQLConnection::ParamValue(std::string_view name) const {
  std::string value;
  for (auto& line : params_) {
    // Without "=", find gives npos and the whole line counts as the name, with an empty value.
    size_t eq = line.find('=');
    std::string_view n = std::string_view(line).substr(0, eq);
    if (asciiequalnocase(n, name)) value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
  }
  return value;
}

void TSQLConnection::SetParam(std::string_view name, std::string_view value) {
  for (auto it = params_.rbegin(); it != params_.rend(); ++it) {
    size_t eq = it->find('=');
    if (asciiequalnocase(std::string_view(*it).substr(0, eq), name)) {
      *it = std::string(name) + "=" + std::string(value);
      return;
    }
  }
  params_.push_back(std::string(name) + "=" + std::string(value));
}

int64_t TSQLConnection::Execute(const std::string& sql, const TParams* params, std::unique_ptr<TSQLDataSet>* resultSet) {
  auto q = std::make_unique<TSQLDataSet>();
  q->SetSQLConnection(this);
  q->SetCommandText(sql);
  if (params) {
    for (int i = 0; i < q->Params().Count(); ++i) {
      TParam& mine = q->Params()[i];
      const TParam* given = params->FindParam(mine.Name());
      if (given) mine = *given;
    }
  }
  if (resultSet) {
    // If this raises, the new query is destroyed and *resultSet keeps what it had.
    q->Open();
    *resultSet = std::move(q);
    return 0;
  }
  return q->ExecSQL();
}

dbdetail::ConnectSpec TSQLConnection::Spec() const {
  ConnectSpec s;
  s.host = ParamValue("HostName");
  s.database = ParamValue("Database");
  s.user = ParamValue("User_Name");
  s.password = ParamValue("Password");
  int64_t port = 0;
  // When the text does not parse, s.port keeps the default from ConnectSpec.
  if (ParseInt64(ParamValue("Port"), port)) s.port = port;
  return s;
}

}  // namespace brevanth
