#pragma once
// Shared pieces of the container and control tests: a small image control that records its
// hooks, a form class whose stored form a test registers, and a fixture on a fresh headless
// display that loads text forms, drives input and reads the composed pixels.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/BuiltinFeatures.h"
#include "framework/DIBContainer.h"
#include "framework/DIBImageContainer.h"
#include "platform/display/Headless.h"
#include "platform/ui/Forms.h"
#include "tests/support/TextForms.h"

namespace veneer::test {

/// Draws image IndexImage of its list at (0, 0) with the image's own settings, or, without an
/// image, fills itself with FillColor (its high byte is the alpha) unless that is clNone. Logs
/// its hooks ("highlight", "unhighlight", "enter", "exit", "keydown 37", "char a", "click",
/// "mouseenter", "mouseleave", "down 3,4") into Log.
class TTestDIBControl : public TCustomDIBControl {
  VENEER_CLASS(TTestDIBControl, TCustomDIBControl)
public:
  explicit TTestDIBControl(TComponent* AOwner);

  [[nodiscard]] TDIBImageIndex IndexImage() const { return FIndexImage; }
  void SetIndexImage(TDIBImageIndex Value) { FIndexImage = Value; Invalidate(); }
  [[nodiscard]] TColor FillColor() const { return FFillColor; }
  void SetFillColor(TColor Value) { FFillColor = Value; Invalidate(); }
  [[nodiscard]] bool Repeats() const { return AutoRepeat(); }
  void SetRepeats(bool Value) { SetAutoRepeat(Value); }

  std::vector<std::string> Log;
  /// The log entries equal to Entry.
  [[nodiscard]] std::vector<std::string> Entries(const std::string& Entry) const;
  Integer Paints = 0;
  /// The paints that ran with csPaintCopy in the control's state.
  Integer CopyPaints = 0;
  /// Set in AdjustUpdateRect: the rectangle grows to the control's bounds when they meet.
  bool WidensUpdate = false;
  /// Drawn through Canvas after the fill: a rectangle filled with CanvasColor (clNone: none).
  TRect CanvasRect{};
  TColor CanvasColor = clNone;

  void Highlight() override { Log.push_back("highlight"); }
  void Unhighlight() override { Log.push_back("unhighlight"); }
  void AdjustUpdateRect(TRect& Rect) override;
  void Paint() override;
  void Click() override;
  void WndProc(TMessage& Message) override;

private:
  TDIBImageIndex FIndexImage = -1;
  TColor FFillColor = clNone;
};

/// The form class the tests' stored forms are registered for.
class TFrameworkForm : public TForm {
  VENEER_CLASS(TFrameworkForm, TForm)
public:
  explicit TFrameworkForm(TComponent* AOwner) : TForm(AOwner) {}
  /// A published handler for stored forms to bind: counts its calls.
  void ActiveChanged(TObject*) { ++ActiveChanges; }
  Integer ActiveChanges = 0;
};

/// The text form of a TFrameworkForm at (0, 0) with a single border, Caption and a client area
/// of ClientW x ClientH, holding Objects (object blocks indented by two spaces).
std::string FrameworkFormText(const std::string& Caption, Integer ClientW, Integer ClientH,
                              const std::string& Objects);
/// FrameworkFormText holding a TDIBContainer Name at (0, 0) that fills the client area (alClient)
/// in Color and holds Children (indented by four), followed by Others (indented by two).
std::string ContainerFormText(const std::string& Caption, Integer ClientW, Integer ClientH, const std::string& Name,
                              const std::string& Color, const std::string& Children,
                              const std::string& Others = {});

/// An object block of a text form at an indent of Indent spaces: "object Name: ClassName",
/// Left, Top, Width and Height, then Lines (its other properties, separated by newlines), then
/// Inner as it is (its object blocks at Indent + 2, or more properties written out), and "end".
std::string ObjectText(Integer Indent, const std::string& Name, const std::string& ClassName, Integer Left,
                       Integer Top, Integer Width, Integer Height, const std::string& Lines = {},
                       const std::string& Inner = {});
/// The ObjectText of a TTestDIBControl that is a child of the form's container (an indent of four).
std::string TestControlText(const std::string& Name, Integer Left, Integer Top, Integer Width, Integer Height,
                            const std::string& Lines = {});
/// A collection property of a control in a text form, at an indent of six spaces: "Name = <",
/// an item per entry of Items holding that entry's lines (separated by newlines), and ">".
std::string CollectionText(const std::string& Name, const std::vector<std::string>& Items);

/// Registers the framework's classes and the test classes. Idempotent.
void RegisterFrameworkTestClasses();

/// Gives Control a popup menu owned by Owner whose one item has the shortcut Ctrl+K and counts
/// its clicks in Clicks.
void GiveCtrlKMenu(TComponent* Owner, TControl* Control, Integer& Clicks);

/// Sizes DIB to W x H and fills it with Pixel (0xAARRGGBB).
void FillDIB(TAbstractSuperDIB& DIB, Word W, Word H, Cardinal Pixel);
/// The blend of the colour bytes of S over D with weight W, alpha from D.
Cardinal Blend(Cardinal S, Cardinal D, Cardinal W);

/// Dispatches what is due now through the application's loop, runs the idle-time mouse
/// tracking once, and dispatches what that caused.
void Settle();

class FrameworkTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  /// Reads a text form for TFrameworkForm, shows it and settles.
  TFrameworkForm* LoadForm(const std::string& Text);
  template <class T>
  T* Find(const std::string& Name) {
    return dynamic_cast<T*>(Form->FindComponent(Name));
  }
  /// Client point of the form to the screen.
  [[nodiscard]] TPoint ScreenPoint(Integer X, Integer Y) const;
  void Move(Integer X, Integer Y);
  void Down(Integer X, Integer Y);
  void Up(Integer X, Integer Y);
  void Click(Integer X, Integer Y);
  void Key(Word VK, bool Shift = false);
  /// The composed client area of the form as it is in the window's framebuffer.
  [[nodiscard]] TImage Client();

  THeadlessDisplay* Display = nullptr;
  TFrameworkForm* Form = nullptr;
};

}  // namespace veneer::test
