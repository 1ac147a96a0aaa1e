// The demo form on the headless display, driven as a user drives it: pointer moves, drags,
// clicks, keys, and the virtual clock for the animations.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "demo/Form1.h"
#include "platform/display/Headless.h"
#include "platform/display/Screenshot.h"
#include "platform/wm/WinUser.h"
#include "platform/wm/WindowManager.h"
#include "platform/wm/Zoom.h"
#include "script/EventScript.h"

namespace veneer::demo {
namespace {

// Plays scripted input on a live form and compares the settled result with exact positions,
// angles, focus names and pixels. The fixture builds a new form for each test that uses it. A test
// hands script text in client coordinates to Play, then reads the form's properties, or takes
// pictures with Client and compares them. The player is built on the display and the form, so it
// is created last and dropped first. The parser test needs no form and runs without the fixture.
class DemoForm : public ::testing::Test {
protected:
  // CreateForm fills in Form, which is null until then, so nothing before that call may use it.
  // The closing Settle lets the effects of showing the form finish before a test takes its first
  // reading.
  void SetUp() override {
    Display = &UseHeadlessDisplay();
    RegisterDemo();
    Application->Initialize();
    Application->CreateForm(Form);
    Form->Show();
    Player = std::make_unique<TScriptPlayer>(*Display, *Form);
    Player->Settle();
  }
  // The player was built on the form and the display, so it goes before the application is taken
  // down.
  void TearDown() override {
    Player.reset();
    DoneApplication();
  }
  // The whole script is parsed before its first event plays, so a malformed line throws with the
  // form still untouched. Settling comes once, after the last event.
  void Play(const std::string& Script) {
    for (const auto& e : ParseEventScript("test", Script)) Player->Play(e);
    Player->Settle();
  }
  // Asks the image container, not the form, for its active control; "-" stands for no focus, so a
  // failed comparison still prints something readable.
  [[nodiscard]] std::string Focused() const {
    TControl* c = Form->DIBImageContainer1->ActiveControl();
    return c ? c->Name() : "-";
  }
  // Pending painting is forced out first, or the picture could show the state before the last
  // event. The picture covers the whole window with its frame, so tests turn a client point into a
  // screen point and subtract the window's corner before reading a pixel.
  [[nodiscard]] TImage Client() {
    RedrawWindow(Form->Handle(), nullptr, HRGN{}, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return CaptureWindow(Form->Handle());
  }

  THeadlessDisplay* Display = nullptr;
  TForm1* Form = nullptr;
  std::unique_ptr<TScriptPlayer> Player;
};

TEST_F(DemoForm, EveryStoredComponentIsThereWithItsImagesAndTheFormsSettings) {
  EXPECT_EQ(Form->Caption(), "Form1");
  EXPECT_EQ(Form->ClientWidth(), 608);
  EXPECT_EQ(Form->ClientHeight(), 486);
  EXPECT_EQ(Form->dilMain->DIBImages()->Count(), 17);
  EXPECT_EQ(Form->dilButtons->DIBImages()->Count(), 15);
  // One width and height per image, in list order: the index is the image's place in dilMain, so
  // inserting or reordering images shifts this table and the unmasked indices below.
  const std::vector<std::pair<Integer, Integer>> mainSizes = {
      {150, 150}, {52, 31}, {27, 31}, {201, 31}, {15, 31}, {103, 103}, {37, 37}, {12, 12}, {150, 150},
      {150, 150}, {20, 20},  {178, 381}, {92, 10}, {201, 25}, {78, 25}, {273, 25}, {27, 25}};
  for (Integer i = 0; i < 17; ++i) {
    const TMemoryDIB& d = *Form->dilMain->DIBImages()->Items(i)->DIB();
    EXPECT_EQ(std::pair(Integer(d.Width()), Integer(d.Height())), mainSizes[size_t(i)]) << i;
    EXPECT_EQ(d.Masked(), !(i == 0 || i == 4 || i == 9 || i == 13)) << i;
  }
  EXPECT_EQ(Form->DIBFormShaper1->ControlToShape(), Form);
  EXPECT_TRUE(Form->DIBFormShaper1->ClientAreaOnly());
  EXPECT_FALSE(Form->DIBFormShaper1->Active());
  EXPECT_GT(Form->DIBFormShaper1->RegionDataSize(), 32u);
  EXPECT_TRUE(Form->DIBPalette1->UseTable());
  EXPECT_NE(Form->DIBPalette1->Handle(), HPALETTE{}) << "Loaded made the palette's handle";
  EXPECT_TRUE(Form->DIBCheckBox1->Checked());
  // Other tests rely on this starting focus: one Tab from here reaches dsLogo, a second dkLogo.
  EXPECT_EQ(Focused(), "diLogo");
}

TEST_F(DemoForm, TheSliderFadesTheLogoAndFillsTheProgressBarInStep) {
  // The focus leaves the logo first: while it is highlighted the highlight feature keeps its
  // opacity and puts the saved one back when the highlight ends.
  Play("key Tab\n");
  ASSERT_EQ(Focused(), "dsLogo");
  // The pointer is let go far to the right, so the position must stop at 255 however long the drag
  // was.
  Play("drag 60 149 600 149\nwait 100\n");
  EXPECT_EQ(Form->dsLogo->Position(), 255);
  EXPECT_EQ(Form->DIBSlider1->Position(), 255);
  EXPECT_EQ(Form->diLogo->Opacity(), 0);
  Play("drag 300 149 120 149\nwait 100\n");
  // The exact stopping place is not pinned; it is read back and the other two controls are checked
  // against it. A position of 100 would need a progress of 100 and an opacity of 155.
  const Integer p = Form->dsLogo->Position();
  EXPECT_GT(p, 0);
  EXPECT_LT(p, 255);
  EXPECT_EQ(Form->DIBSlider1->Position(), p);
  EXPECT_EQ(Form->diLogo->Opacity(), 255 - p);
}

TEST_F(DemoForm, TheKnobTurnsTheLogoAQuarterAboutItsCentre) {
  const TImage before = Client();
  // The pointer starts at the top of the knob; dragged to the right of the centre it points at
  // 90 degrees.
  Play("drag 35 197 70 203\nwait 100\n");
  EXPECT_EQ(Form->dkLogo->Position(), 90);
  EXPECT_EQ(Form->diLogo->Angle(), 90);
  const TImage after = Client();
  // The logo's centre stays put: its box is unchanged and its middle pixel too.
  EXPECT_EQ(Form->diLogo->Left(), 0);
  EXPECT_EQ(Form->diLogo->Top(), 32);
  RECT wr{};
  GetWindowRect(Form->Handle(), &wr);
  // The middle lies 51 pixels in from the box's corner at (0, 32): 0 + 51 and 32 + 51 give (51,
  // 83).
  const TPoint centre = Form->ClientToScreen(TPoint{51, 83});
  EXPECT_EQ(after.Pixel(centre.X - wr.Left, centre.Y - wr.Top), before.Pixel(centre.X - wr.Left, centre.Y - wr.Top));
}

TEST_F(DemoForm, DraggingTheLensCarriesItsKnobAndTheKnobTurnsTheView) {
  Play("drag 290 300 250 320\nwait 100\n");
  // The drag runs from (290, 300) to (250, 320), a shift of -40 and +20, and the lens and its knob
  // must both move by exactly that.
  EXPECT_EQ(Form->DIBMagnifier1->Left(), 216 - 40);
  EXPECT_EQ(Form->DIBMagnifier1->Top(), 176 + 20);
  EXPECT_EQ(Form->DIBKnob3->Left(), 336 - 40);
  EXPECT_EQ(Form->DIBKnob3->Top(), 192 + 20);
  // The knob's pointer sits at its top; dragged below its centre it turns the view by 180.
  const Integer kx = Form->DIBKnob3->Left() + 19, ky = Form->DIBKnob3->Top();
  // With the knob now at (296, 212) this drags from (315, 225) to (315, 272). Keeping x the same
  // makes the pointer point straight down.
  Play("drag " + std::to_string(kx) + " " + std::to_string(ky + 13) + " " + std::to_string(kx) + " " +
       std::to_string(ky + 60) + "\nwait 100\n");
  EXPECT_EQ(Form->DIBMagnifier1->Angle(), Form->DIBKnob3->Position());
  EXPECT_EQ(Form->DIBMagnifier1->Angle(), 180);
}

TEST_F(DemoForm, ADragBarMovesItsFourButtonsOrCheckBoxes) {
  // A shift of +40 and +20: the first button goes from (80, 192) to (120, 212). The first and last
  // of the group stand for the rest.
  Play("drag 140 181 180 201\nwait 100\n");
  EXPECT_EQ(Form->DIBImage3->Left(), 136);
  EXPECT_EQ(Form->DIBButton1->Left(), 120);
  EXPECT_EQ(Form->DIBButton1->Top(), 212);
  EXPECT_EQ(Form->DIBButton4->Left(), 184);
  EXPECT_EQ(Form->DIBButton4->Top(), 276);
  // A shift of +20 and -10, which takes the first check box from (24, 360) to (44, 350).
  Play("drag 78 349 98 339\nwait 100\n");
  EXPECT_EQ(Form->DIBCheckBox1->Left(), 44);
  EXPECT_EQ(Form->DIBCheckBox1->Top(), 350);
  EXPECT_EQ(Form->DIBCheckBox4->Left(), 100);
}

TEST_F(DemoForm, TheWheelStepsTheSliderOrKnobUnderThePointerAndFiresOnChange) {
  // The logo keeps the focus: the wheel goes to what the pointer is over.
  ASSERT_EQ(Focused(), "diLogo");
  const Integer small = Form->dsLogo->SmallChange();
  Play("wheel 100 149 5\n");
  EXPECT_EQ(Form->dsLogo->Position(), 5 * small);
  EXPECT_EQ(Form->DIBSlider1->Position(), 5 * small) << "OnChange ran";
  // Negative notches step back from where the wheel left off: 5 - 2 leaves 3 steps.
  Play("wheel 100 149 -2\n");
  EXPECT_EQ(Form->dsLogo->Position(), 3 * small);
  Play("wheel 35 210 3\n");
  EXPECT_EQ(Form->dkLogo->Position(), 3 * Form->dkLogo->SmallChange());
  EXPECT_EQ(Form->diLogo->Angle(), Form->dkLogo->Position()) << "OnChange ran";
  // Turning the wheel over the knob must leave the slider where it was.
  EXPECT_EQ(Form->dsLogo->Position(), 3 * small);
  EXPECT_EQ(Focused(), "diLogo");
}

TEST_F(DemoForm, HomeAndEndGoToMinAndMaxAndAHeldKeyRepeats) {
  Play("key Tab\nkey End\n");
  ASSERT_EQ(Focused(), "dsLogo");
  EXPECT_EQ(Form->dsLogo->Position(), Form->dsLogo->Max());
  EXPECT_EQ(Form->DIBSlider1->Position(), Form->dsLogo->Max());
  Play("key Home\n");
  EXPECT_EQ(Form->dsLogo->Position(), Form->dsLogo->Min());
  // Held for a second: the press, then repeats from 500 ms every 33 ms (16 of them).
  Play("hold Right 1000\n");
  // Repeats fall at 500, 533 and so on up to 995 ms; the next would come at 1028, after the
  // release. The press and 16 repeats make 17 steps.
  EXPECT_EQ(Form->dsLogo->Position(), Form->dsLogo->Min() + 17 * Form->dsLogo->SmallChange());
  Play("key Tab\nkey End\n");
  ASSERT_EQ(Focused(), "dkLogo");
  EXPECT_EQ(Form->dkLogo->Position(), Form->dkLogo->Max());
  Play("key Home\n");
  EXPECT_EQ(Form->dkLogo->Position(), Form->dkLogo->Min());
  EXPECT_EQ(Form->diLogo->Angle(), Form->dkLogo->Min());
}

TEST_F(DemoForm, ScriptsPressEveryButtonAndDoubleClick) {
  std::vector<std::string> seen;
  Form->dsLogo->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState shift, Integer, Integer) {
    seen.push_back(std::string(b == mbLeft ? "left" : b == mbRight ? "right" : "middle") +
                   (shift.Contains(ssDouble) ? " double" : ""));
  };
  // The 600 ms waits keep a press from pairing with the one before it. The double click then
  // reports two presses, and just the second carries ssDouble.
  Play("click 20 149 right\nwait 600\nclick 20 149 middle\nwait 600\ndblclick 20 149\n");
  EXPECT_EQ(seen, (std::vector<std::string>{"right", "middle", "left", "left double"}));
}

TEST(EventScript, ParsesTheNewEventsAndNamesTheLineOfABadOne) {
  const auto events = ParseEventScript("s", "drag 1 2 3 4 right\nwheel 5 6 -3\nhold Shift+End 700\nchar \xC3\xA9\n");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].Button, TMouseButton::mbRight);
  EXPECT_EQ(events[1].Numbers, (std::vector<Integer>{5, 6, -3}));
  EXPECT_EQ(events[2].Key, VK_END);
  EXPECT_EQ(events[2].Modifiers, std::vector<Word>{VK_SHIFT});
  EXPECT_EQ(events[2].Numbers, std::vector<Integer>{700});
  EXPECT_EQ(events[3].Char, '\xE9') << "UTF-8 e-acute is the code page's byte";
  // Each malformed line is paired with a piece of the message it must produce. The last one is a
  // single well-formed UTF-8 character, yet it is refused as well.
  const std::pair<const char*, const char*> bad[] = {
      {"click 1 2 left right", "takes 2 numbers"},  {"click 1 2 side", "unknown button 'side'"},
      {"wheel 1 2 0", "1 to 1000 notches"},         {"wheel 1 2", "takes 3 numbers"},
      {"hold Tab", "a key name and a number"},     {"hold Tab -5", "not a valid number"},
      {"char \xE2\x82\xAC\xE2\x82\xAC", "exactly one character"}, {"char \xE4\xB8\x80", "exactly one character"},
  };
  for (const auto& [line, why] : bad) {
    try {
      ParseEventScript("s", std::string("move 1 1\n") + line + "\n");
      ADD_FAILURE() << line;
    } catch (const EScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("s:2: ") ), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
    }
  }
}

