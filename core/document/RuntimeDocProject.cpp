// The document's project: the open, the start-up globals, the page change and object lookup.

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "classlib/foundation/fonts/KTTTFInfo.h"
#include "classlib/services/KTRegistry.h"
#include "core/project/ArchivePassword.h"
#include "core/document/PageTransition.h"
#include "engine/ErrorReport.h"
#include "core/document/ContainerDisplay.h"
#include "core/document/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "objects/base/ObjectInputRouter.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectRoles.h"
#include "objects/plugin/PluginObject.h"
#include "platform/base/path.h"
#include "platform/base/text.h"
#include "platform/sys/special_folders.h"
#include "platform/ui/app/application.h"
#include "platform/ui/shell/prompt.h"
#include "platform/ui/windows/window.h"
#include "platform/zip/zip_read.h"

using lvx::base::Rect;
using lvx::base::Size;

// The document's face towards page objects.
class CDocObjectHost : public IObjectHost {
public:
  explicit CDocObjectHost(CRuntimeDoc& doc) : m_doc(doc) {}

  Size GetProjectPageSize() const override {
    return {m_doc.GetProjectInfo().GetPageWidth(), m_doc.GetProjectInfo().GetPageHeight()};
  }
  std::optional<Size> GetViewClientSize() const override {
    return m_doc.GetWindows() ? m_doc.GetWindows()->GetViewClientSize() : std::nullopt;
  }
  std::optional<Size> GetOpenDialogSize() const override {
    if (CLumivexMenuDialog* dialog = m_doc.GetInnermostOpenDialog()) return dialog->GetSize();
    return std::nullopt;
  }
  std::optional<Size> GetScriptOwnerClientSize() const override {
    if (CLumivexMenuDialog* dialog = m_doc.GetInnermostOpenDialog()) return dialog->GetSize();
    return m_doc.GetWindows() ? m_doc.GetWindows()->GetMainClientSize() : std::nullopt;
  }
  int RunScript(const std::string& script, const ChunkOwner& owner, const std::string& prefix) override {
    return m_doc.RunScript(script, owner, prefix);
  }
  bool InvalidateCurrentContainer(const Rect& rect) override {
    if (m_doc.GetInnermostOpenDialog()) {
      ui::Window* window = m_doc.GetInnermostDialogWindow();
      if (window == nullptr) return false;
      window->InvalidateRect(rect);
      return true;
    }
    if (!m_doc.GetWindows()) return false;
    return m_doc.GetWindows()->InvalidateView(rect);
  }
  void OnObjectOrderChanged() override {
    if (m_doc.GetInnermostOpenDialog()) {
      if (ui::Window* window = m_doc.GetInnermostDialogWindow()) window->RedrawNow();
      return;
    }
    if (m_doc.GetWindows()) m_doc.GetWindows()->RedrawView();
  }
  std::string ResolveProjectPath(const std::string& path) const override {
    return ResolvePath(path, m_doc.GetExecutableFolder());
  }
  std::string GetStandardSound(bool click) const override { return m_doc.GetStandardSound(click); }
  void PlayObjectSound(const std::string& path) override { m_doc.PlayObjectSound(path); }
  void SetObjectCursor(ui::Window* pageWnd, int cursorType) override {
    if (pageWnd != nullptr) CObjectInputRouter::SetObjectCursor(*pageWnd, cursorType);
  }
  void RefreshHoverState() override {
    if (m_doc.GetWindows()) m_doc.GetWindows()->RefreshHover();
  }
  bool IsRightToLeft() const override { return m_doc.GetProjectInfo().m_rightToLeft != 0; }
  std::string GetPluginFolder() const override { return m_doc.GetPluginFolder(); }
  CControlIdPools* GetControlIdPools() override { return &m_doc.GetControlIdPools(); }
  void TabToNextObject(IObjectContainer& container, bool forward) override {
    m_doc.TabToNextObject(container, forward);
  }
  CKTDLLPluginManager* GetPluginManager() override { return &m_doc.GetPluginManager(); }
  void ReportPluginLoadFailure(const std::string& path, int code) override {
    CRuntimeDoc::ReportPluginLoadFailure(path, code);
  }
  lua_State* GetScriptState() override { return m_doc.GetLuaState(); }
  void WorkOnScriptState(const std::function<void(lua_State*)>& work) override {
    m_doc.GetScriptEngine().HostWork([&work](lua_State* L) { work(L); });
  }
  std::intptr_t OnObjectNotice(IObjectContainer& container, const ObjectNotice& notice) override {
    auto* shown = dynamic_cast<CLumivexMenuPage*>(&container);
    return shown ? AnswerObjectNotice(FindInputRouter(*shown), *shown, notice) : kNoNoticeAnswer;
  }

private:
  CObjectInputRouter* FindDialogInputRouter(const CLumivexMenuDialog& dialog) const {
    return m_doc.m_documentWindows ? m_doc.m_documentWindows->FindDialogInputRouter(dialog) : nullptr;
  }
  // The input of the window that shows the container: the dialog window of a running dialog,
  // the page view for the current page; null when no window shows it.
  CObjectInputRouter* FindInputRouter(CLumivexMenuPage& container) const {
    if (auto* dialog = dynamic_cast<CLumivexMenuDialog*>(&container))
      if (CObjectInputRouter* router = FindDialogInputRouter(*dialog)) return router;
    IRuntimeWindows* windows = m_doc.GetWindows();
    return &container == m_doc.GetCurrentPage() && windows ? windows->GetPageInputRouter() : nullptr;
  }

