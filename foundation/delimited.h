// Delimited lines, NAME=value lines, R;L per-eye values and list look-ups.
//
// The delimited-text rule every line format of the system relies on: fields
// are joined by one separator character; a field that begins with a double
// quote runs, separators included, to the next double quote; on splitting a
// field loses one pair of surrounding quotes. There is no escape for a quote
// inside a quoted field. Empty fields in the middle stay; a separator at the
// very end adds no empty last field.
//
// Separators are single ASCII characters. List indexes are 0-based. Names
// of NAME=value lines are compared ignoring the case of A-Z.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

// An ordered list of texts (lines, fields) owned by the caller.
using StringList = std::vector<std::string>;

// --- Splitting and joining ---

// Clears `list` and adds the fields of `text`.
void splitdelimited(std::string_view text, StringList& list, char separator);
// Field `index` of splitdelimited(text) without splitting the rest: a view
// into `text`, empty when there is no such field.
std::string_view delimitedfield(std::string_view text, int index, char separator);
// A line holding the separator and not starting with a quote is quoted; an
// empty first line is written as two double quotes.
std::string joindelimited(const StringList& list, char separator);
// The non-empty lines, each in double quotes unless it starts with one.
std::string joinquoted(const StringList& list, char separator);
// Clears `list` and adds the non-empty texts between separators; no quoting.
void splitskipempty(std::string_view text, char separator, StringList& list);
// Clears `list` and splits at the separator only: a quoted field runs to its
// closing quote ("" inside stands for one quote) and loses its quotes; a
// separator at the end adds an empty last item; an empty text gives none.
void splitstrict(char separator, std::string_view text, StringList& list);
// Appends one field: a value holding the separator is quoted; a value of one
// space counts as empty; an empty line with an empty value becomes " " so the
// next field still follows a separator.
void appenddelimitedfield(std::string& line, std::string_view value, char separator);
// The form of a value that splitdelimited gives back as one field, the same
// text, for lines a program reads back itself: a line break becomes one
// blank; the value stands as it is when it reads back so, else in double
// quotes. A value holding the separator and a double quote has no such
// form: its double quotes become single quotes (and it is quoted).
std::string safedelimitedfield(std::string_view value, char separator);
// appenddelimitedfield of the value's safedelimitedfield form: the field
// splits off as the value (a blank alone, as ever, as an empty field).
void appendsafedelimitedfield(std::string& line, std::string_view value, char separator);
// appenddelimitedfield with qvrlib().defaultfielddelimiter.
void appendcsvfield(std::string& line, std::string_view value);
// The value quoted at whichever end lacks a quote ("" when empty), appended
// after a separator unless the trimmed line is empty (then it replaces it).
void appendquotedfield(std::string& line, std::string_view value, char separator);
// As appenddelimitedfield, but an empty first value leaves the line empty.
void appendfieldtowideline(std::string& line, std::string_view value, char separator);
void appendwidefieldtowideline(std::string& line, std::string_view value, char separator);
// Finds the field separator of delimited lines (TAB, "," or ";"); `separator`
// may be preset or 0; the system list separator when nothing is found.
void detectdelimiter(const StringList& list, char& separator);
// "," when the text holds one, else ";" when it holds one, else unchanged.
void detectdelimiterintext(char& separator, std::string_view text);

// --- List items and look-ups ---

// The item at `index`; empty outside the list.
std::string getlistitem(const StringList& list, int index);
std::string getstringsitem(const StringList& list, int index);
// Spreadsheet column letters to a 0-based index: A=0, Z=25, AA=26, BA=52.
int columnletterstoindex(std::string_view letters);
std::string getlistitembyletters(const StringList& list, std::string_view letters);
// Index of the first item equal ignoring the case of A-Z; -1 when absent.
int indexoftextnocase(const StringList& list, std::string_view text);
// Upper-cases `first` in place, then gives the first item of `second` whose
// upper-cased form is in it.
bool findcommonitem(StringList& first, const StringList& second, std::string& item);
// The raw value of the first line whose name matches; false and "" when none.
bool findnamevalue(const StringList& list, std::string_view name, std::string& value);
// Removes the first line of that name.
void deletenamevalue(std::string_view name, StringList& list);
// Text before the first "=", not trimmed; the whole line when it has none.
std::string getnamepart(std::string_view line);
// Text after the first "=", trimmed; the whole line trimmed when it has none.
std::string getvaluepart(std::string_view line);
std::string getvaluepartupper(std::string_view line);
// Text after the first "=", not trimmed; empty when the line has none.
std::string getvaluepartraw(std::string_view line);
// Sorts two parallel lists by name (ignoring case), keeping pairs together.
void sortnamesandvalues(StringList& values, StringList& names);
// Clears `target` and adds value=name for every line of `source`.
void swapnamesandvalues(const StringList& source, StringList& target);

// --- R;L records (TAG=right;left, left "~" = same as right) ---

void splitrlvalue(std::string_view record, std::string& right, std::string& left);
std::string getrightvalue(std::string_view record);
std::string getleftvalue(std::string_view record);
// tag=right;left, or right;left when the tag is empty.
std::string makerlrecord(std::string_view tag, std::string_view right, std::string_view left);
// makerlrecord with every "," in the values turned into ".".
std::string makerlrecorddots(std::string_view tag, std::string_view right, std::string_view left);

// --- Text transforms ---

// Every line break (CR LF, CR or LF) one blank: a value written into a
// line-structured file can then never start a line of its own.
std::string linebreakstoblanks(std::string_view text);
// Every occurrence of `search`, ignoring case, replaced; nothing when it is empty.
void replaceallinplace(std::string& text, std::string_view search, std::string_view replacement);
std::string replaceallcopy(std::string_view text, std::string_view search,
                           std::string_view replacement);
// A non-empty text in double quotes unless already enclosed in them.
std::string quotetext(std::string_view text);
// The trimmed text without one pair of enclosing double quotes.
std::string unquotetext(std::string_view text);
// Every single quote doubled.
std::string escapesqlquotes(std::string_view text);
// With `reservedonly`, the reserved characters !"#$&'+/:<=>?@\`{|} become
// "_"; without it, everything but 0-9, A-Z and a-z does.
std::string makesafename(std::string_view text, bool reservedonly);
// The content of the first <tag ...>...</tag> element (attributes skipped);
// empty when absent.
std::string getxmltagvalue(std::string_view tag, std::string_view text);

}  // namespace brevanth