TEST_F(DemoForm, TheLabelShapesTheWindowAndRestoresIt) {
  // GetWindowRgn copies into a region that already exists, so an empty one is made here; it
  // belongs to the test, which deletes it at the end.
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  Play("move 400 62\nclick 424 62\nwait 100\n");
  EXPECT_TRUE(Form->DIBFormShaper1->Active());
  EXPECT_NE(GetWindowRgn(Form->Handle(), probe), ERROR);
  RECT box{};
  GetRgnBox(probe, &box);
  // Moved past the border and caption; the caption bar lies outside the shape.
  const Integer dx = (Form->Width() - Form->ClientWidth()) / 2;
  // The side border is taken off once more for the bottom edge, leaving border plus caption at the
  // top. A 614 x 511 window with a 608 x 486 client gives dx = 3 and dy = 511 - 486 - 3 = 22.
  const Integer dy = Form->Height() - Form->ClientHeight() - dx;
  EXPECT_EQ(box.Left, dx);
  EXPECT_EQ(box.Top, dy);
  // A second click soon after the first would be a double click.
  Play("wait 600\nclick 424 62\nwait 100\n");
  EXPECT_FALSE(Form->DIBFormShaper1->Active());
  EXPECT_EQ(GetWindowRgn(Form->Handle(), probe), ERROR);
  DeleteObject(probe);
}

