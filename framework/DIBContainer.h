#pragma once
// The composing container: a windowed panel that hosts windowless image controls. It owns one
// off-screen 32-bit composition surface the size of the panel and one scratch surface that each
// child paints into in turn; a WM_PAINT renews only the update rectangle (background, then every
// child that meets it, back to front) and copies it to the window in one block transfer. It
// also gives its windowless children a focus (the active control), a tab order, keyboard
// routing, and the completion of mouse enter and leave when the left button is released.

#include <memory>
#include <vector>

#include "dib/WinDIB.h"
#include "framework/DIBControl.h"
#include "framework/DIBPalette.h"
#include "platform/ui/ExtCtrls.h"

namespace veneer {

/// What a windowless child paints with in its paint pass (TCustomDIBContainer::PaintSurfaces).
struct TDIBPaintSurfaces {
  /// The container's composition surface.
  TWinDIB* Buffer = nullptr;
  /// The scratch surface the child paints its image into before it is blended onto Buffer.
  TWinDIB* Scratch = nullptr;
};

/// The container with all its behaviour; TDIBContainer is the published form.
class TCustomDIBContainer : public TCustomPanel {
  VENEER_CLASS(TCustomDIBContainer, TCustomPanel)

public:
  /// Accepts child controls; no tab stop, no border, no bevels or caption drawn.
  explicit TCustomDIBContainer(TComponent* AOwner);
  /// Frees the surfaces; the children are freed by their owner.
  ~TCustomDIBContainer() override;

  // --- new virtual methods ---------------------------------------------------------------
  /// Orders the windowless children into the tab list by their stored tab positions (gaps
  /// close up: 0, 1, 2, 5, 7 become 0 to 4). Called by Loaded.
  virtual void RebuildTabList();
  /// Moves the container's focus: WM_KILLFOCUS to the old active control (when it changes),
  /// WM_SETFOCUS to the new one (also when it was already active), OnActiveControlChange.
  /// Nested calls (from the children's focus handling) are ignored.
  virtual void SetActiveControl(TControl* Control);

  // --- focus and tab list ------------------------------------------------------------------
  /// The child that holds the container's focus: a windowless control, a windowed child, or
  /// null.
  [[nodiscard]] TControl* ActiveControl() const { return FActiveControl; }
  /// The windowless children that take part in Tab navigation, in tab order.
  [[nodiscard]] const std::vector<TControl*>& TabList() const { return FTabList; }
  /// Index in the tab list, -1 if absent.
  [[nodiscard]] Integer TabPositionOf(const TControl* Control) const;
  /// Moves Control to Position (negative removes it, at or past the end appends it); TabStop
  /// follows whether the list is empty.
  void SetControlTabPosition(TControl* Control, Integer Position);
  /// One order over both kinds of children: a windowless control's tab position; for a
  /// windowed child, its toolkit TabOrder + ControlCount (-1 when not a child of this one).
  [[nodiscard]] Integer TabIndexOf(const TControl* Control) const;
  /// The next enabled and visible windowless control after Current in the tab list,
  /// cyclically; Current itself is tested last. Null when the list is empty or none qualifies.
  [[nodiscard]] TControl* FindNextDIBControl(TControl* Current, bool GoForward);
  /// The first control Tab reaches on entering: the head of the tab list, else the first windowed
  /// tab stop.
  [[nodiscard]] TControl* FirstTabControl();
  /// The control Shift+Tab reaches on entering: the last windowed tab stop, else the tail of the
  /// tab list.
  [[nodiscard]] TControl* LastTabControl();
  /// The control after the active one in the one tab order over both kinds of children; null when
  /// Tab should leave the container.
  [[nodiscard]] TControl* FindNextTabControl();
  /// The control before the active one in that order; null when Shift+Tab should leave the
  /// container.
  [[nodiscard]] TControl* FindPrevTabControl();
  /// Tab and Shift+Tab inside the container; false when the focus should leave it.
  ///@{
  bool SelectNextTabControl();
  bool SelectPrevTabControl();
  ///@}
  /// Whether the key message goes to the active control (sets the result to 1 when there is
  /// one): not a menu key, not eaten by CM_CHILDKEY, and a special key only when asked for.
  bool ActiveControlWantsKey(TMessage& Message);

  // --- composition -------------------------------------------------------------------------
  /// The composition surface: Width x Height of the panel once loaded.
  [[nodiscard]] TWinDIB* BufferDIB() const { return FBufferDIB.get(); }
  /// The scratch surface lent to each windowless child for its paint pass.
  [[nodiscard]] TWinDIB* ControlDIB() const { return FControlDIB.get(); }
  /// The rectangle the current composition renews (client coordinates, right and bottom
  /// exclusive).
  [[nodiscard]] const TRect& UpdateRect() const { return FUpdateRect; }
  /// The surfaces of a windowless child's paint pass, which its WM_PAINT handling takes here:
  /// the composition surface and the scratch surface, made Width x Height of the child with
  /// default settings. Both null unless the container is painting that child now.
  [[nodiscard]] TDIBPaintSurfaces PaintSurfaces(const TAbstractDIBControl& Control) const;

  /// Raised after the active control has changed (SetActiveControl).
  TNotifyEvent OnActiveControlChange;

  /// The palette component used on 8-bit displays (not owned): the last one inserted into the
  /// form after the container was made, found by component notification.
  [[nodiscard]] TDIBPalette* Palette() const { return FPalette; }

