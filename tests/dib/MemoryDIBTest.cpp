// Memory surfaces: sizing, clipping, settings and their notifications, views, assignment,
// filling and the draw pipeline.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "dib/MemoryDIB.h"
#include "dib/Rotation.h"
#include "platform/core/TypInfo.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Graphics.h"

namespace veneer {
namespace {

// A surface whose every pixel is distinct: 0xAA000000 | y << 8 | x (image coordinates).
std::unique_ptr<TMemoryDIB> Numbered(Word w, Word h, Cardinal alpha = 0xAA000000u) {
  auto d = std::make_unique<TMemoryDIB>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) d->SetPixel(x, y, alpha | Cardinal(y) << 8 | Cardinal(x));
  return d;
}

std::unique_ptr<TMemoryDIB> Plain(Word w, Word h, Cardinal v) {
  auto d = std::make_unique<TMemoryDIB>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) d->SetPixel(x, y, v);
  return d;
}

// Counts OnChange calls of a surface.
struct ChangeCounter {
  int Count = 0;
  explicit ChangeCounter(TAbstractSuperDIB& d) {
    d.OnChange = [this](TObject*) { ++Count; };
  }
};

std::vector<Cardinal> PixelsOf(const TAbstractSuperDIB& d) {
  std::vector<Cardinal> v;
  for (int y = 0; y < d.Height(); ++y)
    for (int x = 0; x < d.Width(); ++x) v.push_back(d.Pixel(x, y));
  return v;
}

TEST(MemoryDIB, CreateGivesAnEmptyCopyingSurfaceWithDefaultSettings) {
  TMemoryDIB d;
  EXPECT_EQ(0, d.Width());
  EXPECT_EQ(nullptr, d.Bits());
  EXPECT_FALSE(d.HasBits());
  EXPECT_TRUE(d.OwnsBits());
  EXPECT_EQ(TRect{}, d.ClipRect());
  EXPECT_EQ((TRowCombiner{&TAbstractSuperDIB::CombineCopy, &d}), d.DrawMethod());
  EXPECT_EQ(255, d.Opacity());
  EXPECT_EQ(100.0, d.ScaleX());
  EXPECT_EQ(100.0, d.ScaleY());
  EXPECT_EQ(tmAuto, d.TransparentMode());
  EXPECT_EQ(0, d.GetTransparentColor());
}

TEST(MemoryDIB, ResizeAndCreateSized) {
  TMemoryDIB unsized(0, 0);  // 0 x 0 is the empty surface's size already: Resize does nothing
  EXPECT_FALSE(unsized.HasBits());
  TMemoryDIB d(30, 20);
  d.Resize(0, 0);
  EXPECT_EQ(1, d.Width());
  EXPECT_EQ(1, d.Height());
  EXPECT_EQ(Rect(0, 0, 0, 0), d.ClipRect());
  d.Resize(30, 20);
  EXPECT_EQ(Rect(0, 0, 29, 19), d.ClipRect());
  d.SetPixel(3, 4, 0x12345678u);
  d.SetClipRect(Rect(2, 2, 5, 5));
  Byte* bits = d.Bits();
  d.Resize(30, 20);  // the current size: pixels and clip rectangle stay
  EXPECT_EQ(bits, d.Bits());
  EXPECT_EQ(0x12345678u, d.Pixel(3, 4));
  EXPECT_EQ(Rect(2, 2, 5, 5), d.ClipRect());
  d.SetWidth(8);
  EXPECT_EQ(8, d.Width());
  EXPECT_EQ(20, d.Height());
  EXPECT_EQ(Rect(0, 0, 7, 19), d.ClipRect());
  d.SetHeight(0);
  EXPECT_EQ(1, d.Height());
  // Sizes beyond 2 GiB of pixels fail as an exhausted heap does: the size is stored, no pixels.
  EXPECT_THROW(d.Resize(65535, 65535), EOutOfMemory);
  EXPECT_EQ(65535, d.Width());
  EXPECT_FALSE(d.HasBits());
  d.Resize(16, 16);
  EXPECT_TRUE(d.HasBits());
}

TEST(MemoryDIB, PixelLayoutIsBottomUpWithTightRows) {
  auto d = Numbered(3, 2);
  Cardinal first;
  std::memcpy(&first, d->Bits(), 4);
  EXPECT_EQ(0xAA000100u, first);  // the bottom-left pixel (0, 1) comes first in memory
  EXPECT_EQ(d->Bits() + 3 * 4, d->ScanLine(0));
}