  CRuntimeDoc& m_doc;
};

void CRuntimeDoc::TabToNextObject(bool forward) {
  ui::Window* focus = ui::Window::GetFocus();
  ui::Window* main = m_windows ? m_windows->GetMainWindow() : nullptr;
  const bool inDialog = focus != nullptr && main != nullptr && focus->GetTopLevel() != main;
  if (m_currentPage && !inDialog) TabToNextObject(*m_currentPage, forward);
}

void CRuntimeDoc::TabToNextObject(IObjectContainer& container, bool forward) {
  if (!GetScriptEngine().GetGlobalBoolean("_AutoTabOrder")) return;
  if (auto* objects = dynamic_cast<CObjectContainer*>(&container)) objects->MoveFocusByTabOrder(forward);
}

ui::Window* CRuntimeDoc::GetInnermostDialogWindow() const {
  return m_documentWindows ? m_documentWindows->GetInnermostDialogWindow() : nullptr;
}

CKTDLLPluginManager& CRuntimeDoc::GetPluginManager() {
  if (!m_pluginManager) m_pluginManager = std::make_unique<CKTDLLPluginManager>();
  return *m_pluginManager;
}

std::unique_ptr<IObjectHost> CRuntimeDoc::MakeObjectHost(CRuntimeDoc& doc) {
  return std::make_unique<CDocObjectHost>(doc);
}

namespace {

constexpr const char* kDetectEntry = "_detect.dat";

// An error of the data file: the line on standard error names it.
void Report(const CRuntimeDoc& doc, const std::string& text) {
  const IRuntimeApplication* app = doc.GetApplication();
  const std::string caption = app ? app->GetExecutableTitle() : std::string();
  doc.ReportError(caption.empty() ? "Lumivex" : caption, text, doc.GetDataFilePath());
}

std::string PageNameAt(const CRuntimeDoc& doc, int index) {
  const CLumivexMenuPage* page = doc.GetPage(index);
  return page ? page->m_name : std::string();
}

}  // namespace

void CRuntimeDoc::SetViewPageSize(Size size) {
  for (auto& page : m_project->m_pages) page->SetViewPageSize(size);
}

CLumivexMenuPage* CRuntimeDoc::GetPage(int index) const {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  return m_project->m_pages[static_cast<std::size_t>(index)].get();
}

