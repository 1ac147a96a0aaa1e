#pragma once
// The published properties and events the image controls share: the control base's own
// (Accelerator, DIBFeatures, DIBImageList, Opacity, TabOrder, ...) and the toolkit's usual ones.
// Each control lists its own properties first, then calls PublishDIBControl with the extras it
// publishes.

#include "framework/DIBControl.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/Menus.h"

namespace veneer {

/// What a control publishes beyond the set every image control has.
enum TPublishExtra : unsigned {
  peNone = 0,
  peAlign = 1u << 0,        // Align
  peConstraints = 1u << 1,  // Constraints
  peChildren = 1u << 2,     // Children
  peCursor = 1u << 3,       // Cursor
  peClicks = 1u << 4,       // OnClick and OnDblClick
  peResize = 1u << 5,       // OnResize
};

/// The base's properties, the toolkit's, then the events, in the order the controls publish
/// them. StartDragName is the published name of the start-drag event.
template <class T>
void PublishDIBControl(TPropertyBuilder<T>& B, unsigned Extras,
                       const char* StartDragName = "OnStartDrag") {
  B.Property("Accelerator", &T::Accelerator, &T::SetAccelerator);
  if (Extras & peAlign) B.Property("Align", &T::Align, &T::SetAlign).Default(alNone);
  if (Extras & peChildren) B.Property("Children", &T::Children, &T::SetChildren);
  B.Property("DIBFeatures", &T::DIBFeatures, &T::SetDIBFeatures)
      .Property("DIBImageList", &T::DIBImageList, &T::SetDIBImageList)
      .Property("Enabled", &T::Enabled, &T::SetEnabled).Default(true)
      .Property("Opacity", &T::Opacity, &T::SetOpacity)
      .Property("TabOrder", &T::TabOrder, &T::SetTabOrder)
      .Property("Anchors", &T::Anchors, &T::SetAnchors).Stored(&TControl::IsAnchorsStored)
      .Default(TAnchors{akLeft, akTop});
  if (Extras & peConstraints) B.Property("Constraints", &T::Constraints, &T::SetConstraints);
  if (Extras & peCursor)
    B.Property("Cursor", &T::Cursor, &T::SetCursor).TypeName("TCursor").Default(crDefault);
  B.Property("DragCursor", &T::DragCursor, &T::SetDragCursor).TypeName("TCursor").Default(crDrag)
      .Property("DragKind", &T::DragKind, &T::SetDragKind).Default(dkDrag)
      .Property("DragMode", &T::DragMode, &T::SetDragMode).Default(dmManual)
      .Property("Hint", &T::Hint, &T::SetHint)
      .Property("ParentShowHint", &T::ParentShowHint, &T::SetParentShowHint).Default(true)
      .Property("PopupMenu", &T::PopupMenu, &T::SetPopupMenu)
      .Property("ShowHint", &T::ShowHint, &T::SetShowHint).Stored(&TControl::IsShowHintStored)
      .Property("Tag", &T::Tag, &T::SetTag).Default(0)
      .Property("Visible", &T::Visible, &T::SetVisible).Default(true);
  if (Extras & peClicks) B.Property("OnClick", &T::OnClick, &T::OnClick);
  B.Property("OnContextPopup", &T::OnContextPopup, &T::OnContextPopup);
  if (Extras & peClicks) B.Property("OnDblClick", &T::OnDblClick, &T::OnDblClick);
  B.Property("OnDragDrop", &T::OnDragDrop, &T::OnDragDrop)
      .Property("OnDragOver", &T::OnDragOver, &T::OnDragOver)
      .Property("OnEndDock", &T::OnEndDock, &T::OnEndDock)
      .Property("OnEndDrag", &T::OnEndDrag, &T::OnEndDrag)
      .Property("OnEnter", &T::OnEnter, &T::OnEnter)
      .Property("OnExit", &T::OnExit, &T::OnExit)
      .Property("OnKeyDown", &T::OnKeyDown, &T::OnKeyDown)
      .Property("OnKeyPress", &T::OnKeyPress, &T::OnKeyPress)
      .Property("OnKeyUp", &T::OnKeyUp, &T::OnKeyUp)
      .Property("OnMouseDown", &T::OnMouseDown, &T::OnMouseDown)
      .Property("OnMouseEnter", &T::OnMouseEnter, &T::OnMouseEnter)
      .Property("OnMouseLeave", &T::OnMouseLeave, &T::OnMouseLeave)
      .Property("OnMouseMove", &T::OnMouseMove, &T::OnMouseMove)
      .Property("OnMouseUp", &T::OnMouseUp, &T::OnMouseUp);
  if (Extras & peResize) B.Property("OnResize", &T::OnResize, &T::OnResize);
  B.Property("OnStartDock", &T::OnStartDock, &T::OnStartDock)
      .Property(StartDragName, &T::OnStartDrag, &T::OnStartDrag);
}

}  // namespace veneer