TEST(MemoryDIB, SetClipRectOrdersAndClamps) {
  struct Case { TRect In, Out; };
  const Case cases[] = {
      {Rect(10, 20, 5, 8), Rect(5, 8, 10, 20)},
      {Rect(-5, -5, 200, 200), Rect(0, 0, 99, 99)},
      {Rect(0, 0, 100, 100), Rect(0, 0, 99, 99)},  // exclusive right and bottom read as inclusive
      {Rect(150, 120, 180, 130), Rect(150, 120, 99, 99)},  // wholly outside: stays empty
  };
  TMemoryDIB d(100, 100);
  for (const auto& c : cases) {
    d.SetClipRect(c.In);
    EXPECT_EQ(c.Out, d.ClipRect()) << c.In.Left << "," << c.In.Top << "," << c.In.Right << "," << c.In.Bottom;
  }
}

TEST(MemoryDIB, FillWritesRgbAndHighByteAsAlphaAndNotifies) {
  TMemoryDIB d(4, 3);
  ChangeCounter changes(d);
  d.Fill(0x000000FF);  // clRed
  for (Cardinal v : PixelsOf(d)) ASSERT_EQ(0x00FF0000u, v);
  const Byte expected[4] = {0, 0, 0xFF, 0};
  EXPECT_EQ(0, std::memcmp(d.Bits(), expected, 4));
  d.Fill(19088758);
  EXPECT_EQ(0x01764523u, d.Pixel(2, 1));  // red 118, green 69, blue 35, alpha 1
  // A system colour is resolved first: its RGB with alpha 0, not the colour index.
  d.Fill(clBtnFace);
  const Cardinal rgb = Cardinal(ColorToRGB(clBtnFace));
  EXPECT_EQ((rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF), d.Pixel(0, 0));
  EXPECT_EQ(3, changes.Count);
}

TEST(MemoryDIB, FillRectClipsToTheSurfaceAndDoesNotNotify) {
  struct Case { Integer X, Y, W, H; TRect Filled; };  // Filled is inclusive; empty = Left > Right
  const Case cases[] = {
      {1, 1, 2, 2, Rect(1, 1, 2, 2)},     {-2, -1, 4, 3, Rect(0, 0, 1, 1)},
      {8, 4, 10, 10, Rect(8, 4, 9, 5)},   {0, 0, 0, 5, Rect(1, 0, 0, 0)},
      {-3, 0, 3, 5, Rect(1, 0, 0, 0)},    {10, 0, 5, 5, Rect(1, 0, 0, 0)},
      {0, 6, 5, 5, Rect(1, 0, 0, 0)},     {-100, -100, 1000, 1000, Rect(0, 0, 9, 5)},
  };
  for (const auto& c : cases) {
    auto d = Plain(10, 6, 0x11111111u);
    ChangeCounter changes(*d);
    d->FillRect(0x000000FF, c.X, c.Y, c.W, c.H);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x) {
        const bool inside = x >= c.Filled.Left && x <= c.Filled.Right && y >= c.Filled.Top && y <= c.Filled.Bottom;
        ASSERT_EQ(inside ? 0x00FF0000u : 0x11111111u, d->Pixel(x, y))
            << "FillRect(" << c.X << "," << c.Y << "," << c.W << "," << c.H << ") at " << x << "," << y;
      }
    EXPECT_EQ(0, changes.Count);
  }
}

TEST(MemoryDIB, AutomaticKeyIsTheFirstPixelInMemoryAlphaIncluded) {
  auto d = Plain(2, 2, 0x00FFFFFFu);
  EXPECT_EQ(16777215, d->GetTransparentColor());
  d->SetPixel(0, 1, 0x80102030u);  // bottom-left: first in memory
  EXPECT_EQ(TColor(0x80102030u), d->GetTransparentColor());
  d->SetTransparentMode(tmFixed);
  EXPECT_EQ(0, d->GetTransparentColor());
}

