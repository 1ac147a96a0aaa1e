// veneer assemble: a stored form built from a skin description in TOML, the pieces an artist
// edits: a text form, the PNG images of each image list (a folder, read in name order, or a
// list of files, each with its own settings), the PNG silhouette of the form shaper and the
// picture the palette's colours are chosen for. The steps run in this process on a binary copy
// of the form in memory, one after the other, so that nothing is converted back to text on the
// way. Given a cache (tools/AssemblyCache.h), pieces whose files are unchanged are not made again.
//
//   form = "Form1.txt"
//   [images.dilMain]               # one table per image list, named as in the form
//   masked = true                  # the list's defaults: masked, transparent, opacity
//   files = ["a.png", { file = "b.png", masked = false, transparent = "#FF00FF", opacity = 128 }]
//   [images.dilIcons]
//   folder = "icons"
//   [shape]
//   shaper = "DIBFormShaper1"
//   mask = "shape.png"             # the window's size, frame included
//   [palette]
//   name = "DIBPalette1"
//   colors = "sheet.png"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include <toml++/toml.h>

#include "controls/FormShaper.h"
#include "controls/LoadForm.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "platform/display/Headless.h"
#include "platform/ui/Forms.h"
#include "tools/AssemblyCache.h"
#include "tools/Commands.h"
#include "tools/Skin.h"
#include "tools/StoredForm.h"

