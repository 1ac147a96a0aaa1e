/*
 * Keeps one colour for the text, FCurrentColor, which the highlight, the fade timer and font
 * changes set and DoDrawText reads. Highlight sets it at once. Unhighlight starts the timer, and
 * FadeTick then walks the ramp from its last entry down before ending on the font colour.
 * DoDrawText both measures and draws, so AdjustBounds and Paint get the same flags, font and "&"
 * handling from it. The ramp has to be rebuilt whenever the font colour, the highlight colour or
 * FrameCount changes.
 */
#include "controls/DIBFadeLabel.h"

#include <algorithm>
#include <cstdint>

#include "controls/FadeRamp.h"
#include "controls/ControlProperties.h"
#include "controls/ControlSetters.h"
#include "framework/DIBContainer.h"
#include "platform/core/Scope.h"
#include "platform/core/TypInfo.h"
#include "platform/gdi/Gdi.h"

namespace veneer {
namespace {
// The fill of a transparent label: a colour no text is drawn in, keyed out when composed
// (red 0x76, green 0x45, blue 0x23, alpha 1).
constexpr TColor kTransparentFill = 0x01234576;
}  // namespace

TCustomDIBFadeLabel::TCustomDIBFadeLabel(TComponent* AOwner) : TCustomDIBControl(AOwner) {
  FFadeTimer = std::make_unique<TDIBTimer>(nullptr);
  FFadeTimer->SetEnabled(false);
  FFadeTimer->SetOnTimer(TNotifyEvent::Bind(this, &TCustomDIBFadeLabel::FadeTick));
  // BuildFadeColors is virtual, but called from a constructor it runs this class's version, not
  // that of a derived class.
  FControlStyle.Include(csSetCaption);
  FCurrentColor = 0;
  BuildFadeColors();
}

// The timer goes while the label is still whole, so no tick can reach a partly destroyed object.
TCustomDIBFadeLabel::~TCustomDIBFadeLabel() { FFadeTimer.reset(); }

void TCustomDIBFadeLabel::SetColorHighlighted(TColor Value) {
  if (Value == FColorHighlighted) return;
  FColorHighlighted = Value;
  BuildFadeColors();
}

// A running fade keeps its step and reads the new ramp from its next tick on.
void TCustomDIBFadeLabel::SetFrameCount(Byte Value) {
  if (Value == FFrameCount) return;
  FFrameCount = Value;
  BuildFadeColors();
}

void TCustomDIBFadeLabel::SetAlignment(TAlignment Value) { StoreAndInvalidateOnChange(*this, FAlignment, Value); }
void TCustomDIBFadeLabel::SetLayout(TTextLayout Value) { StoreAndInvalidateOnChange(*this, FLayout, Value); }
void TCustomDIBFadeLabel::SetWordWrap(bool Value) { StoreAndInvalidateOnChange(*this, FWordWrap, Value); }
void TCustomDIBFadeLabel::SetTransparent(bool Value) { StoreAndInvalidateOnChange(*this, FTransparent, Value); }
void TCustomDIBFadeLabel::SetAngle(TAngle Value) { StoreAndInvalidateOnChange(*this, FAngle, Value); }
void TCustomDIBFadeLabel::SetScale(double Value) { StoreAndInvalidateOnChange(*this, FScale, Value); }

// Hiding or showing the "&" changes the width of the text, so the size is renewed before the
// repaint.
void TCustomDIBFadeLabel::SetShowAccelChar(bool Value) {
  if (Value == FShowAccelChar) return;
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

// The flag is stored first because AdjustBounds returns early while it is false. Switching it off
// keeps the present size.
void TCustomDIBFadeLabel::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  if (Value) AdjustBounds();
  Invalidate();
}

// The font colour is the low end of the ramp, which is why the fade counts down. A FrameCount
// below 2 gives an empty ramp.
void TCustomDIBFadeLabel::BuildFadeColors() {
  FFadeColors = FadeRamp(Font()->Color(), FColorHighlighted, FFrameCount);
}

void TCustomDIBFadeLabel::Highlight() {
  // A fade still running would overwrite the highlight at its next tick.
  FFadeTimer->SetEnabled(false);
  FCurrentColor = FColorHighlighted;
  Invalidate();
}

void TCustomDIBFadeLabel::Unhighlight() {
  if (FFrameCount > 1 && FFrameDelay != 0) {
    FFadeTimer->SetInterval(FFrameDelay);
    // Starts at the last entry. With 10 frames of 50 ms, nine ticks show entries 9 to 1 and the
    // tenth sets the font colour, about 500 ms in all.
    FFadeStep = FFrameCount - 1;
    FFadeTimer->SetEnabled(true);
    return;
  }
  FCurrentColor = Font()->Color();
  Invalidate();
}

void TCustomDIBFadeLabel::FadeTick(TObject*) {
  // A ramp that shrank while the fade ran (FrameCount lowered) has no entry for the step: the
  // fade then ends at once on the font colour.
  if (FFadeStep > 0 && FFadeStep < Integer(FFadeColors.size())) {
    FCurrentColor = FFadeColors[std::size_t(FFadeStep)];
    --FFadeStep;
  } else {
    // Entry 0 is never shown: step 0 comes here and takes the colour the font has now.
    FFadeStep = 0;
    FFadeTimer->SetEnabled(false);
    FCurrentColor = Font()->Color();
  }
  Invalidate();
}

void TCustomDIBFadeLabel::DoDrawText(TRect& Rect, Integer Flags) {
  std::string text = Caption();
  // Empty text, or a lone "&" taken as a prefix, would measure without a line height; the added
  // space gives it one. It is added only when measuring.
  if ((Flags & DT_CALCRECT) != 0 && (text.empty() || (FShowAccelChar && text == "&"))) text += ' ';
  if (!FShowAccelChar) Flags |= DT_NOPREFIX;
  Flags = DrawTextBiDiModeFlags(Flags);
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  canvas->Font()->SetColor(FCurrentColor);
  // DrawTextA takes an int length and reads -1 as "up to the terminator", so a larger size is
  // capped instead of turning negative.
  const int length = int(std::min<std::size_t>(text.size(), std::size_t(INT32_MAX)));
  if (Enabled()) {
    DrawTextA(canvas->Handle(), text.data(), length, &Rect, UINT(Flags));
    return;
  }
  // Disabled text is drawn twice: a shadow one pixel right and down, then the text over it at the
  // original place. FCurrentColor plays no part in the final colours.
  OffsetRect(&Rect, 1, 1);
  canvas->Font()->SetColor(FColorHighlighted);
  DrawTextA(canvas->Handle(), text.data(), length, &Rect, UINT(Flags));
  OffsetRect(&Rect, -1, -1);
  canvas->Font()->SetColor(Font()->Color());
  DrawTextA(canvas->Handle(), text.data(), length, &Rect, UINT(Flags));
}

void TCustomDIBFadeLabel::Paint() {
  TAbstractSuperDIB& dib = *PaintDIB();
  dib.Fill(FTransparent ? kTransparentFill : Color());
  // With a clear brush the text is drawn without a background box over the fill.
  Canvas()->Brush()->SetStyle(bsClear);
  TRect r = ClientRect();
  Integer flags = DT_EXPANDTABS | AlignmentTextFlag(FAlignment);
  if (FWordWrap) flags |= DT_WORDBREAK;
  // DrawText aligns vertically only for single lines, so the text is measured and the rectangle
  // moved. In a height of 40, text 16 high moves down 24 for bottom and 12 for centre.
  if (FLayout != tlTop) {
    // Measuring changes the rectangle it is given, hence the copy.
    TRect measured = r;
    DoDrawText(measured, flags | DT_CALCRECT);
    Integer shift = Height() - measured.Bottom;
    if (FLayout == tlCenter) shift /= 2;
    OffsetRect(&r, 0, shift);
  }
  DoDrawText(r, flags);
  // The text itself is drawn upright and at full size; these settings act on the finished surface.
  dib.SetTransparent(FTransparent);
  dib.SetAngle(FAngle);
  dib.SetScale(FScale);
}

// While the label is read its properties arrive one by one, so sizing waits for Loaded.
void TCustomDIBFadeLabel::AdjustBounds() {
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading) || !FAutoSize)
    return;
  TRect r = ClientRect();
  {
    const HDC dc = GetDC(HWND{});
    const TScopeExit release([dc] { ReleaseDC(HWND{}, dc); });
    // Declared after the release guard, so it is destroyed first and the canvas lets go of the DC
    // before the DC is released.
    const TCanvasBinding binding(*Canvas(), dc);
    Integer flags = DT_EXPANDTABS | DT_CALCRECT;
    if (FWordWrap) flags |= DT_WORDBREAK;
    DoDrawText(r, flags);
  }
  Integer x = Left();
  // With Left 100, width 80 and a new width of 50, x becomes 130 and the right edge stays at 180.
  if (GetControlsAlignment(FAlignment) == taRightJustify) x += Width() - r.Right;
  SetBounds(x, Top(), r.Right, r.Bottom);
}

