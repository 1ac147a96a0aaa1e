// Renders the demo's artwork as PNG files: OUT/dilMain/<name>.png and OUT/dilButtons/<name>.png
// in list order (their names are the display names), OUT/shape.png, OUT/palette.txt (the
// palette's stored colours and lookup table as text-form properties), and the lists of files in
// OUT/dilMain.list and OUT/dilButtons.list (one "masked|plain FILE" line per image, in order),
// from which the build assembles the stored form.
//
//   veneer-demo-art OUT [--preview FILE.png]
//
// --preview also draws every image over the tiled background, twice the size, for looking at.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo/art/Artwork.h"
#include "dib/PaletteTable.h"
#include "platform/core/Stream.h"
#include "tools/Commands.h"
#include "tools/Png.h"

namespace {

namespace fs = std::filesystem;
using namespace veneer;

void Save(const art::TArtImage& Image, const fs::path& File) {
  TMemoryDIB dib;
  art::Render(dib, Image.Width, Image.Height, Image.Shader, 4);
  const std::vector<Byte> png = tools::EncodePng(dib);
  tools::WriteFileAtomically(File.string(), [&](TStream& s) { s.WriteBuffer(png); });
}

// Every image over the tiled background, packed in rows, at twice the size.
void SavePreview(const std::string& File) {
  std::vector<art::TArtImage> all = art::MainImages();
  for (const auto& i : art::ButtonImages()) all.push_back(i);
  std::vector<TMemoryDIB> rendered(all.size());
  for (size_t i = 0; i < all.size(); ++i) art::Render(rendered[i], all[i].Width, all[i].Height, all[i].Shader, 4);
  const int w = 900, h = 700;
  TMemoryDIB sheet(w, h);
  const TMemoryDIB& tile = rendered[0];
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) sheet.SetPixel(x, y, tile.Pixel(x % tile.Width(), y % tile.Height()));
  int x = 8, y = 8, rowHeight = 0;
  for (size_t i = 1; i < all.size(); ++i) {
    const TMemoryDIB& d = rendered[i];
    if (x + d.Width() > w - 8) x = 8, y += rowHeight + 8, rowHeight = 0;
    for (int sy = 0; sy < d.Height() && y + sy < h; ++sy)
      for (int sx = 0; sx < d.Width(); ++sx) {
        const Cardinal s = d.Pixel(sx, sy), b = sheet.Pixel(x + sx, y + sy);
        const Cardinal a = all[i].Masked ? s >> 24 : 255;
        Cardinal out = 0xFF000000u;
        for (int k = 0; k < 24; k += 8)
          out |= (((s >> k & 255) * a + (b >> k & 255) * (255 - a)) / 255) << k;
        sheet.SetPixel(x + sx, y + sy, out);
      }
    x += d.Width() + 8;
    rowHeight = std::max(rowHeight, int(d.Height()));
  }
  TMemoryDIB big(w * 2, h * 2);
  for (int yy = 0; yy < h * 2; ++yy)
    for (int xx = 0; xx < w * 2; ++xx) big.SetPixel(xx, yy, sheet.Pixel(xx / 2, yy / 2));
  const std::vector<Byte> png = tools::EncodePng(big);
  tools::WriteFileAtomically(File, [&](TStream& s) { s.WriteBuffer(png); });
}

// The palette for 8-bit screens: a 6 x 6 x 6 colour cube and 19 greys between its corners,
// entries stored as blue, green, red, flags; and the lookup table built from it.
void SavePalette(const fs::path& File) {
  std::vector<PALETTEENTRY> entries;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) entries.push_back({Byte(b * 51), Byte(g * 51), Byte(r * 51), 0});
  for (int i = 1; i <= 19; ++i) {
    const Byte v = Byte(i * 255 / 20);
    entries.push_back({v, v, v, 0});
  }
  std::vector<Byte> table(kPaletteTableSize + kPaletteTablePadding);
  BuildPaletteTable(entries.data(), Integer(entries.size()), table.data());
  auto hex = [](std::ostream& out, const Byte* data, size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    out << "{";
    for (size_t i = 0; i < size; ++i) {
      if (i % 32 == 0) out << "\n      ";
      out << digits[data[i] >> 4] << digits[data[i] & 15];
    }
    out << "}\n";
  };
  std::ofstream out(File, std::ios::trunc);
  out << "    DIBPaletteColors = ";
  hex(out, reinterpret_cast<const Byte*>(entries.data()), entries.size() * 4);
  out << "    DIBPaletteTable = ";
  hex(out, table.data(), kPaletteTableSize);
  if (!out) throw std::runtime_error("cannot write " + File.string());
}

// The images are drawn side by side on up to four threads.
void SaveList(const std::vector<art::TArtImage>& Images, const fs::path& Out, const std::string& List) {
  fs::create_directories(Out / List);
  std::vector<std::future<void>> pending;
  for (const art::TArtImage& image : Images) {
    if (pending.size() >= 4) {
      pending.front().get();
      pending.erase(pending.begin());
    }
    pending.push_back(std::async(std::launch::async, [&image, &Out, &List] {
      Save(image, Out / List / (image.Name + ".png"));
    }));
  }
  for (auto& p : pending) p.get();
  std::ofstream index(Out / (List + ".list"), std::ios::trunc);
  for (const art::TArtImage& image : Images)
    index << (image.Masked ? "masked " : "plain ") << (Out / List / (image.Name + ".png")).string() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const bool preview = argc == 4 && std::string(argv[2]) == "--preview";
  if (argc != 2 && !preview) {
    std::fprintf(stderr, "usage: veneer-demo-art OUT [--preview FILE.png]\n");
    return 2;
  }
  try {
    const fs::path out = argv[1];
    auto shape = std::async(std::launch::async, [&] { Save(art::ShapeImage(), out / "shape.png"); });
    SaveList(art::MainImages(), out, "dilMain");
    SaveList(art::ButtonImages(), out, "dilButtons");
    SavePalette(out / "palette.txt");
    shape.get();
    if (preview) SavePreview(argv[3]);
  } catch (const Exception& e) {
    std::fprintf(stderr, "veneer-demo-art: %s\n", e.Message().c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "veneer-demo-art: %s\n", e.what());
    return 1;
  }
  return 0;
}
