#include "tests/controls/ControlsTestSupport.h"

#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "resources/DIBImageList.h"

namespace veneer::test {

Cardinal Pattern(Integer X, Integer Y, Cardinal Seed) {
  Cardinal v = Cardinal(X) * 0x9E3779B1u ^ Cardinal(Y) * 0x85EBCA77u ^ Seed * 0xC2B2AE3Du;
  v ^= v >> 15;
  return v * 0x27D4EB2Fu;
}

TPicture PatternPicture(Integer W, Integer H, Cardinal Seed) {
  return MakePicture(W, H, [=](Integer x, Integer y) { return Pattern(x, y, Seed); });
}

TPicture SolidPicture(Integer W, Integer H, Cardinal Pixel) { return TPicture(W, H, Pixel); }

std::string ImageListText(const std::string& Name, const std::vector<TStoredImage>& Images) {
  TDIBImageList list(nullptr);
  list.SetName(Name);
  for (const TStoredImage& image : Images) {
    TMemoryDIB* dib = list.DIBImages()->Add()->DIB();
    LoadPicture(*dib, image.Picture);
    dib->SetMasked(image.Masked);
    dib->SetTransparent(image.Transparent);
    dib->SetOpacity(image.Opacity);
  }
  TMemoryStream binary, text;
  {
    TWriter writer(binary);
    writer.WriteRootComponent(&list);
  }
  binary.SetPosition(0);
  ObjectBinaryToText(binary, text);
  return {reinterpret_cast<const char*>(text.Memory()), size_t(text.Size())};
}

std::string ControlsForm(Integer ClientW, Integer ClientH, const std::string& Children,
                         const std::string& ImagesText, const std::string& BoxColor) {
  const std::string w = std::to_string(ClientW), h = std::to_string(ClientH);
  return "object FrameworkForm: TFrameworkForm\n"
         "  Left = 0\n  Top = 0\n  BorderStyle = bsSingle\n  Caption = 'Controls'\n"
         "  ClientHeight = " + h + "\n  ClientWidth = " + w + "\n"
         "  object Box: TDIBContainer\n"
         "    Left = 0\n    Top = 0\n    Width = " + w + "\n    Height = " + h + "\n"
         "    Align = alClient\n    Color = " + BoxColor + "\n" +
         Children + "  end\n" + ImagesText + "end\n";
}

void ControlsTest::SetUp() {
  FrameworkTest::SetUp();
  RegisterControlsClasses();
}

TPicture ControlsTest::ClientPicture() {
  const TImage image = Client();
  TPicture p(image.Width, image.Height);
  p.Pixels = image.Pixels;
  return p;
}

TPicture ControlsTest::ClientColours(Integer X, Integer Y, Integer W, Integer H) {
  const TPicture all = ClientPicture();
  return MakePicture(W, H, [&](Integer x, Integer y) {
    return all.Inside(X + x, Y + y) ? all.At(X + x, Y + y) & 0xFFFFFF : 0xDEADBEEFu;
  });
}

void ControlsTest::Hold(DWORD Ms) {
  for (DWORD t = 0; t < Ms; t += 10) {
    Display->AdvanceClock(10);
    Settle();
  }
}

TPicture Colours(const TPicture& P) {
  TPicture out = P;
  for (Cardinal& v : out.Pixels) v &= 0xFFFFFF;
  return out;
}

}  // namespace veneer::test
