// veneer preview: shows a skin or a stored form in a window and shows it again, at the same
// place, whenever a file it is made of is saved; with --screenshot it renders one frame on the
// headless display instead.

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#define VENEER_INOTIFY 1
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "cli/ProgramDisplay.h"
#include "controls/LoadForm.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileNames.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "platform/display/Screenshot.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WinUser.h"
#include "tools/AssemblyCache.h"
#include "tools/Commands.h"
#include "tools/FileStamp.h"
#include "tools/Png.h"
#include "tools/Preview.h"
#include "tools/PreviewDesign.h"
#include "tools/PreviewOverlay.h"
#include "tools/Skin.h"

namespace veneer::tools {

namespace fs = std::filesystem;

namespace {

// The text form the designer's saves write into, or why there is none.
TPreviewDesigner::TSaveTarget SaveTargetOf(const std::string& Source, const std::string& SkinForm) {
  if (!SkinForm.empty()) return {SkinForm, ""};
  TFileStream file(Source, fmOpenRead);
  const TFormStreamFormat format = DetectFormFormat(file);
  if (format == fsText || format == fsUTF8Text) return {Source, ""};
  return {"", "Only text forms can be saved; " + PathOf(Source).filename().string() + " is binary"};
}

std::string ReadBytes(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TPreview::TPreview(std::string Source, bool Designing)
    : FSource(std::move(Source)),
      FDesigning(Designing),
      FOverlay(std::make_unique<TPreviewOverlay>()),
      FCache(std::make_unique<TAssemblyCache>()) {
  if (!FDesigning) return;
  FDesigner = std::make_unique<TPreviewDesigner>();
  FDesigner->OnChange = [this] { UpdateOverlay(); };
  FDesigner->OnSaved = [this](const std::string& File, const std::string& Text) {
    FWritten[fs::absolute(PathOf(File))] = Text;
  };
  // The design tools take the form's mouse and keys; the controls never see them.
  Application->OnMessage = [this](MSG& Msg, bool& Handled) {
    try {
      if (FDesigner->HandleMessage(Msg)) Handled = true;
    } catch (const std::exception& e) {
      Handled = true;
      std::fprintf(stderr, "veneer preview: %s\n", e.what());
    }
  };
  Application->SetShowHint(false);
}

TPreview::~TPreview() {
  if (FDesigning) Application->OnMessage = nullptr;
  if (FDesigner) FDesigner->Detach();
  FOverlay->Forget();
  delete FForm;
  delete FPlaceholder;
#ifdef VENEER_INOTIFY
  if (FNotify >= 0) ::close(FNotify);
#endif
}

void TPreview::UpdateOverlay() {
  // The overlay draws on, and the designer reads, the window as it is: an exception here must
  // not leave the message loop.
  try {
    FOverlay->Update(Window(), FDesigner.get(), FError);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "veneer preview: %s\n", e.what());
  }
}

void TPreview::ShowPlaceholder() {
  if (FPlaceholder) return;
  auto* window = new TForm(nullptr);
  window->SetCaption("veneer preview");
  window->SetClientWidth(480);
  window->SetClientHeight(240);
  FPlaceholder = window;
  Application->SetMainForm(window);
  window->Show();
}

bool TPreview::Reload() {
  TCustomForm* next = nullptr;
  std::string skinForm;
  // Until a description is read, the source is the one file to watch.
  if (FFiles.empty()) {
    FFiles = {FSource};
    Watch();
  }
  try {
    TLoadFormOptions options;
    options.Designing = FDesigning;
    options.FormClass = nullptr;
    if (fs::path(FSource).extension() == ".toml") {
      const TSkin skin = ReadSkin(FSource);
      FFiles = SkinFiles(skin);
      Watch();
      skinForm = skin.Form;
      next = LoadSkin(skin, FCache.get(), options);
    } else {
      FFiles = {FSource};
      Watch();
      next = LoadForm(FSource, options);
    }
  } catch (const Exception& e) {
    FError = e.Message();
  } catch (const std::exception& e) {
    FError = e.what();
  }
  if (!next) {
    if (!FForm) ShowPlaceholder();
    UpdateOverlay();
    return false;
  }
  FError.clear();
  const std::string selection = FDesigner && FDesigner->Selected() ? FDesigner->Selected()->Name() : "";
  if (FDesigner) FDesigner->Detach();
  FOverlay->Forget();
  if (TCustomForm* old = Window()) {
    next->SetBounds(old->Left(), old->Top(), next->Width(), next->Height());
    delete FForm;
    delete FPlaceholder;
    FForm = FPlaceholder = nullptr;
  }
  FForm = next;
  Application->SetMainForm(FForm);
  FForm->Show();
  if (FDesigner) {
    TPreviewDesigner::TSaveTarget target;
    try {
      target = SaveTargetOf(FSource, skinForm);
    } catch (const Exception& e) {
      target.Refusal = e.Message();
    }
    FDesigner->Attach(FForm, target, selection);
  }
  UpdateOverlay();
  return true;
}

std::vector<TFileStamp> TPreview::Stamps() const {
  std::vector<TFileStamp> stamps;
  for (const std::string& f : FFiles) stamps.push_back(StampOf(f));
  return stamps;
}

void TPreview::Watch() {
  FStamps = Stamps();
#ifdef VENEER_INOTIFY
  if (FNotify < 0) FNotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (FNotify < 0) return;
  for (int w : FWatches) ::inotify_rm_watch(FNotify, w);
  FWatches.clear();
  FWatchedDirs.clear();
  // The folders, so that a file replaced by a rename (as editors save) is still seen.
  std::set<std::string> dirs;
  for (const std::string& f : FFiles) {
    const fs::path p = fs::absolute(f).parent_path();
    dirs.insert(p.string());
  }
  for (const std::string& d : dirs) {
    const int w = ::inotify_add_watch(FNotify, d.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE);
    if (w < 0) continue;
    FWatches.push_back(w);
    FWatchedDirs[w] = d;
  }
#endif
}

bool TPreview::Differs(const std::string& File) {
  const fs::path path = fs::absolute(PathOf(File));
  const auto written = FWritten.find(path);
  if (written == FWritten.end()) return true;
  if (ReadBytes(path) == written->second) return false;
  FWritten.erase(written);
  return true;
}

bool TPreview::Changed() {
  std::vector<std::string> changed;
#ifdef VENEER_INOTIFY
  if (FNotify >= 0) {
    std::set<fs::path> seen;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t n = ::read(FNotify, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        if (const auto dir = FWatchedDirs.find(e->wd); e->len > 0 && dir != FWatchedDirs.end())
          seen.insert(dir->second / e->name);
        at += ssize_t(sizeof(inotify_event) + e->len);
      }
    }
    for (const std::string& f : FFiles)
      if (seen.count(fs::absolute(f))) changed.push_back(f);
  } else
#endif
  {
    // No inotify: a file whose time or size differs from the last look has been saved.
    std::vector<TFileStamp> now = Stamps();
    for (std::size_t i = 0; i < now.size() && i < FStamps.size(); ++i)
      if (!(now[i] == FStamps[i])) changed.push_back(FFiles[i]);
    FStamps = std::move(now);
  }
  bool any = false;
  FChangedAt = {};
  for (const std::string& f : changed) {
    if (!Differs(f)) continue;
    any = true;
    FChangedAt = std::max(FChangedAt, WriteTimeOf(f));
  }
  return any;
}

namespace {

TPreview* gPreview = nullptr;

// Polls the watched files every 20 ms, so a save is shown well within 200 ms.
void PollTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (gPreview && gPreview->Changed()) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = gPreview->Reload();
    // The new frame is painted now rather than when the queue comes to it, so that the time
    // covers it being shown.
    if (ok) gPreview->Window()->Update();
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // From the file's modification time: the wait for the next poll is counted too.
    const auto saved = gPreview->ChangedAt();
    const double shown = std::chrono::duration<double, std::milli>(std::chrono::system_clock::now() - saved).count();
    if (ok && saved != std::chrono::system_clock::time_point{})
      std::fprintf(stderr, "veneer preview: reloaded in %.1f ms, shown %.1f ms after the save\n", ms, shown);
    else if (ok)
      std::fprintf(stderr, "veneer preview: reloaded in %.1f ms\n", ms);
    else
      std::fprintf(stderr, "veneer preview: %s\n", gPreview->Error().c_str());
  }
}

}  // namespace