int CRuntimeDoc::FindPageIndex(const std::string& name) const {
  for (int i = 0; i < GetPageCount(); ++i)
    if (lvx::base::EqualsNoCase(m_project->m_pages[static_cast<std::size_t>(i)]->m_name, name)) return i;
  return -1;
}

int CRuntimeDoc::GetStartPageIndex() const {
  const int index = GetPageCount() > 0 ? FindPageIndex(m_project->m_pages[0]->m_name) : -1;
  return index < 0 ? 0 : index;
}

CLumivexMenuDialog* CRuntimeDoc::FindDialog(const std::string& name) const {
  for (const auto& dialog : m_project->m_dialogs)
    if (dialog->m_name == name) return dialog.get();
  return nullptr;
}

void CRuntimeDoc::RemoveOpenDialog(CLumivexMenuDialog* dialog) {
  // The dialog going away, wherever it sits: a window closed out of order must not leave the
  // innermost one behind.
  for (auto it = m_openDialogs.end(); it != m_openDialogs.begin();) {
    --it;
    if (*it == dialog) {
      m_openDialogs.erase(it);
      return;
    }
  }
}

std::string CRuntimeDoc::GetCurrentContainerName() const {
  if (CLumivexMenuDialog* dialog = GetInnermostOpenDialog()) return dialog->m_name;
  return m_currentPage ? m_currentPage->m_name : std::string();
}

void CRuntimeDoc::InitObjectReleaseMode() {
  int& mode = m_project->m_info.m_objectReleaseMode;
  if (mode == 0) mode = GetPageCount() <= 20 ? 1 : 2;
}

// ---- the open ----

bool CRuntimeDoc::OnOpenDocument(const std::string& dataFilePath) {
  m_dataFilePath = dataFilePath;
  int code = 0;
  std::unique_ptr<lvx::zip::Archive> archive = lvx::zip::Archive::Open(dataFilePath, &code);
  if (!archive) {
    Report(*this, kNoArchiveDirectoryText);
    return false;
  }
  std::uint64_t index = 0;
  if (!archive->Locate(kProjectStreamEntry, true, &index)) {
    Report(*this, kNoProjectEntryText);
    return false;
  }
  std::vector<std::uint8_t> bytes;
  if (archive->Extract(index, GetArchivePassword(), &bytes, kMaxProjectStreamSize) != lvx::zip::kUnzipOk) {
    Report(*this, kProjectExtractText);
    return false;
  }
  auto project = std::make_unique<CProjectData>();
  std::string error;
  if (!ReadProjectData(bytes.data(), bytes.size(), *project, &error)) {
    // A damaged stream or an object kind this runtime does not know ends the open here.
    Report(*this, std::string(kProjectDamagedText) + " " + error);
    return false;
  }
  m_project = std::move(project);
  SetRunMode(m_project->m_header.GetRunMode());

  if (!archive->Locate(kDetectEntry, true, &index)) {
    Report(*this, kNoDetectEntryText);
    return false;
  }
  if (archive->Extract(index, GetArchivePassword(), &bytes, kMaxProjectStreamSize) != lvx::zip::kUnzipOk) {
    Report(*this, kDetectExtractText);
    return false;
  }
  if (!ReadDetectFile(bytes.data(), bytes.size(), m_detect, &error)) {
    // A damaged detect stream fails the open like one that cannot be extracted.
    Report(*this, std::string(kDetectExtractText) + " " + error);
    return false;
  }
  SettleSoundStart();
  RunDetectionScripts();
  return true;
}

void CRuntimeDoc::RunDetectionScripts() {
  for (const auto& technology : m_detect.m_technologies)
    RunScript(technology->m_detectionScript, ChunkOwner::Named("Detection script: " + technology->m_name));
}

bool CRuntimeDoc::OnNewDocument(const std::string& dataFilePath) {
  m_navigation.Clear();
  m_startTime = std::chrono::duration_cast<std::chrono::seconds>(
                    std::chrono::system_clock::now().time_since_epoch()).count();
  // A project that cannot be read ends start-up after its message: nothing runs over an
  // empty project.
  if (!OnOpenDocument(dataFilePath)) return false;
  return OpenProject(nullptr);
}