// Each setter notifies only on a real change; sizing, filling rectangles and defaults never do.
TEST(MemoryDIB, SettersNotifyOnlyOnRealChanges) {
  struct Case {
    const char* Name;
    void (*Act)(TMemoryDIB&);
    int Changes;
  };
  const Case cases[] = {
      {"angle same", [](TMemoryDIB& d) { d.SetAngle(0); }, 0},
      {"angle new", [](TMemoryDIB& d) { d.SetAngle(30); }, 1},
      {"angle 360 is 0", [](TMemoryDIB& d) { d.SetAngle(360); }, 0},
      {"auto size", [](TMemoryDIB& d) { d.SetAutoSize(true); d.SetAutoSize(true); }, 1},
      {"masked", [](TMemoryDIB& d) { d.SetMasked(true); d.SetMasked(false); }, 2},
      {"opacity same", [](TMemoryDIB& d) { d.SetOpacity(255); }, 0},
      {"opacity new", [](TMemoryDIB& d) { d.SetOpacity(3); }, 1},
      {"scale same", [](TMemoryDIB& d) { d.SetScale(100); }, 0},
      {"scale x", [](TMemoryDIB& d) { d.SetScaleX(150); d.SetScaleX(150); }, 1},
      {"scale both after x", [](TMemoryDIB& d) { d.SetScaleX(150); d.SetScale(150); }, 2},
      {"scale y", [](TMemoryDIB& d) { d.SetScaleY(50); }, 1},
      {"transparent", [](TMemoryDIB& d) { d.SetTransparent(true); }, 1},
      {"mode", [](TMemoryDIB& d) { d.SetTransparentMode(tmFixed); d.SetTransparentMode(tmFixed); }, 1},
      {"key already in effect", [](TMemoryDIB& d) { d.SetTransparentColor(d.GetTransparentColor()); }, 0},
      {"key new", [](TMemoryDIB& d) { d.SetTransparentColor(5); }, 1},
      {"resize", [](TMemoryDIB& d) { d.Resize(9, 9); d.SetWidth(3); d.SetHeight(4); }, 0},
      {"fill rect", [](TMemoryDIB& d) { d.FillRect(0, 0, 0, 2, 2); }, 0},
      {"defaults", [](TMemoryDIB& d) { d.SetOpacity(4); d.SetDefaults(); }, 1},
  };
  for (const auto& c : cases) {
    auto d = Plain(4, 4, 0x00123456u);
    ChangeCounter changes(*d);
    c.Act(*d);
    EXPECT_EQ(c.Changes, changes.Count) << c.Name;
  }
  TMemoryDIB d(2, 2);
  d.SetAngle(725);
  EXPECT_EQ(5, d.Angle());
  d.SetScaleX(150);
  d.SetScale(150);
  EXPECT_EQ(150.0, d.ScaleY());
  EXPECT_EQ(150.0, d.Scale());
}

TEST(MemoryDIB, ChangedChoosesTheCombinerFromOpacityMaskedAndTransparent) {
  using C = TAbstractSuperDIB;
  struct Case { Byte Opacity; bool Masked, Transparent; TRowCombiner::TCode Code; };
  const Case cases[] = {
      {255, true, true, &C::CombineAlpha},          {255, true, false, &C::CombineAlpha},
      {255, false, true, &C::CombineKey},           {255, false, false, &C::CombineCopy},
      {254, true, true, &C::CombineAlphaOpacity},   {0, true, false, &C::CombineAlphaOpacity},
      {128, false, true, &C::CombineKeyOpacity},    {0, false, false, &C::CombineOpacity},
  };
  for (const auto& c : cases) {
    TMemoryDIB d(1, 1);
    d.SetOpacity(c.Opacity);
    d.SetMasked(c.Masked);
    d.SetTransparent(c.Transparent);
    d.Changed();
    EXPECT_EQ((TRowCombiner{c.Code, &d}), d.DrawMethod())
        << int(c.Opacity) << " " << c.Masked << " " << c.Transparent;
  }
}

TEST(MemoryDIB, AssignPropertiesCopiesSettingsAndCombinerAndOnlyAViewTakesTheSize) {
  TMemoryDIB src(7, 5);
  src.SetAngle(12);
  src.SetAutoSize(true);
  src.SetOpacity(9);
  src.SetScaleX(50);
  src.SetTransparent(true);
  src.SetTransparentMode(tmFixed);
  src.SetTransparentColor(77);
  TMemoryDIB owner(2, 2), other(3, 3);
  TMemoryDIB view(&other);
  ChangeCounter changes(owner);
  src.AssignPropertiesTo(&owner);
  src.AssignPropertiesTo(&view);
  for (TAbstractSuperDIB* d : {static_cast<TAbstractSuperDIB*>(&owner), static_cast<TAbstractSuperDIB*>(&view)}) {
    EXPECT_EQ(12, d->Angle());
    EXPECT_TRUE(d->AutoSize());
    EXPECT_EQ(9, d->Opacity());
    EXPECT_EQ(50.0, d->ScaleX());
    EXPECT_TRUE(d->Transparent());
    EXPECT_EQ(77, d->GetTransparentColor());
    EXPECT_EQ(src.DrawMethod(), d->DrawMethod());  // object included: draws with src's opacity
  }
  EXPECT_EQ(2, owner.Width());
  EXPECT_EQ(7, view.Width());
  EXPECT_EQ(5, view.Height());
  EXPECT_EQ(0, changes.Count);

  TFont font;
  try {
    src.AssignPropertiesTo(&font);
    FAIL() << "no error";
  } catch (const EDIBError& e) {
    EXPECT_EQ("Cannot assign a TAbstractDIB to a TFont", e.Message());
  }
}

