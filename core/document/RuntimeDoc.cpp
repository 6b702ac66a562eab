#include "core/document/RuntimeDoc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "classlib/foundation/fonts/KTTTFInfo.h"
#include "engine/ErrorReport.h"
#include "engine/ScriptConventions.h"
#include "media/FMODSoundManager.h"
#include "objects/base/ObjectKind.h"
#include "platform/base/path.h"
#include "platform/ui/app/application.h"
#include "platform/ui/windows/window.h"

CRuntimeDoc::CRuntimeDoc(CRuntimeServices services)
    : m_objectHost(MakeObjectHost(*this)),
      m_application(services.application),
      m_fonts(std::make_unique<CKTTTFManager>()),
      m_roles(std::move(services.roles)) {
  // The document answers what is its own when app/ left it open.
  CScriptServices& script = services.script;
  // The libraries' part; registering them must not reach the document, which is not built yet.
  m_libraryServices.document = this;
  script.host = &m_libraryServices;
  m_transitionScan = [this](const std::string& folder) { m_transitions.ScanFolder(folder, ReportPluginLoadFailure); };
  m_transitionFinder = [this](const std::string& name, std::string& settings) {
    return m_transitions.MakeEffect(name, settings, m_windows ? m_windows->GetPageOffset() : lvx::base::Point{});
  };
  m_engine = std::make_unique<CLUAEngine>(services.libraries, std::move(script), &m_road);
  m_engine->SetProjectFolders({lvx::base::GetExecutableFolder(), {}});
  // The background music's random order differs from run to run.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  // The windows that serve the document (the open dialog windows, the status window) are made
  // above it; they hand themselves to the libraries and the engine.
  if (services.makeWindows) m_documentWindows = services.makeWindows(*this);
}

CRuntimeDoc::~CRuntimeDoc() {
  // The sound manager goes first: it unloads all seven channels.
  m_sound.reset();
  // The pages and dialogs next, while everything their objects call on release (the object
  // host, the control-id pools, the project settings, the script engine, the windows that
  // show them) still stands.
  m_openDialogs.clear();
  m_currentPage = nullptr;
  m_project->m_pages.clear();
  m_project->m_dialogs.clear();
  m_documentWindows.reset();
  m_engine.reset();
}

void CRuntimeDoc::NoteMissingRole(const char* role, const char* leftOut) {
  if (std::find(m_missingRolesNoted.begin(), m_missingRolesNoted.end(), role) != m_missingRolesNoted.end()) return;
  m_missingRolesNoted.emplace_back(role);
  std::fprintf(stderr, "lumivex: this build has no %s: %s\n", role, leftOut);
}

void CRuntimeDoc::ReportError(std::string_view caption, std::string_view text, std::string_view file) const {
  ::ReportError(m_engine->Services().reportError, caption, text, file);
}

int CRuntimeDoc::RunScript(const std::string& script, const ChunkOwner& owner, const std::string& prefix) {
  if (script.empty()) return 0;
  ScriptRun run;
  run.owner = owner;
  run.script = script;
  run.prefix = prefix;
  return m_engine->Run(run);
}

int CRuntimeDoc::RunScript(const std::string& script, const std::string& chunkName, const std::string& prefix) {
  return RunScript(script, ChunkOwner::FromName(chunkName), prefix);
}

std::string CRuntimeDoc::FormatScriptError(const std::string& message) const {
  return CLUAEngine::FormatScriptError(m_engine->GetState(), message);
}

// The table is the scripts' own and may have metamethods: host work.
std::string CRuntimeDoc::GetNotificationText(const std::string& key) {
  std::string text;
  m_engine->HostWork([&](lua_State* L) {
    lua_getglobal(L, "_tblNotificationMessages");
    if (lua_type(L, -1) == LUA_TTABLE) {
      lua_pushlstring(L, key.data(), key.size());
      lua_gettable(L, -2);
      size_t len = 0;
      const char* s = lua_tolstring(L, -1, &len);
      if (s) text.assign(s, len);
    }
  });
  return text;
}

void CRuntimeDoc::SetNotificationText(const std::string& key, const std::string& text) {
  m_engine->HostWork([&](lua_State* L) {
    lua_getglobal(L, "_tblNotificationMessages");
    if (lua_type(L, -1) == LUA_TTABLE) {
      lua_pushlstring(L, key.data(), key.size());
      lua_pushlstring(L, text.data(), text.size());
      lua_settable(L, -3);
    }
  });
}

void CRuntimeDoc::PumpMessages() {
  if (ui::Application* app = ui::Application::Get()) app->PumpMessages();
}

void CRuntimeDoc::PumpMessagesNoInput() {
  if (ui::Application* app = ui::Application::Get()) app->PumpMessagesNoInput();
}

bool CRuntimeDoc::QueryAllowProjectClose() { return AskCloseQuery("QueryAllowProjectClose", nullptr); }

bool CRuntimeDoc::QueryAllowDialogClose(const std::string& dialogName) {
  return AskCloseQuery("QueryAllowDialogClose", &dialogName);
}

bool CRuntimeDoc::AskCloseQuery(const char* function, const std::string* argument) {
  lua_State* L = m_engine->GetState();
  const int top = lua_gettop(L);
  bool allow = true;
  m_engine->PushGlobal(L, function);
  if (lua_isfunction(L, -1)) {
    if (argument != nullptr) lua_pushlstring(L, argument->data(), argument->size());
    // Errors inside the function are not shown: the close goes on.
    if (m_engine->Call(L, argument != nullptr ? 1 : 0, 1, ScriptErrorPolicy::kSilent) == LUA_OK &&
        lua_type(L, -1) == LUA_TBOOLEAN)
      allow = lua_toboolean(L, -1) != 0;
  }
  lua_settop(L, top);
  return allow;
}

void CRuntimeDoc::SetExecutableFolder(const std::string& folder) {
  CProjectFolders folders = m_engine->GetProjectFolders();
  folders.executableFolder = lvx::base::StripTrailingSeparators(lvx::base::ToNativeForm(folder));
  m_engine->SetProjectFolders(std::move(folders));
}

void CRuntimeDoc::SetDataFolderName(const std::string& name) {
  CProjectFolders folders = m_engine->GetProjectFolders();
  folders.dataFolderName = name;
  m_engine->SetProjectFolders(std::move(folders));
}