bool CRuntimeDoc::OpenProject(std::unique_ptr<CProjectData> project) {
  if (project) {
    m_project = std::move(project);
    SetRunMode(m_project->m_header.GetRunMode());
  }
  SettleSoundStart();
  // Pages take their size from the project (stretched backgrounds, anchors).
  SetViewPageSize({m_project->m_info.GetPageWidth(), m_project->m_info.GetPageHeight()});
  // Pages and dialogs hand the document's face to their objects.
  for (auto& page : m_project->m_pages) page->SetObjectHost(m_objectHost.get());
  for (auto& dialog : m_project->m_dialogs) dialog->SetObjectHost(m_objectHost.get());
  SetDataFolderName(m_project->m_header.m_dataFolderName);
  const std::string& exe = GetExecutableFolder();
  const std::string& data = GetDataFolderName();
  if (m_startTime == 0)
    m_startTime = std::chrono::duration_cast<std::chrono::seconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
  m_engine->SetPackagePaths(exe, data);
  m_pluginFolder = lvx::base::JoinPath(lvx::base::JoinPath(lvx::base::StripTrailingSeparators(exe), data), "Plugins");
  if (m_transitionScan) m_transitionScan(m_pluginFolder);
  InitObjectReleaseMode();
  m_engine->SetLuaPath(exe, data);
  m_engine->SetLuaCPath(exe, data);
  SetStartupGlobals();
  m_engine->AppendScriptsFolderToPath(exe, data);
  RunScript(m_project->m_header.m_startupScript, ChunkOwner::Named("Startup"));
  LoadActionPlugins();
  RunScript(m_project->m_info.m_globals.m_script, ChunkOwner::Named("Globals"));
  ReadEmbeddedFonts();
  return true;
}

void CRuntimeDoc::LoadActionPlugins() {
  for (const std::string& name : m_project->m_info.m_actionPlugins) {
    const std::string path = lvx::base::JoinPath(m_pluginFolder, name);
    const int code = m_actionPluginLoader ? m_actionPluginLoader(m_engine->GetState(), path)
                                          : m_engine->GetActionPlugins().Load(path);
    if (code != 0) ReportPluginLoadFailure(path, code);
  }
}

void CRuntimeDoc::ReportPluginLoadFailure(const std::string& path, int code) {
  char text[64];
  std::snprintf(text, sizeof text, " (#%d)", code);
  const std::string message = "Failed to load plugin: " + path + text;
  ui::Window* owner = ui::Application::Get() ? ui::Application::Get()->GetMainWindow() : nullptr;
  ui::MessageBox(owner, message, "Load Error", MB_OK | MB_ICONWARNING);
}

void CRuntimeDoc::ReadEmbeddedFonts() {
  if (IsAuthoringRun()) return;
  const std::string& path = m_application ? m_application->GetOpenPath() : m_dataFilePath;
  if (path.empty() || !lvx::base::GetFileId(path)) return;
  bool loaded = false;
  try {
    loaded = m_fonts->LoadFontData(path, GetArchivePassword());
  } catch (const CArchiveException&) {
    loaded = false;
  }
  if (!loaded) {
    m_fonts->ClearFontList();
    Report(*this, kFontDataText);
    return;
  }
  m_fonts->InstallFonts();
  m_fontsRegistered = true;
}

void CRuntimeDoc::UnregisterProjectFonts() {
  // After a run from the authoring tool the fonts stay registered.
  if (IsAuthoringRun() || !m_fontsRegistered) return;
  m_fonts->UninstallFonts();
  m_fontsRegistered = false;
}

// ---- built-in variables ----

// The machine and location variables, set once at the open. The folders that only Windows
// has come from the platform's stand-ins; the others are the user's real folders.
class CBuiltInVariableSetter {
 public:
  explicit CBuiltInVariableSetter(CRuntimeDoc& doc) : m_doc(doc) {}
  virtual ~CBuiltInVariableSetter() = default;

