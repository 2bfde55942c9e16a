// Checking a freeform macro's answers against its question definitions.
#include <algorithm>
#include <cmath>

#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "orderrules/input/macrodefn.h"
#include "platform/asciicase.h"
#include "platform/codepage.h"

namespace brevanth {

namespace {

// Tests the stored answers question by question and stops the walk once a question has produced a
// message. For each question it works out the eyes served, whether a mandatory value is missing
// and which other fields the answer requires, then applies the rule for its type: text length,
// number range and step, or listed choice. The required fields are tested after the walk and only
// if no message has arisen. The shared message text is both result and stop signal, and the
// helpers return true only while it is empty. A check can also rewrite an answer, which
// AnswersUpdated reports.
std::string limittext(double value) { return dotdecimal(floattostr2dp(value)); }

// "2:Medium" is answered by its code "2"; a ":" needs two characters after
// it to count as a separator.
std::string choicecode(const std::string& part) {
  // The search starts at the second character, so a code is never empty: ":Medium" stays whole.
  // "A:B" also stays whole, with one character after the colon.
  const size_t colon = part.find(':', 1);
  if (colon != std::string::npos && part.size() - colon - 1 >= 2) return part.substr(0, colon);
  return part;
}

bool choicepermitted(const std::string& part, const std::string& options) {
  StringList values;
  splitdelimited(options, values, '|');
  if (values.size() == 1) splitdelimited(options, values, ':');
  for (const std::string& v : values)
    if (asciiequalnocase(v, part)) return true;
  // A one-character code is accepted when the options contain it followed by ":". With
  // "1:Near|2:Medium" no entry equals "2", but "2:" is found.
  return Utf8Length(part) == 1 && asciicontainsnocase(options, part + ":");
}

}  // namespace

// Runs once per object, because checkmacro calls it only while Langread is false. The message
// members themselves are handed over for translation, so later checks use the same texts.
void tmacrodefn::translatemessages() {
  Langread = true;
  Langdata = std::make_unique<langmessdefn>();
  Langdata->init(nullptr, langfolder.empty() ? getfilesfolder() : langfolder, "Freeform_Shared", "",
                 langwritemode());
  Langdata->langrec.readlangfile("Freeform_Shared", Langdata->alangcode);
  for (std::string* text : {&mess_notprovided, &mess_belowmin, &mess_abovemax, &mess_step,
                            &mess_notspecified, &mess_needsvalue, &mess_numeric})
    Langdata->findmessage(*text);
}

bool tmacrodefn::checktextlength(std::string_view field, std::string_view value, std::string& mess,
                                 double minimum, double maximum) const {
  // A negative minimum or a maximum of zero or less switches the length check off. The length is
  // counted in characters, not bytes, so an accented letter counts once.
  if (minimum < 0 || maximum <= 0) return true;
  const double n = static_cast<double>(Utf8Length(value));
  if (n < minimum) mess = std::string(field) + " " + mess_belowmin + "(" + limittext(minimum) + ")";
  if (n > maximum) mess = std::string(field) + " " + mess_abovemax + "(" + limittext(maximum) + ")";
  return mess.empty();
}

bool tmacrodefn::checknumber(std::string_view field, std::string_view value, std::string& mess,
                             double minimum, double maximum, double step) const {
  const std::string name(field);
  if (!isnumericorblank(value)) {
    mess = name + " " + mess_numeric;
    return false;
  }
  const double x = strtofloatsafe(value);
  // Unlike in the length check, a maximum of 0 is a real limit here, so 1 fails against it.
  if (x < minimum) {
    mess = name + " " + mess_belowmin + "(" + limittext(minimum) + ")";
  } else if (x > maximum) {
    mess = name + " " + mess_abovemax + "(" + limittext(maximum) + ")";
  } else if (step != 0) {
    // Steps count from zero, not from the minimum: with step 0.5, 12.5 gives 25 and passes, while
    // 0.75 gives 1.5 and fails even if the minimum is 0.25. The tolerance is a fraction of a step
    // and absorbs binary rounding, such as 0.3 / 0.1 falling just below 3. A step of 0 skips this
    // and avoids the division.
    const double q = x / step;
    if (std::fabs(q - std::nearbyint(q)) > 0.015)
      mess = name + " " + mess_step + "(" + limittext(step) + ")";
  }
  return mess.empty();
}

std::string tmacrodefn::checkmacro() {
  if (!Langread) translatemessages();
  AnswersUpdated = false;
  // Also protects the indexing below: fields and questions are added together, so past this point
  // each question has an answer slot.
  if (answerlist.size() < fieldlist.size()) return mess_notprovided;

  std::string mess;
  StringList required;  // sorted ignoring case, each name once
  const int count = static_cast<int>(questionlist.size());
  for (int i = 0; i < count && mess.empty(); ++i) {
    const size_t qi = static_cast<size_t>(i);
    const std::string field = getlistitem(fieldlist, i);
    const std::string prompt = getlistitem(promptlist, i);
    const std::string type = getlistitem(typelist, i);
    const std::string code = getlistitem(applicablelist, i);
    const std::string mandatory = getlistitem(mandatorylist, i);
    const bool disabled = getlistitem(enabledlist, i) == "0";
    const bool oneeye = !CommonMacro && indexoftextnocase(Additionalquestionslist, questionlist[qi]) >= 0;
    bool R = false, L = false;
    questioneyes(i, R, L);

    std::string& answer = answerlist[qi];
    bool empty = answer.empty();
    // A pair counts as missing when a side is blank for an eye that is both entered and served.
    // "12;" is missing a value if the left eye needs one, but complete in a right-only order.
    if (!empty && answer.find(';') != std::string::npos) {
      std::string right, left;
      splitrlvalue(answer, right, left);
      empty = (right.empty() && rightentered && R) || (left.empty() && leftentered && L);
    }

    bool excused = false;
    // Only enabled questions can lack a mandatory value. It is forgiven when another question's
    // disallowed text equals this field, and then the length and number checks below are skipped
    // too.
    if (mandatory == "1" && empty && getlistitem(enabledlist, i) == "1") {
      for (int j = 0; j < count && !excused; ++j)
        excused = j != i && asciiequalnocase(getlistitem(disallowedlist, j), field);
      if (!excused) mess = prompt + " " + mess_needsvalue;
    }

    // ";" is a pair with both sides blank, so it requires no other fields.
    const std::string v = answer == ";" ? std::string() : answer;
    if (!v.empty()) {
      StringList names;
      splitdelimited(getlistitem(requiredlist, i), names, '|');
      for (const std::string& name : names) {
        if (name.empty()) continue;
        const auto at = std::lower_bound(required.begin(), required.end(), name,
                                         [](const std::string& a, const std::string& b) {
                                           return asciicomparenocase(a, b) < 0;
                                         });
        if (at == required.end() || !asciiequalnocase(*at, name)) required.insert(at, name);
      }
    }

    const double minimum = strtofloatsafe(getlistitem(minvallist, i));
    const double maximum = strtofloatsafe(getlistitem(maxvallist, i));
    const double step = strtofloatsafe(getlistitem(steplist, i));

    std::string r, l;
    // Sets r and l from the answer; a single value serves both. For code "2" in a common macro the
    // stored answer is rewritten too, "12" to "12;12", because answer refers into answerlist. v
    // was copied earlier and keeps the old text.
    const auto split = [&] {
      StringList parts;
      if (!answer.empty()) splitdelimited(answer, parts, ';');
      if (parts.size() >= 2) {
        r = parts[0];
        // "~" stands for the right value, as everywhere in R;L values.
        l = parts[1] == "~" ? r : parts[1];
      } else if (parts.size() == 1) {
        r = l = parts[0];
        if (code == "2" && CommonMacro) {
          answer = r + ";" + r;
          AnswersUpdated = true;
        }
      } else {
        r.clear();
        l.clear();
      }
    };

    if (type == "0") {
      // A blank text is checked only when the question is mandatory; excused and disabled
      // questions are not checked.
      if ((mandatory != "0" || !v.empty()) && !excused && !disabled) {
        split();
        if (R && mess.empty()) checktextlength(field, r, mess, minimum, maximum);
        if (L && mess.empty()) checktextlength(field, l, mess, minimum, maximum);
        const std::string permitted = getlistitem(permittedlist, i);
        if (mess.empty() && !permitted.empty()) {
          StringList values;
          splitdelimited(permitted, values, ':');
          if (std::find(values.begin(), values.end(), v) == values.end())
            mess = v + " " + mess_notpermitted;
        }
      }
    } else if (type == "1") {
      // Splitting comes before the conditions, so a single value is written out as a pair even for
      // a disabled question.
      split();
      if ((getlistitem(AllowNulllist, i) != "1" || !v.empty()) && !excused && !disabled &&
          (CommonMacro || !oneeye)) {
        // A mandatory value found missing above stands even when the
        // question does not serve the right eye.
        if (R) checknumber(field, r, mess, minimum, maximum, step);
        if (L && mess.empty() && (l != r || code == "1")) checknumber(field, l, mess, minimum, maximum, step);
      }
    } else if (type == "2") {
      split();
      const std::string options = getlistitem(defaultlist, i);
      // Both sides are checked whichever eyes are served, and a blank side passes.
      for (const std::string* part : {&r, &l}) {
        const std::string c = choicecode(*part);
        if (!c.empty() && !choicepermitted(c, options)) mess = prompt + "  " + mess_notspecified;
      }
    }
  }

  // This waits until the walk is over because a required field may belong to a later question than
  // the one requiring it. A name that no question has is ignored.
  if (mess.empty()) {
    for (const std::string& name : required) {
      for (int i = 0; i < count; ++i) {
        if (!asciiequalnocase(getlistitem(fieldlist, i), name)) continue;
        if (getlistitem(answerlist, i).empty()) mess = getlistitem(promptlist, i) + " " + mess_needsvalue;
        break;
      }
    }
  }
  return mess;
}

}  // namespace brevanth
