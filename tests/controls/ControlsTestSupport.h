#pragma once
// Shared pieces of the control tests: stored forms that hold an image list with pictures made
// by the tests, a fixture on the framework's (fresh headless display, form loading, injected
// input, composed pixels) that also registers the controls, picture helpers, and a fixture for
// the designed test forms with their frame images.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "controls/ControlsClasses.h"
#include "platform/core/ObjectText.h"
#include "platform/display/Headless.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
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
  /// With Control's Position at End and Changes cleared, Keys (on the focused control) leave
  /// Position at End and report no change.
  template <class T>
  void ExpectKeysStopAt(T* Control, std::vector<Integer>& Changes, Integer End, std::initializer_list<Word> Keys) {
    Control->SetPosition(End);
    Changes.clear();
    for (Word K : Keys) Key(K);
    EXPECT_EQ(Control->Position(), End);
    EXPECT_TRUE(Changes.empty()) << End;
  }
  /// An input a test plays on a control: with a Key, that key pressed on the control focused;
  /// otherwise the left button pressed at From, held for HoldMs, moved to To where it differs,
  /// and released there (client points of the form).
  struct TInput {
    Word Key = 0;
    TPoint From{}, To{};
    DWORD HoldMs = 0;
  };
  /// Plays Input on Control.
  void Play(TCustomDIBControl* Control, const TInput& Input);
  /// For each of Inputs, on a form that Load makes afresh: Control's change handler frees the
  /// control and clears Control, the input must end with Control cleared, and the form is freed.
  /// The handler is part of the control, so nothing of it may be touched after the delete.
  template <class T>
  void ExpectChangeHandlerMayFree(T*& Control, const std::function<void()>& Load, std::initializer_list<TInput> Inputs) {
    int input = 0;
    for (const TInput& In : Inputs) {
      Load();
      Control->OnChange = [&Control](TObject*) { delete std::exchange(Control, nullptr); };
      Play(Control, In);
      EXPECT_EQ(Control, nullptr) << input++;
      delete Form;
      Form = nullptr;
    }
  }
};

/// The colours of a picture (alpha cleared), as the window shows them.
TPicture Colours(const TPicture& P);


/// The colours of the frame images of the stored test forms (tests/controls/forms/frames.py).
inline constexpr COLORREF kFrameColours[] = {
    RGB(200, 40, 40), RGB(40, 200, 40), RGB(40, 40, 200),  RGB(200, 200, 40),
    RGB(200, 40, 200), RGB(40, 200, 200), RGB(240, 140, 20), RGB(120, 60, 20),
    RGB(140, 140, 140), RGB(250, 250, 250), RGB(20, 20, 20), RGB(100, 20, 160),
};

/// Root written as a text form.
[[nodiscard]] std::string FormToText(TComponent* Root, const TObjectTextOptions& Options = {});
/// The block "object Name: ..." up to its "end" in a text form.
[[nodiscard]] std::string ObjectBlock(const std::string& Text, const std::string& Name);

/// A fixture on a fresh headless display for the designed test forms in tests/controls/forms,
/// each stored for a form class of its own: the application and the controls' classes
/// registered, a step of the virtual clock that runs the application's loop and its idle mouse
/// tracking, and the frame a control shows read back from the screen.
class DesignedFormTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  /// Registers the stored form FileName (in tests/controls/forms) for ClassName, creates the
  /// form, shows it and settles.
  TCustomForm* Open(const std::string& ClassName, const std::string& FileName);
  /// Moves the virtual clock by Ms in steps of 1 ms, settling after each.
  void Tick(DWORD Ms);
  /// The centre of Control on the screen.
  [[nodiscard]] TPoint Centre(TControl* Control);
  void Hover(TControl* Control);
  /// Moves the mouse to the screen's far corner, away from every control.
  void MoveAway();
  /// Moves the mouse onto Control's centre (settling), then a left click there. Two clicks at
  /// the same place within the double-click time make a double click.
  void ClickOn(TControl* Control);
  /// The frame image shown at Control's centre: its index in kFrameColours, or -1 for any
  /// other colour (the background).
  [[nodiscard]] Integer Shown(TControl* Control);
  /// The frames Control shows after each of Steps steps of Ms milliseconds, as "a b c".
  [[nodiscard]] std::string Play(TControl* Control, Integer Steps, DWORD Ms);

  THeadlessDisplay* Display = nullptr;
  /// Messages of exceptions that reached the application's handler.
  std::vector<std::string> Errors;
};

}  // namespace veneer::test