  void SetAll() {
    CLUAEngine& engine = m_doc.GetScriptEngine();
    const std::string desktop = GetSpecialFolder(0x0000 /* desktop */);
    engine.SetGlobalString("_WindowsFolder", lvx::base::StripTrailingSeparators(lvx::sys::GetWindowsFolder()));
    engine.SetGlobalString("_SystemFolder", GetSpecialFolder(0x0025 /* system */));
    engine.SetGlobalString("_TempFolder", lvx::base::StripTrailingSeparators(lvx::sys::GetTempFolder()));
    engine.SetGlobalString("_DesktopFolder", desktop);
    // One desktop serves all users here; the common one is the user's.
    const std::string common = GetSpecialFolder(0x0019 /* common desktop */);
    engine.SetGlobalString("_DesktopFolderCommon", common.empty() ? desktop : common);
    engine.SetGlobalString("_ProgramFilesFolder", GetProgramFilesFolder());
    const std::string& source = m_doc.GetExecutableFolder();
    engine.SetGlobalString("_SourceFolder", source);
    std::error_code ignored;
    std::filesystem::current_path(source, ignored);  // relative script paths start here
    engine.SetGlobalString("_SourceDrive", GetSourceDrive(source));
    engine.SetGlobalString("_SourceFilename", GetSourceFilename());
    engine.SetGlobalString("_KT_ProductID", "LVX9");
    engine.SetGlobalBoolean("_NoExitScriptOnPageJump", false);
  }

  // A shell folder, one trailing separator removed; empty when there is none.
  static std::string GetSpecialFolder(int csidl) {
    std::string folder = lvx::sys::GetSpecialFolder(csidl);
    if (folder.size() > 1 && lvx::base::IsPathSeparator(folder.back())) folder.pop_back();
    return folder;
  }

  // What the registry names as the program folder (a setup script may have written it), else
  // the platform's stand-in.
  static std::string GetProgramFilesFolder() {
    CKTRegistry registry;
    std::string value;
    if (registry.DoesKeyExist(3 /* local machine */, kCurrentVersionKey) &&
        registry.GetValue(3, kCurrentVersionKey, "ProgramFilesDir", "", &value, false) && !value.empty())
      return value;
    return GetSpecialFolder(0x0026 /* program files */);
  }

  // A native folder gives the drive ("C:") whose root in the drive table holds it (the longest
  // root; C first among equals), so that _SourceDrive .. "\Setup" names the place it named on
  // the drive the scripts were written for. Network shares are mounted folders here, so they
  // take the same road. A folder in drive form gives its first two characters.
  static std::string GetSourceDrive(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return folder.substr(0, 2);
    char best = 0;
    std::size_t bestLength = 0;
    for (int i = 0; i < 26; ++i) {
      const char letter = static_cast<char>('A' + (i + 2) % 26);  // C .. Z, then A and B
      std::string root = lvx::base::StripTrailingSeparators(lvx::base::GetDriveRoot(letter));
      if (root == "/") root.clear();
      const bool holds = folder.compare(0, root.size(), root) == 0 &&
                         (folder.size() == root.size() || folder[root.size()] == '/');
      if (holds && (best == 0 || root.size() > bestLength)) {
        best = letter;
        bestLength = root.size();
      }
    }
    return best ? std::string(1, best) + ":" : folder.substr(0, 2);
  }

  // The file name of the argument that names the self-extracting source, else of the
  // executable.
  std::string GetSourceFilename() const {
    const IRuntimeApplication* app = m_doc.GetApplication();
    const std::string sfx = app ? FindCommandLineArg(app->GetCommandLine(), "SFXSOURCE") : std::string();
    const std::string from = !sfx.empty() ? sfx : (app ? app->GetExecutablePath() : lvx::base::GetExecutablePath());
    // Either separator ends a folder: the argument may carry a Windows path.
    const std::size_t slash = from.find_last_of("/\\");
    return slash == std::string::npos ? from : from.substr(slash + 1);
  }

