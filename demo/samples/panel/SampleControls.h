#pragma once
// Two windowless controls for the panel sample: a colour swatch that frames itself while the
// pointer is over it, and a label that draws its caption.

#include "platform/ui/Controls.h"

namespace veneer::sample {

/// A filled rectangle in Color with a caption; framed in black, or in the highlight colour
/// while hovered.
class TSwatch : public TGraphicControl {
  VENEER_CLASS(TSwatch, TGraphicControl)
public:
  explicit TSwatch(TComponent* AOwner);
  [[nodiscard]] bool Hovered() const { return FHovered; }
  void Dispatch(TMessage& Message) override;

protected:
  void Paint() override;

private:
  bool FHovered = false;
};

/// Text in the font's colour on a transparent background, left-aligned and vertically
/// centred.
class TSampleLabel : public TGraphicControl {
  VENEER_CLASS(TSampleLabel, TGraphicControl)
public:
  explicit TSampleLabel(TComponent* AOwner);

protected:
  void Paint() override;
};

/// Registers both classes for form streams.
void RegisterSampleControls();

}  // namespace veneer::sample
