// The encoding object of the IProcessor client and its before-execute step,
// rewritexmlencoding, which makes each request declare that encoding.
//
// Unset (the default; nothing in the system sets it) no request is
// touched. Set, GetIProcessor gives its clients the step, and each request
// of theirs declares the encoding in the one encoding attribute of its XML
// declaration, in place of the one the envelope writer gave (a declaration
// with two is no XML). Unless the encoding is UTF-8, every character
// beyond ASCII becomes a character reference, so the bytes are ASCII and
// mean the same characters under the declaration, and the request's
// content type names the same charset (platform/soap.h). The setter takes
// only the name of an encoding in which every ASCII character is written as
// the same byte and that byte reads back as the same character (not the
// Shift_JIS family, which reads "\" and "~" as other characters), so a
// request always stays a well-formed document that reads as it was written.
//
// Process-wide, set at start-up; reading and setting are safe from any
// thread.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

// The encoding's name; empty while unset.
std::string processorxmlencoding();

// Sets the encoding (empty: unset); false with `error` naming it, the
// setting unchanged, for a text that is no encoding name or names one this
// machine does not know or that does not keep ASCII as it is both ways.
bool setprocessorxmlencoding(const std::string& encoding, std::string& error);

// The before-execute step: `SOAPRequest` made to declare the encoding as
// above; left as it is when it is empty, the encoding is unset, or it
// starts with no XML 1.0 declaration.
void rewritexmlencoding(std::string_view MethodName, std::string& SOAPRequest);

}  // namespace brevanth
