#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/LUAEngine.h"
#include "core/document/DocumentWindows.h"
#include "core/document/KTTransitionDLLManager.h"
#include "core/document/ObjectServices.h"
#include "core/document/PageNavigation.h"
#include "core/project/MissingTechnologyItemRT.h"
#include "core/project/ProjectData.h"
#include "core/document/RuntimeServices.h"
#include "core/document/RuntimeWindows.h"
#include "objects/plugin/KTDLLPluginManager.h"
#include "objects/base/ObjectHost.h"
#include "objects/base/UniqueWindowIDMgr.h"

class CDocObjectHost;
class CFMODSoundManager;
class CKTTTFManager;
namespace lvx::sound {
class SoundKit;
}
namespace ui {
class Window;
}

// The error fields of the last HTTP or FTP transfer.
struct CTransferErrors {
  int httpErrorNumber = 0;
  int httpStatusCode = 0;
  int ftpErrorNumber = 0;
};

// The one document of the run. It owns the script engine (built first, so that the Lua state
// exists before anything of the project is read) and the script road through which every
// script of the project reaches Lua. Pages, dialogs and the project settings join it as the
// runtime grows; it stays constructible without any window, so tests can build it.
class CRuntimeDoc {
 public:
  // services: built by app/ (tests: lvx::test::TestServices()); the engine gets the library
  // table and the script services, the frame and the view reach the roles through it.
  explicit CRuntimeDoc(CRuntimeServices services);
  virtual ~CRuntimeDoc();
  CRuntimeDoc(const CRuntimeDoc&) = delete;
  CRuntimeDoc& operator=(const CRuntimeDoc&) = delete;

  CLUAEngine& GetScriptEngine() { return *m_engine; }
  // What the script libraries reach through their state (core/document/RuntimeServices.h): this
  // document, the main frame once it is made, the open dialog windows and the status window
  // (both made with the document's windows, CRuntimeServices::makeWindows).
  CLibraryServices& GetLibraryServices() { return m_libraryServices; }
  // The roles of the subsystems above the document (core/document/RuntimeRoles.h), as app/
  // made them; a role the run lacks is null.
  const CRuntimeRoles& Roles() const { return m_roles; }
  // A project asked for what a missing role does: says so on standard error, once per role for
  // the document ("lumivex: this build has no <role>: <what is left out>").
  void NoteMissingRole(const char* role, const char* leftOut);
  // The windows that serve the document (status window, open dialogs); null without them.
  IDocumentWindows* GetDocumentWindows() const { return m_documentWindows.get(); }
  // True while the status window shows.
  bool IsStatusDlgShowing() const { return m_documentWindows && m_documentWindows->IsStatusDlgShowing(); }
  // What objects see of the document; its pages and dialogs hand it to their objects.
  IObjectHost& GetObjectHost() { return *m_objectHost; }
  // The runtime's error box of the services (standard error without one); `file`, the data file
  // an error concerns, is named on standard error only.
  void ReportError(std::string_view caption, std::string_view text, std::string_view file = {}) const;
  lua_State* GetLuaState() const { return m_engine->GetState(); }

  // Runs a project script on the engine's road: the chunk text is the prefix (one line of Lua
  // declarations, see EventPrefix), "--@@", the owner's chunk name, a line break and the
  // script, so that script line n is Lua line n + 1; errors are reported. An empty script
  // returns 0 at once. The current chunk name names this chunk while it runs and is restored
  // afterwards; object lookup goes by the owner, which travels beside the chunk.
  int RunScript(const std::string& script, const ChunkOwner& owner, const std::string& prefix = {});
  // For callers that only have a name (ChunkOwner::FromName).
  int RunScript(const std::string& script, const std::string& chunkName, const std::string& prefix = {});
  int RunScript(const std::string& script, const char* chunkName, const std::string& prefix = {}) {
    return RunScript(script, std::string(chunkName), prefix);
  }

