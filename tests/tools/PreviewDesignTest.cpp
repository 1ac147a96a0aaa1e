// Design mode on the headless display with injected input: what a click selects, how a drag
// moves and a corner resizes, the keys, the undo history, what Ctrl+S writes (and that the
// preview's own save does not reload the form), the overlay's pixels, and load errors in the
// window.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "controls/Slider.h"
#include "dib/WinDIB.h"
#include "platform/display/Headless.h"
#include "platform/ui/Forms.h"
#include "tests/tools/CommandFixture.h"
#include "tools/Preview.h"
#include "tools/PreviewDesign.h"
#include "tools/PreviewOverlay.h"

namespace veneer::tools {
namespace {

// The form's client area starts at (30, 40) on the screen (no frame, zoom 1). Pic reaches
// under Inner, a windowed container in front of it. The slider, without images, makes itself
// one pixel high; a save keeps the height the file stores.
const char* const kForm = R"(object Skin: TForm
  Left = 30
  Top = 40
  BorderStyle = bsNone
  ClientWidth = 120
  ClientHeight = 90
  object Box: TDIBContainer
    Left = 0
    Top = 0
    Width = 120
    Height = 90
    Color = $00302820
    object Track: TDIBSlider
      Left = 10
      Top = 10
      Width = 60
      Height = 12
      Max = 100
      Position = 50
    end
    object Pic: TDIBImage
      Left = 50
      Top = 30
      Width = 40
      Height = 20
    end
    object Inner: TDIBContainer
      Left = 80
      Top = 20
      Width = 30
      Height = 30
      Color = $00FFFFFF
    end
  end
end
)";
constexpr COLORREF kBackground = 0x00302820;

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> lines;
  std::istringstream in(Text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string Slurp(const std::string& File) {
  std::ifstream in(File, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PreviewDesign : public CommandTest {
protected:
  PreviewDesign() : CommandTest("design") {}
  void SetUp() override {
    CommandTest::SetUp();
    WriteFile("skin.txt", kForm);
    D = &UseHeadlessDisplay();
  }
  void TearDown() override {
    DoneApplication();
    CommandTest::TearDown();
  }

  // Through the application's loop, as the preview runs, so the designer sees the messages.
  static void Pump() { Application->ProcessMessages(); }
  // Input at client coordinates of the form.
  void Move(Integer X, Integer Y) {
    D->MoveMouse(30 + X, 40 + Y);
    Pump();
  }
  void Drag(TPoint From, TPoint To) {
    Move(From.X, From.Y);
    D->Press();
    Pump();
    // In steps, as a hand moves.
    Move((From.X + To.X) / 2, (From.Y + To.Y) / 2);
    Move(To.X, To.Y);
    D->Release();
    Pump();
  }
  void Key(Word Vk, Word Modifier = 0) {
    if (Modifier) D->KeyDown(Modifier);
    D->KeyPress(Vk);
    if (Modifier) D->KeyUp(Modifier);
    Pump();
  }
  // The screen at client coordinates of the window showing.
  COLORREF Pixel(Integer X, Integer Y) {
    const TPoint o = Application->MainForm()->ClientOrigin();
    return D->ScreenPixel(o.X + X, o.Y + Y);
  }

  std::string Bounds(const std::string& Name, TPreview& P) {
    const TControl* c = As<TControl>(P.Form()->FindComponent(Name));
    const TDesignBounds b = BoundsOf(c);
    return std::to_string(b.Left) + "," + std::to_string(b.Top) + "," + std::to_string(b.Width) + "," +
           std::to_string(b.Height);
  }

  THeadlessDisplay* D = nullptr;
};

TEST_F(PreviewDesign, AClickSelectsTheTopmostControlUnderThePointer) {
  TPreview preview(Path("skin.txt"), true);
  ASSERT_TRUE(preview.Reload()) << preview.Error();
  Pump();
  TPreviewDesigner& d = *preview.Designer();
  ASSERT_EQ(d.Controls().size(), 4u);
  const struct {
    TPoint At;
    const char* Name;
  } cases[] = {
      {{15, 10}, "Track"},  {{60, 35}, "Pic"},  {{85, 35}, "Inner"},  // the windowed one is in front
      {{100, 22}, "Inner"}, {{5, 60}, "Box"},   {{-1, 5}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.At.X) + "," + std::to_string(c.At.Y));
    const TControl* hit = d.ControlAt(c.At);
    EXPECT_EQ(hit ? hit->Name() : "(none)", c.Name ? c.Name : "(none)");
    if (!c.Name) continue;
    Move(c.At.X, c.At.Y);
    D->Click(30 + c.At.X, 40 + c.At.Y);
    Pump();
    ASSERT_NE(d.Selected(), nullptr);
    EXPECT_EQ(d.Selected()->Name(), c.Name);
    EXPECT_NE(d.StatusText().find(std::string(c.Name) + " ("), std::string::npos) << d.StatusText();
  }
  Move(15, 10);
  EXPECT_EQ(d.StatusText(), "Track (TDIBSlider) 10, 10, 60 x 1");
}

TEST_F(PreviewDesign, DragsMoveAndResizeTheControlsNotTheirValuesAndUndoGoesBackStepByStep) {
  TPreview preview(Path("skin.txt"), true);
  ASSERT_TRUE(preview.Reload()) << preview.Error();
  Pump();
  auto* track = As<TDIBSlider>(preview.Form()->FindComponent("Track"));
  TPreviewDesigner& d = *preview.Designer();

  Drag({20, 10}, {27, 13});  // the body: a move
  EXPECT_EQ(Bounds("Track", preview), "17,13,60,1");
  EXPECT_EQ(track->Position(), 50) << "the slider saw the mouse";
  Move(60, 35);
  D->Click(30 + 60, 40 + 35);
  Pump();
  Drag(d.HandleCentre(TDesignHandle::dhBottomRight), {100, 60});  // a corner: a resize
  EXPECT_EQ(Bounds("Pic", preview), "50,30,51,31");
  Drag(d.HandleCentre(TDesignHandle::dhTopLeft), {120, 80});  // past the other corner: 1 x 1
  EXPECT_EQ(Bounds("Pic", preview), "100,60,1,1");
  Drag(d.HandleCentre(TDesignHandle::dhTopLeft), {100, 60});  // a press without a change
  EXPECT_EQ(d.UndoDepth(), 3u);

  const std::pair<const char*, const char*> undone[] = {
      {"Pic", "50,30,51,31"}, {"Pic", "50,30,40,20"}, {"Track", "10,10,60,1"}};
  for (const auto& [name, expected] : undone) {
    Key('Z', VK_CONTROL);
    EXPECT_EQ(Bounds(name, preview), expected);
  }
  Key('Z', VK_CONTROL);
  EXPECT_EQ(d.StatusText(), "Nothing to undo");
  EXPECT_TRUE(d.Changes().empty());
}

TEST_F(PreviewDesign, KeysNudgeTheSelectionAndTabWalksTheControls) {
  TPreview preview(Path("skin.txt"), true);
  ASSERT_TRUE(preview.Reload()) << preview.Error();
  Pump();
  TPreviewDesigner& d = *preview.Designer();
  Key(VK_RIGHT);  // nothing selected: nothing moves
  EXPECT_EQ(d.UndoDepth(), 0u);
  std::vector<std::string> order;
  for (int i = 0; i < 5; ++i) {
    Key(VK_TAB);
    order.push_back(d.Selected()->Name());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Box", "Track", "Pic", "Inner", "Box"}));
  Key(VK_TAB, VK_SHIFT);
  EXPECT_EQ(d.Selected()->Name(), "Inner");
  Key(VK_TAB, VK_SHIFT);
  Move(15, 10);  // over Track: after a key the status line follows the selection
  Key(VK_RIGHT);
  Key(VK_DOWN);
  Key(VK_LEFT, VK_SHIFT);
  Key(VK_UP, VK_SHIFT);
  EXPECT_EQ(Bounds("Pic", preview), "43,23,40,20");
  EXPECT_EQ(d.StatusText(), "Pic (TDIBImage) 43, 23, 40 x 20");
  EXPECT_EQ(d.UndoDepth(), 4u);
  Key(VK_ESCAPE);
  EXPECT_EQ(d.Selected(), nullptr);
}

TEST_F(PreviewDesign, CtrlSWritesTheChangedBoundsAndTheSaveIsNotReloaded) {
  WriteFile("skin.toml", "form = \"skin.txt\"\n");
  TPreview preview(Path("skin.toml"), true);
  ASSERT_TRUE(preview.Reload()) << preview.Error();
  Pump();
  TPreviewDesigner& d = *preview.Designer();
  Key('S', VK_CONTROL);
  EXPECT_EQ(d.StatusText(), "No changes to save");
  const std::string before = Slurp(Path("skin.txt"));
  Drag({20, 10}, {25, 14});
  Key('S', VK_CONTROL);
  EXPECT_EQ(d.StatusText(), "Saved 1 control to skin.txt");
  const std::vector<std::string> was = Lines(before), now = Lines(Slurp(Path("skin.txt")));
  ASSERT_EQ(was.size(), now.size());
  std::vector<std::string> differ;
  for (std::size_t i = 0; i < was.size(); ++i)
    if (was[i] != now[i]) differ.push_back(now[i]);
  EXPECT_EQ(differ, (std::vector<std::string>{"      Left = 15", "      Top = 14"}));
  EXPECT_TRUE(d.Changes().empty());

  // The save is seen by the watch but is the preview's own: no reload, selection and history stay.
  TCustomForm* form = preview.Form();
  EXPECT_FALSE(preview.Changed());
  EXPECT_EQ(d.Selected()->Name(), "Track");
  EXPECT_EQ(d.UndoDepth(), 1u);

  // An edit from outside reloads; design mode stays on with the selection found by name. The
  // edit changes the file's size: a watch without inotify compares times and sizes, and a file
  // system's times move by a clock tick at best, so a same-sized edit this soon after the save
  // could go unseen.
  std::string edited = Slurp(Path("skin.txt"));
  edited.replace(edited.find("Left = 50"), 9, "Left = 152");
  WriteFile("skin.txt", edited);
  ASSERT_TRUE(preview.Changed());
  ASSERT_TRUE(preview.Reload()) << preview.Error();
  EXPECT_NE(preview.Form(), form);
  EXPECT_EQ(d.Form(), preview.Form());
  ASSERT_NE(d.Selected(), nullptr);
  EXPECT_EQ(d.Selected()->Name(), "Track");
  EXPECT_EQ(Bounds("Pic", preview), "152,30,40,20");
  EXPECT_TRUE(preview.Form()->ComponentState().Contains(csDesigning));
  Pump();
  Drag({20, 14}, {21, 14});
  EXPECT_EQ(Bounds("Track", preview), "16,14,60,1");
}

TEST_F(PreviewDesign, ABinaryFormIsShownButNotSaved) {
  TMemoryStream text, binary;
  text.LoadFromFile(Path("skin.txt"));
  ObjectTextToBinary(text, binary);
  binary.SaveToFile(Path("skin.dfm"));
  TPreview preview(Path("skin.dfm"), true);
  ASSERT_TRUE(preview.Reload()) << preview.Error();
  Pump();
  Drag({20, 10}, {25, 14});
  Key('S', VK_CONTROL);
  EXPECT_EQ(preview.Designer()->StatusText(), "Only text forms can be saved; skin.dfm is binary");
}

TEST_F(PreviewDesign, TheOverlayLiesOverTheFormAndLeavesNothingBehindWhenItMoves) {
  TPreview preview(Path("skin.txt"), true);
  ASSERT_TRUE(preview.Reload()) << preview.Error();
  Pump();
  const TRect status = preview.Overlay().StatusRect();
  EXPECT_EQ(status.Bottom, 90);
  EXPECT_EQ(status.Right, 120);
  EXPECT_NE(Pixel(60, status.Top + 1), kBackground);  // the status line covers the picture
  const COLORREF outline = Pixel(50, 40);              // Pic's left edge
  EXPECT_NE(outline, kBackground);
  Key(VK_TAB);
  Key(VK_TAB);
  Key(VK_TAB);  // Pic
  const COLORREF selected = Pixel(50, 40);
  EXPECT_NE(selected, outline);
  Key(VK_RIGHT, VK_SHIFT);
  EXPECT_EQ(Pixel(50, 40), kBackground) << "the old outline stayed";
  EXPECT_EQ(Pixel(58, 40), selected);
  Key(VK_ESCAPE);
  EXPECT_EQ(Pixel(58, 40), outline);
}

TEST_F(PreviewDesign, TheOverlayShowsOnAnEightBitScreenToo) {
  THeadlessOptions options;
  options.BitsPerPixel = 8;
  D = &UseHeadlessDisplay(options);
  TPreview preview(Path("skin.txt"), true);
  ASSERT_TRUE(preview.Reload()) << preview.Error();
  Pump();
  EXPECT_NE(Pixel(50, 46), Pixel(52, 46));  // Pic's outline (below its name), and the background
}

TEST_F(PreviewDesign, AFailedLoadShowsItsErrorInTheWindowUntilAGoodSave) {
  // Wide enough for the error to leave some of the picture below it.
  std::string good = kForm;
  good.replace(good.find("ClientWidth = 120"), 17, "ClientWidth = 600");
  std::string broken = good;
  broken.replace(broken.find("ClientHeight = 90"), 17, "ClientHeight = = 90");
  for (bool first : {false, true}) {
    SCOPED_TRACE(first ? "the first load fails" : "a later load fails");
    WriteFile("skin.txt", first ? broken : good);
    TPreview preview(Path("skin.txt"), false);
    EXPECT_EQ(preview.Reload(), !first);
    Pump();
    if (!first) {
      const COLORREF picture = Pixel(60, 5);
      WriteFile("skin.txt", broken);
      ASSERT_TRUE(preview.Changed());
      TCustomForm* shown = preview.Form();
      EXPECT_FALSE(preview.Reload());
      Pump();
      EXPECT_EQ(preview.Form(), shown);
      EXPECT_NE(Pixel(60, 5), picture);
      ASSERT_LT(preview.Overlay().ErrorRect().Bottom, 70);
      EXPECT_EQ(Pixel(60, 70), kBackground) << "the last good picture stays under the error";
    } else {
      ASSERT_EQ(preview.Form(), nullptr);
      ASSERT_NE(preview.Window(), nullptr);
      EXPECT_TRUE(preview.Window()->Visible());
      EXPECT_EQ(preview.Window()->ClientWidth(), 480);
    }
    const TRect error = preview.Overlay().ErrorRect();
    EXPECT_GT(error.Bottom, error.Top);
    EXPECT_EQ(error.Right - error.Left, preview.Window()->ClientWidth());
    EXPECT_NE(preview.Error().find("skin.txt:6: Invalid property value"), std::string::npos) << preview.Error();

    WriteFile("skin.txt", good);
    ASSERT_TRUE(preview.Changed());
    ASSERT_TRUE(preview.Reload()) << preview.Error();
    Pump();
    EXPECT_EQ(preview.Window(), preview.Form());
    EXPECT_EQ(preview.Overlay().ErrorRect().Bottom, 0);
    EXPECT_EQ(Pixel(60, 5), kBackground);
  }
}

TEST(PreviewOverlayWrap, LinesFitTheWidthAndKeepEveryCharacter) {
  UseHeadlessDisplay();
  {
    TWinDIB dib(8, 8);
    TCanvas& c = *dib.Canvas();
    const std::string path(90, 'x');
    const struct {
      std::string Text;
      Integer Width;
    } cases[] = {
        {"skin.txt:6: Invalid property value near the end of a rather long line", 120},
        {"/a/" + path + "/skin.txt:2: a path longer than the line", 100},
        {"two\nlines", 300},
        {"", 50},
    };
    for (const auto& t : cases) {
      SCOPED_TRACE(t.Text);
      const std::vector<std::string> lines = TPreviewOverlay::Wrap(c, t.Text, t.Width);
      ASSERT_FALSE(lines.empty());
      std::string joined, original;
      for (const std::string& l : lines) {
        EXPECT_LE(c.TextWidth(l), t.Width) << l;
        joined += l;
      }
      for (char ch : t.Text)
        if (ch != ' ' && ch != '\n') original += ch;
      std::erase(joined, ' ');
      EXPECT_EQ(joined, original);
    }
    EXPECT_EQ(TPreviewOverlay::Wrap(c, "two\nlines", 300).size(), 2u);
  }
  DoneApplication();
}

}  // namespace
}  // namespace veneer::tools
