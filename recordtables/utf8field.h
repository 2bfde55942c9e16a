// Reading and writing a text column that holds UTF-8 bytes.
//
// Tables in UTF mode keep their texts as UTF-8 bytes, possibly in 8-bit
// columns; the connection hands such a column over as the 8-bit characters
// of those bytes. readutf8field takes the field's 8-bit value (its
// Windows-1252 bytes when the text has them all, else the text itself, and a
// binary column's bytes as they are) and decodes it as UTF-8. A null field
// gives the empty text; 8-bit text that is no UTF-8 keeps the server's text;
// binary bytes that are no UTF-8, or a field that cannot be read, give the
// empty text and one line naming the field in utf8fielderrors. Never raises.
#pragma once

#include <string>

#include "foundation/delimited.h"

namespace brevanth {

class TField;

// Shared by the row readers: cleared before a read, reported after it.
extern StringList utf8fielderrors;

std::string readutf8field(TField& field);
// Writes `text` as the bytes readutf8field reads back: a binary column gets
// the UTF-8 bytes themselves, a text column each byte as the 8-bit character
// of that code (the form the tables' 8-bit clients store). The field must be
// in edit or insert state; failures raise as the field's setters do.
void writeutf8field(TField& field, const std::string& text);

}  // namespace brevanth
