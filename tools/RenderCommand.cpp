// veneer render: loads a stored form with every class of the library registered, shows it on
// the headless display, plays an optional script of input events on the virtual clock and
// writes a PNG of the window (frame included, or only the client area). Errors in the form or
// the script name the line; nothing is written then.

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>


#include "controls/ControlsClasses.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileNames.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "platform/core/SysUtils.h"
#include "platform/display/Headless.h"
#include "platform/display/Screenshot.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WinUser.h"
#include "tools/Commands.h"
#include "tools/Render.h"

namespace veneer::tools {

namespace {

constexpr const char* kUsage =
    "usage: veneer render FORM OUT.png [--bpp 8|32] [--client] [--events SCRIPT]\n";

int UsageError(std::ostream& err, const std::string& problem) {
  err << "veneer render: " << problem << "\n" << kUsage;
  return 2;
}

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
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || (text[i] == '+' && i > start)) {
      parts.push_back(UpperCase(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  if (parts.empty()) return false;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] == "SHIFT") modifiers.push_back(VK_SHIFT);
    else if (parts[i] == "CTRL" || parts[i] == "CONTROL") modifiers.push_back(VK_CONTROL);
    else if (parts[i] == "ALT") modifiers.push_back(VK_MENU);
    else return false;
  }
  const std::string& name = parts.back();
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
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
  if (word.empty() || word.size() > 10) return false;
  size_t i = 0;
  if (allowNegative && word[0] == '-') i = 1;
  if (i == word.size()) return false;
  for (size_t j = i; j < word.size(); ++j)
    if (!std::isdigit(static_cast<unsigned char>(word[j]))) return false;
  const long long v = std::stoll(word);
  if (v < -32768 || v > 1000000) return false;
  value = Integer(v);
  return true;
}


// --- the form ----------------------------------------------------------------------------------

// The line of the text form that an error message points at: the object line of a class that
// was not found, or the first line setting a property that the message names.
Integer FindLine(const std::string& text, const std::string& message) {
  auto quoted = [&](const std::string& prefix) -> std::string {
    const size_t at = message.find(prefix);
    if (at == std::string::npos) return "";
    const size_t start = at + prefix.size();
    const size_t end = message.find_first_of(" '\"", start);
    return message.substr(start, end == std::string::npos ? std::string::npos : end - start);
  };
  std::string className = quoted("Class ");
  std::string property = quoted("Property ");
  std::istringstream in(text);
  std::string line;
  Integer n = 0;
  while (std::getline(in, line)) {
    ++n;
    const std::string t = Trim(line);
    if (!className.empty()) {
      const size_t colon = t.find(':');
      if ((t.rfind("object ", 0) == 0 || t.rfind("inherited ", 0) == 0 || t.rfind("inline ", 0) == 0) &&
          colon != std::string::npos && SameText(Trim(t.substr(colon + 1)), className))
        return n;
    }
    if (!property.empty()) {
      const size_t eq = t.find('=');
      if (eq != std::string::npos && SameText(Trim(t.substr(0, eq)), property)) return n;
    }
  }
  return 0;
}

// Reads the stored form into a new form owned by the application; the stored root class need
// not exist (a form's own code is not here), so its methods are left unbound.
TCustomForm* LoadForm(const std::string& path, const std::string& text) {
  TMemoryStream textStream;
  textStream.Write(text.data(), Int64(text.size()));
  textStream.SetPosition(0);
  TMemoryStream binary;
  try {
    ObjectTextToBinary(textStream, binary);
  } catch (const EParserError& e) {
    throw ERenderError(path + ": " + e.Message());
  }
  binary.SetPosition(0);
  auto form = std::make_unique<TForm>(nullptr);
  try {
    TReader reader(binary, 4096);
    reader.OnFindMethod = [](TReader&, const std::string&, bool& Error) { Error = false; };
    reader.ReadRootComponent(form.get());
  } catch (const Exception& e) {
    const Integer line = FindLine(text, e.Message());
    throw ERenderError(path + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                       e.Message());
  }
  return form.release();
}

