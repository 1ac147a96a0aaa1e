/*
 * Two graphic controls that draw themselves on their Canvas. The swatch turns mouse enter and
 * leave messages into a hover flag and repaints, and its Paint picks the frame from that flag.
 */
#include "demo/samples/panel/SampleControls.h"

#include "platform/core/TypInfo.h"
#include "platform/gdi/Gdi.h"

namespace veneer::sample {

// The swatch stores its colour even where it follows its parent's.
VENEER_BEGIN_PROPERTIES(TSwatch)
  .Publish("Caption", "Color").Stored(true)
  .Publish("OnClick")
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TSampleLabel)
  .Publish("Align", "Caption", "Font", "ParentFont")
VENEER_END_PROPERTIES

TSwatch::TSwatch(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 40, 40);
  // Holds only as long as Paint fills the whole client rectangle.
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
}

void TSwatch::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      FHovered = Message.Msg == CM_MOUSEENTER;
      Invalidate();
      return;
  }
  inherited::Dispatch(Message);
}

void TSwatch::Paint() {
  TCanvas* canvas = Canvas();
  const TRect r = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(r);
  canvas->Brush()->SetColor(FHovered ? clHighlight : clBlack);
  canvas->FrameRect(r);
  // A second frame one pixel further in doubles the hovered border: at 40 by 40 it runs from 1 to
  // 39.
  if (FHovered) canvas->FrameRect(Rect(1, 1, r.Right - 1, r.Bottom - 1));
  canvas->Brush()->SetStyle(bsClear);
  canvas->SetFont(Font());
  TRect text = r;
  DrawTextA(canvas->Handle(), Caption().c_str(), -1, &text,
            UINT(DrawTextBiDiModeFlags(Integer(DT_CENTER | DT_VCENTER | DT_SINGLELINE))));
}

TSampleLabel::TSampleLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 100, 16);
}

void TSampleLabel::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsClear);
  canvas->SetFont(Font());
  TRect r = ClientRect();
  // DT_NOPREFIX shows an ampersand as typed; the swatch leaves it out, so "&R" draws as an
  // underlined R.
  DrawTextA(canvas->Handle(), Caption().c_str(), -1, &r,
            UINT(DrawTextBiDiModeFlags(Integer(DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX))));
}

void RegisterSampleControls() {
  // Has to run before a form whose stored text names these classes is created.
  RegisterClasses({TSwatch::StaticClass(), TSampleLabel::StaticClass()});
}

}  // namespace veneer::sample