namespace veneer::tools {

namespace fs = std::filesystem;

namespace {

// An error at the line of Node in the skin file.
[[noreturn]] void Fail(const TSkin& Skin, const toml::node* Node, const std::string& Message) {
  const int line = Node ? int(Node->source().begin.line) : 0;
  throw EInvalidArgument(Skin.Path + (line ? ":" + std::to_string(line) : "") + ": " + Message);
}

std::string PathIn(const TSkin& Skin, const toml::node& Node, const char* What) {
  const auto* s = Node.as_string();
  if (!s) Fail(Skin, &Node, std::string(What) + " must be a string (a file name)");
  const fs::path p(s->get());
  return (p.is_absolute() ? p : fs::path(Skin.Dir) / p).lexically_normal().string();
}

std::string StringOf(const TSkin& Skin, const toml::node& Node, const char* What) {
  const auto* s = Node.as_string();
  if (!s) Fail(Skin, &Node, std::string(What) + " must be a string");
  return s->get();
}

// "#RRGGBB" as a TColor (0x00BBGGRR).
Cardinal ColourOf(const TSkin& Skin, const toml::node& Node) {
  const auto* s = Node.as_string();
  const std::string v = s ? s->get() : "";
  if (v.size() != 7 || v[0] != '#' || v.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
    Fail(Skin, &Node, "transparent must be a colour written \"#RRGGBB\"");
  const Cardinal rgb = Cardinal(std::strtoul(v.c_str() + 1, nullptr, 16));
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// Reads masked, transparent and opacity of Table into Image, rejecting other keys but those
// in Also.
void ReadSettings(const TSkin& Skin, const toml::table& Table, TImageFile& Image,
                  std::initializer_list<std::string_view> Also) {
  for (const auto& [key, value] : Table) {
    if (key == "masked") {
      const auto* b = value.as_boolean();
      if (!b) Fail(Skin, &value, "masked must be true or false");
      Image.Masked = b->get();
    } else if (key == "transparent") {
      Image.TransparentColor = ColourOf(Skin, value);
    } else if (key == "opacity") {
      const auto* i = value.as_integer();
      if (!i || i->get() < 0 || i->get() > 255) Fail(Skin, &value, "opacity must be a whole number from 0 to 255");
      Image.Opacity = Byte(i->get());
    } else if (std::find(Also.begin(), Also.end(), key.str()) == Also.end()) {
      Fail(Skin, &value, "unknown key '" + std::string(key.str()) + "'");
    }
  }
}

TSkinImageList ReadList(const TSkin& Skin, const std::string& Name, const toml::node& Node) {
  const toml::table* table = Node.as_table();
  if (!table) Fail(Skin, &Node, "images." + Name + " must be a table");
  TSkinImageList list;
  list.Name = Name;
  TImageFile defaults;
  ReadSettings(Skin, *table, defaults, {"folder", "files"});
  const toml::node* folder = table->get("folder");
  const toml::node* files = table->get("files");
  if ((folder != nullptr) == (files != nullptr))
    Fail(Skin, &Node, "images." + Name + " needs either folder or files");
  if (folder) {
    const std::string dir = PathIn(Skin, *folder, "folder");
    std::error_code ec;
    std::vector<std::string> pngs;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
      if (e.is_regular_file() && e.path().extension() == ".png") pngs.push_back(e.path().string());
    if (ec) Fail(Skin, folder, "cannot read the folder " + dir + ": " + ec.message());
    if (pngs.empty()) Fail(Skin, folder, "the folder " + dir + " holds no PNG file");
    std::sort(pngs.begin(), pngs.end());
    for (std::string& p : pngs) {
      TImageFile image = defaults;
      image.Path = std::move(p);
      list.Images.push_back(std::move(image));
      list.Lines.push_back(int(folder->source().begin.line));
    }
    return list;
  }
  const toml::array* array = files->as_array();
  if (!array || array->empty()) Fail(Skin, files, "files must be a list of PNG files");
  for (const toml::node& entry : *array) {
    TImageFile image = defaults;
    if (const toml::table* t = entry.as_table()) {
      const toml::node* file = t->get("file");
      if (!file) Fail(Skin, &entry, "an image given as a table needs file = \"NAME.png\"");
      image.Path = PathIn(Skin, *file, "file");
      ReadSettings(Skin, *t, image, {"file"});
    } else {
      image.Path = PathIn(Skin, entry, "an image");
    }
    list.Images.push_back(std::move(image));
    list.Lines.push_back(int(entry.source().begin.line));
  }
  return list;
}

// The form's window size (frame included) and client size, from the form read on the display
// that is installed. A shaper that shapes the client area only (ClientAreaOnly on a framed form)
// takes a mask of the client's size.
TWindowPiece WindowSizeOf(const std::vector<Byte>& Binary, const std::string& FormName, const std::string& Shaper) {
  TMemoryStream stream(Binary);
  std::unique_ptr<TCustomForm> form(LoadForm(stream, FormName));
  form->HandleNeeded();  // a form's frame is known once it has its window
  TWindowPiece size{form->Width(), form->Height(), form->ClientWidth(), form->ClientHeight(), false};
  if (auto* shaper = dynamic_cast<TDIBFormShaper*>(form->FindComponent(Shaper)))
    size.ClientOnly = shaper->ClientAreaOnly() && size.Width != size.ClientWidth;
  return size;
}

}  // namespace

TSkin ReadSkin(const std::string& Path) {
  TSkin skin;
  skin.Path = Path;
  skin.Dir = fs::path(Path).parent_path().string();
  if (skin.Dir.empty()) skin.Dir = ".";
  toml::table root;
  try {
    root = toml::parse_file(Path);
  } catch (const toml::parse_error& e) {
    const int line = int(e.source().begin.line);
    throw EInvalidArgument(Path + (line ? ":" + std::to_string(line) : "") + ": " + std::string(e.description()));
  }
  for (const auto& [key, value] : root) {
    if (key == "form") {
      skin.Form = PathIn(skin, value, "form");
    } else if (key == "images") {
      const toml::table* lists = value.as_table();
      if (!lists) Fail(skin, &value, "images must be a table of image lists");
      for (const auto& [name, list] : *lists) skin.Lists.push_back(ReadList(skin, std::string(name.str()), list));
    } else if (key == "shape") {
      const toml::table* t = value.as_table();
      if (!t) Fail(skin, &value, "shape must be a table (shaper, mask)");
      for (const auto& [k, v] : *t) {
        if (k == "shaper") skin.Shaper = StringOf(skin, v, "shaper");
        else if (k == "mask") skin.Mask = PathIn(skin, v, "mask"), skin.MaskLine = int(v.source().begin.line);
        else Fail(skin, &v, "unknown key '" + std::string(k.str()) + "'");
      }
      if (skin.Shaper.empty() || skin.Mask.empty()) Fail(skin, &value, "shape needs shaper and mask");
    } else if (key == "palette") {
      const toml::table* t = value.as_table();
      if (!t) Fail(skin, &value, "palette must be a table (name, colors)");
      for (const auto& [k, v] : *t) {
        if (k == "name") skin.Palette = StringOf(skin, v, "name");
        else if (k == "colors") skin.PaletteColors = PathIn(skin, v, "colors");
        else Fail(skin, &v, "unknown key '" + std::string(k.str()) + "'");
      }
      if (skin.Palette.empty()) Fail(skin, &value, "palette needs name");
    } else {
      Fail(skin, &value, "unknown key '" + std::string(key.str()) + "'");
    }
  }
  if (skin.Form.empty()) throw EInvalidArgument(Path + ": the skin names no form (form = \"NAME.txt\")");
  return skin;
}

std::vector<std::string> SkinFiles(const TSkin& Skin) {
  std::vector<std::string> files{Skin.Path, Skin.Form};
  for (const TSkinImageList& list : Skin.Lists)
    for (const TImageFile& image : list.Images) files.push_back(image.Path);
  if (!Skin.Mask.empty()) files.push_back(Skin.Mask);
  if (!Skin.PaletteColors.empty()) files.push_back(Skin.PaletteColors);
  return files;
}

namespace {

// The text form as a bare component stream with the skin's images appended to its lists.
std::vector<Byte> FormWithImages(const TSkin& Skin, TAssemblyCache* Cache) {
  std::vector<Byte> form;
  {
    TMemoryStream text, binary;
    text.LoadFromFile(Skin.Form);
    try {
      FormToBinary(text, binary);
    } catch (const EParserError& e) {
      std::string message = e.Message();
      int line = 0;
      if (message.rfind("Line ", 0) == 0) {
        line = std::atoi(message.c_str() + 5);
        message.erase(0, message.find(':') + 1);
        while (!message.empty() && message[0] == ' ') message.erase(0, 1);
      }
      throw EParserError(Skin.Form + (line ? ":" + std::to_string(line) : "") + ": " + message);
    }
    form.assign(binary.Bytes().begin(), binary.Bytes().end());
  }
  for (const TSkinImageList& list : Skin.Lists)
    form = AppendImages(form, Skin.Form, list.Name, list.Images, Cache ? &Cache->Images : nullptr).Binary;
  return form;
}

// Refuses a mask that is not the size of what the shaper shapes.
void CheckMaskSize(const TSkin& Skin, const TShapePiece& Shape, const TWindowPiece& Window) {
  const Integer w = Window.ClientOnly ? Window.ClientWidth : Window.Width;
  const Integer h = Window.ClientOnly ? Window.ClientHeight : Window.Height;
  if (Shape.Width != w || Shape.Height != h)
    throw EInvalidArgument(Skin.Path + ":" + std::to_string(Skin.MaskLine) + ": the shape mask " + Skin.Mask + " is " +
                           std::to_string(Shape.Width) + " x " + std::to_string(Shape.Height) + " but " + Skin.Shaper +
                           " shapes " + (Window.ClientOnly ? "the client area, " : "the window with its frame, ") +
                           std::to_string(w) + " x " + std::to_string(h) + " (window " + std::to_string(Window.Width) +
                           " x " + std::to_string(Window.Height) + ", client " + std::to_string(Window.ClientWidth) +
                           " x " + std::to_string(Window.ClientHeight) + ")");
  if (Shape.Value.empty())
    throw EInvalidArgument(Skin.Mask + ": no pixel has an alpha of 128 or more, so there is no shape");
}

void SetWindow(TAssembled& Result, const TWindowPiece& Window) {
  Result.Width = Window.Width;
  Result.Height = Window.Height;
  Result.ClientWidth = Window.ClientWidth;
  Result.ClientHeight = Window.ClientHeight;
}

std::vector<Byte> WithPalette(const TSkin& Skin, std::vector<Byte> Form, TAssemblyCache* Cache) {
  if (Skin.Palette.empty()) return Form;
  return BuildPaletteIn(Form, Skin.Form, Skin.Palette, Skin.PaletteColors, Cache ? &Cache->Palettes : nullptr).Binary;
}

}  // namespace

TAssembled AssembleSkin(const TSkin& Skin, TAssemblyCache* Cache) {
  if (Cache) Cache->Begin();
  TAssembled result;
  std::vector<Byte> form = FormWithImages(Skin, Cache);
  // The window is measured on the form with its images, as it is shown. Measuring reads the
  // whole form, so the cache keeps the size by the form's bytes.
  auto measure = [&] { return WindowSizeOf(form, Skin.Form, Skin.Shaper); };
  TWindowPiece window;
  if (Cache) {
    std::string key;
    AppendKey(key, Skin.Shaper);
    AppendKey(key, form.data(), form.size());
    window = Cache->Windows.Get(key, measure);
  } else {
    window = measure();
  }
  SetWindow(result, window);
  if (!Skin.Mask.empty()) {
    const TShapePiece shape = ShapeOfMask(Skin.Mask, Cache ? &Cache->Shapes : nullptr);
    CheckMaskSize(Skin, shape, window);
    form = SetFormShape(form, Skin.Form, Skin.Shaper, shape.Value);
  }
  result.Binary = WithPalette(Skin, std::move(form), Cache);
  if (Cache) Cache->Sweep();
  return result;
}

TCustomForm* LoadSkin(const TSkin& Skin, TAssemblyCache* Cache, const TLoadFormOptions& Options, TAssembled* Assembled) {
  if (Cache) Cache->Begin();
  TAssembled result;
  std::vector<Byte> form = FormWithImages(Skin, Cache);
  // The shape goes in before the form is read and its size is checked on the form read: a
  // shape never changes the window's size, and so the form is read once rather than twice.
  TShapePiece shape;
  if (!Skin.Mask.empty()) {
    shape = ShapeOfMask(Skin.Mask, Cache ? &Cache->Shapes : nullptr);
    if (!shape.Value.empty()) form = SetFormShape(form, Skin.Form, Skin.Shaper, shape.Value);
  }
  result.Binary = WithPalette(Skin, std::move(form), Cache);
  TMemoryStream stream(result.Binary);
  std::unique_ptr<TCustomForm> loaded(LoadForm(stream, Skin.Form, Options));
  loaded->HandleNeeded();
  TWindowPiece window{loaded->Width(), loaded->Height(), loaded->ClientWidth(), loaded->ClientHeight(), false};
  if (auto* shaper = dynamic_cast<TDIBFormShaper*>(loaded->FindComponent(Skin.Shaper)))
    window.ClientOnly = shaper->ClientAreaOnly() && window.Width != window.ClientWidth;
  SetWindow(result, window);
  if (!Skin.Mask.empty()) CheckMaskSize(Skin, shape, window);
  if (Cache) Cache->Sweep();
  if (Assembled) *Assembled = std::move(result);
  return loaded.release();
}

int AssembleCommand(Args args, std::ostream& out, std::ostream& err) {
  const auto line = ToolCommandLine("assemble", "assemble a stored form from a skin description");
  CLI::App& app = line->App();
  std::string skinPath, outPath;
  bool resource = false;
  app.add_option("SKIN", skinPath, "the skin description (TOML)")->required();
  app.add_option("OUT.dfm", outPath, "the stored form to write")->required();
  app.add_flag("--resource", resource, "write the resource-wrapped component stream");
  return line->Run(args, out, err, [&] {
    const TSkin skin = ReadSkin(skinPath);
    // The window's size is measured on the headless display, whatever display is around.
    UseHeadlessDisplay();
    TAssembled form;
    try {
      form = AssembleSkin(skin);
    } catch (...) {
      DoneApplication();
      throw;
    }
    DoneApplication();
    SaveStoredForm(form.Binary, resource ? fsResource : fsBinary, outPath, out);
    size_t images = 0;
    for (const TSkinImageList& l : skin.Lists) images += l.Images.size();
    (IsStandardStream(outPath) ? err : out)
        << outPath << ": " << images << (images == 1 ? " image" : " images") << " in " << skin.Lists.size()
        << (skin.Lists.size() == 1 ? " list" : " lists") << "; window " << form.Width << " x " << form.Height
        << " with its frame (client " << form.ClientWidth << " x " << form.ClientHeight << ")\n";
    return 0;
  });
}

}  // namespace veneer::tools