// Reads FORM in any stored format and gives it as text (for line numbers in errors).
std::string FormText(const std::string& path) {
  TMemoryStream input;
  try {
    input.LoadFromFile(path);
  } catch (const Exception& e) {
    throw ERenderError(path + ": " + e.Message());
  }
  if (input.Size() == 0) throw ERenderError(path + ": the file is empty");
  const TFormStreamFormat format = DetectFormFormat(input);
  if (format == fsUnknown) throw ERenderError(path + ": not a stored form");
  // A text form is kept as written, so that line numbers are the file's own.
  if (format == fsText || format == fsUTF8Text)
    return std::string(reinterpret_cast<const char*>(input.Bytes().data()), size_t(input.Size()));
  TMemoryStream text;
  try {
    FormToText(input, text, lbLF);
  } catch (const Exception& e) {
    throw ERenderError(path + ": " + e.Message());
  }
  return std::string(reinterpret_cast<const char*>(text.Bytes().data()), size_t(text.Size()));
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ERenderError(path + ": cannot be read");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// --- playing -----------------------------------------------------------------------------------


TImage ClientArea(TCustomForm& Form, const TImage& Window) {
  RECT wr{};
  GetWindowRect(Form.Handle(), &wr);
  const TPoint origin = Form.ClientToScreen(TPoint{0, 0});
  const Integer dx = origin.X - wr.Left, dy = origin.Y - wr.Top;
  TImage client;
  client.Width = std::min(Form.ClientWidth(), Window.Width - dx);
  client.Height = std::min(Form.ClientHeight(), Window.Height - dy);
  if (client.Width <= 0 || client.Height <= 0) return {};
  client.Pixels.resize(size_t(client.Width) * size_t(client.Height));
  for (Integer y = 0; y < client.Height; ++y)
    for (Integer x = 0; x < client.Width; ++x)
      client.Pixels[size_t(y) * size_t(client.Width) + size_t(x)] = Window.Pixel(x + dx, y + dy);
  return client;
}

void SaveAtomically(const TImage& image, const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path target = PathOf(path);
  fs::path temp = target;
  temp += ".tmp-" + std::to_string(ProcessId());
  if (!SavePng(image, Utf8Of(temp))) {
    std::error_code ec;
    fs::remove(temp, ec);
    throw ERenderError(path + ": cannot be written");
  }
  std::error_code ec;
  if (!ReplaceFileWith(temp, target)) {
    fs::remove(temp, ec);
    throw ERenderError(path + ": cannot be written");
  }
}

}  // namespace

std::vector<TScriptEvent> ParseEventScript(const std::string& path, const std::string& text) {
  std::vector<TScriptEvent> events;
  std::istringstream in(text);
  std::string raw;
  Integer lineNo = 0;
  auto fail = [&](const std::string& why) {
    throw ERenderError(path + ":" + std::to_string(lineNo) + ": " + why + ": '" + Trim(raw) + "'");
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> w = Words(line);
    const std::string verb = LowerCase(w[0]);
    TScriptEvent e{};
    auto numbers = [&](size_t count, bool allowNegative) {
      if (w.size() != count + 1)
        fail("'" + verb + "' takes " + std::to_string(count) + (count == 1 ? " number" : " numbers"));
      for (size_t i = 1; i <= count; ++i) {
        Integer v = 0;
        if (!ParseNumber(w[i], v, allowNegative)) fail("'" + w[i] + "' is not a valid number");
        e.Numbers.push_back(v);
      }
    };
    if (verb == "move") { e.Kind = TScriptEvent::kMove; numbers(2, true); }
    else if (verb == "down") { e.Kind = TScriptEvent::kDown; numbers(2, true); }
    else if (verb == "up") { e.Kind = TScriptEvent::kUp; numbers(2, true); }
    else if (verb == "click") { e.Kind = TScriptEvent::kClick; numbers(2, true); }
    else if (verb == "drag") { e.Kind = TScriptEvent::kDrag; numbers(4, true); }
    else if (verb == "wait") { e.Kind = TScriptEvent::kWait; numbers(1, false); }
    else if (verb == "key") {
      e.Kind = TScriptEvent::kKey;
      if (w.size() != 2) fail("'key' takes one key name");
      if (!ParseKey(w[1], e.Modifiers, e.Key)) fail("unknown key '" + w[1] + "'");
    } else if (verb == "char") {
      e.Kind = TScriptEvent::kChar;
      // The character is the rest of the line after one space; "char  " types a space.
      const size_t at = raw.find_first_not_of(" \t");
      std::string rest = raw.substr(at + 4);
      if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.erase(0, 1);
      while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.pop_back();
      if (rest.size() != 1) fail("'char' takes exactly one character");
      e.Char = rest[0];
    } else {
      fail("unknown event '" + w[0] + "' (expected move, down, up, click, drag, key, char or wait)");
    }
    events.push_back(std::move(e));
  }
  return events;
}

TScriptPlayer::TScriptPlayer(THeadlessDisplay& Display, TCustomForm& Form) : FDisplay(Display), FForm(Form) {}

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

void TScriptPlayer::MoveTo(Integer X, Integer Y) {
  const TPoint p = FForm.ClientToScreen(TPoint{X, Y});
  FDisplay.MoveMouse(p.X, p.Y);
  Settle();
}

