// The stb headers are compiled here, PNG only, reading from and writing to memory; files go
// through std::filesystem paths so that names outside the ANSI code page open on Windows.

#include "platform/display/PngCodec.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/core/FileNames.h"

namespace veneer::png {

namespace {

constexpr Byte kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Lets unique_ptr release buffers that stb allocated, on the early returns as well as on success.
struct TStbFree {
  void operator()(void* p) const { stbi_image_free(p); }
};

// The stb functions take the length as an int, so a longer buffer has to be refused before the
// cast in Decode.
bool Fits(std::span<const Byte> Bytes) { return Bytes.size() <= size_t(std::numeric_limits<int>::max()); }

}  // namespace

bool HasSignature(std::span<const Byte> Bytes) noexcept {
  // The length test comes first so that memcmp never reads beyond a short buffer.
  return Bytes.size() >= sizeof kSignature && std::memcmp(Bytes.data(), kSignature, sizeof kSignature) == 0;
}

// The 24 bytes needed are the 8 of the signature, 4 of length, 4 of chunk type and 4 each for
// width and height. Width and Height are written only on success, and a declared size of zero is
// passed on for the caller to judge.
bool ReadSize(std::span<const Byte> Bytes, Integer& Width, Integer& Height) noexcept {
  // The header chunk comes first: length, "IHDR", width and height big-endian.
  if (!HasSignature(Bytes) || Bytes.size() < 24 || std::memcmp(Bytes.data() + 12, "IHDR", 4) != 0) return false;
  // Puts the most significant byte first: 00 00 05 00 gives 5 * 256 = 1280.
  auto be = [&](size_t at) {
    return (Cardinal(Bytes[at]) << 24) | (Cardinal(Bytes[at + 1]) << 16) | (Cardinal(Bytes[at + 2]) << 8) | Bytes[at + 3];
  };
  const Cardinal w = be(16), h = be(20);
  // A larger value would turn negative when converted to the signed Integer.
  if (w > Cardinal(std::numeric_limits<Integer>::max()) || h > Cardinal(std::numeric_limits<Integer>::max())) return false;
  Width = Integer(w);
  Height = Integer(h);
  return true;
}

// Checks the sample depth first, so that 16-bit files are reduced by the rounding here instead of
// stb's own conversion. Image is left untouched when decoding fails.
bool Decode(std::span<const Byte> Bytes, TRgbaImage& Image, std::string& Error) {
  if (!Fits(Bytes)) {
    Error = "too large";
    return false;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(Bytes.data());
  const int len = int(Bytes.size());
  int w = 0, h = 0, channels = 0;
  if (stbi_is_16_bit_from_memory(data, len)) {
    // The final 4 asks for RGBA whatever the file holds; channels only receives the file's own
    // count.
    std::unique_ptr<stbi_us, TStbFree> wide(stbi_load_16_from_memory(data, len, &w, &h, &channels, 4));
    if (!wide) {
      Error = stbi_failure_reason();
      return false;
    }
    Image.Rgba.resize(size_t(w) * size_t(h) * 4);
    // Adding half the divisor rounds to nearest: 32768 * 255 + 32767 = 8388607, which divides to
    // 128, where plain division would give 127. The largest sum, 16744192, fits in 32 bits.
    for (size_t i = 0; i < Image.Rgba.size(); ++i) Image.Rgba[i] = Byte((Cardinal(wide.get()[i]) * 255 + 32767) / 65535);
  } else {
    std::unique_ptr<stbi_uc, TStbFree> pixels(stbi_load_from_memory(data, len, &w, &h, &channels, 4));
    if (!pixels) {
      Error = stbi_failure_reason();
      return false;
    }
    Image.Rgba.assign(pixels.get(), pixels.get() + size_t(w) * size_t(h) * 4);
  }
  Image.Width = w;
  Image.Height = h;
  return true;
}

std::vector<Byte> Encode(const TRgbaImage& Image) {
  std::vector<Byte> out;
  // The encoder reads Width * Height * 4 bytes without knowing the vector's size, so a mismatch
  // must be refused here.
  if (Image.Width <= 0 || Image.Height <= 0 || Image.Rgba.size() != size_t(Image.Width) * size_t(Image.Height) * 4)
    return out;
  // Captures nothing, so it converts to the plain function pointer stb expects; the output vector
  // travels through context instead.
  auto sink = [](void* context, void* data, int size) {
    auto* to = static_cast<std::vector<Byte>*>(context);
    const auto* from = static_cast<const Byte*>(data);
    to->insert(to->end(), from, from + size);
  };
  if (!stbi_write_png_to_func(sink, &out, Image.Width, Image.Height, 4, Image.Rgba.data(), Image.Width * 4))
    out.clear();
  return out;
}

// Finds the size by seeking to the end, then reads in one go. An empty file succeeds with empty
// Bytes, while a failed read can leave Bytes already resized.
bool ReadFile(const std::string& Path, std::vector<Byte>& Bytes) {
  std::ifstream in(PathOf(Path), std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  in.seekg(0);
  Bytes.resize(size_t(size));
  return bool(in.read(reinterpret_cast<char*>(Bytes.data()), size));
}

bool WriteFile(const std::string& Path, std::span<const Byte> Bytes) {
  std::ofstream out(PathOf(Path), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
  // Pushes buffered data out now, so that a write error shows in the stream state returned below.
  out.flush();
  return bool(out);
}

}  // namespace veneer::png
