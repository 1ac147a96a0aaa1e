#pragma once
// The toolkit properties and events that the animated controls publish alike, added to a
// class's property table in one place.

#include "platform/core/TypInfo.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"

namespace veneer {

/// Anchors, Cursor, DragCursor, DragKind, DragMode, Enabled, Hint, ParentShowHint, PopupMenu,
/// ShowHint, Tag and Visible, with the toolkit's stored defaults. (Cursor, Hint and Tag are
/// listed again so that they sit with the others.)
template <class T>
TPropertyBuilder<T>& PublishToolkitProperties(TPropertyBuilder<T>& B) {
  return B.Property("Anchors", &T::Anchors, &T::SetAnchors).Stored(&TControl::IsAnchorsStored).Default(TAnchors{akLeft, akTop})
      .Property("Cursor", &T::Cursor, &T::SetCursor).TypeName("TCursor").Default(crDefault)
      .Property("DragCursor", &T::DragCursor, &T::SetDragCursor).TypeName("TCursor").Default(crDrag)
      .Property("DragKind", &T::DragKind, &T::SetDragKind).Default(dkDrag)
      .Property("DragMode", &T::DragMode, &T::SetDragMode).Default(dmManual)
      .Property("Enabled", &T::Enabled, &T::SetEnabled).Default(true)
      .Property("Hint", &T::Hint, &T::SetHint)
      .Property("ParentShowHint", &T::ParentShowHint, &T::SetParentShowHint).Default(true)
      .Property("PopupMenu", &T::PopupMenu, &T::SetPopupMenu)
      .Property("ShowHint", &T::ShowHint, &T::SetShowHint).Stored(&TControl::IsShowHintStored)
      .Property("Tag", &T::Tag, &T::SetTag).Default(0)
      .Property("Visible", &T::Visible, &T::SetVisible).Default(true);
}

/// OnClick, OnContextPopup, (OnDblClick when WithDblClick,) the drag and dock events, OnEnter,
/// OnExit, the key events, the mouse events with OnMouseEnter and OnMouseLeave.
template <class T>
TPropertyBuilder<T>& PublishControlEvents(TPropertyBuilder<T>& B, bool WithDblClick) {
  B.Property("OnClick", &T::OnClick, &T::OnClick)
      .Property("OnContextPopup", &T::OnContextPopup, &T::OnContextPopup);
  if (WithDblClick) B.Property("OnDblClick", &T::OnDblClick, &T::OnDblClick);
  return B.Property("OnDragDrop", &T::OnDragDrop, &T::OnDragDrop)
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
      .Property("OnMouseUp", &T::OnMouseUp, &T::OnMouseUp)
      .Property("OnStartDock", &T::OnStartDock, &T::OnStartDock)
      .Property("OnStartDrag", &T::OnStartDrag, &T::OnStartDrag);
}

}  // namespace veneer
