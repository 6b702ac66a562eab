/*
 * Builds and tears down the run's document and turns its calls into work on the script engine.
 * Project scripts pass through RunScript into a ScriptRun for the engine, while the notification
 * and close queries work on the Lua stack directly and restore its top before they return. The
 * free functions at the end find the document through one global pointer, set by the constructor
 * and cleared by the destructor; while it is null the getters answer 0 or false and the setters do
 * nothing.
 */
#include "core/RuntimeDoc.h"

#include "classlib/foundation/KTTTFInfo.h"
#include "core/KTLUAStatusDlg.h"
#include "engine/ScriptConventions.h"
#include "platform/base/path.h"
#include "platform/ui/application.h"

namespace {

CRuntimeDoc* g_pRuntimeDoc = nullptr;

}  // namespace

CRuntimeDoc* GetRuntimeDoc() { return g_pRuntimeDoc; }

CRuntimeDoc::CRuntimeDoc()
    : m_fonts(std::make_unique<CKTTTFManager>()),
      m_engine(std::make_unique<CLUAEngine>(&m_road)),
      m_executableFolder(lvx::base::GetExecutableFolder()) {
  // Set after the libraries are registered: registration must not reach the document.
  g_pRuntimeDoc = this;
}

CRuntimeDoc::~CRuntimeDoc() {
  // The order counts: the status dialog goes while the engine still exists, and the engine goes
  // only after the global pointer and the object host are withdrawn, so code run by the engine's
  // teardown gets null from GetRuntimeDoc.
  m_statusDlg.reset();
  if (g_pRuntimeDoc == this) g_pRuntimeDoc = nullptr;
  if (m_objectHost && GetObjectHost() == m_objectHost.get()) SetObjectHost(nullptr);
  m_engine.reset();
}

std::string CRuntimeDoc::BuildChunkText(const std::string& script, const std::string& chunkName,
                                        const std::string& prefix) {
  return CLUAEngine::BuildChunkText(script, chunkName, prefix);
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

void CRuntimeDoc::RaiseScriptError(lua_State* L, const std::string& message) {
  CLUAEngine::RaiseScriptError(L, message);
}

std::string CRuntimeDoc::FormatScriptError(const std::string& message) const {
  return CLUAEngine::FormatScriptError(m_engine->GetState(), message);
}

std::string CRuntimeDoc::GetNotificationText(const std::string& key) {
  lua_State* L = m_engine->GetState();
  int top = lua_gettop(L);
  std::string text;
  lua_getglobal(L, "_tblNotificationMessages");
  if (lua_type(L, -1) == LUA_TTABLE) {
    lua_pushlstring(L, key.data(), key.size());
    lua_gettable(L, -2);
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    // Copied before lua_settop pops the value, because Lua may collect the string once it is off
    // the stack. lua_tolstring gives null for nil, so an unknown key leaves the text empty.
    if (s) text.assign(s, len);
  }
  // Drops one value when the global was no table, two (table and looked-up value) when it was.
  lua_settop(L, top);
  return text;
}

void CRuntimeDoc::SetNotificationText(const std::string& key, const std::string& text) {
  lua_State* L = m_engine->GetState();
  int top = lua_gettop(L);
  lua_getglobal(L, "_tblNotificationMessages");
  if (lua_type(L, -1) == LUA_TTABLE) {
    lua_pushlstring(L, key.data(), key.size());
    lua_pushlstring(L, text.data(), text.size());
    // Pops key and text, which leaves the table on top. When the global is no table the new text
    // is dropped silently.
    lua_settable(L, -3);
  }
  lua_settop(L, top);
}

void CRuntimeDoc::PumpMessages() {
  if (ui::Application* app = ui::Application::Get()) app->PumpMessages();
}

void CRuntimeDoc::PumpMessagesNoInput() {
  if (ui::Application* app = ui::Application::Get()) app->PumpMessagesNoInput();
}

bool CRuntimeDoc::QueryAllowProjectClose() {
  lua_State* L = m_engine->GetState();
  int top = lua_gettop(L);
  // Only an explicit boolean false keeps the project open. The type test matters because
  // lua_toboolean reads nil as false: without it, a function that returns nothing would block the
  // close.
  bool allow = true;
  lua_getglobal(L, "QueryAllowProjectClose");
  // Errors inside the function are not reported: the project may close.
  if (lua_isfunction(L, -1) && m_engine->Call(L, 0, 1, ScriptErrorPolicy::kSilent) == LUA_OK &&
      lua_type(L, -1) == LUA_TBOOLEAN)
    allow = lua_toboolean(L, -1) != 0;
  lua_settop(L, top);
  return allow;
}

void CRuntimeDoc::SetExecutableFolder(const std::string& folder) {
  m_executableFolder = lvx::base::StripTrailingSeparators(lvx::base::ToNativeForm(folder));
}

bool IsIgnoreInvalidCertificate() {
  CRuntimeDoc* doc = GetRuntimeDoc();
  return doc && doc->GetScriptEngine().GetGlobalBoolean("_IgnoreInvalidCertificate");
}

void ResetHttpErrorInfo() { SetHttpErrorInfo(0, 0); }

void SetHttpErrorInfo(int errorNumber, int statusCode) {
  if (CRuntimeDoc* doc = GetRuntimeDoc()) {
    doc->m_lastHttpErrorNumber = errorNumber;
    doc->m_lastHttpStatusCode = statusCode;
  }
}

int GetHttpErrorNumber() { return GetRuntimeDoc() ? GetRuntimeDoc()->m_lastHttpErrorNumber : 0; }
int GetHttpStatusCode() { return GetRuntimeDoc() ? GetRuntimeDoc()->m_lastHttpStatusCode : 0; }
void ResetFtpErrorNumber() { SetFtpErrorNumber(0); }

void SetFtpErrorNumber(int errorNumber) {
  if (CRuntimeDoc* doc = GetRuntimeDoc()) doc->m_lastFtpErrorNumber = errorNumber;
}

int GetFtpErrorNumber() { return GetRuntimeDoc() ? GetRuntimeDoc()->m_lastFtpErrorNumber : 0; }