TEST(MemoryDIB, AssignCopiesPixelsSizeAndSettingsAndNotifiesOnce) {
  auto src = Numbered(6, 4);
  src->SetOpacity(100);
  TMemoryDIB dst(2, 2);
  ChangeCounter changes(dst);
  dst.Assign(src.get());
  EXPECT_EQ(PixelsOf(*src), PixelsOf(dst));
  EXPECT_EQ(100, dst.Opacity());
  EXPECT_EQ((TRowCombiner{&TAbstractSuperDIB::CombineOpacity, &dst}), dst.DrawMethod());
  EXPECT_EQ(1, changes.Count);

  TMemoryDIB empty;
  empty.SetMasked(true);
  TMemoryDIB target(5, 5);
  target.Assign(&empty);
  EXPECT_EQ(1, target.Width());
  EXPECT_EQ(1, target.Height());
  EXPECT_TRUE(target.Masked());

  TFont font;
  try {
    font.Assign(src.get());
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ("Cannot assign a TMemoryDIB to a TFont", e.Message());
  }
}

TEST(MemoryDIB, ViewsSharePixelsAndTheSourceCombinerAndCannotBeResized) {
  auto src = Plain(5, 4, 0xFFFFFFFFu);
  src->SetOpacity(40);
  TMemoryDIB view(src.get());
  EXPECT_FALSE(view.OwnsBits());
  EXPECT_TRUE(view.HasBits());
  EXPECT_EQ(src->Bits(), view.Bits());
  EXPECT_EQ(5, view.Width());
  EXPECT_EQ(TRect{}, view.ClipRect());
  EXPECT_EQ(src.get(), view.DrawMethod().Object);

  // Drawing through the view uses the source's opacity until the view's own Changed.
  auto dst = Plain(5, 4, 0);
  dst->SetClipRect(Rect(0, 0, 5, 4));
  view.Draw(0, 0, 5, 4, *dst, 0, 0);
  EXPECT_EQ(0x00272727u, dst->Pixel(2, 2));  // (255 * 40) >> 8 = 39
  src->SetOpacity(80);
  view.Draw(0, 0, 5, 4, *dst, 0, 0);
  EXPECT_EQ(0x006A6A6Au, dst->Pixel(2, 2));  // (255 * 80 + 39 * 175) >> 8 = 106
  view.SetOpacity(255);
  EXPECT_EQ(&view, view.DrawMethod().Object);

  EXPECT_THROW(view.Resize(3, 3), EDIBError);
  EXPECT_EQ(5, view.Width());
  view.Resize(5, 4);  // the current size is fine

  TMemoryDIB owner(2, 2);
  ChangeCounter changes(owner);
  owner.SetClipRect(Rect(1, 1, 1, 1));
  owner.ShareBits(*src);
  EXPECT_EQ(src->Bits(), owner.Bits());
  EXPECT_EQ(Rect(1, 1, 1, 1), owner.ClipRect());
  EXPECT_EQ(0, changes.Count);
}

TEST(MemoryDIB, DrawClipsToTheTargetClipRectangleAndBothSurfaces) {
  struct Case {
    const char* Name;
    Integer X, Y, W, H;
    Word SrcX, SrcY;
    TRect Clip;     // target clip rectangle as passed to SetClipRect
    TRect Written;  // inclusive target area expected to change; Left > Right: nothing
    Integer FromX, FromY;  // source pixel that lands on the area's top-left
  };
  const Case cases[] = {
      {"whole", 0, 0, 30, 30, 0, 0, Rect(0, 0, 40, 40), Rect(0, 0, 29, 29), 0, 0},
      {"at target width", 40, 0, 30, 30, 0, 0, Rect(0, 0, 40, 40), Rect(1, 0, 0, 0), 0, 0},
      {"clip 10..19", 0, 0, 30, 30, 0, 0, Rect(10, 10, 19, 19), Rect(10, 10, 19, 19), 10, 10},
      {"negative position", -5, -7, 30, 30, 0, 0, Rect(0, 0, 40, 40), Rect(0, 0, 24, 22), 5, 7},
      {"source offset", 3, 4, 100, 100, 20, 25, Rect(0, 0, 40, 40), Rect(3, 4, 12, 8), 20, 25},
      {"overhangs target", 35, 38, 30, 30, 0, 0, Rect(0, 0, 40, 40), Rect(35, 38, 39, 39), 0, 0},
      {"source offset past width", 0, 0, 30, 30, 30, 0, Rect(0, 0, 40, 40), Rect(1, 0, 0, 0), 0, 0},
      {"empty clip", 0, 0, 30, 30, 0, 0, Rect(50, 50, 60, 60), Rect(1, 0, 0, 0), 0, 0},
      {"zero width", 0, 0, 0, 30, 0, 0, Rect(0, 0, 40, 40), Rect(1, 0, 0, 0), 0, 0},
      {"huge request", -2000000000, -2000000000, 2147483647, 2147483647, 0, 0, Rect(0, 0, 40, 40),
       Rect(1, 0, 0, 0), 0, 0},
  };
  auto src = Numbered(30, 30);
  for (const auto& c : cases) {
    auto dst = Plain(40, 40, 0x01010101u);
    dst->SetClipRect(c.Clip);
    ChangeCounter changes(*dst);
    src->Draw(c.X, c.Y, c.W, c.H, *dst, c.SrcX, c.SrcY);
    const bool any = c.Written.Left <= c.Written.Right;
    EXPECT_EQ(any ? 1 : 0, changes.Count) << c.Name;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool inside = any && x >= c.Written.Left && x <= c.Written.Right && y >= c.Written.Top &&
                            y <= c.Written.Bottom;
        const Cardinal want = inside ? src->Pixel(c.FromX + x - c.Written.Left, c.FromY + y - c.Written.Top)
                                     : 0x01010101u;
        ASSERT_EQ(want, dst->Pixel(x, y)) << c.Name << " at " << x << "," << y;
      }
  }
}

