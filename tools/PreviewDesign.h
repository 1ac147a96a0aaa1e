#pragma once
// Design mode of the preview: the controls of the form that shows are selected, moved and
// resized with the mouse and the keys, every change can be undone, and Ctrl+S writes the new
// bounds of the changed controls back into the text form they came from. The designer takes
// the form's mouse and key messages (the controls never see them) and says through OnChange
// when something the overlay draws has changed.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/wm/WinUser.h"
#include "tools/TextFormEdit.h"

namespace veneer {
class TControl;
class TCustomForm;
}  // namespace veneer

namespace veneer::tools {

/// A control's bounds as stored: Left and Top in its parent's client area, Width and Height.
struct TDesignBounds {
  Integer Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TDesignBounds&) const = default;
};

/// The corners of the selected control that resize it.
enum class TDesignHandle { dhNone, dhTopLeft, dhTopRight, dhBottomRight, dhBottomLeft };

class TPreviewDesigner {
public:
  /// Where Ctrl+S writes: the text form's file, or (File empty) why the form cannot be saved.
  struct TSaveTarget {
    std::string File;
    std::string Refusal;
  };

  /// The Left, Top, Width and Height lines of each object of a text form, by name.
  using TStored = std::map<std::string, std::array<std::optional<Integer>, 4>>;

  TPreviewDesigner() = default;
  TPreviewDesigner(const TPreviewDesigner&) = delete;
  TPreviewDesigner& operator=(const TPreviewDesigner&) = delete;

  /// Designs Form (null: nothing). The bounds the form has now are the saved state; the undo
  /// history starts empty. The control named Selection, if there is one, is selected.
  void Attach(TCustomForm* Form, TSaveTarget Target, const std::string& Selection = "");
  /// Forgets the form (before it is freed).
  void Detach() { Attach(nullptr, {}); }
  [[nodiscard]] TCustomForm* Form() const { return FForm; }

  /// The named controls of the form that have a parent, in the form's order (Tab's order).
  [[nodiscard]] const std::vector<TControl*>& Controls() const { return FControls; }
  /// The selected control, or null.
  [[nodiscard]] TControl* Selected() const { return FSelected; }
  void Select(TControl* Control);
  /// The control under the pointer, or null.
  [[nodiscard]] TControl* Hovered() const { return FHovered; }
  /// The control's rectangle in the form's client area.
  [[nodiscard]] TRect RectInForm(const TControl* Control) const;
  /// The topmost shown control at P (form client coordinates): a windowed child over the
  /// windowless ones of its parent, a child over its parent; null over the form itself.
  [[nodiscard]] TControl* ControlAt(TPoint P) const;
  /// The selected control's corner handle at P, or dhNone.
  [[nodiscard]] TDesignHandle HandleAt(TPoint P) const;
  /// The centre of one of the selected control's handles, in form client coordinates.
  [[nodiscard]] TPoint HandleCentre(TDesignHandle Handle) const;
  /// The half size of a handle's square (a handle covers 2 x this + 1 pixels each way).
  static constexpr Integer kHandleRadius = 3;

  /// Input in form client coordinates. A press selects the control under P (or grabs the
  /// selected control's handle there), moving drags it or its corner, the release ends the
  /// drag as one undo step.
  ///@{
  void MouseMove(TPoint P);
  void MouseDown(TPoint P);
  void MouseUp(TPoint P);
  ///@}
  /// Arrows move the selection by 1 (Shift: 8), Tab and Shift+Tab select the next and the
  /// previous control, Escape selects none, Ctrl+Z undoes, Ctrl+S saves. Returns whether the key
  /// meant something.
  bool KeyDown(Word Key, bool Shift, bool Ctrl);

  /// Moves the selected control by (DX, DY) as one undo step.
  void Nudge(Integer DX, Integer DY);
  /// Undoes the last move or resize; false when there is none.
  bool Undo();
  /// How many steps Undo can take back.
  [[nodiscard]] std::size_t UndoDepth() const { return FUndo.size(); }
  /// The controls whose bounds differ from the saved state, with their new bounds; a value
  /// not changed here is the one the text form stores.
  [[nodiscard]] std::vector<TBoundsEdit> Changes() const;
  /// Writes Changes() into the save target (the rest of the file byte for byte); the result
  /// shows in the status line. Returns whether the file was written.
  bool Save();

  /// The status line: the control under the pointer (the selected one after a key, or when the
  /// pointer is over none) with its class and bounds, or the outcome of the last save or undo.
  [[nodiscard]] std::string StatusText() const;

  /// Takes a mouse or key message meant for a window of the form; returns whether it was one.
  bool HandleMessage(MSG& Msg);

  /// Something the overlay shows changed (selection, pointer, bounds, status).
  std::function<void()> OnChange;
  /// The save wrote Text to File (called right after the write).
  std::function<void(const std::string& File, const std::string& Text)> OnSaved;

private:
  using TSnapshot = std::map<std::string, TDesignBounds>;
  [[nodiscard]] TSnapshot Snapshot() const;
  /// Pushes the differences between Before and now as one undo step.
  void Commit(const TSnapshot& Before);
  void SetBoundsOf(TControl* Control, const TDesignBounds& Bounds);
  void SetStatus(std::string Text);
  void Changed() const;
  [[nodiscard]] TControl* Find(const std::string& Name) const;

  TCustomForm* FForm = nullptr;
  TSaveTarget FTarget;
  std::vector<TControl*> FControls;
  TControl* FSelected = nullptr;
  TControl* FHovered = nullptr;
  TSnapshot FSaved;
  TStored FStored;
  std::vector<TSnapshot> FUndo;
  std::string FStatus;
  /// A key came after the last move of the pointer: the status line follows the selection.
  bool FKeysLast = false;

  // The drag in progress.
  bool FDragging = false;
  TDesignHandle FGrip = TDesignHandle::dhNone;
  TPoint FDragStart{};
  TDesignBounds FStartBounds;
  TSnapshot FBeforeDrag;
};

/// The bounds of Control as stored.
[[nodiscard]] TDesignBounds BoundsOf(const TControl* Control);

}  // namespace veneer::tools
