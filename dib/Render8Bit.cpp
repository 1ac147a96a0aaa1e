// Output of a surface to an 8-bit device through a palette's lookup table.

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "dib/PaletteTable.h"
#include "dib/SuperDIB.h"
#include "platform/core/Scope.h"
#include "platform/gdi/Gdi.h"

namespace veneer {

namespace {

/// Palette entries that reach the colour table of the output.
constexpr UINT kOutputEntries = 235;

/// Areas from this many pixels on make a device table when none fits; smaller ones go through
/// the index buffer instead, since composing the table reads all of its cells.
constexpr Int64 kDeviceTableMinPixels = Int64(kPaletteTableSize) / 4;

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

/// A lookup table composed with a device's index map: each cell holds the device value that
/// its entry's colour gets there, so the output writes the device's pixels in one pass. One is
/// kept per thread, for the last table (by serial) and map it was made for.
struct TDeviceTable {
  Cardinal Serial = 0;
  std::array<Byte, 256> Map{};
  std::unique_ptr<Byte[]> Cells;  // kPaletteTableSize cells and the kernels' padding
};

thread_local TDeviceTable DeviceTables;

/// The device table of Palette under Map; made when none fits and the area has Pixels enough
/// to pay for it, else null.
const Byte* DeviceTable(const TPaletteLookup& Palette, const std::array<Byte, 256>& Map, Int64 Pixels) {
  TDeviceTable& t = DeviceTables;
  if (t.Cells && t.Serial == Palette.Serial && t.Map == Map) return t.Cells.get();
  if (Pixels < kDeviceTableMinPixels) return nullptr;
  if (!t.Cells) t.Cells = std::make_unique<Byte[]>(kPaletteTableSize + kPaletteTablePadding);
  t.Serial = 0;  // no table fits while the cells change
  Byte* cells = t.Cells.get();
  const Byte* table = Palette.Table;
  for (std::size_t c = 0; c < kPaletteTableSize; ++c) cells[c] = Map[table[c]];
  t.Serial = Palette.Serial;
  t.Map = Map;
  return cells;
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

  const std::vector<Byte> info = IndexBufferInfo(Width, Height, Palette);
  const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());

  // Where the device's pixels take values directly, the table composed with the device's map
  // of the colour table turns each pixel into its device value, written in place: the same
  // pixels as the index buffer sent through SetDIBitsToDevice, without the buffer and its pass.
  std::array<Byte, 256> map;
  if (Palette.Serial != 0 && GetDIBIndexMap(DC, bmi->bmiColors, 256, map.data())) {
    if (const Byte* cells = DeviceTable(Palette, map, Int64(Width) * Height)) {
      if (SetDeviceIndexRows(DC, X, Y, Width, Height, [&](Integer Column, Integer Row, Integer Count, Byte* Out) {
            IndexPixelRow(ScanLine(SrcY + Row) + std::ptrdiff_t(SrcX + Column) * 4, Out, Count, cells);
          }))
        return;
    }
  }

  const HDC memory = CreateCompatibleDC(DC);
  const TScopeExit deleteMemory([memory] {
    if (memory) DeleteDC(memory);
  });
  SetLastError(0);
  void* bits = nullptr;
  const HBITMAP section = CreateDIBSection(memory, bmi, DIB_PAL_COLORS, &bits, HANDLE{}, 0);
  if (!section) throw Exception(WindowsErrorMessage(GetLastError()));
  const TScopeExit deleteSection([section] { DeleteObject(section); });
  GdiFlush();
  const HGDIOBJ old = SelectObject(memory, section);
  const TScopeExit deselect([memory, old] { SelectObject(memory, old); });

  // The area's top row goes to the buffer's top row, which is its last in memory.
  const std::ptrdiff_t stride = (std::ptrdiff_t(Width) + 3) & ~std::ptrdiff_t(3);
  Byte* out = static_cast<Byte*>(bits);
  const Byte* table = Palette.Table;
  for (Integer y = 0; y < Height; ++y)
    IndexPixelRow(ScanLine(SrcY + y) + std::ptrdiff_t(SrcX) * 4, out + (Height - 1 - y) * stride, Width, table);

  SetDIBitsToDevice(DC, X, Y, DWORD(Width), DWORD(Height), 0, 0, 0, UINT(Height), bits, bmi, DIB_RGB_COLORS);
}

}  // namespace veneer
