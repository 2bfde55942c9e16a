// The XML declaration that starts a document ("<?xml version=... ?>"): its
// pseudo-attributes as written, and the encoding it names.
//
// A declaration is read only where the document starts with "<?xml"
// followed by white space, as XML requires; each pseudo-attribute is a name
// of ASCII letters, "=", and a value in single or double quotes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

struct XmlPseudoAttribute {
  std::string name;
  std::string value;
  std::string_view written;  // as the declaration has it, quotes included
};

// The pseudo-attributes of the declaration that starts `text` and the
// position just after it; false when it starts with none that reads.
bool readxmldeclaration(std::string_view text, std::vector<XmlPseudoAttribute>& attributes, size_t& end);

// XML's production for an encoding name (a letter, then letters, digits,
// ".", "_" and "-"), so the name can end no attribute or header it stands in.
bool xmlencodingname(std::string_view name);

// The encoding the declaration that starts `text` names; empty when there
// is no declaration, it names none, or what it names is no encoding name.
std::string xmldeclaredencoding(std::string_view text);

}  // namespace brevanth