TEST_F(DemoForm, TypingOnTheLogoLengthensTheCaption) {
  Play("char x\nchar y\nchar z\nchar \xC3\xA9\n");
  EXPECT_EQ(Form->Caption(), "Form1xyz\xE9") << "a UTF-8 line types the code page's character";
  Play("key Tab\nchar q\n");
  EXPECT_EQ(Form->Caption(), "Form1xyz\xE9") << "the slider has the focus now";
}

TEST_F(DemoForm, TabWalksTheWholeOrderAndAFocusedKnobShowsItsPointerOpaque) {
  const std::vector<std::string> order = {"dsLogo",        "dkLogo",        "DIBKnob1",      "DIBKnob2",
                                          "DIBButton1",    "DIBButton3",    "DIBButton2",    "DIBButton4",
                                          "DIBKnob3",      "DIBFadeLabel1", "DIBFadeLabel2", "DIBFadeLabel3",
                                          "DIBFadeLabel4", "diLogo"};
  std::vector<std::string> seen;
  // Taken while the logo has the focus, so the knob's unfocused look is on record before the walk
  // starts.
  const TImage unfocused = Client();
  for (size_t i = 0; i < order.size(); ++i) {
    Play("key Tab\nwait 50\n");
    // Names are collected and compared after the loop, so a failure prints the whole walk. It also
    // catches a walk that skips dkLogo, where the pixel check would not run.
    seen.push_back(Focused());
    if (seen.back() == "dkLogo") {
      // The pointer at the knob's top is drawn at full opacity while focused.
      const TImage focused = Client();
      RECT wr{};
      GetWindowRect(Form->Handle(), &wr);
      const TPoint p = Form->ClientToScreen(TPoint{35, 196});
      EXPECT_NE(focused.Pixel(p.X - wr.Left, p.Y - wr.Top), unfocused.Pixel(p.X - wr.Left, p.Y - wr.Top));
    }
  }
  EXPECT_EQ(seen, order);
}

