#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "classlib/services/KTFolder.h"
#include "classlib/services/KTInstallFile.h"
#include "engine/ErrorReport.h"
#include "core/MainFrame.h"
#include "core/RuntimeApp.h"
#include "core/RuntimeDoc.h"
#include "core/RuntimeView.h"
#include "core/RuntimeWindows.h"
#include "platform/base/path.h"
#include "platform/ui/application.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/sound_kit.h"
#include "platform/sys/pump.h"
#include "platform/ui/prompt.h"
#include "script/system/ZipProgress.h"

namespace {
// Without a display and without a platform chosen for running without one, the window system
// would abort on its own terms; say what is missing instead.
bool HasDisplayOrPlatform() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// The services beneath the script libraries that need the window layer: message pumping in
// long operations, the Yes/No question and the status window's busy test.
void InstallWindowServices(ui::Application& application) {
  lvx::sys::SetMessagePump([&application] { application.PumpMessages(); });
  SetYesNoPrompt([](const std::string& caption, const std::string& text) {
    return ui::MessageBox(nullptr, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
  });
  SetStatusDlgShowingQuery([] {
    CRuntimeDoc* doc = GetRuntimeDoc();
    return doc != nullptr && doc->IsStatusDlgShowing();
  });
}

// The output plays what the kit mixes.
SoundLibrary PlatformSound(lvx::sound::SoundKit& kit) {
  SoundLibrary sound;
  sound.init = [&kit](int output, int rate, int channels, unsigned flags) {
    if (!lvx::sound::OpenOutput(output, rate, channels, flags)) return false;
    lvx::sound::AttachMixer(&kit);
    return true;
  };
  sound.close = [] {
    lvx::sound::AttachMixer(nullptr);
    lvx::sound::CloseOutput();
  };
  return sound;
}
}  // namespace

// The runtime: finds the data file named after the executable, opens the project, shows the
// main window with the first page and runs until the window closes.
int main(int argc, char** argv) {
  lvx::base::SetExecutablePath(argc > 0 ? argv[0] : "");
  if (!HasDisplayOrPlatform()) {
    std::fprintf(stderr,
                 "lumivex: no display to show the project on (set DISPLAY, or QT_QPA_PLATFORM=offscreen "
                 "to run without one)\n");
    return 1;
  }
  // Trying the sound outputs takes a while without a sound card; it goes on while the window
  // system starts and the project is read.
  // The kit outlives the application object, which closes the output that plays it.
  lvx::sound::SoundKit soundKit(CRuntimeApp::kSoundRate);
  CRuntimeApp app;
  app.SetSoundLibrary(PlatformSound(soundKit));
  app.BeginSoundStart();

  ui::Application application(argc, argv);
  SetErrorReporter([](std::string_view caption, std::string_view text) {
    ui::MessageBox(nullptr, std::string(text), std::string(caption), MB_OK | MB_ICONEXCLAMATION);
  });

  InstallWindowServices(application);
  // Moves and deletions scheduled for the next start (a project may replace its own data
  // file this way), before anything is looked up.
  RunPendingRebootOperations();

  app.SetCommandLine(std::vector<std::string>(argv, argv + argc));
  if (!app.InitInstance()) {
    app.ExitInstance();
    return 1;
  }

  CRuntimeDoc doc;
  doc.SetSoundKit(&soundKit);
  doc.SetCommandLineArgs(app.GetCommandLine());
  // A project that cannot be opened ends the run after its message.
  if (!doc.OnNewDocument(app.m_openPath)) {
    app.ExitInstance();
    return 1;
  }

  // The frame and the view reach the document's services through their hooks.
  CRuntimeWindowHooks& hooks = GetRuntimeWindowHooks();
  hooks.isStatusDlgShowing = [&doc] { return doc.IsStatusDlgShowing(); };
  hooks.isSleeping = [&doc] { return doc.IsSleeping(); };
  hooks.unregisterProjectFonts = [&doc] { doc.UnregisterProjectFonts(); };
  hooks.applyWindowMask = [&doc](ui::Window& view) { doc.ApplyWindowMask(view.GetTopLevel()); };
  hooks.playNextBackgroundTrack = [&doc](bool restart) { doc.PlayNextBackgroundTrack(restart); };

  CMainFrame frame(doc);
  if (!frame.Create()) {
    ReportError("Lumivex", "Failed to create the main window.");
    app.ExitInstance();
    return 1;
  }
  // Start-up timing: the run ends as soon as the first page is on the screen.
  if (const char* exitAfterPaint = std::getenv("LUMIVEX_EXIT_AFTER_FIRST_PAINT"); exitAfterPaint && *exitAfterPaint)
    frame.GetView()->SetPaintedCallback([] { std::_Exit(0); });
  application.SetMainWindow(&frame);
  frame.ShowWindow(ui::Show::Show);
  frame.GetView()->OnInitialUpdate();
  application.Run();
  return app.ExitInstance();
}