void TCustomDIBFadeLabel::Loaded() {
  // Has to come first, since AdjustBounds does nothing while csLoading is set.
  inherited::Loaded();
  if (FAutoSize) AdjustBounds();
}

void TCustomDIBFadeLabel::KeyPress(char& Key) {
  // Key is passed by reference, so the inherited call can change it, and the test below sees the
  // result.
  inherited::KeyPress(Key);
  if (Key == ' ') Click();
}

void TCustomDIBFadeLabel::CMDialogChar(TMessage& Message) {
  if (Enabled() && IsAccel(Word(Message.WParam), Caption()) && FShowAccelChar && Container() != nullptr &&
      Container()->CanFocus()) {
    Click();
    Message.Result = 1;
  }
}

void TCustomDIBFadeLabel::CMFontChanged(TMessage&) {
  // A hovered label keeps the colour it has; otherwise the text takes the new font colour at once.
  if (!Hovered()) FCurrentColor = Font()->Color();
  AdjustBounds();
  BuildFadeColors();
  Invalidate();
}

void TCustomDIBFadeLabel::CMTextChanged(TMessage&) {
  AdjustBounds();
  Invalidate();
}

void TCustomDIBFadeLabel::Dispatch(TMessage& Message) {
  // The three messages handled here do not go on to the inherited Dispatch.
  switch (Message.Msg) {
    case CM_DIALOGCHAR: CMDialogChar(Message); return;
    case CM_FONTCHANGED: CMFontChanged(Message); return;
    case CM_TEXTCHANGED: CMTextChanged(Message); return;
    default: inherited::Dispatch(Message); return;
  }
}

