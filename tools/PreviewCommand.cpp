// veneer preview: shows a skin or a stored form in a window and shows it again, at the same
// place, whenever a file it is made of is saved; with --screenshot it renders one frame on the
// headless display instead.

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#define VENEER_INOTIFY 1
#endif

#include <chrono>
#include <filesystem>
#include <set>

#include "cli/ProgramDisplay.h"
#include "controls/LoadForm.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileNames.h"
#include "platform/core/Stream.h"
#include "platform/display/Screenshot.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WinUser.h"
#include "tools/Commands.h"
#include "tools/Png.h"
#include "tools/Preview.h"
#include "tools/Skin.h"

namespace veneer::tools {

namespace fs = std::filesystem;

TPreview::TPreview(std::string Source, bool Designing) : FSource(std::move(Source)), FDesigning(Designing) {}

TPreview::~TPreview() {
  delete FForm;
#ifdef VENEER_INOTIFY
  if (FNotify >= 0) ::close(FNotify);
#endif
}

bool TPreview::Reload() {
  TCustomForm* next = nullptr;
  try {
    TLoadFormOptions options;
    options.Designing = FDesigning;
    options.FormClass = nullptr;
    if (fs::path(FSource).extension() == ".toml") {
      const TSkin skin = ReadSkin(FSource);
      FFiles = SkinFiles(skin);
      Watch();
      const TAssembled assembled = AssembleSkin(skin);
      TMemoryStream stream(assembled.Binary);
      next = LoadForm(stream, skin.Form, options);
    } else {
      FFiles = {FSource};
      Watch();
      next = LoadForm(FSource, options);
    }
  } catch (const Exception& e) {
    FError = e.Message();
    if (FForm) FForm->SetCaption("veneer preview: " + FError);
    return false;
  } catch (const std::exception& e) {
    FError = e.what();
    if (FForm) FForm->SetCaption("veneer preview: " + FError);
    return false;
  }
  FError.clear();
  if (FForm) {
    next->SetBounds(FForm->Left(), FForm->Top(), next->Width(), next->Height());
    delete FForm;
  }
  FForm = next;
  Application->SetMainForm(FForm);
  FForm->Show();
  return true;
}

std::vector<TPreview::TFileStamp> TPreview::Stamps() const {
  std::vector<TFileStamp> stamps;
  for (const std::string& f : FFiles) {
    std::error_code ec;
    TFileStamp st;
    st.Time = fs::last_write_time(PathOf(f), ec);
    if (!ec) st.Size = fs::file_size(PathOf(f), ec);
    st.Exists = !ec;
    if (ec) st = {};
    stamps.push_back(st);
  }
  return stamps;
}

void TPreview::Watch() {
  FStamps = Stamps();
#ifdef VENEER_INOTIFY
  if (FNotify < 0) FNotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (FNotify < 0) return;
  for (int w : FWatches) ::inotify_rm_watch(FNotify, w);
  FWatches.clear();
  // The folders, so that a file replaced by a rename (as editors save) is still seen.
  std::set<std::string> dirs;
  for (const std::string& f : FFiles) {
    const fs::path p = fs::absolute(f).parent_path();
    dirs.insert(p.string());
  }
  for (const std::string& d : dirs) {
    const int w = ::inotify_add_watch(FNotify, d.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE);
    if (w >= 0) FWatches.push_back(w);
  }
#endif
}

bool TPreview::Changed() {
#ifdef VENEER_INOTIFY
  if (FNotify >= 0) {
    std::set<std::string> names;
    for (const std::string& f : FFiles) names.insert(fs::absolute(f).filename().string());
    bool changed = false;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t n = ::read(FNotify, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        if (e->len > 0 && names.count(e->name)) changed = true;
        at += ssize_t(sizeof(inotify_event) + e->len);
      }
    }
    return changed;
  }
#endif
  // No inotify: a file whose time or size differs from the last look has been saved.
  std::vector<TFileStamp> now = Stamps();
  if (now == FStamps) return false;
  FStamps = std::move(now);
  return true;
}

namespace {

TPreview* gPreview = nullptr;

// Polls the watched files every 20 ms, so a save is shown well within 200 ms.
void PollTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (gPreview && gPreview->Changed()) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = gPreview->Reload();
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ok)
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
  app.add_flag("--design", design, "show the form in the design state");
  cli::AddZoom(app, "--scale", zoom, "show the window at zoom S (1 to 4 in steps of 0.25)");
  app.add_option("--screenshot", screenshot, "render one frame on the headless display into this PNG and exit");
  return line->Run(args, out, err, [&] {
    cli::OpenProgramDisplay("veneer preview", !screenshot.empty(), err, zoom);
    Application->Initialize();
    int rc = 0;
    {
      TPreview preview(source, design);
      if (!preview.Reload()) {
        err << "veneer preview: " << preview.Error() << "\n";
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
