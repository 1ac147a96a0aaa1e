#pragma once
// The fade label: a windowless text label drawn with DrawText into its paint surface, which
// can be keyed out, turned and scaled. Highlighted, its text jumps to ColorHighlighted; when
// the highlight goes it fades back to the font colour in FrameCount timer steps.

#include <memory>
#include <vector>

#include "framework/DIBControl.h"
#include "framework/DIBTimer.h"

namespace veneer {

/// Vertical placement of a label's text.
enum TTextLayout { tlTop, tlCenter, tlBottom };
VENEER_ENUM(TTextLayout, tlTop, tlCenter, tlBottom)

/// All behaviour of the fade label. It sizes itself to its text (AutoSize), aligns and lays the
/// text out, and an "&" in the caption marks a character that clicks it.
class TCustomDIBFadeLabel : public TCustomDIBControl {
  VENEER_CLASS(TCustomDIBFadeLabel, TCustomDIBControl)

public:
  /// A label that sizes itself to its caption: white highlight, a 10-step fade of 50 ms per step,
  /// left and top aligned, drawn opaque.
  explicit TCustomDIBFadeLabel(TComponent* AOwner);
  /// Stops and frees the fade timer.
  ~TCustomDIBFadeLabel() override;

  /// Text colour while highlighted; also the shadow of disabled text. Rebuilds the ramp.
  ///@{
  [[nodiscard]] TColor ColorHighlighted() const { return FColorHighlighted; }
  void SetColorHighlighted(TColor Value);
  ///@}
  /// Steps of the fade back to the font colour; below 2 there is no fade. Rebuilds the ramp.
  ///@{
  [[nodiscard]] Byte FrameCount() const { return FFrameCount; }
  void SetFrameCount(Byte Value);
  ///@}
  /// Milliseconds per fade step; 0 means no fade.
  ///@{
  [[nodiscard]] Cardinal FrameDelay() const { return FFrameDelay; }
  void SetFrameDelay(Cardinal Value) { FFrameDelay = Value; }
  ///@}
  /// Horizontal alignment of the text in the control; repaints on a change.
  ///@{
  [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  ///@}
  /// Vertical placement of the text in the control; repaints on a change.
  ///@{
  [[nodiscard]] TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  ///@}
  /// Breaks the caption into lines at the control's width; repaints on a change.
  ///@{
  [[nodiscard]] bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  ///@}
  /// "&" marks an accelerator and is not drawn.
  ///@{
  [[nodiscard]] bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  ///@}
  /// Size the control to its text.
  ///@{
  [[nodiscard]] bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  ///@}
  /// Key out the background, so that only the text is composed.
  ///@{
  [[nodiscard]] bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  ///@}
  /// Rotation of the composed label, whole degrees.
  ///@{
  [[nodiscard]] TAngle Angle() const { return FAngle; }
  void SetAngle(TAngle Value);
  ///@}
  /// Scale of the composed label, percent.
  ///@{
  [[nodiscard]] double Scale() const { return FScale; }
  void SetScale(double Value);
  ///@}

  /// The colour the text is drawn in now.
  [[nodiscard]] TColor CurrentColor() const { return FCurrentColor; }
  /// The fade ramp: FrameCount colours from the font colour to ColorHighlighted.
  [[nodiscard]] const std::vector<TColor>& FadeColors() const { return FFadeColors; }
  /// The next ramp entry the fade shows.
  [[nodiscard]] Integer FadeStep() const { return FFadeStep; }
  /// The timer that steps the fade.
  [[nodiscard]] TDIBTimer* FadeTimer() const { return FFadeTimer.get(); }
  /// The fade timer's handler: the next ramp entry, or the font colour at the end.
  void FadeTick(TObject* Sender);

  /// Sizes the loaded label to its text when AutoSize.
  void Loaded() override;
  /// Alt + the "&" character of the caption clicks the label; a font change rebuilds the ramp; both
  /// font and caption changes resize and repaint.
  void Dispatch(TMessage& Message) override;

protected:
  /// Draws (or with DT_CALCRECT measures) the caption in Rect with the label's font in
  /// CurrentColor; a disabled label draws a shadow in ColorHighlighted first.
  virtual void DoDrawText(TRect& Rect, Integer Flags);
  /// Sizes the control to its text when AutoSize (and not while it is read); a right-aligned
  /// label keeps its right edge.
  virtual void AdjustBounds();
  /// Rebuilds FadeColors from the font colour and ColorHighlighted.
  virtual void BuildFadeColors();

  void Highlight() override;
  void Unhighlight() override;
  void Paint() override;
  /// The base's KeyPress, then space clicks the label.
  void KeyPress(char& Key) override;

private:
  void CMDialogChar(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMTextChanged(TMessage& Message);

  TColor FColorHighlighted = 0xFFFFFF;
  Byte FFrameCount = 10;
  Cardinal FFrameDelay = 50;
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
  bool FShowAccelChar = true;
  bool FAutoSize = true;
  bool FTransparent = false;
  TAngle FAngle = 0;
  double FScale = 100.0;
  TColor FCurrentColor = 0;
  std::vector<TColor> FFadeColors;
  Integer FFadeStep = 0;
  std::unique_ptr<TDIBTimer> FFadeTimer;
};

/// The fade label as stored in forms.
class TDIBFadeLabel : public TCustomDIBFadeLabel {
  VENEER_CLASS(TDIBFadeLabel, TCustomDIBFadeLabel)

public:
  /// Creates the label (see TCustomDIBFadeLabel).
  explicit TDIBFadeLabel(TComponent* AOwner);
};

}  // namespace veneer
