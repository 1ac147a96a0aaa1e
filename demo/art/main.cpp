// Renders the demo's artwork as PNG files: OUT/dilMain/<name>.png and OUT/dilButtons/<name>.png
// in list order (their names are the display names), OUT/shape.png, OUT/sheet.png (every image
// over the tiled background, from which the palette's colours are chosen) and OUT/skin.toml, the
// skin description `veneer assemble` builds the stored form from: the text form FORM.txt, the
// images of each list in order with their settings, the shape and the palette.
//
//   veneer-demo-art OUT FORM.txt [--preview FILE.png]
//
// --preview also writes the sheet twice the size, for looking at.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "cli/OutputFile.h"
#include "demo/art/Artwork.h"
#include "platform/core/Stream.h"

namespace {

namespace fs = std::filesystem;
using namespace veneer;

// The surface as a PNG with alpha, written whole or not at all.
void SavePng(const TMemoryDIB& Dib, const fs::path& File) {
  TImage picture{Dib.Width(), Dib.Height(), {}};
  picture.Pixels.reserve(size_t(Dib.Width()) * size_t(Dib.Height()));
  for (Integer y = 0; y < Dib.Height(); ++y)
    for (Integer x = 0; x < Dib.Width(); ++x) picture.Pixels.push_back(Dib.Pixel(x, y));
  cli::SavePicture(picture, File.string());
}

// Every image, rendered on up to four threads at a time.
std::vector<std::unique_ptr<TMemoryDIB>> RenderAll(const std::vector<art::TArtImage>& Images) {
  std::vector<std::unique_ptr<TMemoryDIB>> out;
  for (size_t i = 0; i < Images.size(); ++i) out.push_back(std::make_unique<TMemoryDIB>());
  std::vector<std::future<void>> pending;
  for (size_t i = 0; i < Images.size(); ++i) {
    if (pending.size() >= 4) {
      pending.front().get();
      pending.erase(pending.begin());
    }
    pending.push_back(std::async(std::launch::async, [&, i] {
      art::Render(*out[i], Images[i].Width, Images[i].Height, Images[i].Shader, 4);
    }));
  }
  for (auto& p : pending) p.get();
  return out;
}

// Images First..Last of the rendered ones as one image list's files, and the list's table of the
// skin description.
std::string SaveList(const std::vector<art::TArtImage>& Images, const std::vector<std::unique_ptr<TMemoryDIB>>& Rendered,
                     size_t First, size_t Last, const fs::path& Out, const std::string& List) {
  fs::create_directories(Out / List);
  std::string table = "\n[images." + List + "]\nfiles = [\n";
  for (size_t i = First; i < Last; ++i) {
    SavePng(*Rendered[i], Out / List / (Images[i].Name + ".png"));
    const std::string file = List + "/" + Images[i].Name + ".png";
    table += Images[i].Masked ? "  { file = \"" + file + "\", masked = true },\n" : "  \"" + file + "\",\n";
  }
  return table + "]\n";
}

// A TOML basic string holding Text.
std::string Quoted(const std::string& Text) {
  std::string q = "\"";
  for (char c : Text) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

// Every image but the first (the background, which is tiled under them) packed in rows.
void DrawSheet(const std::vector<art::TArtImage>& Images, const std::vector<std::unique_ptr<TMemoryDIB>>& Rendered,
               TMemoryDIB& sheet) {
  const int w = 900, h = 700;
  sheet.Resize(w, h);
  const TMemoryDIB& tile = *Rendered[0];
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) sheet.SetPixel(x, y, tile.Pixel(x % tile.Width(), y % tile.Height()));
  int x = 8, y = 8, rowHeight = 0;
  for (size_t i = 1; i < Images.size(); ++i) {
    const TMemoryDIB& d = *Rendered[i];
    if (x + d.Width() > w - 8) x = 8, y += rowHeight + 8, rowHeight = 0;
    for (int sy = 0; sy < d.Height() && y + sy < h; ++sy)
      for (int sx = 0; sx < d.Width(); ++sx) {
        const Cardinal s = d.Pixel(sx, sy), b = sheet.Pixel(x + sx, y + sy);
        const Cardinal a = Images[i].Masked ? s >> 24 : 255;
        Cardinal out = 0xFF000000u;
        for (int k = 0; k < 24; k += 8) out |= (((s >> k & 255) * a + (b >> k & 255) * (255 - a)) / 255) << k;
        sheet.SetPixel(x + sx, y + sy, out);
      }
    x += d.Width() + 8;
    rowHeight = std::max(rowHeight, int(d.Height()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool preview = argc == 5 && std::string(argv[3]) == "--preview";
  if (argc != 3 && !preview) {
    std::fprintf(stderr, "usage: veneer-demo-art OUT FORM.txt [--preview FILE.png]\n");
    return 2;
  }
  try {
    const fs::path out = argv[1];
    fs::create_directories(out);
    auto shape = std::async(std::launch::async, [&] {
      const art::TArtImage image = art::ShapeImage();
      TMemoryDIB dib;
      art::Render(dib, image.Width, image.Height, image.Shader, 4);
      SavePng(dib, out / "shape.png");
    });
    std::vector<art::TArtImage> all = art::MainImages();
    const size_t mainCount = all.size();
    for (const auto& i : art::ButtonImages()) all.push_back(i);
    const auto rendered = RenderAll(all);
    std::string skin = "# The demo's skin, written by veneer-demo-art; `veneer assemble` reads it.\nform = " +
                       Quoted(fs::absolute(argv[2]).generic_string()) + "\n";
    skin += SaveList(all, rendered, 0, mainCount, out, "dilMain");
    skin += SaveList(all, rendered, mainCount, all.size(), out, "dilButtons");
    skin += "\n[shape]\nshaper = \"DIBFormShaper1\"\nmask = \"shape.png\"\n"
            "\n[palette]\nname = \"DIBPalette1\"\ncolors = \"sheet.png\"\n";
    cli::WriteFileAtomically((out / "skin.toml").string(), [&](TStream& s) {
      s.WriteBuffer(skin.data(), Int64(skin.size()));
    });
    TMemoryDIB sheet;
    DrawSheet(all, rendered, sheet);
    SavePng(sheet, out / "sheet.png");
    if (preview) {
      TMemoryDIB big(sheet.Width() * 2, sheet.Height() * 2);
      for (int y = 0; y < big.Height(); ++y)
        for (int x = 0; x < big.Width(); ++x) big.SetPixel(x, y, sheet.Pixel(x / 2, y / 2));
      SavePng(big, argv[4]);
    }
    shape.get();
  } catch (const Exception& e) {
    std::fprintf(stderr, "veneer-demo-art: %s\n", e.Message().c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "veneer-demo-art: %s\n", e.what());
    return 1;
  }
  return 0;
}
