// Device-backed surfaces: the DIB section under the engine's pixels, GDI drawing through the
// canvas, and the Windows error when the section cannot be made.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dib/MemoryDIB.h"
#include "dib/WinDIB.h"
#include "platform/core/TypInfo.h"
#include "platform/gdi/Gdi.h"
#include "platform/graphics/Colors.h"

namespace veneer {
namespace {

TEST(WinDIB, SizedSurfaceHasASelectedZeroedSectionAndABoundCanvas) {
  TWinDIB d(7, 5);
  ASSERT_TRUE(d.Handle());
  ASSERT_TRUE(d.Bitmap());
  ASSERT_NE(nullptr, d.Bits());
  EXPECT_EQ(HGDIOBJ(d.Bitmap()), GetCurrentObject(d.Handle(), OBJ_BITMAP));
  ASSERT_NE(nullptr, d.Canvas());
  EXPECT_EQ(d.Handle(), d.Canvas()->Handle());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(0u, d.Pixel(x, y));
  EXPECT_EQ(Rect(0, 0, 6, 4), d.ClipRect());

  // A new size is a new section in a new DC, the canvas following it.
  d.Resize(3, 3);
  ASSERT_TRUE(d.Handle());
  EXPECT_EQ(d.Handle(), d.Canvas()->Handle());
  EXPECT_EQ(HGDIOBJ(d.Bitmap()), GetCurrentObject(d.Handle(), OBJ_BITMAP));
}

TEST(WinDIB, GdiDrawingThroughTheCanvasLandsInBitsAndBack) {
  TWinDIB d(10, 8);
  d.Canvas()->Brush()->SetColor(clRed);
  d.Canvas()->FillRect(Rect(2, 3, 5, 6));  // right and bottom exclusive
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 3 && y < 6;
      ASSERT_EQ(inside ? 0x00FF0000u : 0u, d.Pixel(x, y) & 0x00FFFFFFu) << x << "," << y;
    }
  // Engine writes are what GDI reads: the top row is the last row in memory.
  d.SetPixel(9, 0, 0x000000FFu);  // blue
  EXPECT_EQ(TColor(0x00FF0000), d.Canvas()->Pixels(9, 0));

  // GDI through the plain handle, drawn then by the engine into a memory surface.
  HBRUSH green = CreateSolidBrush(0x0000FF00);
  RECT r{0, 0, 1, 1};
  ::veneer::FillRect(d.Handle(), &r, green);
  DeleteObject(green);
  TMemoryDIB copy(10, 8);
  d.Draw(0, 0, 10, 8, copy, 0, 0);
  EXPECT_EQ(0x0000FF00u, copy.Pixel(0, 0) & 0x00FFFFFFu);
  EXPECT_EQ(0x00FF0000u, copy.Pixel(3, 4) & 0x00FFFFFFu);
}

TEST(WinDIB, FailedSectionRaisesTheWindowsErrorAndKeepsTheNewSize) {
  TWinDIB d(4, 4);
  try {
    d.Resize(65535, 65535);  // 16 GiB of pixels: the device layer refuses
    FAIL() << "no error";
  } catch (const EDIBError&) {
    FAIL() << "the section failure is the base Exception, not EDIBError";
  } catch (const Exception& e) {
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                                   ERROR_NOT_ENOUGH_MEMORY, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    ASSERT_GT(n, 0u);
    const std::string expected = "Windows error (8) " + std::string(text, n);
    LocalFree(HLOCAL(text));
    EXPECT_EQ(expected, e.Message());
    EXPECT_EQ(ERROR_NOT_ENOUGH_MEMORY, code);
  }
  EXPECT_EQ(65535, d.Width());
  EXPECT_EQ(65535, d.Height());
  EXPECT_EQ(nullptr, d.Bits());
  EXPECT_FALSE(d.Handle());
  EXPECT_EQ(Rect(0, 0, 3, 3), d.ClipRect());
  // The surface recovers with a size the device can give.
  d.Resize(2, 2);
  EXPECT_NE(nullptr, d.Bits());
}

// A surface whose section failed keeps its new size but has no pixels; a copy of it takes the
// size and settings and reads nothing.
TEST(WinDIB, AssignFromASurfaceWhoseSectionFailedCopiesNoPixels) {
  TWinDIB failed(2, 2);
  failed.SetOpacity(90);
  EXPECT_THROW(failed.Resize(16385, 16385), Exception);  // just over what the device gives
  ASSERT_EQ(nullptr, failed.Bits());
  TMemoryDIB copy(3, 3);
  int changes = 0;
  copy.OnChange = [&](TObject*) { ++changes; };
  copy.Assign(&failed);
  EXPECT_EQ(16385, copy.Width());
  EXPECT_EQ(16385, copy.Height());
  EXPECT_NE(nullptr, copy.Bits());
  EXPECT_EQ(90, copy.Opacity());
  EXPECT_EQ(1, changes);
}

TEST(WinDIB, RotatedDrawFailsCleanlyWhenItsTemporaryCannotBeMade) {
  TMemoryDIB src(4, 4);
  src.Fill(0x00FFFFFF);
  src.SetAngle(10);
  src.SetAutoSize(true);
  src.SetScale(1000000.0);  // a box of 40000 x 40000 pixels
  TMemoryDIB dst(4, 4);
  dst.Fill(0);
  int changes = 0;
  dst.OnChange = [&](TObject*) { ++changes; };
  EXPECT_THROW(src.Draw(0, 0, 4, 4, dst, 0, 0), Exception);
  EXPECT_EQ(0, changes);
  EXPECT_EQ(0u, dst.Pixel(1, 1));
}

TEST(WinDIB, AViewHasNoDeviceContextOfItsOwn) {
  TWinDIB src(3, 3);
  TWinDIB view(&src);
  EXPECT_EQ(src.Bits(), view.Bits());
  EXPECT_FALSE(view.Handle());
  EXPECT_EQ(nullptr, view.Canvas());
}

TEST(WinDIB, PublishesTheSurfacePropertiesWithReadOnlyCanvasAndHandle) {
  const auto& props = GetPropList(TWinDIB::StaticClass());
  ASSERT_EQ(12u, props.size());
  EXPECT_EQ("Width", props[9]->Name);
  EXPECT_EQ("Canvas", props[10]->Name);
  EXPECT_EQ("Handle", props[11]->Name);
  EXPECT_FALSE(props[10]->SetObject);
  EXPECT_FALSE(props[11]->SetOrd);
  TWinDIB d(2, 2);
  EXPECT_EQ(d.Canvas(), GetObjectProp(&d, "Canvas"));
}

}  // namespace
}  // namespace veneer
