// Device-backed surfaces on the device layer's DIB sections.

#include "dib/WinDIB.h"

#include "platform/core/TypInfo.h"
#include "platform/gdi/Gdi.h"

namespace veneer {

TCustomWinDIB::TCustomWinDIB() : FCanvas(std::make_unique<TCanvas>()) {}

TCustomWinDIB::TCustomWinDIB(Word AWidth, Word AHeight) : TCustomWinDIB() {
  Resize(AWidth, AHeight);
  ClipToSize(AWidth, AHeight);
}

TCustomWinDIB::TCustomWinDIB(TAbstractSuperDIB* Source) {
  if (!Source) throw EDIBError("Cannot share the pixels of a nil surface");
  ShareBits(*Source);
}

TCustomWinDIB::~TCustomWinDIB() {
  if (FCanvas) FCanvas->SetHandle(HDC{});
  FCanvas.reset();
  ReleaseBits();
}

void TCustomWinDIB::AllocBits() {
  HDC screen = GetDC(HWND{});
  FHandle = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = FWidth;
  info.bmiHeader.biHeight = FHeight;  // positive: bottom-up like every surface
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetLastError(0);
  void* bits = nullptr;
  FBitmap = CreateDIBSection(FHandle, &info, DIB_RGB_COLORS, &bits, HANDLE{}, 0);
  if (!FBitmap) {
    const DWORD code = GetLastError();
    // Nothing of the failed attempt stays behind: both device contexts go.
    if (FHandle) DeleteDC(FHandle);
    FHandle = HDC{};
    if (screen) ReleaseDC(HWND{}, screen);
    FBits = nullptr;
    throw Exception(WindowsErrorMessage(code));
  }
  FBits = static_cast<Byte*>(bits);
  GdiFlush();
  FOldBitmap = SelectObject(FHandle, FBitmap);
  ReleaseDC(HWND{}, screen);
  if (FCanvas) FCanvas->SetHandle(FHandle);
}

void TCustomWinDIB::FreeBits() {
  // The canvas lets go of the DC first, so it puts the DC's own objects back while it exists.
  if (FCanvas) FCanvas->SetHandle(HDC{});
  GdiFlush();
  SelectObject(FHandle, FOldBitmap);
  DeleteObject(FBitmap);
  DeleteDC(FHandle);
  FHandle = HDC{};
  FBitmap = HBITMAP{};
  FOldBitmap = HGDIOBJ{};
  FBits = nullptr;
}

// Every published property of a surface is always stored: none declares a default. Canvas and
// Handle are read-only.
VENEER_BEGIN_PROPERTIES(TWinDIB)
  .Property("Angle", &TWinDIB::Angle, &TWinDIB::SetAngle)
  .Property("AutoSize", &TWinDIB::AutoSize, &TWinDIB::SetAutoSize)
  .Property("Height", &TWinDIB::Height, &TWinDIB::SetHeight)
  .Property("Masked", &TWinDIB::Masked, &TWinDIB::SetMasked)
  .Property("Opacity", &TWinDIB::Opacity, &TWinDIB::SetOpacity)
  .Property("Scale", &TWinDIB::Scale, &TWinDIB::SetScale)
  .Property("Transparent", &TWinDIB::Transparent, &TWinDIB::SetTransparent)
  .Property("TransparentColor", &TWinDIB::GetTransparentColor, &TWinDIB::SetTransparentColor)
  .TypeName("TColor")
  .Property("TransparentMode", &TWinDIB::TransparentMode, &TWinDIB::SetTransparentMode)
  .Property("Width", &TWinDIB::Width, &TWinDIB::SetWidth)
  .Property("Canvas", &TWinDIB::Canvas)
  .Property("Handle", [](TWinDIB* d) { return Int64(d->Handle().Value); })
VENEER_END_PROPERTIES

}  // namespace veneer