  int GetScriptDepth() const { return m_road.scriptDepth; }
  const std::string& GetCurrentChunkName() const { return m_road.currentChunkName; }

  std::string FormatScriptError(const std::string& message) const;

  // The engine's last-error code ("Application.GetLastError").
  int GetLastErrorCode() const { return m_engine->GetLastErrorCode(); }

  // Script table `_tblNotificationMessages` and script globals.
  std::string GetNotificationText(const std::string& key);
  // "_detect.dat": the technologies the project needs.
  const CDetectFile& GetDetectFile() const { return m_detect; }
  void SetNotificationText(const std::string& key, const std::string& text);
  // The script functions asked before a close, on the engine's road like every script: the
  // main frame's (no argument) and a dialog window's (the dialog's name). Only a boolean false
  // keeps the window open; an error inside the function is not shown and allows the close.
  bool QueryAllowProjectClose();
  bool QueryAllowDialogClose(const std::string& dialogName);

  // Folders: the executable's folder (native, without trailing separator) and the name of
  // the project's data folder beside it.
  // The engine keeps them: script paths resolve below them.
  const std::string& GetExecutableFolder() const { return m_engine->GetProjectFolders().executableFolder; }
  void SetExecutableFolder(const std::string& folder);
  const std::string& GetDataFolderName() const { return m_engine->GetProjectFolders().dataFolderName; }
  void SetDataFolderName(const std::string& name);

  // "Math.Random" seeds the generator from the clock while this is set; "Math.RandomSeed"
  // clears it.
  bool m_bSeedRandom = true;

  // Last transfer errors kept for the "HTTP" and "FTPWI" libraries.
  CTransferErrors& GetTransferErrors() { return m_transferErrors; }

  // ---- the project: open, pages, page change, object lookup (RuntimeDocProject.cpp) ----

  // The open: reads the data file ("_proj.dat", "_detect.dat"), runs the detection scripts,
  // sets the module paths and start-up globals, runs "Startup" and "Globals". False when the
  // project cannot be read (the reason has been reported): start-up must end.
  bool OnNewDocument(const std::string& dataFilePath);
  bool OnOpenDocument(const std::string& dataFilePath);
  // The open's steps after the data is read, for a project already in memory.
  bool OpenProject(std::unique_ptr<CProjectData> project);
  static constexpr const char* kProjectDamagedText = "Failed to read project file.";
  static constexpr const char* kNoDetectEntryText = "Failed to find detect file in archive.";
  static constexpr const char* kDetectExtractText = "Failed to extract detect file to memory.";
  static constexpr const char* kPluginLoadText = "Failed to load plugin: %s (#%d)";
  static constexpr const char* kFontDataText = "Failed to read font data.";

  // Seconds since 1970 when the project was opened.
  std::int64_t GetStartTime() const { return m_startTime; }
  const std::string& GetDataFilePath() const { return m_dataFilePath; }
  // "<executable folder>/<data folder>/Plugins".
  const std::string& GetPluginFolder() const { return m_pluginFolder; }
  // The object plug-ins of the run.
  CKTDLLPluginManager& GetPluginManager();

  // The transition plug-ins the open found in the plug-in folder.
  CKTTransitionDLLManager& GetTransitionManager() { return m_transitions; }

  // Replaceable services. The transition scan looks for "*.tns" plug-ins in the plug-in folder
  // (by default into the document's transition manager, refusals shown as load errors); the
  // action plug-in loader loads one plug-in file into the Lua state and answers 0 or its failure
  // code (without one, the engine's own loader does).
  using TransitionScan = std::function<void(const std::string& pluginFolder)>;
  using ActionPluginLoader = std::function<int(lua_State* L, const std::string& path)>;
  void SetTransitionScan(TransitionScan scan) { m_transitionScan = std::move(scan); }
  // The effect of a page's transition (plug-in display name, the page's settings text, which
  // the effect may change); null when no scanned plug-in has that name. By default the
  // transition manager's plug-in of that name.
  using TransitionFinder =
      std::function<std::unique_ptr<ITransitionEffect>(const std::string& name, std::string& settings)>;
  void SetTransitionFinder(TransitionFinder finder) { m_transitionFinder = std::move(finder); }
  void SetActionPluginLoader(ActionPluginLoader loader) { m_actionPluginLoader = std::move(loader); }
  // "Failed to load plugin: <path> (#<code>)" in a "Load Error" box; start-up goes on.
  static void ReportPluginLoadFailure(const std::string& path, int code);

