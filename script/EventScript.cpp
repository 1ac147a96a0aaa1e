// Event scripts: parsing the lines of a script and playing its events on the headless display
// into a shown form.

#include "script/EventScript.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/SysUtils.h"
#include "platform/display/Headless.h"
#include "platform/gdi/FontCodePages.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WinUser.h"
#include "platform/wm/WindowManager.h"

namespace veneer {

namespace {

// The casts matter for UTF-8 text: std::isspace is undefined for negative values, which bytes
// above 127 are where char is signed. Text that is all blanks gives an empty string, since b stops
// at e.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// --- key names ---------------------------------------------------------------------------------

struct TKeyName {
  const char* Name;
  Word VK;
};

// Names are in upper case because ParseKey upper-cases the script's text before comparing. Several
// names may share one key, such as ESC and ESCAPE.
constexpr TKeyName kKeyNames[] = {
    {"TAB", VK_TAB},       {"ENTER", VK_RETURN},   {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE},
    {"ESC", VK_ESCAPE},    {"SPACE", VK_SPACE},    {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT},
    {"UP", VK_UP},         {"DOWN", VK_DOWN},      {"HOME", VK_HOME},     {"END", VK_END},
    {"PAGEUP", VK_PRIOR},  {"PRIOR", VK_PRIOR},    {"PAGEDOWN", VK_NEXT}, {"NEXT", VK_NEXT},
    {"BACKSPACE", VK_BACK}, {"BACK", VK_BACK},     {"DELETE", VK_DELETE}, {"INSERT", VK_INSERT},
    {"F1", VK_F1},         {"F2", VK_F2},          {"F3", VK_F3},         {"F4", VK_F4},
    {"F5", VK_F5},         {"F6", VK_F6},          {"F7", VK_F7},         {"F8", VK_F8},
    {"F9", VK_F9},         {"F10", VK_F10},        {"F11", VK_F11},       {"F12", VK_F12},
};

// "Tab", "Shift+Tab", "Alt+A", "Ctrl+Shift+Left": modifiers, then one key.
bool ParseKey(const std::string& text, std::vector<Word>& modifiers, Word& key) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The loop runs one past the end so that the last part is closed too: "Shift+Tab" gives SHIFT at
  // index 5 and TAB at index 9. A plus that starts a part is kept as its text, so a trailing "+"
  // is never taken for an empty modifier.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || (text[i] == '+' && i > start)) {
      parts.push_back(UpperCase(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  if (parts.empty()) return false;
  // Everything before the last part must be a modifier. They are kept in written order, which is
  // the order the player presses them in.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] == "SHIFT") modifiers.push_back(VK_SHIFT);
    else if (parts[i] == "CTRL" || parts[i] == "CONTROL") modifiers.push_back(VK_CONTROL);
    else if (parts[i] == "ALT") modifiers.push_back(VK_MENU);
    else return false;
  }
  const std::string& name = parts.back();
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    // The virtual key code of a letter or digit is its ASCII code in upper case, and the name is
    // already upper-cased, so "a" gives 'A'.
    key = Word(name[0]);
    return true;
  }
  for (const TKeyName& k : kKeyNames)
    if (name == k.Name) {
      key = k.VK;
      return true;
    }
  return false;
}

// --- the script --------------------------------------------------------------------------------

bool ParseNumber(const std::string& word, Integer& value, bool allowNegative) {
  // At most ten characters, so std::stoll below cannot overflow: the largest input is 9999999999.
  // On refusal the value is left untouched.
  if (word.empty() || word.size() > 10) return false;
  size_t i = 0;
  if (allowNegative && word[0] == '-') i = 1;
  // A lone "-" has no digits and would make std::stoll throw.
  if (i == word.size()) return false;
  for (size_t j = i; j < word.size(); ++j)
    if (!std::isdigit(static_cast<unsigned char>(word[j]))) return false;
  const long long v = std::stoll(word);
  if (v < -32768 || v > 1000000) return false;
  value = Integer(v);
  return true;
}

std::string ReadTextFile(const std::string& path) {
  // Binary mode keeps line endings as they are in the file; the parser drops the carriage return
  // of a CRLF line itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EScriptError(path + ": cannot be read");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::vector<TScriptEvent> ParseEventScript(const std::string& path, const std::string& text) {
  std::vector<TScriptEvent> events;
  std::istringstream in(text);
  std::string raw;
  Integer lineNo = 0;
  // Captures the line number and raw text by reference, so it reports the line being read when it
  // is called. It always throws, so the checks below need no return after it.
  auto fail = [&](const std::string& why) {
    throw EScriptError(path + ":" + std::to_string(lineNo) + ": " + why + ": '" + Trim(raw) + "'");
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    const std::string line = Trim(raw);
    // A '#' starts a comment only as the first character of the trimmed line. Skipping blank lines
    // here also guarantees that w[0] exists below.
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> w = Words(line);
    const std::string verb = LowerCase(w[0]);
    TScriptEvent e{};
    auto numbers = [&](size_t count, bool allowNegative) {
      // The count is checked before the loop, so w[i] is in range and the event ends up with
      // exactly the numbers that Play indexes.
      if (w.size() != count + 1)
        fail("'" + verb + "' takes " + std::to_string(count) + (count == 1 ? " number" : " numbers"));
      for (size_t i = 1; i <= count; ++i) {
        Integer v = 0;
        if (!ParseNumber(w[i], v, allowNegative)) fail("'" + w[i] + "' is not a valid number");
        e.Numbers.push_back(v);
      }
    };
    // Pointer events take an optional button after their numbers: left (the default), right
    // or middle.
    auto pointer = [&](TScriptEvent::TKind kind, size_t count) {
      e.Kind = kind;
      std::string button;
      // One word more than the numbers need is taken as the button and removed before the count
      // check. "click 10 20 right" has 4 words, 2 + 2, so "right" is popped and 3 remain; "click
      // 10 20 5" therefore fails as an unknown button.
      if (w.size() == count + 2) {
        button = LowerCase(w.back());
        w.pop_back();
      }
      numbers(count, true);
      if (button.empty() || button == "left") e.Button = TMouseButton::mbLeft;
      else if (button == "right") e.Button = TMouseButton::mbRight;
      else if (button == "middle") e.Button = TMouseButton::mbMiddle;
      else fail("unknown button '" + button + "' (expected left, right or middle)");
    };
    if (verb == "move") { e.Kind = TScriptEvent::kMove; numbers(2, true); }
    else if (verb == "down") pointer(TScriptEvent::kDown, 2);
    else if (verb == "up") pointer(TScriptEvent::kUp, 2);
    else if (verb == "click") pointer(TScriptEvent::kClick, 2);
    else if (verb == "dblclick") pointer(TScriptEvent::kDoubleClick, 2);
    else if (verb == "drag") pointer(TScriptEvent::kDrag, 4);
    else if (verb == "wheel") {
      e.Kind = TScriptEvent::kWheel;
      numbers(3, true);
      if (e.Numbers[2] == 0 || std::abs(e.Numbers[2]) > 1000) fail("'wheel' turns 1 to 1000 notches, up or down");
    }
    else if (verb == "wait") { e.Kind = TScriptEvent::kWait; numbers(1, false); }
    else if (verb == "key" || verb == "hold") {
      const bool hold = verb == "hold";
      e.Kind = hold ? TScriptEvent::kHold : TScriptEvent::kKey;
      // Hold needs the duration as a third word, while key refuses one.
      if (w.size() != (hold ? 3u : 2u)) fail(hold ? "'hold' takes a key name and a number" : "'key' takes one key name");
      if (!ParseKey(w[1], e.Modifiers, e.Key)) fail("unknown key '" + w[1] + "'");
      if (hold) {
        Integer ms = 0;
        if (!ParseNumber(w[2], ms, false)) fail("'" + w[2] + "' is not a valid number");
        e.Numbers.push_back(ms);
      }
    } else if (verb == "char") {
      e.Kind = TScriptEvent::kChar;
      // The character is the rest of the line after one space; "char  " types a space.
      const size_t at = raw.find_first_not_of(" \t");
      std::string rest = raw.substr(at + 4);
      if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.erase(0, 1);
      while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.pop_back();
      // Scripts are UTF-8; the toolkit types characters of its code page.
      const std::string typed = gdi::UTF8ToToolkit(rest);
      // A '?' that comes from anything but a '?' in the script is taken as a character the code
      // page lacks. Trailing blanks count as characters, so "char x " is refused.
      if (typed.size() != 1 || (typed[0] == '?' && rest != "?"))
        fail("'char' takes exactly one character the toolkit's code page holds");
      e.Char = typed[0];
    } else {
      fail("unknown event '" + w[0] +
           "' (expected move, down, up, click, dblclick, drag, wheel, key, hold, char or wait)");
    }
    events.push_back(std::move(e));
  }
  return events;
}

TScriptPlayer::TScriptPlayer(THeadlessDisplay& Display, TCustomForm& Form) : FDisplay(Display), FForm(Form) {}

// Messages go first so that idle tracking sees their effects; the second pass handles whatever the
// idle step has queued.
void TScriptPlayer::Settle() {
  Application->ProcessMessages();
  Application->DoMouseIdle();
  Application->ProcessMessages();
}

void TScriptPlayer::PlayAll(const std::vector<TScriptEvent>& Events) {
  Settle();
  for (const TScriptEvent& e : Events) Play(e);
  Settle();
}

// Converts client to screen to device coordinates on each call, so a form that moved since the
// last event is followed. It settles before returning, so a press that comes next finds the move
// already handled.
void TScriptPlayer::MoveTo(Integer X, Integer Y) {
  const TPoint p = FForm.ClientToScreen(TPoint{X, Y});
  const POINT d = ScreenToDevice({p.X, p.Y});  // the script speaks skin pixels at any zoom
  FDisplay.MoveMouse(d.X, d.Y);
  Settle();
}

// Indexes the numbers without checking them, so an event not made by ParseEventScript must carry
// as many as its kind needs: two for a position, four for a drag, three for a wheel, one for hold
// and wait.
void TScriptPlayer::Play(const TScriptEvent& e) {
  const auto& n = e.Numbers;
  switch (e.Kind) {
    case TScriptEvent::kMove: MoveTo(n[0], n[1]); break;
    case TScriptEvent::kDown: MoveTo(n[0], n[1]); FDisplay.Press(e.Button); Settle(); break;
    case TScriptEvent::kUp: MoveTo(n[0], n[1]); FDisplay.Release(e.Button); Settle(); break;
    case TScriptEvent::kClick:
    case TScriptEvent::kDoubleClick:
      MoveTo(n[0], n[1]);
      // A double click is two full press and release pairs, with no wait on the virtual clock put
      // between them.
      for (int i = e.Kind == TScriptEvent::kDoubleClick ? 2 : 1; i > 0; --i) {
        FDisplay.Press(e.Button);
        Settle();
        FDisplay.Release(e.Button);
        Settle();
      }
      break;
    case TScriptEvent::kDrag: {
      MoveTo(n[0], n[1]);
      FDisplay.Press(e.Button);
      Settle();
      // The pointer travels in steps, as a hand does, so hover changes on the way are seen.
      constexpr Integer kSteps = 8;
      // Multiplying before dividing makes the last step land exactly on the end point. From 10 to
      // 30 the steps are 12, 15, 17, 20, 22, 25, 27 and 30.
      for (Integer i = 1; i <= kSteps; ++i)
        MoveTo(n[0] + (n[2] - n[0]) * i / kSteps, n[1] + (n[3] - n[1]) * i / kSteps);
      FDisplay.Release(e.Button);
      Settle();
      break;
    }
    case TScriptEvent::kWheel:
      MoveTo(n[0], n[1]);
      // One message per notch, as a wheel sends them.
      for (Integer i = 0; i < std::abs(n[2]); ++i) {
        // The sign of the third number gives the direction and its size the number of messages, so
        // -3 sends three of -WHEEL_DELTA.
        FDisplay.Wheel(n[2] > 0 ? WHEEL_DELTA : -WHEEL_DELTA);
        Settle();
      }
      break;
    case TScriptEvent::kHold: HoldKey(e.Modifiers, e.Key, n[0]); break;
    case TScriptEvent::kKey:
      // Modifiers go down in script order and come up in reverse, nested around the key. The chord
      // settles once, after everything is released, unlike a held key.
      for (Word m : e.Modifiers) FDisplay.KeyDown(m);
      FDisplay.KeyPress(e.Key);
      for (auto it = e.Modifiers.rbegin(); it != e.Modifiers.rend(); ++it) FDisplay.KeyUp(*it);
      Settle();
      break;
    case TScriptEvent::kChar: FDisplay.TypeText(std::string(1, e.Char)); Settle(); break;
    // The parser refuses a negative wait, which the cast to DWORD would turn into a huge one.
    case TScriptEvent::kWait: FDisplay.Run(DWORD(n[0])); Settle(); break;
  }
}

// Ms must not be negative, for the same reason as a wait. The modifiers stay down through all the
// repeats and are released after the key, in reverse.
void TScriptPlayer::HoldKey(const std::vector<Word>& Modifiers, Word Key, Integer Ms) {
  for (Word m : Modifiers) FDisplay.KeyDown(m);
  FDisplay.KeyDown(Key);
  Settle();
  // Each repeat is a key-down of a key already down, which the messages mark as a repeat.
  Integer held = 0;
  // The variable held is the time already run, so each pass waits only for the difference. With Ms
  // = 1000 the repeats fall at 500, 533 and so on up to 995, 16 in all; below 500 there are none.
  for (Integer next = kKeyRepeatDelayMs; next <= Ms; next += kKeyRepeatIntervalMs) {
    FDisplay.Run(DWORD(next - held));
    held = next;
    FDisplay.KeyDown(Key);
    Settle();
  }
  // Runs what is left after the last repeat, 5 ms for a hold of 1000, so the key is down for Ms in
  // total.
  FDisplay.Run(DWORD(Ms - held));
  FDisplay.KeyUp(Key);
  for (auto it = Modifiers.rbegin(); it != Modifiers.rend(); ++it) FDisplay.KeyUp(*it);
  Settle();
}

// Path serves both to open the file and to prefix the parser's error messages.
std::vector<TScriptEvent> LoadEventScript(const std::string& Path) {
  return ParseEventScript(Path, ReadTextFile(Path));
}

}  // namespace veneer
