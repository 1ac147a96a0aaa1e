/*
 * Lets a test write a form as text, load it on a headless display, drive it with mouse and keys,
 * and check what happened. The text builders nest: control blocks go into a container block, which
 * goes into a form. LoadForm registers the result and shows it. Mouse input goes through
 * ScreenPoint, which like Client dereferences Form, so a form has to exist first. Each input
 * method ends in Settle, so a test can check the control's Log or the pixels straight afterwards.
 */
#include "tests/framework/FrameworkTestSupport.h"

#include <algorithm>

#include "framework/FrameworkClasses.h"
#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "platform/display/Screenshot.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ToolkitClasses.h"
#include "platform/wm/WinUser.h"

namespace veneer::test {

VENEER_BEGIN_PROPERTIES(TTestDIBControl)
  .Publish("Accelerator", "Children", "DIBFeatures", "DIBImageList", "Enabled")
  .Property("FillColor", &TTestDIBControl::FillColor, &TTestDIBControl::SetFillColor).TypeName("TColor")
  .Property("IndexImage", &TTestDIBControl::IndexImage, &TTestDIBControl::SetIndexImage)
  .Publish("Opacity", "PopupMenu")
  .Property("Repeats", &TTestDIBControl::Repeats, &TTestDIBControl::SetRepeats).Default(false)
  .Publish("ShowHint", "TabOrder", "Visible", "OnClick", "OnEnter", "OnExit", "OnKeyDown",
           "OnKeyPress", "OnMouseEnter", "OnMouseLeave")
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TFrameworkForm)
  .Method("ActiveChanged", &TFrameworkForm::ActiveChanged)
VENEER_END_PROPERTIES

TTestDIBControl::TTestDIBControl(TComponent* AOwner) : TCustomDIBControl(AOwner) {}

// With bounds (10,10)-(50,50), an update of (40,40)-(60,60) grows to (10,10)-(60,60). One that
// starts at x = 50 only touches the edge, so IntersectRect returns false and it stays as it was.
// The intersection itself is not used.
void TTestDIBControl::AdjustUpdateRect(TRect& Rect) {
  if (!WidensUpdate) return;
  const RECT bounds = BoundsRect();
  RECT common{};
  if (IntersectRect(&common, &bounds, &Rect)) UnionRect(&Rect, &Rect, &bounds);
}

// The counters go up first, so a paint that draws nothing still counts. An image takes precedence
// over FillColor.
void TTestDIBControl::Paint() {
  ++Paints;
  if (ControlState().Contains(csPaintCopy)) ++CopyPaints;
  TMemoryDIB* image = nullptr;
  if (GetImage(ImageListLink()->DIBImageList(), FIndexImage, image)) {
    image->Draw(0, 0, image->Width(), image->Height(), *PaintDIB(), 0, 0);
  } else if (FFillColor != clNone) {
    PaintDIB()->Fill(FFillColor);
  }
  // Comes last so that the rectangle lies on top of the image or fill.
  if (CanvasColor != clNone) {
    Canvas()->Brush()->SetColor(CanvasColor);
    Canvas()->FillRect(CanvasRect);
  }
}

// Compares whole entries, so "keydown 7" does not find "keydown 75". Tests use the size of the
// result as a count.
std::vector<std::string> TTestDIBControl::Entries(const std::string& Entry) const {
  std::vector<std::string> out;
  for (const std::string& e : Log)
    if (e == Entry) out.push_back(e);
  return out;
}

void TTestDIBControl::Click() {
  Log.push_back("click");
  inherited::Click();
}

// Logs a message on arrival, before the inherited handling, so the entry is there whatever that
// does with it. Nothing may touch the control after the inherited call: a handler such as OnExit
// may have deleted it. Key codes are logged in decimal, so K gives "keydown 75".
void TTestDIBControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS: Log.push_back("enter"); break;
    case WM_KILLFOCUS: Log.push_back("exit"); break;
    case WM_KEYDOWN: Log.push_back(Format("keydown %d", Integer(Message.WParam))); break;
    case WM_CHAR: Log.push_back(std::string("char ") + char(Message.WParam)); break;
    case CM_MOUSEENTER: Log.push_back("mouseenter"); break;
    case CM_MOUSELEAVE: Log.push_back("mouseleave"); break;
    case WM_LBUTTONDOWN:
      Log.push_back(Format("down %d,%d", GetXLParam(Message.LParam), GetYLParam(Message.LParam)));
      break;
    default: break;
  }
  inherited::WndProc(Message);
}