// Equally wide surfaces drawn whole-width: the rows are one block in memory and move at once.
TEST(MemoryDIB, FullWidthDrawCopiesExactlyTheClippedRows) {
  auto src = Numbered(16, 10);
  for (Integer y : {-3, 0, 4}) {
    auto dst = Plain(16, 12, 0x01010101u);
    dst->SetClipRect(Rect(0, 2, 15, 9));
    src->Draw(0, y, 16, 10, *dst, 0, 0);
    for (int row = 0; row < 12; ++row)
      for (int x = 0; x < 16; ++x) {
        const bool inside = row >= std::max(2, y) && row <= std::min(9, y + 9);
        ASSERT_EQ(inside ? src->Pixel(x, row - y) : 0x01010101u, dst->Pixel(x, row)) << y << ": " << x << "," << row;
      }
  }
}

// The key reaches the combiner as a colour only: the alpha bits of a stored key, of the
// automatic key (the first pixel in memory) and of the source pixels take no part.
TEST(MemoryDIB, KeyedDrawComparesColoursOnly) {
  struct Case {
    const char* Name;
    TTransparentMode Mode;
    TColor Key;
    Byte Opacity;
    Cardinal Written;  // what a pixel 0x40102030 leaves on the destination 0x77445566
  };
  const Case cases[] = {
      {"fixed key 16711680", tmFixed, 16711680, 255, 0x00102030u},
      {"fixed key with alpha bits", tmFixed, TColor(0x3CFF0000), 255, 0x00102030u},
      {"automatic key", tmAuto, 0, 255, 0x00102030u},
      {"fixed key with alpha bits, opacity 100", tmFixed, TColor(0x3CFF0000), 100, 0x772F3F50u},
      {"automatic key, opacity 100", tmAuto, 0, 100, 0x772F3F50u},
  };
  for (const Case& c : cases) {
    // 9 x 2 pixels, so the fast levels run a body and a tail; the bottom-left pixel (first in
    // memory) has the key colour with alpha 0x12, every other pixel with the key colour the
    // bytes 00 00 FF 80.
    auto src = std::make_unique<TMemoryDIB>(9, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 9; ++x) src->SetPixel(x, y, (x + y) % 2 ? 0x40102030u : 0x80FF0000u);
    src->SetPixel(0, 1, 0x12FF0000u);
    src->SetTransparentMode(c.Mode);
    src->SetTransparentColor(c.Key);
    src->SetTransparent(true);
    src->SetOpacity(c.Opacity);
    auto dst = Plain(9, 2, 0x77445566u);
    src->Draw(0, 0, 9, 2, *dst, 0, 0);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 9; ++x) {
        const bool keyed = (src->Pixel(x, y) & 0x00FFFFFFu) == 0x00FF0000u;
        ASSERT_EQ(keyed ? 0x77445566u : c.Written, dst->Pixel(x, y)) << c.Name << " at " << x << "," << y;
      }
  }
}

TEST(MemoryDIB, DrawOfASurfaceIntoItselfReadsTheSourceAsItWasBefore) {
  for (int dx : {-3, 0, 2}) {
    for (int dy : {-2, 0, 1}) {
      auto before = Numbered(12, 9);
      auto expected = Numbered(12, 9);
      before->Draw(dx, dy, 12, 9, *expected, 0, 0);
      auto d = Numbered(12, 9);
      d->Draw(dx, dy, 12, 9, *d, 0, 0);
      EXPECT_EQ(PixelsOf(*expected), PixelsOf(*d)) << dx << "," << dy;
      // A view on the same pixels overlaps just the same.
      auto shared = Numbered(12, 9);
      TMemoryDIB view(shared.get());
      view.Draw(dx, dy, 12, 9, *shared, 0, 0);
      EXPECT_EQ(PixelsOf(*expected), PixelsOf(*shared)) << "view " << dx << "," << dy;
    }
  }
}