  // Window style 4: the main window takes the shape of the project's mask picture (black cut
  // away), fitted to the page size when the project asks. False when no shape was applied.
  bool ApplyWindowMask(ui::Window* mainWindow);
  // The project's background music: the next track (at start-up with restart).
  void PlayNextBackgroundTrack(bool restart);
  // The project's embedded fonts leave the system at the close.
  void UnregisterProjectFonts();

  // One round of message pumping for long actions; the second drops waiting key presses,
  // mouse moves and left-button presses and releases. Nothing without the window layer.
  void PumpMessages();
  void PumpMessagesNoInput();

  CLumivexProjectInfo& GetProjectInfo() const { return m_project->m_info; }
  const CProjectStreamHeader& GetProjectHeader() const { return m_project->m_header; }
  int GetRunMode() const { return m_runMode; }
  void SetRunMode(int mode) { m_runMode = (mode >= 1 && mode <= 3) ? mode : 0; }
  bool IsPreviewMode() const { return m_runMode == 2 || m_runMode == 3; }
  bool IsAuthoringRun() const { return m_runMode != 0; }
  int GetObjectReleaseMode() const { return m_project->m_info.m_objectReleaseMode; }

  // The page size the page view shows, handed to every page (stretched backgrounds are
  // prepared at it, anchors start from it): the project's page size at the open, then the view's.
  void SetViewPageSize(lvx::base::Size size);
  int GetPageCount() const { return static_cast<int>(m_project->m_pages.size()); }
  CLumivexMenuPage* GetPage(int index) const;
  int FindPageIndex(const std::string& name) const;  // without regard to case; -1 none
  int GetStartPageIndex() const;
  CLumivexMenuPage* GetCurrentPage() const { return m_currentPage; }
  // "Page.DoAutoTab": the focus to the next (or previous) object in tab order on the current
  // page, unless the focus is in a dialog window.
  void TabToNextObject(bool forward);
  // The one road of Tab, from a control window or from the window that shows the container:
  // the focus to the next (or previous) object in the container's tab order, page or dialog,
  // while `_AutoTabOrder` is true.
  void TabToNextObject(IObjectContainer& container, bool forward);
  int GetCurrentPageIndex() const { return m_currentPageIndex; }
  CLumivexMenuDialog* FindDialog(const std::string& name) const;  // exact name
  std::vector<std::unique_ptr<CLumivexMenuDialog>>& GetDialogs() { return m_project->m_dialogs; }

  // Replaces the page on show: the old page's "On Close", release by the release mode, pools
  // and page timers reset, the new page current, its "On Preload", its "On Show" posted.
  void JumpToPage(int index, bool force);
  // A script's page jump: sent at once while "On Preload" or "On Startup" runs, else posted to
  // the view. False when it could not be asked for.
  bool RequestPageJump(int index);
  // "On Show" of a page, run by the view for a posted page-shown message. Only the page that is
  // still current shows: a page left meanwhile (a jump from its "On Preload") is skipped.
  void RunPageShown(int pageIndex);
  // "On Startup" of the project.
  void RunProjectStartup();