std::string FrameworkFormText(const std::string& Caption, Integer ClientW, Integer ClientH,
                              const std::string& Objects) {
  return FormHeaderText("FrameworkForm", "TFrameworkForm", 0, 0, Caption, ClientW, ClientH) + Objects + "end\n";
}

std::string ContainerFormText(const std::string& Caption, Integer ClientW, Integer ClientH, const std::string& Name,
                              const std::string& Color, const std::string& Children, const std::string& Others) {
  // Children is followed directly by the container's "end", so it must finish with a newline.
  return FrameworkFormText(Caption, ClientW, ClientH,
                           "  object " + Name + ": TDIBContainer\n"
                           "    Left = 0\n    Top = 0\n    Width = " + std::to_string(ClientW) +
                           "\n    Height = " + std::to_string(ClientH) + "\n"
                           "    Align = alClient\n    Color = " + Color + "\n" +
                           Children + "  end\n" + Others);
}

namespace {

// Each line of Lines (separated by newlines) after Indent, and a newline.
std::string Indented(const std::string& Indent, const std::string& Lines) {
  std::string text;
  for (size_t at = 0; at < Lines.size();) {
    // At the last line find returns npos, which min turns into the size, and the next start then
    // lies past the end. "a\nb" gives two lines; a trailing newline adds no third, and empty text
    // gives nothing.
    const size_t end = std::min(Lines.find('\n', at), Lines.size());
    text += Indent + Lines.substr(at, end - at) + "\n";
    at = end + 1;
  }
  return text;
}

}  // namespace

std::string ObjectText(Integer Indent, const std::string& Name, const std::string& ClassName, Integer Left,
                       Integer Top, Integer Width, Integer Height, const std::string& Lines,
                       const std::string& Inner) {
  // The properties sit two spaces deeper than the object line. Inner is not indented here, so it
  // must bring its own indent and final newline.
  const std::string indent(size_t(Indent), ' '), inner = indent + "  ";
  return indent + "object " + Name + ": " + ClassName + "\n" +
         Indented(inner, "Left = " + std::to_string(Left) + "\nTop = " + std::to_string(Top) +
                             "\nWidth = " + std::to_string(Width) + "\nHeight = " + std::to_string(Height)) +
         Indented(inner, Lines) + Inner + indent + "end\n";
}

std::string TestControlText(const std::string& Name, Integer Left, Integer Top, Integer Width, Integer Height,
                            const std::string& Lines) {
  return ObjectText(4, Name, "TTestDIBControl", Left, Top, Width, Height, Lines);
}

std::string CollectionText(const std::string& Name, const std::vector<std::string>& Items) {
  // Each item begins with its own newline, so the closing ">" follows the last "end" directly, and
  // an empty Items gives "Name = <>".
  std::string text = "      " + Name + " = <";
  for (const std::string& item : Items) text += "\n        item\n" + Indented("          ", item) + "        end";
  return text + ">\n";
}

void GiveCtrlKMenu(TComponent* Owner, TControl* Control, Integer& Clicks) {
  auto* menu = new TPopupMenu(Owner);
  auto* item = new TMenuItem(menu);
  item->SetShortCut(ShortCut('K', false, true, false));
  // Holds Clicks by reference, so the caller's counter must outlive any use of the item.
  item->OnClick = [&Clicks](TObject*) { ++Clicks; };
  menu->Items()->Add(item);
  Control->SetPopupMenu(menu);
}

void RegisterFrameworkTestClasses() {
  // The initializer of the static runs once per process, so every fixture's SetUp can call this.
  static const bool done = [] {
    RegisterFrameworkClasses();
    RegisterClasses({TTestDIBControl::StaticClass(), TFrameworkForm::StaticClass(),
                     TDIBImageList::StaticClass()});
    return true;
  }();
  (void)done;
}