  // --- toolkit overrides -------------------------------------------------------------------
  /// Sizes the buffer to the loaded panel and builds the tab list.
  void Loaded() override;
  /// Links an inserted palette component, and drops every reference to a removed control or
  /// component.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  /// Completes mouse enter and leave on a left-button release (TMouseTracker::CompleteRelease),
  /// then the toolkit's handling.
  void WndProc(TMessage& Message) override;
  /// Takes WM_PAINT, WM_ERASEBKGND (nothing: the composition paints every pixel), WM_GETDLGCODE and
  /// the key messages it routed already; the rest as the toolkit does.
  void Dispatch(TMessage& Message) override;
  /// Inherited; then, unless loading, the buffer takes the new size.
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

protected:
  /// The background of UpdateRect: a fill with Color (the whole buffer when UpdateRect is the
  /// whole panel).
  void Paint() override;
  /// Gives the focus to the first control of the tab order (the last with Shift held) unless a
  /// control is active already; with an empty tab list, as the toolkit does.
  void DoEnter() override;
  /// Takes the focus from the active control.
  void DoExit() override;

  /// Copies UpdateRect of the buffer to the window DC in one block transfer. On an 8-bit
  /// display (not designing) this calls PaintPalettized instead.
  virtual void CopyToWindow(HDC DC, const TRect& Rect);
  /// The 8-bit display output. Without a linked palette: the plain copy. With one, its Handle
  /// is selected into DC (foreground) around the output and the previous palette selected back
  /// (background); the output goes through the palette's lookup table (Render8Bit) when
  /// UseTable is on and the device has a palette and takes device-independent bitmaps
  /// (RC_PALETTE and RC_DIBTODEV), else it is the plain copy with the palette selected.
  virtual void PaintPalettized(HDC DC, const TRect& Rect);
  /// Called from Notification for every insertion or removal of another component (not while
  /// destroying): an inserted palette component becomes Palette (the last one inserted wins);
  /// removing the linked one unlinks it.
  virtual void PaletteNotification(TComponent* AComponent, TOperation Operation);

  /// Composes the update rectangle (the whole client area for a DC passed in the message) and
  /// copies it to the window.
  void WMPaint(TMessage& Message);
  /// Asks for every key, so Tab and the arrows reach the windowless children.
  void WMGetDlgCode(TMessage& Message);
  /// A key press goes to the active control when it wants it; else Tab navigation and the toolkit's
  /// handling.
  void CNKeyDown(TMessage& Message);
  /// Passes WM_MOUSEWHEEL to the enabled control under the pointer; true when it used it.
  bool WheelToControl(TMessage& Message);
  /// A key release or character goes to the active control when it wants it.
  ///@{
  void CNKeyUp(TMessage& Message);
  void CNChar(TMessage& Message);
  ///@}
  /// A windowed child that takes the focus becomes the active control; the focus coming back to the
  /// container itself selects the first (Shift: the previous) control.
  void CMFocusChanged(TMessage& Message);

private:
  /// Composes UpdateRect into the buffer through the toolkit's paint handler on the buffer's
  /// DC, and copies it to DC.
  void Compose(TMessage& Message, HDC DC);
  // The paint pass's hooks. While composing: a child is shown when visible or, designing, not
  // csNoDesignVisible; shown opaque children, windowed ones too, leave the background out; the
  // pass reaches the children that meet UpdateRect; an image control paints in its pass with
  // the scratch surface (none wider or taller than 8192). Otherwise the toolkit's.
  [[nodiscard]] bool ShownForPaint(const TControl* Control) const override;
  [[nodiscard]] bool HidesBackground(const TControl* Control) const override;
  [[nodiscard]] bool InPaintArea(const TControl* Control) const override;
  bool PaintControl(HDC DC, TControl* Control) override;
  /// CN_CHAR and CN_KEYUP: the key goes to the active control as Msg when it wants it.
  void RouteKey(TMessage& Message, UINT Msg);
  /// Performs the key as Msg on the active control and notes it as routed.
  void Deliver(TMessage& Message, UINT Msg);
  /// Drops every reference to a control that is going (by address: its derived parts may be
  /// gone already).
  void ForgetControl(TControl* Control);
  void ForgetComponent(const TComponent* Component);
  /// Whether Control is one of the children now (by address).
  [[nodiscard]] bool IsChild(const TControl* Control) const;
  friend class TAbstractDIBControl;

  bool FChangingActiveControl = false;
  bool FMenuKeyHandled = false;  // the last ActiveControlWantsKey found a shortcut
  // The key message (WM_KEYDOWN, WM_CHAR or WM_KEYUP and its key) just delivered to the
  // active control; the message loop then dispatches it to this window as well, where the
  // container's own key handling (the form's preview, its key events) must not hear it again.
  UINT FRoutedMsg = 0;
  WPARAM FRoutedKey = 0;
  TControl* FActiveControl = nullptr;
  std::vector<TControl*> FTabList;
  std::unique_ptr<TWinDIB> FControlDIB;
  std::unique_ptr<TWinDIB> FBufferDIB;
  TRect FUpdateRect{};
  TDIBPalette* FPalette = nullptr;
  bool FComposing = false;                        // inside Compose's paint handler
  const TAbstractDIBControl* FPaintingControl = nullptr;  // the child in its paint pass
};

/// The published container.
class TDIBContainer : public TCustomDIBContainer {
  VENEER_CLASS(TDIBContainer, TCustomDIBContainer)

public:
  /// Creates the container (see TCustomDIBContainer).
  explicit TDIBContainer(TComponent* AOwner) : TCustomDIBContainer(AOwner) {}
};

}  // namespace veneer
