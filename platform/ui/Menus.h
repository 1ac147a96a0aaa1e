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
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scNone = 0;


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
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  [[nodiscard]] const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }
  [[nodiscard]] TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value) { FShortCut = Value; }
  [[nodiscard]] bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  [[nodiscard]] bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  [[nodiscard]] bool Checked() const { return FChecked; }
  void SetChecked(bool Value) { FChecked = Value; }

  [[nodiscard]] Integer Count() const { return Integer(FItems.size()); }
  [[nodiscard]] TMenuItem* Items(Integer Index) const;
  [[nodiscard]] TMenuItem* Parent() const { return FParent; }
  /// Appends Item as a sub-item (taking it from its previous parent item).
  void Add(TMenuItem* Item);
  void Insert(Integer Index, TMenuItem* Item);
  void Remove(TMenuItem* Item);
  [[nodiscard]] Integer IndexOf(const TMenuItem* Item) const;
  /// The enabled item of this tree (this one included) with that shortcut, or null.
  [[nodiscard]] TMenuItem* FindShortCut(TShortCut Value);
  /// Fires OnClick.
  virtual void Click();

  TNotifyEvent OnClick;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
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
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;

  [[nodiscard]] TMenuItem* Items() const { return FItems.get(); }
  /// The window the menu belongs to; shortcuts of a menu without one are not offered.
  [[nodiscard]] HWND WindowHandle() const { return FWindowHandle; }
  void SetWindowHandle(HWND Value) { FWindowHandle = Value; }
  /// Clicks the enabled item whose shortcut the key message (WM_KEYDOWN, CN_KEYDOWN, ...) is;
  /// true when there was one.
  virtual bool IsShortCut(TMessage& Message);

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, Integer Order) override;

private:
  std::unique_ptr<TMenuItem> FItems;  // the root item, without owner
  HWND FWindowHandle{};
};

/// The menu of a form; the form sets its window handle.
class TMainMenu : public TMenu {
  VENEER_CLASS(TMainMenu, TMenu)
public:
  explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
};

/// A context menu. Its window handle is the application's popup window, so its shortcuts are
/// live as soon as it exists.
class TPopupMenu : public TMenu {
  VENEER_CLASS(TPopupMenu, TMenu)
public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;

  /// Shows the menu at a screen position: records the component it was called for and fires
  /// OnPopup (the items are not drawn by this toolkit).
  virtual void Popup(Integer X, Integer Y);
  [[nodiscard]] TComponent* PopupComponent() const { return FPopupComponent; }
  /// The component the menu was last shown for; forgotten when that component is freed.
  void SetPopupComponent(TComponent* Value);
  [[nodiscard]] TPoint PopupPoint() const { return FPopupPoint; }
  [[nodiscard]] bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }

  TNotifyEvent OnPopup;

  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TComponent* FPopupComponent = nullptr;
  TPoint FPopupPoint;
  bool FAutoPopup = true;
};

}  // namespace veneer
