#pragma once
// Shared pieces of the control tests: stored forms that hold an image list with pictures made
// by the tests, a fixture on the framework's (fresh headless display, form loading, injected
// input, composed pixels) that also registers the controls, and picture helpers.

#include <functional>
#include <string>
#include <vector>

#include "controls/ControlsClasses.h"
#include "tests/controls/ReferenceDrawing.h"
#include "tests/framework/FrameworkTestSupport.h"

namespace veneer::test {

/// A pattern that differs per pixel and per seed, alpha included.
Cardinal Pattern(Integer X, Integer Y, Cardinal Seed);
TPicture PatternPicture(Integer W, Integer H, Cardinal Seed);
/// A picture of one colour (0xAARRGGBB).
TPicture SolidPicture(Integer W, Integer H, Cardinal Pixel);

/// One image of a stored image list: its pixels and the settings it is stored with.
struct TStoredImage {
  TPicture Picture;
  bool Masked = false;
  bool Transparent = false;
  Byte Opacity = 255;
};

/// The text form of an image list named Name holding Images.
std::string ImageListText(const std::string& Name, const std::vector<TStoredImage>& Images);

/// A TFrameworkForm of ClientW x ClientH holding a container "Box" filling it, of colour
/// BoxColor (a TColor), with Children (text of objects) inside, and the text of an image list
/// after it (so the list is resolved after its users, as in a designed form).
std::string ControlsForm(Integer ClientW, Integer ClientH, const std::string& Children,
                         const std::string& ImagesText, const std::string& BoxColor = "clBlack");

/// The framework fixture with the controls registered too.
class ControlsTest : public FrameworkTest {
protected:
  void SetUp() override;
  /// The composed client area as a picture (alpha as the framebuffer has it).
  TPicture ClientPicture();
  /// The picture of the client area's W x H part at (X, Y), colours only (alpha 0); pixels outside the client area read 0xDEADBEEF.
  TPicture ClientColours(Integer X, Integer Y, Integer W, Integer H);
  /// Holds the left button down for Ms on the virtual clock, pumping in small steps.
  void Hold(DWORD Ms);
};

/// The colours of a picture (alpha cleared), as the window shows them.
TPicture Colours(const TPicture& P);

}  // namespace veneer::test