TEST_F(DemoForm, AButtonPlaysEnterAndOverWhileHoveredAndLeaveAfter) {
  TDIBButton* button = Form->DIBButton1;
  RECT wr{};
  GetWindowRect(Form->Handle(), &wr);
  const TPoint c = Form->ClientToScreen(TPoint{112, 224});
  // Samples 20 pixels right of the point the mouse hovers over, a spot whose colour must differ
  // between the normal, enter and over frames for the checks below to mean anything.
  auto at = [&](const TImage& i) { return i.Pixel(c.X - wr.Left + 20, c.Y - wr.Top); };
  // The state played and its frame: the enter animation (dcOpen, 3 frames of 50 ms), then the
  // over animation (dcOver, 2 frames of 500 ms), and the enter frames backward on leaving.
  auto shown = [&] { return std::pair{button->Animation(), button->CurrentState()->Frame}; };
  const Cardinal idle = at(Client());
  EXPECT_EQ(shown(), std::pair(baEnabled, 0));
  Play("move 90 200\nmove 112 224\nwait 60\n");
  EXPECT_EQ(shown(), std::pair(baMouseEnter, 1)) << "one frame step after entering";
  const Cardinal entering = at(Client());
  // 660 ms after entering: the enter frames end at 150, and the over animation's first frame lasts
  // until 650, so its frame 1 is showing.
  Play("wait 600\n");
  EXPECT_EQ(shown(), std::pair(baMouseOver, 1));
  const Cardinal over = at(Client());
  EXPECT_NE(entering, idle);
  EXPECT_NE(over, idle);
  EXPECT_NE(over, entering);
  // Played backward the frames run 2, 1, 0, so one 50 ms step after leaving shows frame 1 again.
  Play("move 250 440\nwait 60\n");
  EXPECT_EQ(shown(), std::pair(baMouseLeave, 1)) << "the leave animation plays the enter frames backward";
  Play("wait 340\n");
  EXPECT_EQ(shown(), std::pair(baEnabled, 0));
  EXPECT_EQ(at(Client()), idle) << "the leave animation ends on the normal frame";
}