int PreviewCommand(Args args, std::ostream& out, std::ostream& err) {
  const auto line = ToolCommandLine("preview", "show a skin or a stored form, reloading it when its files change");
  CLI::App& app = line->App();
  std::string source, screenshot;
  bool design = false;
  Integer zoom = 0;
  app.add_option("SOURCE", source, "a skin description (.toml) or a stored form")->required();
  app.add_flag("--design", design, "design mode: select, drag, resize and nudge controls, Ctrl+Z undoes, Ctrl+S saves their bounds into the text form");
  cli::AddZoom(app, "--scale", zoom, "show the window at zoom S (1 to 4 in steps of 0.25)");
  app.add_option("--screenshot", screenshot, "render one frame on the headless display into this PNG and exit");
  return line->Run(args, out, err, [&] {
    cli::OpenProgramDisplay("veneer preview", !screenshot.empty(), err, zoom);
    Application->Initialize();
    int rc = 0;
    {
      TPreview preview(source, design);
      const bool loaded = preview.Reload();
      if (!loaded) err << "veneer preview: " << preview.Error() << "\n";
      if (!loaded && !screenshot.empty()) {
        rc = 1;
      } else if (!screenshot.empty()) {
        Application->ProcessMessages();
        const std::vector<Byte> png = EncodePng(CaptureWindow(preview.Form()->Handle()));
        WriteOutput(screenshot, out, [&](TStream& s) { s.WriteBuffer(png); });
      } else {
        gPreview = &preview;
        const UINT_PTR timer = SetTimer(HWND{}, 0, 20, PollTimer);
        Application->Run();
        KillTimer(HWND{}, timer);
        gPreview = nullptr;
      }
    }
    DoneApplication();
    return rc;
  });
}

}  // namespace veneer::tools
