#pragma once
// The published properties and events the image controls share: the control base's own
// (Accelerator, DIBFeatures, DIBImageList, Opacity, TabOrder, ...) and the toolkit's usual ones,
// which the toolkit defines once and the controls publish by name.
// The value and image controls list their own properties first, then call PublishDIBControl
// with the extras they publish; the animated controls list theirs with the base's, then call
// PublishToolkitProperties and PublishControlEvents.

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
  peClick = 1u << 6,        // OnClick alone
};

/// Anchors, Cursor, DragCursor, DragKind, DragMode, Enabled, Hint, ParentShowHint, PopupMenu,
/// ShowHint, Tag and Visible, as the toolkit defines them: what the animated controls publish
/// after their own.
template <class T>
TPropertyBuilder<T>& PublishToolkitProperties(TPropertyBuilder<T>& B) {
  return B.Publish("Anchors", "Cursor", "DragCursor", "DragKind", "DragMode", "Enabled", "Hint",
                   "ParentShowHint", "PopupMenu", "ShowHint", "Tag", "Visible");
}

/// The events in the order the controls publish them: OnClick (peClick, peClicks),
/// OnContextPopup, OnDblClick (peClicks), the drag and dock events, OnEnter, OnExit, the key
/// events, the mouse events with OnMouseEnter and OnMouseLeave, OnResize (peResize),
/// OnStartDock and the start-drag event. The focus, key and hover events are the control
/// base's own. The start-drag event is published by name, or listed as StartDragName when a
/// control spells it its own way.
template <class T>
TPropertyBuilder<T>& PublishControlEvents(TPropertyBuilder<T>& B, unsigned Extras,
                                          const char* StartDragName = nullptr) {
  if (Extras & (peClick | peClicks)) B.Publish("OnClick");
  B.Publish("OnContextPopup");
  if (Extras & peClicks) B.Publish("OnDblClick");
  B.Publish("OnDragDrop", "OnDragOver", "OnEndDock", "OnEndDrag")
      .Publish("OnEnter")
      .Publish("OnExit")
      .Publish("OnKeyDown")
      .Publish("OnKeyPress")
      .Publish("OnKeyUp")
      .Publish("OnMouseDown")
      .Publish("OnMouseEnter")
      .Publish("OnMouseLeave")
      .Publish("OnMouseMove", "OnMouseUp");
  if (Extras & peResize) B.Publish("OnResize");
  B.Publish("OnStartDock");
  if (StartDragName == nullptr) return B.Publish("OnStartDrag");
  return B.Property(StartDragName, &T::OnStartDrag, &T::OnStartDrag);
}

/// The base's properties, the toolkit's, then the events, in the order the controls publish
/// them. StartDragName is the published name of the start-drag event.
template <class T>
void PublishDIBControl(TPropertyBuilder<T>& B, unsigned Extras,
                       const char* StartDragName = "OnStartDrag") {
  B.Publish("Accelerator");
  if (Extras & peAlign) B.Publish("Align");
  if (Extras & peChildren) B.Publish("Children");
  B.Publish("DIBFeatures")
      .Publish("DIBImageList")
      .Publish("Enabled")
      .Publish("Opacity")
      .Publish("TabOrder")
      .Publish("Anchors");
  if (Extras & peConstraints) B.Publish("Constraints");
  if (Extras & peCursor) B.Publish("Cursor");
  B.Publish("DragCursor", "DragKind", "DragMode", "Hint", "ParentShowHint", "PopupMenu",
            "ShowHint", "Tag", "Visible");
  PublishControlEvents(B, Extras, StartDragName);
}

}  // namespace veneer