  static constexpr const char* kCurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";

 private:
  CRuntimeDoc& m_doc;
};

void CRuntimeDoc::SetStartupGlobals() {
  CLUAEngine& engine = *m_engine;
  SetLastErrorGlobals();
  SetBuiltInVariables();
  CreateCommandLineTable();

  engine.HostWork([](lua_State* L) {
    lua_newtable(L);
    lua_setglobal(L, "_tblNotificationMessages");
  });
  SetNotificationText("MissingAXTitle", m_detect.m_title);
  SetNotificationText("MissingAXMessage", m_detect.m_message);
  SetNotificationText("MissingAXAbort", m_detect.m_abortText);
  SetNotificationText("MissingAXCancel", m_detect.m_ignoreText);
  SetNotificationText("MissingAXHelp", m_detect.m_helpText);
  SetNotificationText("MissingAXHelpURL", m_detect.m_helpUrl);

  engine.SetGlobalBoolean("_ShowIntroVideo", true);
  engine.SetGlobalBoolean("_AutoTabOrder", true);
  // A project judged silent has not tried its sound yet: as before any start, it counts as there.
  engine.SetGlobalBoolean("_SoundInitialized", m_application ? m_application->PeekSoundAvailable() : m_soundInitialized);
}

void CRuntimeDoc::SetLastErrorGlobals() {
  m_engine->SetGlobalNil("_LastErrorCode");
  m_engine->SetGlobalString("_LastErrorMessage", "");
}

void CRuntimeDoc::SetBuiltInVariables() {
  CBuiltInVariableSetter setter(*this);
  setter.SetAll();
}

void CRuntimeDoc::CreateCommandLineTable() {
  const std::vector<std::string>& args = GetCommandLineArgs();
  m_engine->HostWork([&args](lua_State* L) {
    lua_newtable(L);
    for (std::size_t i = 1; i < args.size(); ++i) {
      lua_pushlstring(L, args[i].data(), args[i].size());
      lua_rawseti(L, -2, static_cast<lua_Integer>(i));
    }
    lua_setglobal(L, "_CommandLineArgs");
  });
}

void CRuntimeDoc::SetPageGlobals(int pageIndex) {
  m_engine->SetGlobalString("_PagePrevious", PageNameAt(*this, pageIndex - 1));
  m_engine->SetGlobalString("_PageNext", PageNameAt(*this, pageIndex + 1));
  m_engine->SetGlobalString("_PageCurrent", PageNameAt(*this, pageIndex));
}

// ---- page change ----

void CRuntimeDoc::ReleasePageObjects(CLumivexMenuPage& page) {
  m_releasingObjects = true;
  ReleaseContainerObjects(page, GetObjectReleaseMode() == 1);
  if (m_windows) m_windows->InvalidateMain();
  m_releasingObjects = false;
}

