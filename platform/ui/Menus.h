#pragma once
// Minimal menus: TMenuItem trees in a TPopupMenu or TMainMenu, enough for shortcut keys
// (ShortCut values, IsShortCut) and context popups.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Events.h"
#include "platform/gdi/WinTypes.h"
#include "platform/wm/Messages.h"

namespace veneer {

class TMenu;
class TControl;

/// A key with its modifiers: the virtual key in the low byte, scShift, scCtrl and scAlt above.
using TShortCut = Word;
/// The modifier bits of a TShortCut, and no shortcut.
///@{
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scNone = 0;
///@}


/// The shortcut of Key with the Shift, Ctrl and Alt flags of Shift.
[[nodiscard]] TShortCut ShortCut(Word Key, bool Shift, bool Ctrl, bool Alt);
/// Splits a shortcut into its key and modifiers.
void ShortCutToKey(TShortCut ShortCut, Word& Key, bool& Shift, bool& Ctrl, bool& Alt);
/// The shortcut a key message stands for: its key code and the modifiers held with it.
[[nodiscard]] TShortCut ShortCutFromMessage(const TMessage& Message);

/// A menu item: a caption, an optional shortcut, an OnClick handler and sub-items.
class TMenuItem : public TComponent {
  VENEER_CLASS(TMenuItem, TComponent)
public:
  /// An enabled, visible, unchecked item without caption or shortcut.
  explicit TMenuItem(TComponent* AOwner);
  /// Frees the sub-items and leaves the parent item.
  ~TMenuItem() override;

  /// The caption.
  ///@{
  [[nodiscard]] const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }
  ///@}
  /// The shortcut that clicks the item; 0 for none.
  ///@{
  [[nodiscard]] TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value) { FShortCut = Value; }
  ///@}
  /// A disabled item's shortcut is not offered.
  ///@{
  [[nodiscard]] bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  ///@}
  /// Whether the item is shown.
  ///@{
  [[nodiscard]] bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  ///@}
  /// Whether the item shows a check mark.
  ///@{
  [[nodiscard]] bool Checked() const { return FChecked; }
  void SetChecked(bool Value) { FChecked = Value; }
  ///@}

  /// The number of sub-items.
  [[nodiscard]] Integer Count() const { return Integer(FItems.size()); }
  /// The sub-item at Index.
  [[nodiscard]] TMenuItem* Items(Integer Index) const;
  /// The parent item; null for a root item.
  [[nodiscard]] TMenuItem* Parent() const { return FParent; }
  /// Appends Item as a sub-item (taking it from its previous parent item).
  void Add(TMenuItem* Item);
  /// Inserts Item as a sub-item at Index.
  void Insert(Integer Index, TMenuItem* Item);
  /// Takes Item out of the sub-items.
  void Remove(TMenuItem* Item);
  /// The position of Item among the sub-items, -1 when absent.
  [[nodiscard]] Integer IndexOf(const TMenuItem* Item) const;
  /// The enabled item of this tree (this one included) with that shortcut, or null.
  [[nodiscard]] TMenuItem* FindShortCut(TShortCut Value);
  /// Fires OnClick.
  virtual void Click();

  /// The handler Click fires.
  TNotifyEvent OnClick;

  /// A menu item is stored inside its parent item or menu.
  bool HasParent() const override { return true; }
  /// The parent item, or the menu of a root item.
  ///@{
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  ///@}
  /// The sub-items.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  /// Moves a sub-item to Order.
  void SetChildOrder(TComponent* Child, Integer Order) override;

private:
  friend class TMenu;
  std::string FCaption;
  TShortCut FShortCut = 0;
  bool FEnabled = true;
  bool FVisible = true;
  bool FChecked = false;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on the root item of a menu
  std::vector<TMenuItem*> FItems;
};

/// A menu: a root item whose sub-items are the menu's items.
class TMenu : public TComponent {
  VENEER_CLASS(TMenu, TComponent)
public:
  /// A menu with an empty root item and no window.
  explicit TMenu(TComponent* AOwner);
  /// Frees the items.
  ~TMenu() override;

  /// The root item, whose sub-items are the menu's items.
  [[nodiscard]] TMenuItem* Items() const { return FItems.get(); }
  /// The window the menu belongs to; shortcuts of a menu without one are not offered.
  [[nodiscard]] HWND WindowHandle() const { return FWindowHandle; }
  /// Sets the window.
  void SetWindowHandle(HWND Value) { FWindowHandle = Value; }
  /// Clicks the enabled item whose shortcut the key message (WM_KEYDOWN, CN_KEYDOWN, ...) is;
  /// true when there was one.
  virtual bool IsShortCut(TMessage& Message);

  /// The items.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  /// Moves an item to Order.
  void SetChildOrder(TComponent* Child, Integer Order) override;

private:
  std::unique_ptr<TMenuItem> FItems;  // the root item, without owner
  HWND FWindowHandle{};
};

/// The menu of a form; the form sets its window handle.
class TMainMenu : public TMenu {
  VENEER_CLASS(TMainMenu, TMenu)
public:
  /// Creates the menu (see TMenu).
  explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
};

/// A context menu. Its window handle is the application's popup window, so its shortcuts are
/// live as soon as it exists.
class TPopupMenu : public TMenu {
  VENEER_CLASS(TPopupMenu, TMenu)
public:
  /// A context menu shown automatically, bound to the application's popup window.
  explicit TPopupMenu(TComponent* AOwner);
  /// Unbinds it.
  ~TPopupMenu() override;

  /// Shows the menu at a screen position: records the component it was called for and fires
  /// OnPopup (the items are not drawn by this toolkit).
  virtual void Popup(Integer X, Integer Y);
  ///@{
  [[nodiscard]] TComponent* PopupComponent() const { return FPopupComponent; }
  /// The component the menu was last shown for; forgotten when that component is freed.
  void SetPopupComponent(TComponent* Value);
  ///@}
  /// The screen position it was last shown at.
  [[nodiscard]] TPoint PopupPoint() const { return FPopupPoint; }
  /// Whether the control's context-menu request shows it.
  ///@{
  [[nodiscard]] bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  ///@}

  /// Raised by Popup.
  TNotifyEvent OnPopup;

  /// Forgets a freed PopupComponent.
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TComponent* FPopupComponent = nullptr;
  TPoint FPopupPoint;
  bool FAutoPopup = true;
};

}  // namespace veneer
