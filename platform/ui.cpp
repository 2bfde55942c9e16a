/*
 * Turns a UIDialog into an answer and a log line without drawing a window. HeadlessUI starts from
 * DefaultAnswer, lets AskOnTerminal replace it when a terminal is attached, and has DescribeDialog
 * word the outcome for the log; ScriptedUI records the dialog and takes the next answer from its
 * queue. On a terminal AskValue settles the value before the button is asked for, and both read
 * through ReadLine, whose failure leads back to defaults. CurrentUI picks the implementation
 * through the process-wide pointer that SetUI stores.
 */
#include "platform/ui.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include <fmt/core.h>

#include "platform/asciicase.h"
#include "platform/datetime.h"
#include "platform/visibleline.h"

namespace brevanth {
namespace {

std::string Trimmed(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// "&Yes" shows as "Yes"; "&&" would be a literal ampersand.
std::string PlainCaption(std::string_view caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
    if (caption[i] == '&') ++i;
    out += caption[i];
  }
  return out;
}

char AccessKey(std::string_view caption) {
  size_t amp = caption.find('&');
  if (amp == std::string_view::npos || amp + 1 >= caption.size()) return 0;
  char c = caption[amp + 1];
  return asciilower(c);
}

// Log lines stay one line whatever the message holds: the line breaks of a
// message written on several lines join its lines with a blank, and any
// other control character (a server's words quoted in it) shows visibly.
std::string OneLine(std::string_view s) {
  std::string out;
  bool pending_space = false;
  for (char c : s) {
    if (c == '\r' || c == '\n') {
      // Only remembered here, so a run of breaks gives one blank and breaks at either end give
      // none: "\na\r\n\r\nb\n" becomes "a b".
      pending_space = !out.empty();
      continue;
    }
    if (pending_space && c != ' ') out += ' ';
    pending_space = false;
    out += c;
  }
  return VisibleLine(out);
}

const char* TypeWord(TMsgDlgType t) {
  switch (t) {
    case TMsgDlgType::mtWarning: return "Warning";
    case TMsgDlgType::mtError: return "Error";
    case TMsgDlgType::mtInformation: return "Information";
    case TMsgDlgType::mtConfirmation: return "Confirmation";
    default: return "Message";
  }
}

// The pointer leads into d.Buttons, so it holds only while the dialog lives unchanged; null means
// no button has that name.
const UIButton* FindButton(const UIDialog& d, std::string_view name) {
  for (const auto& b : d.Buttons)
    if (b.Name == name) return &b;
  return nullptr;
}

bool ValidYymmdd(std::string_view s) {
  if (s.size() != 6) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  // The digits are known to be six by now. 230229 is put to TryEncodeDate as year 2023, month 2,
  // day 29.
  int yy = (s[0] - '0') * 10 + (s[1] - '0');
  int mm = (s[2] - '0') * 10 + (s[3] - '0');
  int dd = (s[4] - '0') * 10 + (s[5] - '0');
  TDateTime unused;
  return TryEncodeDate(2000 + yy, mm, dd, unused);
}

bool ReadLine(std::istream& in, std::string& line) {
  // A last line without a line break still counts; it fails only when nothing is left to read.
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// The value part of a terminal answer; false at the end of input.
bool AskValue(const UIDialog& d, std::istream& in, std::ostream& out,
              const std::function<void(bool)>& set_echo, std::string& value) {
  // On entry value holds the default, and each path that returns false leaves it untouched.
  std::string line;
  switch (d.Input) {
    case TDialogInput::None:
      return true;
    case TDialogInput::Edit:
      out << fmt::format("Value [{}]: ", value) << std::flush;
      if (!ReadLine(in, line)) return false;
      // Taken untrimmed, so a line of blanks alone replaces the value.
      if (!line.empty()) value = line;
      return true;
    case TDialogInput::Password: {
      out << (value.empty() ? "Password: " : "Password [***]: ") << std::flush;
      if (set_echo) set_echo(false);
      bool ok = ReadLine(in, line);
      // Echo comes back before the result is looked at, so end of input does not leave the
      // terminal silent.
      if (set_echo) set_echo(true);
      out << "\n";
      if (!ok) return false;
      if (!line.empty()) value = line;
      return true;
    }
    case TDialogInput::Check: {
      // Anything but "True" starts as no, and an empty answer then writes back "False".
      bool on = value == "True";
      for (;;) {
        out << fmt::format("{} (y/n) [{}]: ", d.CheckCaption, on ? "y" : "n") << std::flush;
        if (!ReadLine(in, line)) return false;
        std::string a = asciilowercase(Trimmed(line));
        if (a.empty()) break;
        if (a == "y" || a == "yes") { on = true; break; }
        if (a == "n" || a == "no") { on = false; break; }
      }
      value = on ? "True" : "False";
      return true;
    }
    case TDialogInput::Combo:
      for (size_t i = 0; i < d.Choices.size(); ++i)
        out << fmt::format("  {}) {}\n", i + 1, d.Choices[i]);
      for (;;) {
        out << fmt::format("Choice [{}]: ", value) << std::flush;
        if (!ReadLine(in, line)) return false;
        std::string a = Trimmed(line);
        if (a.empty()) return true;
        size_t n = 0;
        // At most eight digits reach stoul, so it cannot overflow. A valid position wins over a
        // choice's text: with the choices "10" and "20", typing 2 picks "20", while 10 is out of
        // range and falls through to match the text "10".
        if (a.find_first_not_of("0123456789") == std::string::npos && a.size() < 9) n = std::stoul(a);
        if (n >= 1 && n <= d.Choices.size()) { value = d.Choices[n - 1]; return true; }
        for (const auto& c : d.Choices)
          if (asciiequalnocase(c, a)) { value = c; return true; }
        if (d.AllowNewEntry) { value = a; return true; }
        out << "Please pick one of the choices.\n";
      }
    case TDialogInput::Date:
      for (;;) {
        out << fmt::format("Date yymmdd [{}]: ", value) << std::flush;
        if (!ReadLine(in, line)) return false;
        std::string a = Trimmed(line);
        if (a.empty()) return true;
        if (ValidYymmdd(a)) { value = a; return true; }
        out << "Please give a date as yymmdd.\n";
      }
  }
  return true;
}

}  // namespace

std::vector<TMsgDlgBtn> TMsgDlgButtons::Members() const {
  std::vector<TMsgDlgBtn> out;
  // Walking the bits upwards gives the standard order. mbClose has to stay the last enumerator, or
  // buttons after it would be left out.
  for (unsigned i = 0; i <= static_cast<unsigned>(TMsgDlgBtn::mbClose); ++i)
    if (bits_ & (1u << i)) out.push_back(static_cast<TMsgDlgBtn>(i));
  return out;
}

// A button with mrNone would leave the dialog open, so it is passed over even when marked Default.
// With Help (mrNone) and OK (mrOk), neither of them Default, the second loop answers OK. If no
// button closes the dialog, the answer's Button stays empty.
UIAnswer DefaultAnswer(const UIDialog& dialog) {
  UIAnswer a{"", dialog.Value};
  for (const auto& b : dialog.Buttons)
    if (b.Default && b.ModalResult != mrNone) return {b.Name, dialog.Value};
  for (const auto& b : dialog.Buttons)
    if (b.ModalResult != mrNone) return {b.Name, dialog.Value};
  return a;
}

// A confirmation titled "Delete" might read: Confirmation: Delete: Sure? [Yes, No] -> Yes. An
// answer that names none of the buttons is written as "closed".
std::string DescribeDialog(const UIDialog& d, const UIAnswer& answer) {
  std::string line = TypeWord(d.DlgType);
  if (!d.Title.empty()) line += ": " + OneLine(d.Title);
  line += ": " + OneLine(d.Message);
  line += " [";
  for (size_t i = 0; i < d.Buttons.size(); ++i)
    line += (i ? ", " : "") + PlainCaption(d.Buttons[i].Caption);
  line += "] -> ";
  const UIButton* b = FindButton(d, answer.Button);
  line += b ? PlainCaption(b->Caption) : std::string("closed");
  if (d.Input != TDialogInput::None)
    line += fmt::format(" \"{}\"", d.Input == TDialogInput::Password ? std::string("***")
                                                                   : OneLine(answer.Value));
  return line;
}

UIAnswer AskOnTerminal(const UIDialog& d, std::istream& in, std::ostream& out,
                       const std::function<void(bool)>& set_echo) {
  UIAnswer fallback = DefaultAnswer(d);
  out << "\n";
  if (!d.Title.empty()) out << "== " << d.Title << " ==\n";
  out << fmt::format("{}: {}\n", TypeWord(d.DlgType), d.Message);
  std::string value = d.Value;
  // End of input here gives up both parts and returns the dialog's own value; at the button prompt
  // below, the value already entered is kept.
  if (!AskValue(d, in, out, set_echo, value)) return fallback;
  std::vector<const UIButton*> choices;
  for (const auto& b : d.Buttons) choices.push_back(&b);
  if (choices.size() <= 1) return {fallback.Button, value};
  std::string names;
  for (const auto* b : choices) names += (names.empty() ? "" : "/") + PlainCaption(b->Caption);
  const UIButton* def = FindButton(d, fallback.Button);
  for (;;) {
    out << fmt::format("{} [{}]: ", names, def ? PlainCaption(def->Caption) : "") << std::flush;
    std::string line;
    if (!ReadLine(in, line)) return {fallback.Button, value};
    std::string a = asciilowercase(Trimmed(line));
    if (a.empty()) return {fallback.Button, value};
    // The first match in display order wins. The typed text is already in lower case, so for
    // "&Yes" the answers Y, y and YES all fit.
    for (const auto* b : choices)
      if (a == asciilowercase(PlainCaption(b->Caption)) || a == asciilowercase(b->Name) ||
          (a.size() == 1 && a[0] == AccessKey(b->Caption)))
        return {b->Name, value};
    out << "Please answer with one of the buttons.\n";
  }
}

// The terminal check is made once, at construction, and holds for the object's life.
HeadlessUI::HeadlessUI(LogSink sink, bool allow_terminal)
    : sink_(std::move(sink)),
      terminal_(allow_terminal && ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1),
      console_{"Console", 0, 0, 800, 600} {
  // Both pointers lead to a member of this object, so they must not be used after it is gone.
  main_ = &console_;
  active_ = &console_;
}

UIAnswer HeadlessUI::ShowModal(const UIDialog& dialog, const TForm& /*owner*/) {
  UIAnswer answer = DefaultAnswer(dialog);
  if (terminal_) {
    auto set_echo = [](bool on) {
      termios t{};
      if (::tcgetattr(STDIN_FILENO, &t) != 0) return;
      // Only the echo bit changes, in settings read just before, so the terminal's other modes
      // stay as they are.
      if (on) t.c_lflag |= ECHO; else t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
    };
    answer = AskOnTerminal(dialog, std::cin, std::cout, set_echo);
  }
  std::string line = DescribeDialog(dialog, answer);
  if (sink_)
    sink_(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
  return answer;
}

ScriptedUI::ScriptedUI() : main_form_{"MainForm", 0, 0, 1024, 768} {
  main_ = &main_form_;
  active_ = &main_form_;
}

UIAnswer ScriptedUI::ShowModal(const UIDialog& dialog, const TForm& owner) {
  // Recorded before the script is consulted, so dialogs answered by default appear in shown too.
  shown.push_back({dialog, owner.Name});
  if (script_.empty()) return DefaultAnswer(dialog);
  // Handed out as it was pushed, with no check that the dialog has such a button.
  UIAnswer a = std::move(script_.front());
  script_.pop_front();
  return a;
}

namespace {
UI* g_ui = nullptr;
}

UI& CurrentUI() {
  // Built on the first call, even when another UI is set.
  static HeadlessUI fallback;
  return g_ui ? *g_ui : fallback;
}

// The object must outlive its use here; set null or another UI before destroying it.
void SetUI(UI* ui) { g_ui = ui; }

}  // namespace brevanth
