#pragma once
// What the preview draws over the form: in design mode each control's outline and name, the
// selection with its corner handles and a status line at the bottom; after a failed load the
// error, wrapped to the window's width, at the top. The overlay is a layer of opaque pixels in
// window coordinates that the window manager's present hook lays over each area the window
// shows, so it lies over every control at every zoom and the form's own pixels stay as they
// are; a change of the layer repaints the areas where it changed. On an 8-bit screen each colour
// is the nearest entry of the system palette.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/gdi/WinTypes.h"

namespace veneer {
class TCustomForm;
class TCanvas;
class TWinDIB;
}  // namespace veneer

namespace veneer::tools {

class TPreviewDesigner;

class TPreviewOverlay {
public:
  /// Installs the present hook.
  TPreviewOverlay();
  /// Removes it.
  ~TPreviewOverlay();
  TPreviewOverlay(const TPreviewOverlay&) = delete;
  TPreviewOverlay& operator=(const TPreviewOverlay&) = delete;

  /// Draws the layer of Window (null: none) anew: the designer's view when Designer is not
  /// null, Error when it is not empty; repaints where it changed.
  void Update(TCustomForm* Window, const TPreviewDesigner* Designer, const std::string& Error);
  /// Drops the layer without repainting (the window is about to go).
  void Forget();

  /// The layer: Width() x Height() pixels of the window, 0 where the window shows through,
  /// else 0xFF000000 | colour.
  [[nodiscard]] const std::vector<Cardinal>& Pixels() const { return FLayer; }
  [[nodiscard]] Integer Width() const { return FWidth; }
  [[nodiscard]] Integer Height() const { return FHeight; }
  /// The layer's status line and error box in the window's client area (empty when not drawn).
  ///@{
  [[nodiscard]] const TRect& StatusRect() const { return FStatusRect; }
  [[nodiscard]] const TRect& ErrorRect() const { return FErrorRect; }
  ///@}

  /// Text broken into lines no wider than Width on Canvas: at spaces, or inside a word too long
  /// for a line; line ends in the text are kept.
  static std::vector<std::string> Wrap(TCanvas& Canvas, const std::string& Text, Integer Width);

private:
  void Present(HWND Window, const RECT& Area) const;

  HWND FWindow{};
  Integer FWidth = 0, FHeight = 0;
  std::vector<Cardinal> FLayer;
  /// The layer's system palette indexes, for an 8-bit screen.
  std::vector<Byte> FIndexes;
  TRect FStatusRect{}, FErrorRect{};
  std::unique_ptr<TWinDIB> FCanvasDIB;
};

}  // namespace veneer::tools
