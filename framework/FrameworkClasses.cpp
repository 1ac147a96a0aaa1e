#include "framework/FrameworkClasses.h"

#include "framework/BuiltinFeatures.h"
#include "framework/DIBContainer.h"
#include "framework/DIBImageContainer.h"
#include "framework/DIBTimer.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/Menus.h"
#include "resources/ResourcesClasses.h"

namespace veneer {

// The published container: the toolkit's usual panel set, then its own event.
VENEER_BEGIN_PROPERTIES(TDIBContainer)
  .Property("Align", &TDIBContainer::Align, &TDIBContainer::SetAlign).Default(alNone)
  .Property("Anchors", &TDIBContainer::Anchors, &TDIBContainer::SetAnchors).Stored(&TControl::IsAnchorsStored).Default(TAnchors{akLeft, akTop})
  .Property("AutoSize", &TDIBContainer::AutoSize, &TDIBContainer::SetAutoSize).Default(false)
  .Property("BiDiMode", &TDIBContainer::BiDiMode, &TDIBContainer::SetBiDiMode).Stored(&TDIBContainer::IsBiDiModeStored)
  .Property("Color", &TDIBContainer::Color, &TDIBContainer::SetColor).TypeName("TColor").Stored(&TDIBContainer::IsColorStored)
  .Property("Constraints", &TDIBContainer::Constraints, &TDIBContainer::SetConstraints)
  .Property("UseDockManager", &TDIBContainer::UseDockManager, &TDIBContainer::SetUseDockManager).Default(true)
  .Property("DockSite", &TDIBContainer::DockSite, &TDIBContainer::SetDockSite).Default(false)
  .Property("DragCursor", &TDIBContainer::DragCursor, &TDIBContainer::SetDragCursor).TypeName("TCursor").Default(crDrag)
  .Property("DragKind", &TDIBContainer::DragKind, &TDIBContainer::SetDragKind).Default(dkDrag)
  .Property("DragMode", &TDIBContainer::DragMode, &TDIBContainer::SetDragMode).Default(dmManual)
  .Property("Enabled", &TDIBContainer::Enabled, &TDIBContainer::SetEnabled).Default(true)
  .Property("Font", &TDIBContainer::Font, &TDIBContainer::SetFont).Stored(&TDIBContainer::IsFontStored)
  .Property("ParentBiDiMode", &TDIBContainer::ParentBiDiMode, &TDIBContainer::SetParentBiDiMode).Default(true)
  .Property("ParentColor", &TDIBContainer::ParentColor, &TDIBContainer::SetParentColor).Default(false)
  .Property("ParentFont", &TDIBContainer::ParentFont, &TDIBContainer::SetParentFont).Default(true)
  .Property("ParentShowHint", &TDIBContainer::ParentShowHint, &TDIBContainer::SetParentShowHint).Default(true)
  .Property("PopupMenu", &TDIBContainer::PopupMenu, &TDIBContainer::SetPopupMenu)
  .Property("ShowHint", &TDIBContainer::ShowHint, &TDIBContainer::SetShowHint).Stored(&TDIBContainer::IsShowHintStored)
  .Property("TabOrder", &TDIBContainer::TabOrder, &TDIBContainer::SetTabOrder).Default(-1)
  .Property("Visible", &TDIBContainer::Visible, &TDIBContainer::SetVisible).Default(true)
  .Property("OnActiveControlChange", &TDIBContainer::OnActiveControlChange, &TDIBContainer::OnActiveControlChange)
  .Property("OnClick", &TDIBContainer::OnClick, &TDIBContainer::OnClick)
  .Property("OnContextPopup", &TDIBContainer::OnContextPopup, &TDIBContainer::OnContextPopup)
  .Property("OnDblClick", &TDIBContainer::OnDblClick, &TDIBContainer::OnDblClick)
  .Property("OnDragDrop", &TDIBContainer::OnDragDrop, &TDIBContainer::OnDragDrop)
  .Property("OnDragOver", &TDIBContainer::OnDragOver, &TDIBContainer::OnDragOver)
  .Property("OnEndDock", &TDIBContainer::OnEndDock, &TDIBContainer::OnEndDock)
  .Property("OnEndDrag", &TDIBContainer::OnEndDrag, &TDIBContainer::OnEndDrag)
  .Property("OnEnter", &TDIBContainer::OnEnter, &TDIBContainer::OnEnter)
  .Property("OnExit", &TDIBContainer::OnExit, &TDIBContainer::OnExit)
  .Property("OnMouseDown", &TDIBContainer::OnMouseDown, &TDIBContainer::OnMouseDown)
  .Property("OnMouseMove", &TDIBContainer::OnMouseMove, &TDIBContainer::OnMouseMove)
  .Property("OnMouseUp", &TDIBContainer::OnMouseUp, &TDIBContainer::OnMouseUp)
  .Property("OnResize", &TDIBContainer::OnResize, &TDIBContainer::OnResize)
  .Property("OnStartDock", &TDIBContainer::OnStartDock, &TDIBContainer::OnStartDock)
  .Property("OnStartDrag", &TDIBContainer::OnStartDrag, &TDIBContainer::OnStartDrag)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TDIBImageContainer)
  .Property("DIBImageList", &TDIBImageContainer::DIBImageList, &TDIBImageContainer::SetDIBImageList)
  .Property("IndexImage", &TDIBImageContainer::IndexImage, &TDIBImageContainer::SetIndexImage)
  .Property("TileMethod", &TDIBImageContainer::TileMethod, &TDIBImageContainer::SetTileMethod)
VENEER_END_PROPERTIES

void RegisterFrameworkClasses() {
  static const bool registered = [] {
    RegisterResourcesClasses();
    RegisterClasses({TDIBTimer::StaticClass(), TDIBContainer::StaticClass(),
                     TDIBImageContainer::StaticClass()});
    RegisterDIBFeature(TMoveableDIB::StaticClass());
    RegisterDIBFeature(THighlightDIB::StaticClass());
    return true;
  }();
  (void)registered;
}

}  // namespace veneer