void TScriptPlayer::Play(const TScriptEvent& e) {
  const auto& n = e.Numbers;
  switch (e.Kind) {
    case TScriptEvent::kMove: MoveTo(n[0], n[1]); break;
    case TScriptEvent::kDown: MoveTo(n[0], n[1]); FDisplay.Press(); Settle(); break;
    case TScriptEvent::kUp: MoveTo(n[0], n[1]); FDisplay.Release(); Settle(); break;
    case TScriptEvent::kClick:
      MoveTo(n[0], n[1]);
      FDisplay.Press();
      Settle();
      FDisplay.Release();
      Settle();
      break;
    case TScriptEvent::kDrag: {
      MoveTo(n[0], n[1]);
      FDisplay.Press();
      Settle();
      // The pointer travels in steps, as a hand does, so hover changes on the way are seen.
      constexpr Integer kSteps = 8;
      for (Integer i = 1; i <= kSteps; ++i)
        MoveTo(n[0] + (n[2] - n[0]) * i / kSteps, n[1] + (n[3] - n[1]) * i / kSteps);
      FDisplay.Release();
      Settle();
      break;
    }
    case TScriptEvent::kKey:
      for (Word m : e.Modifiers) FDisplay.KeyDown(m);
      FDisplay.KeyPress(e.Key);
      for (auto it = e.Modifiers.rbegin(); it != e.Modifiers.rend(); ++it) FDisplay.KeyUp(*it);
      Settle();
      break;
    case TScriptEvent::kChar: FDisplay.TypeText(std::string(1, e.Char)); Settle(); break;
    case TScriptEvent::kWait: FDisplay.Run(DWORD(n[0])); Settle(); break;
  }
}


TImage RenderForm(const TRenderOptions& Options) {
  const std::string text = FormText(Options.FormPath);
  std::vector<TScriptEvent> events;
  if (!Options.ScriptPath.empty()) events = LoadEventScript(Options.ScriptPath);

  THeadlessOptions display;
  display.BitsPerPixel = Options.BitsPerPixel;
  THeadlessDisplay& headless = UseHeadlessDisplay(display);
  RegisterLibraryClasses();
  Application->Initialize();
  TImage result;
  try {
    TCustomForm* form = LoadForm(Options.FormPath, text);
    form->Show();
    // A form placed off the screen would be composed only in part.
    RECT wr{};
    GetWindowRect(form->Handle(), &wr);
    if (wr.Left < 0 || wr.Top < 0 || wr.Right > Screen->Width() || wr.Bottom > Screen->Height())
      form->SetBounds(0, 0, form->Width(), form->Height());
    TScriptPlayer(headless, *form).PlayAll(events);
    const TImage window = CaptureWindow(form->Handle());
    result = Options.ClientOnly ? ClientArea(*form, window) : window;
    delete form;
  } catch (...) {
    DoneApplication();
    throw;
  }
  DoneApplication();
  return result;
}

void RegisterLibraryClasses() {
  // The highest library's entry point registers those below it.
  RegisterControlsClasses();
}

int RenderCommand(Args args, std::ostream& out, std::ostream& err) {
  TRenderOptions options;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--client") {
      options.ClientOnly = true;
    } else if (a == "--bpp") {
      if (i + 1 == args.size()) return UsageError(err, "--bpp needs 8 or 32");
      const std::string& v = args[++i];
      if (v == "8") options.BitsPerPixel = 8;
      else if (v == "32") options.BitsPerPixel = 32;
      else return UsageError(err, "--bpp takes 8 or 32, not '" + v + "'");
    } else if (a == "--events") {
      if (i + 1 == args.size()) return UsageError(err, "--events needs a script file");
      options.ScriptPath = args[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError(err, "unknown option '" + a + "'");
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return UsageError(err, "expected FORM and OUT.png");
  options.FormPath = files[0];
  try {
    const TImage image = RenderForm(options);
    if (image.Width <= 0 || image.Height <= 0)
      throw ERenderError(files[0] + ": the form has nothing to show");
    SaveAtomically(image, files[1]);
    out << "wrote " << files[1] << " (" << image.Width << " x " << image.Height << ")\n";
  } catch (const ERenderError& e) {
    err << "veneer render: " << e.Message() << "\n";
    return 1;
  } catch (const Exception& e) {
    err << "veneer render: " << files[0] << ": " << e.Message() << "\n";
    return 1;
  }
  return 0;
}

std::vector<TScriptEvent> LoadEventScript(const std::string& Path) {
  return ParseEventScript(Path, ReadTextFile(Path));
}

}  // namespace veneer::tools