  // Object lookup for actions: by the container of the calling script (L: the running state,
  // null for the current page), then exact name and kind.
  CLumivexBaseObject* FindObject(std::string_view name, int kind, lua_State* L = nullptr) const {
    // Without an open dialog only the page is left: the running chunk need not be asked, which
    // keeps object actions cheap.
    if (m_openDialogs.empty()) return m_currentPage ? m_currentPage->FindObject(name, kind) : nullptr;
    return FindObjectWithDialogs(name, kind, L);
  }

  // The object services of the actions (position, size, flags, text, tab order).
  CObjectServices& GetObjectServices() { return m_objectServices; }
  const CObjectServices& GetObjectServices() const { return m_objectServices; }
  // Whether windows follow the changes now ("Application.SetRedraw").
  bool IsRedrawEnabled() const { return m_redrawEnabled; }
  // Repaints the area on the window of the innermost open dialog, else on the page view;
  // nothing without that window. `now`: painted before this returns, so that an object whose
  // window was released has its new one at once.
  void RedrawCurrentContainer(const lvx::base::Rect& rect, bool now = false) {
    if (!m_openDialogs.empty()) RedrawInnermostDialog(rect, now);
    else if (m_windows && m_windows->InvalidateView(rect) && now) m_windows->UpdateView();
  }
  CControlIdPools& GetControlIdPools() { return m_pools; }
  void SetWindows(IRuntimeWindows* windows) { m_windows = windows; }
  IRuntimeWindows* GetWindows() const { return m_windows; }
  bool IsReleasingObjects() const { return m_releasingObjects; }
  void SetRedrawEnabled(bool on) { m_redrawEnabled = on; }
  // "Application.Sleep" waits while this is set.
  void SetSleeping(bool on) { m_sleeping = on; }
  bool IsSleeping() const { return m_sleeping; }
  // "Application.Exit": no "On Show" runs afterwards.
  void SetExitRequested(bool on) { m_exitRequested = on; }
  bool IsExitRequested() const { return m_exitRequested; }
  // Open dialogs, innermost last (the running dialogs push and remove their definitions).
  void PushOpenDialog(CLumivexMenuDialog* dialog) { m_openDialogs.push_back(dialog); }
  void RemoveOpenDialog(CLumivexMenuDialog* dialog);
  CLumivexMenuDialog* GetInnermostOpenDialog() const {
    return m_openDialogs.empty() ? nullptr : m_openDialogs.back();
  }
  std::string GetCurrentContainerName() const;
  // The program's arguments the scripts see, argument 0 first: those set here, else the
  // application object's.
  void SetCommandLineArgs(std::vector<std::string> args) { m_commandLineArgs = std::move(args); }
  const std::vector<std::string>& GetCommandLineArgs() const {
    return m_application && m_commandLineArgs.empty() ? m_application->GetCommandLine() : m_commandLineArgs;
  }
  // The application object app/ handed down; null without one.
  const IRuntimeApplication* GetApplication() const { return m_application; }
  // The page history of "Page.Jump" and "Page.Navigate" and the moves that keep it.
  CPageNavigation& GetNavigation() { return m_navigation; }
  // Whether sound started; without an application object the document's own setting counts.
  void SetSoundInitialized(bool on) { m_soundInitialized = on; }

  // ---- sound (RuntimeDocSound.cpp) ----
  // The kit the sound manager plays on, handed down from app/ (null: no sound). Set before the
  // first use of the manager; setting it again starts a new manager.
  void SetSoundKit(lvx::sound::SoundKit* kit);
  // The sound manager of the run, made at first use; it asks the application for sound (which
  // starts it, if nothing did) at its own first operation.
  CFMODSoundManager& GetSoundManager();
  // At the open: starts sound for a project that plays it, and ends a sound start under way
  // (before any script runs).
  void SettleSoundStart();
  // An object's click or highlight sound on channel 0, replacing what plays there.
  void PlayObjectSound(const std::string& path);
  std::string GetStandardSound(bool click) const;

