#pragma once
// The application object: finds the project's data file, reads enough of the project to know how
// the main window must look, and keeps those window settings for the frame and the view. app/
// makes one and hands it down (CRuntimeAppService); nothing reaches it through a global.

#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ErrorReport.h"
#include "platform/base/types.h"

// The sound library as start-up and exit use it. app/ installs the platform's output; without
// one the run has no sound.
struct SoundLibrary {
  // Starts the library on output selector `output` (0 the system's choice, 1 and 2 fallbacks).
  std::function<bool(int output, int rate, int softwareChannels, unsigned flags)> init;
  std::function<void()> close;
};

class CRuntimeApp {
 public:
  // Start-up failure texts.
  static constexpr const char* kNoDataFile = "Error: Could not find data file.";
  static constexpr const char* kNoDirectory = "Failed to get archive directory listing.";
  static constexpr const char* kNoProjectEntry = "Failed to find project file in archive.";
  static constexpr const char* kExtractFailed = "Failed to extract project file to memory.";
  static constexpr const char* kProjectDamaged = "Failed to read project file.";
  // The project stream's entry in the data file.
  static constexpr const char* kProjectEntry = "_proj.dat";
  // Largest project entry extracted; a larger declared size is a damaged file. Far beyond any real
  // project's stream, and small enough that reading it (at most 8 times its size in lists) fits.
  static constexpr std::size_t kMaxProjectEntrySize = std::size_t{128} << 20;

  CRuntimeApp();
  ~CRuntimeApp();
  CRuntimeApp(const CRuntimeApp&) = delete;
  CRuntimeApp& operator=(const CRuntimeApp&) = delete;

  // The program's arguments, argument 0 (its own path) first.
  void SetCommandLine(std::vector<std::string> args) { m_args = std::move(args); }
  const std::vector<std::string>& GetCommandLine() const { return m_args; }
  // The runtime's error box (app/ hands the services' one); empty: standard error.
  void SetErrorReporter(ErrorReporter reporter) { m_reportError = std::move(reporter); }
  // The executable's path as started; empty uses the one the platform layer recorded.
  void SetExecutablePath(std::string path) { m_executablePath = std::move(path); }
  // A data file named on the command line (`lumivex PATH/TO/Name.cdd`): start-up opens that file
  // instead of looking for one by the executable's name. Empty: looked for by name.
  void SetDataFile(std::string path) { m_givenDataFile = std::move(path); }
  std::string GetExecutablePath() const;

  // The sound start: 44100 Hz, 11 software channels, flags 0.
  static constexpr int kSoundRate = 44100;
  static constexpr int kSoundChannels = 11;
  static constexpr int kSoundOutputs = 3;

  // Start-up up to the windows: exit code 0, data-file lookup, ReadProjectInfo, and the sound
  // start begun when the head of the project shows that it plays sound. False when start-up
  // must end (the reason has been reported).
  bool InitInstance();
  // Releases the sound library (once) and answers the process exit code.
  int ExitInstance();

  // The sound library used by StartSound and ExitInstance; an empty one means no sound.
  void SetSoundLibrary(SoundLibrary library) { m_sound = std::move(library); }
  // Starts the sound library, trying the three outputs in turn; when all fail the run goes on
  // silently with m_soundAvailable false. Nothing is shown either way.
  bool StartSound();
  // The sound start is made once, at one of three moments: on a worker thread begun by
  // InitInstance for a project whose head plays sound (trying the outputs takes a tenth of a
  // second and more without a sound card, and overlaps the project's read), at the document's
  // open for a project that plays sound elsewhere (SettleSoundStart), or at the first sound of
  // a project judged silent (IsSoundAvailable). A silent project thus never loads the sound
  // library.
  //
  // Runs StartSound on a worker thread; later calls do not start sound again. Begin it only once
  // the process's locale is settled, and settle it before anything may change the environment
  // or the working folder (the document's open runs scripts): the sound library reads both
  // while it starts.
  void BeginSoundStart();
  // Starts sound now when `playsSound` and no start was made, and waits for a start under way
  // either way: afterwards nothing of the sound start runs beside the caller.
  void SettleSoundStart(bool playsSound);
  // Whether sound is there, starting it first when no start was made.
  bool IsSoundAvailable();
  // Whether sound is there as far as is known, starting nothing: true while no start was made
  // (as before the first start), false without a sound library.
  bool PeekSoundAvailable();

  // Looks for "<folder>/Lumivex/<title>.cdd", then "<folder>/<title>.cdd", named after the
  // executable (or for the data file given, SetDataFile). Sets the data file path; false when
  // none exists.
  bool FindDataFile();
  // The two places, in the order they are tried (the one given, when a data file was given).
  std::vector<std::string> DataFileCandidates() const;
  // Reads items 1 to 11 of the project stream of the data file and fills the window settings.
  bool ReadProjectInfo();

  // Before the application object exists: finds the data file and extracts its project stream,
  // which ReadProjectInfo then reads instead of extracting it again. Shows nothing; false when
  // either fails (InitInstance then finds and reports the reason as before).
  bool PreReadProject();
  // Whether the stream read ahead holds a web page object (its class is named in it). A text
  // that happens to hold the name also counts: it only costs the web engine's early settings.
  bool ProjectHoldsWebObjects() const;

  // The executable's file name without folder and extension.
  std::string GetExecutableTitle() const;

  // Window settings, written by ReadProjectInfo.
  int m_pageWidth = 0;
  int m_pageHeight = 0;
  bool m_hasCaption = false;
  bool m_hasBorder = false;
  bool m_resizable = false;
  bool m_fullScreen = false;
  std::string m_windowTitle;
  std::uint8_t m_useSkin = 0;
  std::string m_skinFile;
  std::string m_skinSettingsName;
  int m_useCustomIcon = 0;
  std::string m_iconFile;
  int m_trayMode = 0;
  int m_runMode = 0;
  int m_dragWindowByPage = 1;
  int m_alwaysOnTop = 0;
  // The project's window style and first page, kept for the report of a run without windows.
  int m_windowStyle = 0;
  std::string m_firstPageName;

  std::string m_dataFilePath;
  std::string m_openPath;
  int m_nextToolTipId = 1;
  bool m_soundAvailable = true;
  // Whether the head of the project (read by ReadProjectInfo) shows that it plays sound.
  bool m_headPlaysSound = false;

 private:
  // Reports a start-up error; `file`, the data file it concerns, is named on standard error.
  void Fail(std::string_view text, std::string_view file = {}) const;

  std::vector<std::string> m_args;
  std::string m_executablePath;
  std::string m_givenDataFile;
  void WaitForSoundStart();
  // The project stream of m_openPath, or the text of the failure.
  const char* ExtractProjectStream(std::vector<std::uint8_t>& bytes) const;

  // The stream PreReadProject extracted from m_preReadPath, kept until ReadProjectInfo.
  std::vector<std::uint8_t> m_preRead;
  std::string m_preReadPath;

  ErrorReporter m_reportError;
  SoundLibrary m_sound;
  bool m_soundStarted = false;
  bool m_soundStartBegun = false;
  std::future<bool> m_soundStart;
};

// The process exit code: 0 unless "Application.Exit" stored another.
void SetProcessExitCode(int code);
int GetProcessExitCode();