TEST(MemoryDIB, DrawAlphaStampsOnlyAlphaAndRestoresTheCombinerEvenWhenDrawRaises) {
  auto mask = Plain(4, 4, 0x7F000000u);
  auto dst = Plain(4, 4, 0x00ABCDEFu);
  mask->SetOpacity(10);
  const TRowCombiner before = mask->DrawMethod();
  mask->DrawAlpha(0, 0, 4, 4, *dst, 0, 0);
  for (Cardinal v : PixelsOf(*dst)) ASSERT_EQ(0x7FABCDEFu, v);
  EXPECT_EQ(before, mask->DrawMethod());

  mask->SetScale(0);
  const TRowCombiner scaled = mask->DrawMethod();
  ChangeCounter changes(*dst);
  EXPECT_THROW(mask->DrawAlpha(0, 0, 4, 4, *dst, 0, 0), EZeroDivide);
  EXPECT_EQ(scaled, mask->DrawMethod());
  EXPECT_EQ(0, changes.Count);
  for (Cardinal v : PixelsOf(*dst)) ASSERT_EQ(0x7FABCDEFu, v);
}

TEST(MemoryDIB, RotateScaleToAtZeroDegreesLeavesTheUnsampledEdgesAsBackground) {
  struct Case { Word W, H; };
  for (const Case c : {Case{6, 4}, Case{7, 5}}) {
    auto src = Numbered(c.W, c.H);
    TMemoryDIB dst(c.W, c.H);
    src->SetMasked(true);
    src->RotateScaleTo(dst);
    for (int y = 0; y < c.H; ++y)
      for (int x = 0; x < c.W; ++x) {
        // Never sampled: the bottom row and left column, and for odd sizes the top row and
        // right column.
        const bool edge = y == c.H - 1 || x == 0 || (c.H % 2 && y == 0) || (c.W % 2 && x == c.W - 1);
        ASSERT_EQ(edge ? 0u : src->Pixel(x, y), dst.Pixel(x, y)) << c.W << "x" << c.H << " at " << x << "," << y;
      }
  }
}

TEST(MemoryDIB, RotateScaleToBackgroundIsZeroWhenMaskedElseTheKeyInEffect) {
  auto src = Numbered(10, 10);
  const Cardinal firstInMemory = src->Pixel(0, 9);
  TMemoryDIB dst(30, 30);
  ChangeCounter changes(dst);
  src->RotateScaleTo(dst);
  EXPECT_EQ(firstInMemory, dst.Pixel(0, 0));
  src->SetTransparentMode(tmFixed);
  src->SetTransparentColor(0x55443322);
  src->RotateScaleTo(dst);
  EXPECT_EQ(0x55443322u, dst.Pixel(29, 29));
  src->SetMasked(true);
  src->RotateScaleTo(dst);
  EXPECT_EQ(0u, dst.Pixel(0, 29));
  EXPECT_EQ(3, changes.Count);

  TMemoryDIB thin(1, 8);  // one pixel wide: background only
  thin.SetMasked(true);
  TMemoryDIB out(1, 8);
  thin.RotateScaleTo(out);
  for (Cardinal v : PixelsOf(out)) EXPECT_EQ(0u, v);
}

// The rotated path: temporary size, background, and the combiner of the drawing surface.
TEST(MemoryDIB, RotatedDrawSizesItsTemporaryToTheTurnedBoxWhenAutoSized) {
  auto src = Numbered(40, 20, 0xFF000000u);
  src->SetAngle(90);
  for (bool autoSize : {true, false}) {
    src->SetAutoSize(autoSize);
    auto dst = Plain(100, 100, 0x01010101u);
    ChangeCounter changes(*dst);
    src->Draw(5, 7, 40, 20, *dst, 0, 0);
    EXPECT_EQ(1, changes.Count);
    // The temporary is drawn whole: every pixel of its area changes (image or key colour).
    const Integer w = autoSize ? 20 : 40, h = autoSize ? 40 : 20;
    TMemoryDIB expected{Word(w), Word(h)};
    src->RotateScaleTo(expected);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        const bool inside = x >= 5 && x < 5 + w && y >= 7 && y < 7 + h;
        ASSERT_EQ(inside ? expected.Pixel(x - 5, y - 7) : 0x01010101u, dst->Pixel(x, y))
            << "auto size " << autoSize << " at " << x << "," << y;
      }
  }
  // A quarter turn clockwise: the image's left column becomes the top row. At 90 degrees the
  // steps are c1 = 0, c2 = 256, c3 = -256, c4 = 0, so destination memory row j, column i reads
  // source memory row i, column 40 - j: image pixel (1, 1) of the result (j = 38) reads (2, 18).
  TMemoryDIB turned(20, 40);
  src->RotateScaleTo(turned);
  EXPECT_EQ(src->Pixel(2, 18), turned.Pixel(1, 1));
  EXPECT_EQ(src->Pixel(2, 1), turned.Pixel(18, 1));
  EXPECT_EQ(src->Pixel(39, 18), turned.Pixel(1, 38));
}