 private:
  // The face towards page objects reaches the dialog windows as the document does.
  friend class CDocObjectHost;
  static std::unique_ptr<IObjectHost> MakeObjectHost(CRuntimeDoc& doc);
  bool AskCloseQuery(const char* function, const std::string* argument);
  void RunDetectionScripts();
  void ReleasePageObjects(CLumivexMenuPage& page);
  // The window of the innermost open dialog; null without one.
  ui::Window* GetInnermostDialogWindow() const;
  // FindObject and RedrawCurrentContainer while a dialog is open.
  CLumivexBaseObject* FindObjectWithDialogs(std::string_view name, int kind, lua_State* L) const;
  void RedrawInnermostDialog(const lvx::base::Rect& rect, bool now);

  // ---- steps of the open and the run, the document's own ----
  // Each plug-in of the project's list, in order; a failure shows its message and the next
  // one is tried.
  void LoadActionPlugins();
  // "_fonts.dat" of the data file, registered for the run (not in a run from the authoring
  // tool); UnregisterProjectFonts (public) takes them away again at close.
  void ReadEmbeddedFonts();
  CKTTTFManager& GetFontManager() { return *m_fonts; }
  // Mode 0 becomes 1 for up to 20 pages, 2 above; 1 and 2 stay.
  void InitObjectReleaseMode();
  // While a page's "On Preload" or the project's "On Startup" runs.
  bool IsInPreloadOrStartup() const { return m_preloadDepth > 0 || m_inStartup; }
  // Built-in script variables: SetStartupGlobals runs the steps in order (last error, the
  // machine and location variables, the command line, the notification texts, the switches).
  void SetStartupGlobals();
  void SetLastErrorGlobals();
  void SetBuiltInVariables();
  void CreateCommandLineTable();
  void SetPageGlobals(int pageIndex);

  // Before the project, so that they outlive its objects: the plug-in objects of its pages
  // give their instances back to the manager, and every object releases its control id
  // through the host into the pools.
  std::unique_ptr<CKTDLLPluginManager> m_pluginManager;
  std::unique_ptr<IObjectHost> m_objectHost;
  CControlIdPools m_pools;
  std::unique_ptr<CProjectData> m_project = std::make_unique<CProjectData>();
  CDetectFile m_detect;
  int m_runMode = 0;
  CLumivexMenuPage* m_currentPage = nullptr;
  int m_currentPageIndex = 0;
  IRuntimeWindows* m_windows = nullptr;
  IRuntimeApplication* m_application = nullptr;
  bool m_releasingObjects = false;
  bool m_redrawEnabled = true;
  bool m_exitRequested = false;
  bool m_sleeping = false;
  bool m_soundInitialized = false;
  lvx::sound::SoundKit* m_soundKit = nullptr;
  std::unique_ptr<CFMODSoundManager> m_sound;
  bool m_inStartup = false;
  int m_preloadDepth = 0;
  std::vector<std::string> m_commandLineArgs;
  std::vector<CLumivexMenuDialog*> m_openDialogs;
  CPageNavigation m_navigation{*this};
  CObjectServices m_objectServices{*this};
  std::int64_t m_startTime = 0;
  std::string m_dataFilePath;
  std::string m_pluginFolder;
  CKTTransitionDLLManager m_transitions;
  TransitionScan m_transitionScan;
  TransitionFinder m_transitionFinder;
  ActionPluginLoader m_actionPluginLoader;
  std::unique_ptr<CKTTTFManager> m_fonts;
  bool m_fontsRegistered = false;

  CTransferErrors m_transferErrors;
  CLibraryServices m_libraryServices;
  CRuntimeRoles m_roles;
  std::vector<std::string> m_missingRolesNoted;
  ScriptRoadState m_road;  // before the engine: the engine points at it
  std::unique_ptr<CLUAEngine> m_engine;
  // Made last, once everything they are handed stands; they go before the engine.
  std::unique_ptr<IDocumentWindows> m_documentWindows;
};
