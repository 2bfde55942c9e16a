// A text from outside (a server's message, a reply's words, a file's name)
// as one line of printable characters, for a line of output, a log or an
// error text: a peer or a file name must not end a line early, start a
// forged one, or send a terminal its control sequences.
//
// Each line break and control character is written visibly as a backslash
// form ("\r", "\n", "\t", "\x1B"), and so is every other code point that
// shows nothing or breaks the line, decided by its Unicode properties (the
// ICU library's): the controls, the format characters (the marks that
// reverse a line's order, zero-width spaces and joiners, the byte-order
// mark, the soft hyphen, the tag characters), the line and paragraph
// separators, and the default-ignorable code points (variation selectors,
// fillers, and the unassigned code points kept for such characters):
// "\u0085", "\u2028", "\u202E", "\u200B", "\u180E", "\U000E0041"; a byte
// that is not part of well-formed UTF-8 is written "\xNN". A backslash stays
// as it is, so a text made visible once comes back the same the next time:
// the program's line writers may pass a line through again without escaping
// it twice.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

std::string VisibleLine(std::string_view text);

// Whether VisibleLine would give the text back unchanged.
bool IsVisibleLine(std::string_view text);

}  // namespace brevanth
