#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "classlib/services/KTFolder.h"
#include "core/frame/MainFrame.h"
#include "core/app/DocumentWindowSet.h"
#include "core/app/RuntimeApp.h"
#include "core/app/RuntimeAppService.h"
#include "core/app/RuntimeCommandLine.h"
#include "core/app/RuntimeRoleSet.h"
#include "core/document/RuntimeDoc.h"
#include "core/document/RuntimeServices.h"
#include "core/view/RuntimeView.h"
#include "engine/ErrorReport.h"
#include "platform/base/path.h"
#include "platform/media/web_view.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/sound_kit.h"
#include "platform/sys/termination.h"
#include "platform/ui/app/application.h"
#include "platform/ui/shell/prompt.h"
#include "platform/ui/shell/tray.h"
#include "script/ScriptLibraries.h"
#include "script/objects/ObjectKinds.h"

#ifndef LVX_VERSION
#define LVX_VERSION "0"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: lumivex PATH/TO/Name.cdd [ARGUMENT...]\n"
    "       lumivex --help | --version\n"
    "\n"
    "Runs the Lumivex project whose data file is Name.cdd; the arguments after it are the\n"
    "project's (_CommandLineArgs).\n"
    "\n"
    "A project ships as a folder: its data file in Lumivex/Name.cdd (or Name.cdd) beside a link\n"
    "to this program, or a copy of it, named Name. Started through that link, the runtime opens\n"
    "the data file by the link's name and every argument is the project's.\n"
    "\n"
    "Errors are shown in a message box and written to standard error. Environment:\n"
    "  QT_QPA_PLATFORM=offscreen  run without a display\n"
    "  LUMIVEX_VERBOSE=1          let Qt and the web engine write their own messages\n"
    "\n"
    "Exit status: the project's (Application.Exit; 0 when the window closes), 1 when the\n"
    "project cannot be started, 2 for a wrong command line, 128 + the signal's number after\n"
    "SIGINT, SIGTERM or SIGHUP.\n";

// Qt's and the web engine's own messages (painting warnings, Chromium's start-up lines) say
// nothing to a user of a project; a normal run keeps standard error for the errors of the
// project and the machine. What the user set stays, and LUMIVEX_VERBOSE lets them all through.
void QuietLibraryLogging() {
  const char* verbose = std::getenv("LUMIVEX_VERBOSE");
  if (verbose && *verbose && std::string_view(verbose) != "0") return;
  // Warnings of Qt's modules stay on where they are critical; debug, info and warnings go.
  ::setenv("QT_LOGGING_RULES", "*.debug=false;*.info=false;*.warning=false", 0);
  // Chromium: fatal messages only.
  const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
  std::string chromium = flags ? flags : "";
  if (chromium.find("--log-level") == std::string::npos) {
    if (!chromium.empty()) chromium += ' ';
    chromium += "--log-level=3";
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", chromium.c_str(), 1);
  }
}