TEST_F(DemoForm, AFadeLabelTurnsWhiteWhileHoveredAndFadesBackAfter) {
  auto text = [&](const TImage& i) {
    // The brightest pixel of the label's box: its text.
    RECT wr{};
    GetWindowRect(Form->Handle(), &wr);
    const TPoint o = Form->ClientToScreen(TPoint{128, 40});
    Cardinal best = 0;
    for (Integer y = 0; y < 13; ++y)
      for (Integer x = 0; x < 74; ++x) {
        const Cardinal p = i.Pixel(o.X - wr.Left + x, o.Y - wr.Top + y) & 0xFFFFFF;
        // Brightness is the sum of the three colour bytes: 0x102030 counts as 16 + 32 + 48 = 96.
        // The top byte was masked off above, so the last shift needs no mask.
        if ((p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16) > (best & 0xFF) + (best >> 8 & 0xFF) + (best >> 16)) best = p;
      }
    return best;
  };
  const Cardinal normal = text(Client());
  Play("move 120 46\nmove 150 46\nwait 60\n");
  EXPECT_EQ(text(Client()), 0xFFFFFFu) << "highlighted at once";
  // Read 200 ms after leaving, partway through the fade, so the colour must be neither white nor
  // the normal one.
  Play("move 150 120\nwait 200\n");
  const Cardinal fading = text(Client());
  EXPECT_NE(fading, 0xFFFFFFu);
  EXPECT_NE(fading, normal);
  Play("wait 600\n");
  EXPECT_EQ(text(Client()), normal) << "back to the font colour after FrameCount steps";
}

