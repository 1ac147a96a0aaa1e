#include "demo/Tour.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/OutputFile.h"
#include "cli/ProgramDisplay.h"
#include "demo/Form1.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Gdi.h"
#include "platform/display/Screenshot.h"
#include "platform/wm/WinUser.h"
#include "script/EventScript.h"

namespace veneer::demo {

namespace {

// Name is used both as the picture's file name without its extension and as the name handed to the
// script parser.
struct TStep {
  const char* Name;
  const char* Script;  // event script lines, client coordinates of the form
};

// Each step is what a user does, with the pointer moved as a hand moves it.
const TStep kSteps[] = {
    {"01-start", "wait 400\n"},
    {"02-hover-button", "move 60 150\nmove 90 200\nmove 105 215\nmove 112 224\nwait 700\n"},
    {"03-click-button-and-check-box", "click 112 224\nwait 150\nmove 100 420\nmove 106 442\nclick 106 442\nwait 600\n"},
    {"04-slider-and-knob", "drag 60 149 240 149\nwait 100\ndrag 35 197 57 203\nwait 300\n"},
    {"05-magnifier", "drag 300 300 190 330\nwait 100\nmove 150 180\nwait 200\n"},
    {"06-tab", "key Tab\nkey Tab\nkey Tab\nwait 600\n"},
    {"07-window-shape", "move 400 62\nmove 424 62\nwait 300\nclick 424 62\nwait 300\n"},
};

constexpr Integer kLabelHeight = 18;  // under each picture: its step's name

// Writes each step's name under its picture, in the device layer's text, light on the sheet.
void DrawLabels(TImage& Sheet, const std::vector<std::pair<TRect, std::string>>& Labels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = Sheet.Width;
  info.bmiHeader.biHeight = -Sheet.Height;  // top-down, as the picture's rows are
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(HDC{}, &info, DIB_RGB_COLORS, &bits, HANDLE{}, 0);
  HDC dc = CreateCompatibleDC(HDC{});
  if (!section || !dc || !bits) {
    if (dc) DeleteDC(dc);
    if (section) DeleteObject(section);
    return;
  }
  // 0xAARRGGBB in memory is the section's blue, green, red, alpha.
  std::memcpy(bits, Sheet.Pixels.data(), Sheet.Pixels.size() * 4);
  const HGDIOBJ oldBitmap = SelectObject(dc, section);
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  const HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0xE8, 0xEC, 0xF4));
  for (auto [rect, text] : Labels) DrawTextA(dc, text.c_str(), -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  SelectObject(dc, oldBitmap);
  std::memcpy(Sheet.Pixels.data(), bits, Sheet.Pixels.size() * 4);
  for (Cardinal& p : Sheet.Pixels) p |= 0xFF000000u;  // text leaves alpha as the device sets it
  DeleteDC(dc);
  DeleteObject(section);
}

// Half-size copies of the pictures in rows of three on the skin's dark grey, each step's name
// under its picture.
TImage ContactSheet(const std::vector<TImage>& Pictures, const std::vector<std::string>& Names) {
  constexpr Integer kGap = 8, kColumns = 3;
  Integer cellW = 0, cellH = 0;
  for (const TImage& p : Pictures) cellW = std::max(cellW, p.Width / 2), cellH = std::max(cellH, p.Height / 2);
  const Integer rows = (Integer(Pictures.size()) + kColumns - 1) / kColumns;
  TImage sheet;
  sheet.Width = kGap + kColumns * (cellW + kGap);
  sheet.Height = kGap + rows * (cellH + kLabelHeight + kGap);
  std::vector<std::pair<TRect, std::string>> labels;
  sheet.Pixels.assign(size_t(sheet.Width) * size_t(sheet.Height), 0xFF1A1E26u);
  for (size_t i = 0; i < Pictures.size(); ++i) {
    const TImage& p = Pictures[i];
    const Integer ox = kGap + Integer(i % kColumns) * (cellW + kGap),
                  oy = kGap + Integer(i / kColumns) * (cellH + kLabelHeight + kGap);
    labels.push_back({TRect{ox, oy + cellH, ox + cellW, oy + cellH + kLabelHeight}, i < Names.size() ? Names[i] : ""});
    for (Integer y = 0; y < p.Height / 2; ++y)
      for (Integer x = 0; x < p.Width / 2; ++x) {
        // The mean of four pixels, channel by channel, laid over the sheet by its alpha (the
        // window's shape leaves alpha 0 outside).
        Cardinal sums[4] = {};
        for (Integer dy = 0; dy < 2; ++dy)
          for (Integer dx = 0; dx < 2; ++dx)
            for (int c = 0; c < 4; ++c) sums[c] += (p.Pixel(2 * x + dx, 2 * y + dy) >> (8 * c)) & 255;
        Cardinal& dest = sheet.Pixels[size_t(oy + y) * size_t(sheet.Width) + size_t(ox + x)];
        const Cardinal alpha = sums[3] / 4;
        Cardinal out = 0xFF000000u;
        for (int c = 0; c < 3; ++c)
          out |= ((sums[c] / 4 * alpha + ((dest >> (8 * c)) & 255) * (255 - alpha)) / 255) << (8 * c);
        dest = out;
      }
  }
  DrawLabels(sheet, labels);
  return sheet;
}

}  // namespace

int RunTour(const std::string& Dir) {
  namespace fs = std::filesystem;
  cli::MakeFolder(Dir);
  cli::OpenProgramDisplay("veneer-demo", true, std::cerr);
  THeadlessDisplay& display = *HeadlessDisplay();
  RegisterDemo();
  Application->Initialize();
  // The first picture that cannot be written ends the tour (its error says why).
  struct TDone {
    ~TDone() { DoneApplication(); }
  } done;
  TForm1* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  TScriptPlayer player(display, *form);
  player.Settle();
  std::vector<TImage> pictures;
  std::vector<std::string> names;
  for (const TStep& step : kSteps) {
    for (const TScriptEvent& e : ParseEventScript(step.Name, step.Script)) player.Play(e);
    player.Settle();
    RedrawWindow(form->Handle(), nullptr, HRGN{}, RDW_UPDATENOW | RDW_ALLCHILDREN);
    pictures.push_back(CaptureWindow(form->Handle()));
    names.emplace_back(step.Name);
    const std::string file = (fs::path(Dir) / (std::string(step.Name) + ".png")).string();
    cli::SavePicture(pictures.back(), file);
    std::printf("%s\n", file.c_str());
  }
  const std::string sheet = (fs::path(Dir) / "contact-sheet.png").string();
  cli::SavePicture(ContactSheet(pictures, names), sheet);
  std::printf("%s\n", sheet.c_str());
  return 0;
}

}  // namespace veneer::demo