TEST(MemoryDIB, RotatedDrawKeysAndBlendsWithTheDrawingSurfacesSettings) {
  // Half the image is the key colour (which is also its first pixel in memory); turned by 180
  // degrees the temporary's own first pixel is not the key, so only a handed-over key skips it.
  auto src = std::make_unique<TMemoryDIB>(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) src->SetPixel(x, y, y >= 4 ? 0x00102030u : 0xFF00FF00u | Cardinal(x));
  src->SetAngle(180);
  src->SetTransparent(true);
  auto dst = Plain(8, 8, 0xEE0000FFu);
  src->Draw(0, 0, 8, 8, *dst, 0, 0);
  int kept = 0, written = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const Cardinal v = dst->Pixel(x, y);
      if (v == 0xEE0000FFu) ++kept;
      else if ((v & 0xFF00FF00u) == 0x0000FF00u) ++written;  // CombineKey writes alpha 0
      else ADD_FAILURE() << "unexpected pixel " << std::hex << v;
    }
  EXPECT_GT(kept, 0);
  EXPECT_GT(written, 0);
  EXPECT_EQ(64, kept + written);

  // Masked with opacity: uncovered corners (alpha 0) vanish, the rest blends with weight
  // (alpha * opacity) >> 8 of the drawing surface.
  auto img = Plain(10, 10, 0xFFFFFFFFu);
  img->SetMasked(true);
  img->SetOpacity(128);
  img->SetAngle(45);
  img->SetAutoSize(true);
  auto back = Plain(20, 20, 0x00000000u);
  img->Draw(0, 0, 10, 10, *back, 0, 0);
  EXPECT_EQ(0u, back->Pixel(0, 0));
  EXPECT_EQ(Cardinal((255 * 127) >> 8) * 0x010101u, back->Pixel(7, 7));
}

TEST(MemoryDIB, RotatedDrawOfAnEmptyOrOversizedAreaDrawsNothing) {
  auto src = Numbered(8, 8);
  src->SetAngle(30);
  for (bool autoSize : {false, true}) {
    src->SetAutoSize(autoSize);
    auto dst = Plain(8, 8, 0x01020304u);
    ChangeCounter changes(*dst);
    src->Draw(0, 0, -3, 8, *dst, 0, 0);
    src->Draw(0, 0, 8, 0, *dst, 0, 0);
    // Wider than a surface can be: the temporary's size would wrap round.
    src->Draw(0, 0, 65536 + 4, 8, *dst, 0, 0);
    EXPECT_EQ(0, changes.Count);
  }
  // An auto-sized box that turns out wider than a surface.
  src->SetAutoSize(true);
  src->SetAngle(0);
  src->SetScale(400.0);
  auto dst = Plain(8, 8, 0x01020304u);
  ChangeCounter changes(*dst);
  src->Draw(0, 0, 20000, 8, *dst, 0, 0);
  EXPECT_EQ(0, changes.Count);
}

TEST(MemoryDIB, ZeroScaleRaisesEZeroDivideAndWritesNothing) {
  auto src = Numbered(8, 8);
  auto dst = Plain(8, 8, 0x01020304u);
  ChangeCounter changes(*dst);
  src->SetScaleY(0);
  try {
    src->Draw(0, 0, 8, 8, *dst, 0, 0);
    FAIL() << "no error";
  } catch (const EZeroDivide& e) {
    EXPECT_EQ("Floating point division by zero", e.Message());
  }
  EXPECT_THROW(src->RotateScaleTo(*dst), EZeroDivide);
  EXPECT_EQ(0, changes.Count);
  for (Cardinal v : PixelsOf(*dst)) ASSERT_EQ(0x01020304u, v);
}

