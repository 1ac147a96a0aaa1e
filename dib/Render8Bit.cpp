// Output of a surface to an 8-bit device through a palette's lookup table.

#include <array>
#include <cstring>
#include <vector>

#include "dib/PaletteTable.h"
#include "dib/SuperDIB.h"
#include "platform/gdi/Gdi.h"

namespace veneer {

namespace {

/// Palette entries that reach the colour table of the output.
constexpr UINT kOutputEntries = 235;

/// The BITMAPINFO of the index buffer: a bottom-up 8-bit header of the area's size and a colour
/// table whose entries 0..234 are the palette's entries (blue b0, green b1, red b2, reserved
/// the flags); entries 235..255 are never referenced and stay 0.
std::vector<Byte> IndexBufferInfo(Integer Width, Integer Height, const TPaletteLookup& Palette) {
  std::vector<Byte> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = Width;
  h.biHeight = Height;
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biCompression = BI_RGB;
  std::memcpy(block.data(), &h, sizeof h);
  std::array<PALETTEENTRY, kOutputEntries> entries{};
  const UINT n = GetPaletteEntries(Palette.Handle, 0, kOutputEntries, entries.data());
  auto* colors = reinterpret_cast<RGBQUAD*>(block.data() + sizeof h);
  for (UINT i = 0; i < n; ++i) colors[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, entries[i].peFlags};
  return block;
}

}  // namespace

void TAbstractSuperDIB::Render8Bit(HDC DC, Integer X, Integer Y, Integer Width, Integer Height, Word SrcX,
                                   Word SrcY, DWORD /*Rop*/, const TPaletteLookup& Palette) const {
  if (!Palette.Table)
    throw EDIBError("Render8Bit can only be used with a palette containing a lookup table");
  if (GetDeviceCaps(DC, BITSPIXEL) != 8) throw EDIBError("Render8Bit can only be used to blit to an 8 bit DC");
  if (SrcX >= FWidth || SrcY >= FHeight || !FBits) return;
  if (Width < 1 || Height < 1) return;
  if (Integer(SrcX) + Width > FWidth) Width = FWidth - SrcX;
  if (Integer(SrcY) + Height > FHeight) Height = FHeight - SrcY;

  const HDC memory = CreateCompatibleDC(DC);
  const std::vector<Byte> info = IndexBufferInfo(Width, Height, Palette);
  const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
  SetLastError(0);
  void* bits = nullptr;
  const HBITMAP section = CreateDIBSection(memory, bmi, DIB_PAL_COLORS, &bits, HANDLE{}, 0);
  if (!section) {
    const DWORD code = GetLastError();
    if (memory) DeleteDC(memory);
    throw Exception(WindowsErrorMessage(code));
  }
  GdiFlush();
  const HGDIOBJ old = SelectObject(memory, section);

  // The area's top row goes to the buffer's top row, which is its last in memory.
  const std::ptrdiff_t stride = (std::ptrdiff_t(Width) + 3) & ~std::ptrdiff_t(3);
  Byte* out = static_cast<Byte*>(bits);
  const Byte* table = Palette.Table;
  for (Integer y = 0; y < Height; ++y)
    IndexPixelRow(ScanLine(SrcY + y) + std::ptrdiff_t(SrcX) * 4, out + (Height - 1 - y) * stride, Width, table);

  SetDIBitsToDevice(DC, X, Y, DWORD(Width), DWORD(Height), 0, 0, 0, UINT(Height), bits, bmi, DIB_RGB_COLORS);

  SelectObject(memory, old);
  DeleteObject(section);
  DeleteDC(memory);
}

}  // namespace veneer
