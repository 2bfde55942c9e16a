/*
 * Classifies a statement by its first word and a failure message by phrases it contains, keeping
 * no state.
 */
#include "recordtables/readstatement.h"

#include <string>

#include "platform/asciicase.h"

namespace brevanth {

bool isreadstatement(std::string_view sql) {
  size_t i = 0;
  while (i < sql.size() && (static_cast<unsigned char>(sql[i]) <= ' ' || sql[i] == '(')) ++i;
  size_t j = i;
  std::string word;
  // Any other character ends the word: "(select*" gives SELECT, while a leading comment gives an
  // empty word and so false.
  while (j < sql.size() && ((sql[j] >= 'a' && sql[j] <= 'z') || (sql[j] >= 'A' && sql[j] <= 'Z'))) {
    char c = sql[j++];
    word += asciiupper(c);
  }
  return word == "SELECT" || word == "SHOW";
}

bool nameslostconnection(std::string_view message) {
  return asciicontainsnocase(message, "Gone away") || asciicontainsnocase(message, "Connect") ||
         asciicontainsnocase(message, "Closed ");
}

}  // namespace brevanth