TEST(MemoryDIB, StretchFromResamplesAllOfTheSourceWithoutNotifying) {
  auto src = Numbered(200, 10);
  TMemoryDIB dst(100, 30);
  ChangeCounter changes(dst);
  dst.StretchFrom(*src);
  EXPECT_EQ(0, changes.Count);
  // Anchored at the bottom-left: destination memory row j takes source memory row (j * RY) >> 16.
  EXPECT_EQ(src->Pixel(0, 9), dst.Pixel(0, 29));
  EXPECT_EQ(src->Pixel(2, 9), dst.Pixel(1, 29));
  EXPECT_EQ(src->Pixel(198, 0), dst.Pixel(99, 0));

  TMemoryDIB never;
  EXPECT_THROW(never.StretchFrom(*src), EDIBError);
  EXPECT_THROW(dst.StretchFrom(never), EDIBError);
}

TEST(MemoryDIB, ApplyFilterConvolvesTheInteriorAndZeroesTheFrame) {
  auto d = Numbered(6, 5, 0x80000000u);
  auto original = Numbered(6, 5, 0x80000000u);
  TDIBFilter identity;
  identity.Kernel[1][1] = 1;
  d->ApplyFilter(identity);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool frame = x == 0 || y == 0 || x == 5 || y == 4;
      ASSERT_EQ(frame ? 0u : original->Pixel(x, y), d->Pixel(x, y)) << x << "," << y;
    }

  // Rows of the kernel meet the image rows above, at and below the pixel; bias, divisor and
  // clamping per channel.
  auto g = Plain(3, 3, 0xFF000000u);
  g->SetPixel(1, 0, 0xFF000064u);  // blue 100 above the centre
  g->SetPixel(1, 2, 0xFF00C800u);  // green 200 below it
  TDIBFilter f;
  f.Kernel = {{{0, 3, 0}, {0, 0, 0}, {0, 2, 0}}};
  f.Divisor = 2;
  f.RedBias = -5;
  f.GreenBias = 1;
  g->ApplyFilter(f);
  EXPECT_EQ(0xFF00C896u, g->Pixel(1, 1));  // blue 300/2 = 150, green (400+1)/2 = 200, red 0

  // Sums wrap in 16 bits: 9 * 255 * 15 = 34425 becomes -31111, clamped to 0.
  auto w = Plain(3, 3, 0x000000FFu);
  TDIBFilter wrap;
  for (auto& row : wrap.Kernel) row = {15, 15, 15};
  wrap.Divisor = 1;
  w->ApplyFilter(wrap);
  EXPECT_EQ(0u, w->Pixel(1, 1));

  // The division takes the divisor's low 16 bits as a signed value; when they are 0 there is
  // no division (rather than a division by zero).
  struct DivisorCase { Integer Divisor; Cardinal Blue; };
  for (const DivisorCase dc : {DivisorCase{65536 + 2, 50}, DivisorCase{65536, 100}, DivisorCase{65536 * 3 - 4, 0}}) {
    auto one = Plain(3, 3, 0xFF000000u);
    one->SetPixel(1, 1, 0xFF000064u);
    TDIBFilter centre;
    centre.Kernel[1][1] = 1;
    centre.Divisor = dc.Divisor;
    one->ApplyFilter(centre);
    EXPECT_EQ(0xFF000000u | dc.Blue, one->Pixel(1, 1)) << "divisor " << dc.Divisor;
  }

  // Under 3 pixels there is no interior: the zero temporary is drawn back.
  auto small = Plain(2, 7, 0x11223344u);
  small->ApplyFilter(identity);
  for (Cardinal v : PixelsOf(*small)) EXPECT_EQ(0u, v);
}

TEST(MemoryDIB, PublishedPropertiesInOrderThroughReflection) {
  std::vector<std::string> names;
  for (const TPropInfo* p : GetPropList(TMemoryDIB::StaticClass())) {
    names.push_back(p->Name);
    EXPECT_FALSE(p->HasDefault) << p->Name;
  }
  const std::vector<std::string> expected = {"Angle",       "AutoSize",         "Height",
                                             "Masked",      "Opacity",          "Scale",
                                             "Transparent", "TransparentColor", "TransparentMode",
                                             "Width"};
  EXPECT_EQ(expected, names);
  TMemoryDIB d(4, 4);
  SetOrdProp(&d, "Height", 9);
  EXPECT_EQ(9, d.Height());
  EXPECT_EQ(4, d.Width());
  SetFloatProp(&d, "Scale", 150.0);
  EXPECT_EQ(150.0, d.ScaleY());
  SetOrdProp(&d, "TransparentMode", tmFixed);
  SetOrdProp(&d, "TransparentColor", 0x123456);
  EXPECT_EQ(0x123456, GetOrdProp(&d, "TransparentColor"));
  EXPECT_EQ("TColor", FindPropInfo(TMemoryDIB::StaticClass(), "TransparentColor")->TypeName);
}

}  // namespace
}  // namespace veneer
