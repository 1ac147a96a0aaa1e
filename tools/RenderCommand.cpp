// veneer render: loads a stored form with every class of the library registered, shows it on
// the headless display, plays an optional script of input events on the virtual clock and
// writes a PNG of the window (frame included, or only the client area). The form is read by
// LoadForm; errors in the form or the script name the line; nothing is written then.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "controls/ControlsClasses.h"
#include "controls/FormShaper.h"
#include "controls/LoadForm.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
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

// Reads the form at path, as FormText gave it, into a new form owned by the application, so
// that errors name a line (that of the text form for a binary one). The stored root class need
// not exist (a form's own code is not here), so the form is a plain TForm and its methods are
// left unbound.
TCustomForm* LoadFormText(const std::string& path, const std::string& text) {
  TMemoryStream stream(std::span<const Byte>(reinterpret_cast<const Byte*>(text.data()), text.size()));
  TLoadFormOptions options;
  options.FormClass = TForm::StaticClass();
  try {
    return LoadForm(stream, path, options);
  } catch (const Exception& e) {
    throw ERenderError(e.Message());  // LoadForm's message names the file and the line
  }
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
    TCustomForm* form = LoadFormText(Options.FormPath, text);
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
  std::unique_ptr<TCustomForm> form(LoadFormText(FormPath, text));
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