TDIBFadeLabel::TDIBFadeLabel(TComponent* AOwner) : TCustomDIBFadeLabel(AOwner) {}

// The label's own properties, always stored, then the toolkit's, the control base's and the
// events.
VENEER_BEGIN_PROPERTIES(TDIBFadeLabel)
  .Property("ColorHighlighted", &TDIBFadeLabel::ColorHighlighted, &TDIBFadeLabel::SetColorHighlighted).TypeName("TColor")
  .Property("FrameCount", &TDIBFadeLabel::FrameCount, &TDIBFadeLabel::SetFrameCount)
  .Property("FrameDelay", &TDIBFadeLabel::FrameDelay, &TDIBFadeLabel::SetFrameDelay)
  .Property("Alignment", &TDIBFadeLabel::Alignment, &TDIBFadeLabel::SetAlignment)
  .Property("Layout", &TDIBFadeLabel::Layout, &TDIBFadeLabel::SetLayout)
  .Property("WordWrap", &TDIBFadeLabel::WordWrap, &TDIBFadeLabel::SetWordWrap)
  .Property("ShowAccelChar", &TDIBFadeLabel::ShowAccelChar, &TDIBFadeLabel::SetShowAccelChar)
  .Property("AutoSize", &TDIBFadeLabel::AutoSize, &TDIBFadeLabel::SetAutoSize)
  .Property("Transparent", &TDIBFadeLabel::Transparent, &TDIBFadeLabel::SetTransparent)
  .Property("Angle", &TDIBFadeLabel::Angle, &TDIBFadeLabel::SetAngle)
  .Property("Scale", &TDIBFadeLabel::Scale, &TDIBFadeLabel::SetScale)
  .Publish("Caption", "Font", "Color", "ParentFont", "ParentColor").Default(true)
  .Publish("BiDiMode", "ParentBiDiMode", "Align", "Constraints")
  .Publish("Children")
  .Publish("DIBFeatures")
  .Publish("Opacity")
  .Publish("TabOrder");
  PublishToolkitProperties(veneerBuilder);
  PublishControlEvents(veneerBuilder, peClicks)
VENEER_END_PROPERTIES

}  // namespace veneer
