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

#include <unistd.h>

#include "controls/ControlsClasses.h"
#include "controls/FormShaper.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "platform/core/SysUtils.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/display/Screenshot.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WinUser.h"
#include "platform/wm/WindowManager.h"
#include "platform/wm/Zoom.h"
#include "cli/ProgramDisplay.h"
#include "script/EventScript.h"
#include "tools/Commands.h"
#include "tools/Png.h"
#include "tools/Render.h"
#include "tools/StoredForm.h"

namespace veneer::tools {

namespace {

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
    LoadInput(path, input);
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
  } catch (const EStreamError& e) {
    throw ERenderError(path + ": " + e.Message() + ReadFailureContext(input));
  } catch (const Exception& e) {
    throw ERenderError(path + ": " + e.Message());
  }
  return std::string(reinterpret_cast<const char*>(text.Bytes().data()), size_t(text.Size()));
}

// --- playing -----------------------------------------------------------------------------------

TImage ClientArea(TCustomForm& Form, const TImage& Window) {
  RECT wr{};
  GetWindowRect(Form.Handle(), &wr);
  const TPoint origin = Form.ClientToScreen(TPoint{0, 0});
  // The picture is at the window's zoom: so are the client area's offset and size.
  const Integer q = WindowZoom(Form.Handle());
  const Integer dx = ZoomCeil(origin.X - wr.Left, q), dy = ZoomCeil(origin.Y - wr.Top, q);
  TImage client;
  client.Width = std::min(ZoomCeil(origin.X - wr.Left + Form.ClientWidth(), q) - dx, Window.Width - dx);
  client.Height = std::min(ZoomCeil(origin.Y - wr.Top + Form.ClientHeight(), q) - dy, Window.Height - dy);
  if (client.Width <= 0 || client.Height <= 0) return {};
  client.Pixels.resize(size_t(client.Width) * size_t(client.Height));
  for (Integer y = 0; y < client.Height; ++y)
    for (Integer x = 0; x < client.Width; ++x)
      client.Pixels[size_t(y) * size_t(client.Width) + size_t(x)] = Window.Pixel(x + dx, y + dy);
  return client;
}

// The picture as a PNG at Path, or on Out for "-"; written whole or not at all.
void WritePicture(const TImage& Image, const std::string& Path, std::ostream& Out) {
  const std::vector<Byte> png = EncodePng(Image);
  WriteOutput(Path, Out, [&](TStream& s) { s.WriteBuffer(png); });
}

}  // namespace

TImage RenderForm(const TRenderOptions& Options) {
  const std::string text = FormText(Options.FormPath);
  std::vector<TScriptEvent> events;
  if (!Options.ScriptPath.empty()) events = LoadEventScript(Options.ScriptPath);

  THeadlessOptions display;
  display.BitsPerPixel = Options.BitsPerPixel;
  // 1280 x 1024 skin pixels at any zoom, so the form is placed and composed alike.
  const Integer zoom = Options.Zoom ? Options.Zoom : ZoomFromEnvironment();
  if (zoom) {
    display.Width = ZoomCeil(display.Width, zoom);
    display.Height = ZoomCeil(display.Height, zoom);
  }
  THeadlessDisplay& headless = UseHeadlessDisplay(display);
  SetProgramZoom(Options.Zoom);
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

TShapeTarget ShapeTargetOf(const std::string& FormPath, const std::string& Shaper) {
  const std::string text = FormText(FormPath);
  UseHeadlessDisplay();
  RegisterLibraryClasses();
  Application->Initialize();
  struct TDone {
    ~TDone() { DoneApplication(); }
  } done;
  std::unique_ptr<TCustomForm> form(LoadForm(FormPath, text));
  auto* shaper = dynamic_cast<TDIBFormShaper*>(form->FindComponent(Shaper));
  TWinControl* shaped = shaper ? shaper->ControlToShape() : nullptr;
  if (shaped == nullptr) throw ERenderError(FormPath + ": " + Shaper + " shapes no window");
  auto* shapedForm = dynamic_cast<TCustomForm*>(shaped);
  TShapeTarget target;
  const std::string name = shaped->Name().empty() ? std::string(shaped->ClassName()) : shaped->Name();
  if (shapedForm && shaper->ClientAreaOnly() && shapedForm->BorderStyle() != bsNone) {
    target = {shaped->ClientWidth(), shaped->ClientHeight(), "the client area of " + name};
  } else {
    if (shapedForm) shapedForm->HandleNeeded();  // a form's frame is known once it has its window
    target = {shaped->Width(), shaped->Height(), "the window of " + name + (shapedForm ? " (frame included)" : "")};
  }
  return target;
}

void RegisterLibraryClasses() {
  // The highest library's entry point registers those below it.
  RegisterControlsClasses();
}

int RenderCommand(Args args, std::ostream& out, std::ostream& err) {
  const auto line = ToolCommandLine("render", "show a stored form on the headless display and write a picture of it");
  CLI::App& app = line->App();
  TRenderOptions options;
  std::string outPath, bpp = "32";
  app.add_option("FORM", options.FormPath, "the stored form")->required();
  app.add_option("OUT.png", outPath, "the picture to write")->required();
  cli::AddChoice(app, "--bpp", bpp, {"8", "32"}, "the screen's bits per pixel: 8 for a palette screen (default 32)");
  app.add_flag("--client", options.ClientOnly, "the client area only, without the frame");
  app.add_option("--events", options.ScriptPath, "play this event script first")->type_name("SCRIPT");
  cli::AddZoom(app, "--scale", options.Zoom, "the picture at zoom S, in device pixels (1 to 4 in steps of 0.25)");
  return line->Run(args, out, err, [&] {
    options.BitsPerPixel = bpp == "8" ? 8 : 32;
    try {
      const TImage image = RenderForm(options);
      if (image.Width <= 0 || image.Height <= 0)
        throw ERenderError(options.FormPath + ": the form has nothing to show");
      WritePicture(image, outPath, out);
      // With the picture on standard output, the summary goes to standard error.
      (IsStandardStream(outPath) ? err : out) << "wrote " << outPath << " (" << image.Width << " x " << image.Height << ")\n";
    } catch (const ERenderError& e) {
      err << "veneer render: " << e.Message() << "\n";
      return 1;
    } catch (const EScriptError& e) {
      err << "veneer render: " << e.Message() << "\n";
      return 1;
    } catch (const Exception& e) {
      err << "veneer render: " << options.FormPath << ": " << e.Message() << "\n";
      return 1;
    }
    return 0;
  });
}

}  // namespace veneer::tools
