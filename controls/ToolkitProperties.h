#pragma once
// The toolkit properties and events that the animated controls publish alike, added to a
// class's property table in one place; the control base's own events are published by name as
// it defines them.

#include "platform/core/TypInfo.h"

namespace veneer {

/// Anchors, Cursor, DragCursor, DragKind, DragMode, Enabled, Hint, ParentShowHint, PopupMenu,
/// ShowHint, Tag and Visible, as the toolkit defines them.
template <class T>
TPropertyBuilder<T>& PublishToolkitProperties(TPropertyBuilder<T>& B) {
  return B.Publish("Anchors", "Cursor", "DragCursor", "DragKind", "DragMode", "Enabled", "Hint",
                   "ParentShowHint", "PopupMenu", "ShowHint", "Tag", "Visible");
}

/// OnClick, OnContextPopup, (OnDblClick when WithDblClick,) the drag and dock events, OnEnter,
/// OnExit, the key events, the mouse events with OnMouseEnter and OnMouseLeave. The focus, key
/// and hover events are the control base's own.
template <class T>
TPropertyBuilder<T>& PublishControlEvents(TPropertyBuilder<T>& B, bool WithDblClick) {
  B.Publish("OnClick", "OnContextPopup");
  if (WithDblClick) B.Publish("OnDblClick");
  return B.Publish("OnDragDrop", "OnDragOver", "OnEndDock", "OnEndDrag")
      .Publish("OnEnter")
      .Publish("OnExit")
      .Publish("OnKeyDown")
      .Publish("OnKeyPress")
      .Publish("OnKeyUp")
      .Publish("OnMouseDown")
      .Publish("OnMouseEnter")
      .Publish("OnMouseLeave")
      .Publish("OnMouseMove", "OnMouseUp", "OnStartDock", "OnStartDrag");
}

}  // namespace veneer
