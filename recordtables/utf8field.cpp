#include "recordtables/utf8field.h"

#include <exception>

#include "platform/codepage.h"
#include "platform/db/fields.h"

namespace brevanth {

StringList utf8fielderrors;

namespace {

// The field's 8-bit value: the bytes of a column holding UTF-8, read as
// Windows-1252 characters by the connection.
std::string eightbitvalue(const TField& field, const std::string& text) {
  if (field.DataType() == ftBlob) return text;
  std::string bytes = Utf8ToAnsi(text);
  // A character outside Windows-1252 means the server already had real text.
  if (AnsiToUtf8(bytes) != text) return text;
  return bytes;
}

}  // namespace

std::string readutf8field(TField& field) {
  std::string name;
  try {
    name = field.FieldName();
    if (field.IsNull()) return "";
    const std::string text = field.AsString();
    const std::string bytes = eightbitvalue(field, text);
    if (IsValidUtf8(bytes)) return bytes;
    // Text the server converted from a real character set is already UTF-8.
    if (bytes != text && IsValidUtf8(text)) return text;
    utf8fielderrors.push_back("Invalid UTF-8 in field " + name);
  } catch (const std::exception& e) {
    utf8fielderrors.push_back("Cannot read field " + name + ": " + e.what());
  }
  return "";
}

void writeutf8field(TField& field, const std::string& text) {
  if (field.DataType() == ftBlob)
    field.SetAsString(text);
  else
    field.SetAsString(AnsiToUtf8(text));
}

}  // namespace brevanth