void FillDIB(TAbstractSuperDIB& DIB, Word W, Word H, Cardinal Pixel) {
  DIB.Resize(W, H);
  // Integer counters can pass the largest Word, 65535, so the loops end for every size.
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x) DIB.SetPixel(x, y, Pixel);
}

// W must be 0 to 255, as 255 - W would wrap around above that. The shift divides by 256, not 255:
// 0xFF over 0x10 at 128 is (32640 + 2032) >> 8 = 135, and 0xFF over 0xFF gives 254 at any weight.
Cardinal Blend(Cardinal S, Cardinal D, Cardinal W) {
  auto byte = [&](int shift) {
    return ((((S >> shift) & 0xFF) * W + ((D >> shift) & 0xFF) * (255 - W)) >> 8) << shift;
  };
  return (D & 0xFF000000u) | byte(16) | byte(8) | byte(0);
}

void FrameworkTest::SetUp() {
  // The display is chosen before the application is initialized, so that it starts on the headless
  // one.
  Display = &UseHeadlessDisplay();
  RegisterFrameworkTestClasses();
  Application->Initialize();
}

void FrameworkTest::TearDown() {
  // Application owns the form, so the fixture only drops its pointer and does not delete it.
  Form = nullptr;
  DoneApplication();
}

TFrameworkForm* FrameworkTest::LoadForm(const std::string& Text) {
  // The text has to be registered under the class name before CreateForm builds the form from it.
  // Form is assigned only once that returns, so handlers that run during loading cannot use it
  // yet.
  RegisterFormResource("TFrameworkForm", Text);
  Form = As<TFrameworkForm>(Application->CreateForm(TFrameworkForm::StaticClass()));
  Form->Show();
  Settle();
  return Form;
}

void Settle() {
  Application->ProcessMessages();
  // Hover changes come from this tracking, so it runs after the pending input and before a second
  // pass for the messages it causes.
  Application->DoMouseIdle();
  Application->ProcessMessages();
}

TPoint FrameworkTest::ScreenPoint(Integer X, Integer Y) const {
  return Form->ClientToScreen(TPoint{X, Y});
}

void FrameworkTest::Move(Integer X, Integer Y) {
  const TPoint p = ScreenPoint(X, Y);
  Display->MoveMouse(p.X, p.Y);
  Settle();
}

void FrameworkTest::Down(Integer X, Integer Y) {
  // Moving first settles the hover before the button goes down. Up moves likewise with the button
  // still held, so a Down and an Up at different points make a drag.
  Move(X, Y);
  Display->Press();
  Settle();
}

void FrameworkTest::Up(Integer X, Integer Y) {
  Move(X, Y);
  Display->Release();
  Settle();
}

void FrameworkTest::Click(Integer X, Integer Y) {
  Down(X, Y);
  Up(X, Y);
}

void FrameworkTest::Key(Word VK, bool Shift) {
  if (Shift) Display->KeyDown(VK_SHIFT);
  Display->KeyPress(VK);
  if (Shift) Display->KeyUp(VK_SHIFT);
  Settle();
}

TImage FrameworkTest::Client() {
  Settle();
  const TImage window = CaptureWindow(Form->Handle());
  RECT wr{};
  GetWindowRect(Form->Handle(), &wr);
  const TPoint origin = Form->ClientToScreen(TPoint{0, 0});
  // The capture covers the whole window, so client pixels are offset by the frame: a window at x =
  // 100 whose client area starts at 103 gives dx = 3.
  const Integer dx = origin.X - wr.Left, dy = origin.Y - wr.Top;
  TImage client;
  client.Width = Form->ClientWidth();
  client.Height = Form->ClientHeight();
  client.Pixels.resize(size_t(client.Width) * size_t(client.Height));
  // Pixels are stored row by row: at width 260, point (3, 2) has index 2 * 260 + 3 = 523.
  for (Integer y = 0; y < client.Height; ++y)
    for (Integer x = 0; x < client.Width; ++x)
      client.Pixels[size_t(y) * size_t(client.Width) + size_t(x)] = window.Pixel(x + dx, y + dy);
  return client;
}

}  // namespace veneer::test