// Without a display and without a platform chosen for running without one, the window system
// would abort on its own terms; say what is missing instead.
bool HasDisplayOrPlatform() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// The services of the run over the window layer, handed down with the document: the 48
// libraries for its engine; the error box, message pumping in long operations and the Yes/No
// question for the engine and its libraries; the windows that serve the document (the open
// dialog windows, the status window with its busy test); the roles of the frame and the view,
// every one (start-up windows, the desktop's notification area, the colour-scheme skin).
CRuntimeServices BuildServices(ui::Application& application) {
  CRuntimeServices services;
  services.libraries = kScriptLibraries;
  // Every error also goes to standard error, where a terminal or a launcher's log sees it, with
  // the data file it concerns; the box keeps its own texts. Without a display the line is all.
  services.script.reportError = [](std::string_view caption, std::string_view text, std::string_view file) {
    WriteErrorToStderr(caption, text, file);
    if (!ui::Application::IsHeadless())
      ui::MessageBox(nullptr, std::string(text), std::string(caption), MB_OK | MB_ICONEXCLAMATION);
  };
  services.script.pumpMessages = [&application] { application.PumpMessages(); };
  services.script.waitMessages = [&application](int milliseconds) {
    return application.WaitMessagesNoInput(milliseconds);
  };
  services.script.askYesNo = [](const std::string& caption, const std::string& text) {
    return ui::MessageBox(nullptr, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
  };
  services.roles = MakeRuntimeRoles([] { return ui::MakeSystemTrayHost(); });
  services.makeWindows = MakeDocumentWindows;
  return services;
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
// While it stands, a termination signal asks the document's running script to stop.
class SignalInterruptScope {
 public:
  explicit SignalInterruptScope(CLUAEngine& engine) {
    lvx::sys::SetSignalInterrupt(&CLUAEngine::InterruptFromSignal, &engine);
  }
  ~SignalInterruptScope() { lvx::sys::SetSignalInterrupt(nullptr, nullptr); }
  SignalInterruptScope(const SignalInterruptScope&) = delete;
  SignalInterruptScope& operator=(const SignalInterruptScope&) = delete;
};

// The first SIGTERM, SIGINT or SIGHUP, seen by the event loop: the script it interrupted has ended, the
// close road runs without its refusals (the run must end), and what still runs below it (a
// script waiting for a dialog the road closed, a pumping action) ends at its next step, after
// which the window closes. The signal's number is kept for the exit code.
void EndRunOnSignal(CRuntimeDoc& doc, CMainFrame& frame, int& endedBySignal) {
  const int signal = lvx::sys::TakeTerminationSignal();
  if (signal == 0) return;
  if (endedBySignal == 0) endedBySignal = signal;
  CLUAEngine& engine = doc.GetScriptEngine();
  engine.CancelInterrupt();  // the shut-down scripts run
  if (!frame.IsWindow() || frame.IsClosing()) {
    if (doc.GetScriptDepth() > 0) engine.RequestInterrupt();
    return;
  }
  doc.SetExitRequested(true);
  frame.CloseWithoutRefusal();
  if (doc.GetScriptDepth() > 0) engine.RequestInterrupt();
}
}  // namespace

// The runtime: finds the data file named after the executable (or named on its command line),
// opens the project, shows the main window with the first page and runs until the window closes.
int main(int argc, char** argv) {
  lvx::base::SetExecutablePath(argc > 0 ? argv[0] : "");
  const RuntimeCommandLine commandLine =
      ParseRuntimeCommandLine(lvx::base::GetExecutablePath(), std::vector<std::string>(argv, argv + argc));
  switch (commandLine.action) {
    case RuntimeCommandLine::Action::kHelp:
      std::fputs(kUsage, stdout);
      return 0;
    case RuntimeCommandLine::Action::kVersion:
      std::printf("lumivex %s\n", LVX_VERSION);
      return 0;
    case RuntimeCommandLine::Action::kWrongUsage:
      std::fprintf(stderr, "lumivex: %s\nTry 'lumivex --help'.\n", commandLine.problem.c_str());
      return 2;
    case RuntimeCommandLine::Action::kRun:
      break;
  }
  // A data file named on the command line: the run goes by the path of the project's link.
  if (!commandLine.dataFile.empty()) lvx::base::SetExecutablePath(commandLine.startedAs);
  QuietLibraryLogging();
  // Before any thread starts: every later thread hands the signals on to this one. A signal
  // that comes before the main window exists ends the run after the step it interrupted, with
  // 128 + its number, as there is no shutdown to run yet.
  lvx::sys::InstallTerminationHandlers();
  if (!HasDisplayOrPlatform()) {
    std::fprintf(stderr,
                 "lumivex: no display to show the project on (set DISPLAY, or QT_QPA_PLATFORM=offscreen "
                 "to run without one)\n");
    return 1;
  }
  // Moves and deletions scheduled for the next start (a project may replace its own data
  // file this way), before anything is looked up.
  RunPendingRebootOperations();
  // The object kinds, before the project is first read: its records name their classes.
  EnterObjectKinds();
  // The kit outlives the application object, which closes the output that plays it, and the
  // document, which plays through it. Sound is started only for a project that plays it (see
  // CRuntimeApp::BeginSoundStart): a silent one never loads the sound library.
  lvx::sound::SoundKit soundKit(CRuntimeApp::kSoundRate);
  CRuntimeApp app;
  app.SetCommandLine(commandLine.args);
  app.SetDataFile(commandLine.dataFile);
  // The web engine takes settings of its own before the window system's application object
  // exists: they are made for a project that holds web pages (one whose first web page comes
  // from a script gets them at that page). The project stream read here is the one InitInstance
  // reads.
  if (app.PreReadProject() && app.ProjectHoldsWebObjects()) lvx::media::PrepareWebEngine();

  // The window system next: its start sets the process's locale (the layer then puts
  // collation, character classes and numbers back to "C"), which no other thread may see
  // change.
  ui::Application application(argc, argv);
  CRuntimeServices services = BuildServices(application);
  CRuntimeAppService appService(app);
  services.application = &appService;
  app.SetErrorReporter(services.script.reportError);
  app.SetSoundLibrary(PlatformSound(soundKit));

  if (!app.InitInstance()) {
    app.ExitInstance();
    if (lvx::base::NamePart(commandLine.startedAs) == kRuntimeName && app.m_dataFilePath.empty())
      std::fprintf(stderr, "lumivex: to open a data file: lumivex PATH/TO/Name.cdd (lumivex --help)\n");
    return 1;
  }
  // A sound start begun for the project's head goes on while the document reads the project;
  // the open ends it before its first script (CRuntimeDoc::SettleSoundStart).
  CRuntimeDoc doc(std::move(services));
  SignalInterruptScope signalInterrupt(doc.GetScriptEngine());
  doc.SetSoundKit(&soundKit);
  doc.SetCommandLineArgs(app.GetCommandLine());
  // A project that cannot be opened ends the run after its message.
  if (!doc.OnNewDocument(app.m_openPath)) {
    app.ExitInstance();
    return 1;
  }
  if (const int signal = lvx::sys::PendingTerminationSignal()) {
    app.ExitInstance();
    return 128 + signal;
  }

  CMainFrame frame(doc);
  if (!frame.Create()) {
    doc.ReportError("Lumivex", "Failed to create the main window.");
    app.ExitInstance();
    return 1;
  }
  // Start-up timing: the run ends as soon as the first page is on the screen.
  if (const char* exitAfterPaint = std::getenv("LUMIVEX_EXIT_AFTER_FIRST_PAINT"); exitAfterPaint && *exitAfterPaint)
    frame.GetView()->SetPaintedCallback([] { std::_Exit(0); });
  application.SetMainWindow(&frame);
  int endedBySignal = 0;
  application.WatchReadable(lvx::sys::TerminationSignalFd(),
                            [&doc, &frame, &endedBySignal] { EndRunOnSignal(doc, frame, endedBySignal); });
  frame.ShowWindow(ui::Show::Show);
  frame.GetView()->OnInitialUpdate();
  application.Run();
  application.WatchReadable(lvx::sys::TerminationSignalFd(), {});
  const int exitCode = app.ExitInstance();
  // A run a signal ended exits as a program killed by it would report (a shell loop stops), its
  // shutdown having run; the project's own code is for the ends it chose.
  return endedBySignal != 0 ? 128 + endedBySignal : exitCode;
}