// At 1.5x a drag of the moveable alien by 90 device pixels, one pixel at a time, moves it by 60
// skin pixels; dragged back, it lands where it was.
TEST_F(DemoForm, AZoomedDragMovesByTheDeviceDistanceOverTheZoomWithoutDrift) {
  Form->SetZoom(1.5);
  // The zoom is held in quarters: 1.5 is 6 of them.
  EXPECT_EQ(WindowZoom(Form->Handle()), 6);
  Player->Settle();
  const Integer left = Form->DIBImage1->Left(), top = Form->DIBImage1->Top();
  const TPoint grab = Form->ClientToScreen(TPoint{left + 80, top + 200});
  // MoveMouse takes device pixels, while the form answers in skin pixels, so the grab point is
  // converted once and the steps are added in device pixels.
  const POINT at = ScreenToDevice({grab.X, grab.Y});
  Display->MoveMouse(at.X, at.Y);
  Player->Settle();
  Display->Press();
  Player->Settle();
  for (Integer i = 1; i <= 90; ++i) {
    // One device pixel is two thirds of a skin pixel. Rounding step by step would add up to 90 or
    // 0 instead of 60, so settling after each move brings out any drift. Downward, 90 / 3 = 30
    // device pixels make 20.
    Display->MoveMouse(at.X - i, at.Y + i / 3);
    Player->Settle();
  }
  EXPECT_EQ(Form->DIBImage1->Left(), left - 60);
  EXPECT_EQ(Form->DIBImage1->Top(), top + 20);
  // Goes back through the same points and ends at the grab point with the button still down.
  for (Integer i = 89; i >= 0; --i) {
    Display->MoveMouse(at.X - i, at.Y + i / 3);
    Player->Settle();
  }
  Display->Release();
  Player->Settle();
  EXPECT_EQ(Form->DIBImage1->Left(), left);
  EXPECT_EQ(Form->DIBImage1->Top(), top);
  // 1.1 would be 4.4 quarters, so it is refused.
  EXPECT_THROW(Form->SetZoom(1.1), EInvalidArgument);
}

}  // namespace
}  // namespace veneer::demo