void CRuntimeDoc::JumpToPage(int index, bool force) {
  if (m_windows) {
    m_windows->SetMainTitle(m_project->m_info.m_title);
    m_windows->BuildMenuBar();
  }
  if (!force && index == m_currentPageIndex) return;
  if (m_windows) m_windows->EnableMainWindow();

  // The transition played is always the one of the page being left.
  std::unique_ptr<ITransitionEffect> transition;
  lvx::image::Bitmap oldShot;
  if (CLumivexMenuPage* old = m_currentPage) {
    RunScript(old->GetEventScript("On Close"), ContainerChunk(*old, "On Close"), ThisPrefix(old->m_name));
    if (m_windows && m_transitionFinder && !old->m_transitionPlugin.empty()) {
      transition = m_transitionFinder(old->m_transitionPlugin, old->m_transitionSettings);
      if (transition) m_windows->SnapshotCurrentPage(oldShot);
    }
    if (m_windows) m_windows->FocusMainWindow();
    ReleasePageObjects(*old);
    m_pools.ResetOnPageChange();
    if (m_windows) m_windows->KillPageTimers();
  }

  if (CLumivexMenuPage* page = GetPage(index)) {
    const bool fullScreen = m_project->m_info.m_windowStyle == CLumivexProjectInfo::kStyleFullScreen;
    if (!fullScreen && m_windows)
      if (auto client = m_windows->GetViewClientSize())
        page->ForEachObject([&](CLumivexBaseObject& object) {
          object.OnParentResize(client->cx, client->cy);
          return true;
        });
    if (transition) {
      lvx::image::Bitmap newShot;
      if (m_windows->SnapshotNewPage(newShot, index) && !oldShot.IsEmpty())
        m_windows->RunPageTransition(oldShot, newShot, *transition);
    }
    while (m_application != nullptr && !m_application->IsSourceMediaPresent()) {
      if (!m_windows || !m_windows->PromptInsertMedia()) {
        if (m_windows) m_windows->PostClose();
        return;
      }
    }
    m_currentPage = page;
    m_currentPageIndex = index;
    SetPageGlobals(index);
    // Plug-ins put their script functions in place before the page's scripts run.
    page->ForEachObject([](CLumivexBaseObject& object) {
      if (auto* plugin = dynamic_cast<CLumivexPluginObject*>(&object)) plugin->RegisterPluginFunctions();
      return true;
    });
    ++m_preloadDepth;
    RunScript(page->GetEventScript("On Preload"), ContainerChunk(*page, "On Preload"), ThisPrefix(page->m_name));
    --m_preloadDepth;
    // A jump from "On Preload" has shown another page meanwhile: this change is over.
    if (m_currentPage != page) return;
    ResetContainerObjectLooks(*page);
    if (m_windows) {
      if (!m_windows->HasViewPainted()) page->ApplyPageOffset(m_windows->GetPageOffset());
      m_windows->RedrawView();
      if (m_windows->HasViewPainted()) m_windows->PostPageShown(index);
    }
  }
  if (m_windows) m_windows->RefreshHover();
}

bool CRuntimeDoc::RequestPageJump(int index) {
  if (IsInPreloadOrStartup() || !m_windows) {
    // Ignored like a posted jump to the page on show: a page's "On Preload" jumping to its own
    // page would otherwise enter it again without end.
    if (index != m_currentPageIndex) JumpToPage(index, true);
    return true;
  }
  return m_windows->PostPageJump(index);
}

void CRuntimeDoc::RunPageShown(int pageIndex) {
  if (m_exitRequested) return;
  CLumivexMenuPage* page = GetPage(pageIndex);
  if (page == nullptr || page != m_currentPage) return;
  RunScript(page->GetEventScript("On Show"), ContainerChunk(*page, "On Show"), ThisPrefix(page->m_name));
}

void CRuntimeDoc::RunProjectStartup() {
  m_inStartup = true;
  RunScript(m_project->m_info.GetEventScript("On Startup"), ChunkOwner::ProjectEvent("On Startup"));
  m_inStartup = false;
}

// ---- object lookup ----

CLumivexBaseObject* CRuntimeDoc::FindObjectWithDialogs(std::string_view name, int kind, lua_State* L) const {
  const CLumivexMenuPage* where = nullptr;
  // The container of the code that called the action, as its chunk was run (never read back
  // from the chunk's text): the container itself, so that a page named like an open dialog
  // keeps its own objects; by its name only for an owner that came with nothing else.
  const ChunkOwner owner = L ? GetRunningChunkOwner(L) : ChunkOwner{};
  if (owner.scope != nullptr) {
    for (auto it = m_openDialogs.rbegin(); it != m_openDialogs.rend() && !where; ++it)
      if (ContainerScope(**it) == owner.scope) where = *it;
  } else if (!owner.container.empty()) {
    for (auto it = m_openDialogs.rbegin(); it != m_openDialogs.rend() && !where; ++it)
      if ((*it)->m_name == owner.container) where = *it;
  } else {
    where = GetInnermostOpenDialog();
  }
  if (where == nullptr) where = m_currentPage;
  return where ? where->FindObject(name, kind) : nullptr;
}
