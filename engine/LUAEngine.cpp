#include "engine/LUAEngine.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <new>
#include <utility>

#include "engine/ErrorReport.h"
#include "engine/ScriptConventions.h"
#include "classlib/foundation/text/NumericConversion.h"
#include "platform/base/path.h"
#include "platform/lua/lua_env.h"
#include "platform/sys/files.h"

namespace {

constexpr const char* kNoReport = "__NOREPORT__";


// The text of a string or number value; empty for any other type.
std::string ValueText(lua_State* L, int index) {
  size_t len = 0;
  const char* s = lua_tolstring(L, index, &len);
  return s ? std::string(s, len) : std::string();
}

std::string Format(const char* fmt, int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, n);
  return buf;
}

// Line `index` (0-based) of a source, cutting at line breaks as Lua's lexer counts them
// ("\n", "\r", "\r\n" and "\n\r" each end one line), so that the trace shows the line Lua runs.
std::string SourceLine(const char* src, size_t len, int index) {
  size_t pos = 0;
  for (int line = 0; pos <= len; ++line) {
    size_t end = pos;
    while (end < len && src[end] != '\n' && src[end] != '\r') ++end;
    if (line == index) return std::string(src + pos, end - pos);
    if (end >= len) break;
    size_t next = end + 1;
    if (next < len && (src[next] == '\n' || src[next] == '\r') && src[next] != src[end]) ++next;
    pos = next;
  }
  return {};
}

std::string TrimBlanks(const std::string& s) {
  const char* ws = " \t\r\n\v\f";
  size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

// "<folder>/<data folder>/Scripts": module files of the project.
std::string ScriptsFolder(const std::string& executableFolder, const std::string& dataFolder) {
  std::string folder = executableFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/" + dataFolder + "/Scripts";
}

// The standard search lists without their entries relative to the current folder, which
// scripts can change.
std::string AbsoluteEntries(const std::string& list) {
  std::string out;
  size_t pos = 0;
  while (pos <= list.size()) {
    size_t end = list.find(';', pos);
    if (end == std::string::npos) end = list.size();
    std::string entry = list.substr(pos, end - pos);
    if (!entry.empty() && entry[0] == '/') {
      if (!out.empty()) out += ';';
      out += entry;
    }
    pos = end + 1;
  }
  return out;
}

int GetFieldProtected(lua_State* L) {
  lua_gettable(L, 1);
  return 1;
}

// Pushes the field of the table or userdata at `index` (nil for another value) without raising:
// a plain table is read raw, a lookup through a metatable runs protected (nil when it fails).
void PushFieldWithoutRaising(lua_State* L, int index, const char* field) {
  index = lua_absindex(L, index);
  const int type = lua_type(L, index);
  if (type == LUA_TTABLE && !lua_getmetatable(L, index)) {
    lua_getfield(L, index, field);  // a plain table: no metamethod can run
    return;
  }
  if (type == LUA_TTABLE) lua_pop(L, 1);  // the metatable pushed by the test above
  if (type != LUA_TTABLE && type != LUA_TUSERDATA) {
    lua_pushnil(L);
    return;
  }
  lua_pushcfunction(L, GetFieldProtected);
  lua_pushvalue(L, index);
  lua_pushstring(L, field);
  if (lua_pcallk(L, 2, 1, 0, 0, nullptr) != LUA_OK) {
    lua_pop(L, 1);
    lua_pushnil(L);
  }
}

// Pushes `table.field` of the global `table` (or nil) without raising, so that the engine can
// ask the script side also outside any running chunk: the globals may have a metatable of a
// script's own too.
void PushScriptFunctionByName(lua_State* L, const char* table, const char* field) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  PushFieldWithoutRaising(L, -1, table);
  lua_remove(L, -2);
  PushFieldWithoutRaising(L, -1, field);
  lua_remove(L, -2);
}

// A module searcher for names that are full paths ("Application.LoadScript" hands "require"
// one): the file itself, else the name with ".lua" added. Lua's own searchers look below the
// listed folders only and turn every dot of a name into a folder separator, so they could not
// reach a file whose folders have dots in their names. Relative names are left to them (below
// the project's folders only, never the working folder).
int SearchFullPath(lua_State* L) {
  size_t length = 0;
  const char* name = luaL_checklstring(L, 1, &length);
  const std::string_view given(name, length);
  // A zero byte would cut the name short and name another file.
  if (given.empty() || given[0] != '/' || given.find('\0') != std::string_view::npos) return 0;
  std::string tried;
  for (const char* suffix : {"", ".lua"}) {
    const std::string file = std::string(given) + suffix;
    if (lvx::base::GetFileId(file) && !lvx::sys::IsDirectory(file)) {
      // Lua's loader would wait for a writer of a pipe, or read a device without end.
      if (!IsLoadableScriptFile(file))
        return luaL_error(L, "error loading module '%s' from file '%s':\n\tnot a regular file of at most %d MiB", name,
                          file.c_str(), static_cast<int>(kMaxScriptFileBytes >> 20));
      if (luaL_loadfilex(L, file.c_str(), nullptr) != LUA_OK)
        return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, file.c_str(),
                          lua_tostring(L, -1));
      lua_pushlstring(L, file.data(), file.size());
      return 2;
    }
    tried += "\n\tno file '" + file + "'";
  }
  lua_pushlstring(L, tried.data(), tried.size());
  return 1;
}

// Puts SearchFullPath right after the preload searcher, once.
void InstallFullPathSearcher(lua_State* L) {
  if (lua_getfield(L, -1, "searchers") != LUA_TTABLE) {
    lua_pop(L, 1);
    return;
  }
  const lua_Integer count = static_cast<lua_Integer>(lua_rawlen(L, -1));
  for (lua_Integer i = 1; i <= count; ++i) {
    lua_rawgeti(L, -1, i);
    const bool ours = lua_tocfunction(L, -1) == SearchFullPath;
    lua_pop(L, 1);
    if (ours) {
      lua_pop(L, 1);
      return;
    }
  }
  const lua_Integer at = std::min<lua_Integer>(2, count + 1);
  for (lua_Integer i = count; i >= at; --i) {
    lua_rawgeti(L, -1, i);
    lua_rawseti(L, -2, i + 1);
  }
  lua_pushcfunction(L, SearchFullPath);
  lua_rawseti(L, -2, at);
  lua_pop(L, 1);
}

}  // namespace

// Script errors go to the runtime's error box of the engine's services ("Error" box; standard
// error without one); Debug text to standard error until a Debug window is plugged in.
void CLUAEngine::DefaultOutput::ShowScriptError(const std::string& text) {
  ::ReportError(services->reportError, "Error", text);
}
void CLUAEngine::DefaultOutput::PrintDebugText(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

CLUAEngine::CLUAEngine(ScriptLibraryTable libraries, CScriptServices services, ScriptRoadState* road)
    : m_road(road ? road : &m_ownRoad), m_services(std::move(services)), m_output(&m_defaultOutput) {
  m_defaultOutput.services = &m_services;
  m_state = luaL_newstate();
  m_actionPlugins.SetState(m_state);
  if (m_state == nullptr) throw std::bad_alloc();
  *static_cast<ScriptActionState**>(lua_getextraspace(m_state)) = this;
  m_traceMode = 0;
  m_currentLine = 0;
  luaL_openlibs(m_state);
  lua_settop(m_state, 0);
  for (int name = 0; name < kNameCount; ++name) {
    lua_pushstring(m_state, NameText(static_cast<ScriptName>(name)));
    m_nameRefs[name] = luaL_ref(m_state, LUA_REGISTRYINDEX);
  }
  for (const ScriptLibraryRegistration& library : libraries) {
    library.registerLibrary(m_state);
    lua_settop(m_state, 0);
  }
  InstallHookMachinery();
}

CLUAEngine::~CLUAEngine() {
  // The state goes before the action plug-ins whose functions it may still hold.
  if (m_state) lua_close(m_state);
}

const char* CLUAEngine::NameText(ScriptName name) {
  static const char* const kTexts[kNameCount] = {"Application",  "Debug",        "ResetLastError",
                                                 "SetLastError", "GetTraceMode", "Print"};
  return kTexts[name];
}

// The same lookup, cheap in the common case: while both values are present, raw lookups with
// the engine's interned names give what the full lookup would (metamethods only act on absent
// keys); otherwise the full lookup runs.
bool CLUAEngine::CallSilently(lua_State* L, int nargs, int results) {
  if (CLUAEngine* engine = FromState(L)) return engine->Call(L, nargs, results, ScriptErrorPolicy::kSilent) == LUA_OK;
  if (lua_pcallk(L, nargs, results, 0, 0, nullptr) == LUA_OK) return true;
  lua_pop(L, 1);
  return false;
}

void CLUAEngine::DebugPrint(lua_State* L, const std::string& text) {
  const int top = lua_gettop(L);
  PushScriptFunction(L, kNameDebug, kNamePrint);
  if (lua_isfunction(L, -1)) {
    lua_pushlstring(L, text.data(), text.size());
    CallSilently(L, 1, 0);
  }
  lua_settop(L, top);
}

void CLUAEngine::PushScriptFunction(lua_State* L, ScriptName table, ScriptName field) {
  if (CLUAEngine* engine = FromState(L)) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    engine->PushName(L, table);
    if (lua_rawget(L, -2) == LUA_TTABLE) {
      engine->PushName(L, field);
      if (lua_rawget(L, -2) != LUA_TNIL) {
        lua_replace(L, -3);  // globals, table, value -> value, table
        lua_pop(L, 1);
        return;
      }
      lua_pop(L, 1);
    }
    lua_pop(L, 2);
  }
  PushScriptFunctionByName(L, NameText(table), NameText(field));
}

bool CLUAEngine::CheckOwnLastErrorFunctionsAnew(lua_State* L) {
  // Otherwise the raw global, when it is a table without a metatable (where raw lookups give
  // what a script's lookup gives). Found there both own, the watch moves onto that table; in any
  // other case the action takes the general road.
  bool own = false;
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  PushName(L, kNameApplication);
  if (lua_rawget(L, -2) == LUA_TTABLE && !lua_getmetatable(L, -1)) {
    PushName(L, kNameResetLastError);
    own = lua_rawget(L, -2) == LUA_TFUNCTION && lua_tocfunction(L, -1) == &Application_ResetLastError;
    PushName(L, kNameSetLastError);
    own = own && lua_rawget(L, -3) == LUA_TFUNCTION && lua_tocfunction(L, -1) == &Application_SetLastError;
    lua_pop(L, 2);
  }
  lua_pop(L, 2);
  if (own && InstallWatch(L, kWatchApplication)) InstallWatch(L, kWatchGlobals);
  lastErrorFunctionsOwn = own;
  return own;
}

void CLUAEngine::SetOutput(IScriptOutput* output) { m_output = output ? output : &m_defaultOutput; }

namespace {

// The tag after "--@@" is a comment that ends at the first line break, and everything after it
// must stay on Lua line 1; the chunk text is also the chunk's name, which ends at a zero byte.
// Those bytes of a name are written as escapes there.
std::string TagText(const std::string& chunkName) {
  std::string out;
  out.reserve(chunkName.size());
  for (char c : chunkName) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\0')
      out += "\\0";
    else
      out += c;
  }
  return out;
}

// Bytes of a source kept to tell it from a later one at the same address.
constexpr size_t kHeadBytes = 64;

}  // namespace

std::string CLUAEngine::BuildChunkText(std::string_view script, const std::string& chunkName,
                                       std::string_view prefix) {
  std::string tag = TagText(chunkName);
  std::string text;
  text.reserve(prefix.size() + tag.size() + script.size() + 6);
  text += prefix;
  text += "--@@";
  text += tag;
  text += "\r\n";
  text += script;
  return text;
}

ChunkLabel ChunkLabel::FromSource(const char* source) {
  ChunkLabel label;
  label.text = GetChunkIdentity(source ? source : "");
  label.lineOffset = label.text.empty() ? 0 : 1;
  return label;
}

const CLUAEngine::ChunkRecord* CLUAEngine::FindChunk(const char* source) const {
  if (source == nullptr) return nullptr;
  auto it = m_chunks.find(source);
  if (it == m_chunks.end()) return nullptr;
  // The address of a source that is gone may be reused by a chunk that came another way.
  const std::string& head = it->second.head;
  if (std::strncmp(source, head.c_str(), head.size() + (head.size() < kHeadBytes ? 1 : 0)) != 0) return nullptr;
  return &it->second;
}

const ChunkOwner* CLUAEngine::FindChunkOwner(const char* source) const {
  const ChunkRecord* record = FindChunk(source);
  return record ? &record->owner : nullptr;
}

ChunkLabel CLUAEngine::LabelOf(const char* source) const {
  const ChunkRecord* record = FindChunk(source);
  return record ? record->label : ChunkLabel::FromSource(source);
}

int CLUAEngine::RunScript(const std::string& text) {
  ScriptRun run;
  run.script = text;
  run.tagged = false;
  return Run(run);
}

int CLUAEngine::Call(lua_State* L, int nargs, int nresults, ScriptErrorPolicy policy, std::string* error) {
  ScriptRun run;
  run.call = true;
  run.thread = L;
  run.nargs = nargs;
  run.nresults = nresults;
  run.policy = policy;
  run.error = error;
  return Run(run);
}

int CLUAEngine::Run(const ScriptRun& run) {
  ForgetLastErrorCheck();
  lua_State* L = run.call && run.thread ? run.thread : m_state;
  struct DepthGuard {
    ScriptRoadState* road;
    explicit DepthGuard(ScriptRoadState* r) : road(r) { ++road->scriptDepth; }
    ~DepthGuard() { --road->scriptDepth; }
  } depth(m_road);
  // A nested chunk (an event run while an action waits in a modal loop) must not leave its
  // name behind: the outer chunk's later errors and page jumps go by the outer name.
  struct NameGuard {
    std::string* name = nullptr;
    std::string saved;
    ~NameGuard() {
      if (name) *name = std::move(saved);
    }
  } nameGuard;
  const bool report = run.policy == ScriptErrorPolicy::kReport;
  auto fail = [&](int status, std::string message) {
    if (run.error) *run.error = message;
    if (report) ReportError(message);
    return status;
  };

  const char* source = nullptr;
  bool transient = false;
  if (!run.call) {
    std::string name = run.owner.ChunkName();
    nameGuard.name = &m_road->currentChunkName;
    nameGuard.saved = std::exchange(m_road->currentChunkName, name);
    // Asked once: a script's function answering for the trace runs here, outside any hook.
    TraceQuery query = QueryTraceMode(L);
    if (query.on) DebugPrint(L, "\r\n");
    SyncHookMode(L, &query);
    // The globals' watch returns once they have no metatable of the script's own again.
    if (m_watches[kWatchGlobals].table == nullptr && m_watches[kWatchApplication].table != nullptr)
      InstallWatch(L, kWatchGlobals);
    m_road->lastTracedLocation.clear();

    // The text is its own chunk name: the source of every function compiled from it is the
    // whole text, whose first line carries the tag that scripts see in tracebacks and traces.
    std::string text = run.tagged ? BuildChunkText(run.script, name, run.prefix) : std::string(run.script);
    int status = luaL_loadbufferx(L, text.data(), text.size(), text.c_str(), nullptr);
    if (status != LUA_OK) {
      std::string message = ValueText(L, -1);
      lua_pop(L, 1);
      return fail(status, std::move(message));
    }
    lua_Debug ar;
    lua_pushvalue(L, -1);
    if (lua_getinfo(L, ">S", &ar) && ar.source != nullptr) {
      source = ar.source;
      ChunkRecord& record = m_chunks[source];
      record.owner = run.owner;
      record.label = run.tagged ? ChunkLabel{TagText(name), 1} : ChunkLabel{};
      record.head.assign(source, std::min(std::strlen(source), kHeadBytes));
      // Only a chunk that defines functions can have code running after it ends.
      transient = text.find("function") == std::string::npos;
    }
  }
  struct RecordGuard {
    CLUAEngine* engine;
    const char* source;
    bool transient;
    ~RecordGuard() {
      if (source && transient) engine->m_chunks.erase(source);
    }
  } recordGuard{this, source, transient};

  const int nargs = run.call ? run.nargs : 0;
  const int function = lua_gettop(L) - nargs;
  int handler = 0;
  if (report) {
    lua_pushcfunction(L, TracebackHandler);
    lua_insert(L, function);  // the handler below the function
    handler = function;
  }
  const bool interruptible = std::exchange(m_interruptible, true);
  int status = lua_pcallk(L, nargs, run.nresults, handler, 0, nullptr);
  m_interruptible = interruptible;
  if (status == LUA_OK) {
    if (handler) lua_remove(L, handler);
    return status;
  }
  std::string message = ValueText(L, -1);
  lua_pop(L, 1);
  if (handler) lua_remove(L, handler);
  // Code that ended itself: nothing to say. A chunk then succeeded; a call keeps its status,
  // as it has no results.
  if (report && message == kNoReport) {
    if (run.error) *run.error = message;
    return run.call ? status : LUA_OK;
  }
  return fail(status, std::move(message));
}

void CLUAEngine::ReportError(const std::string& message) {
  std::string shown = message;
  if (message.size() > 2) {
    if (message[0] == '[') {
      // Positioned by Lua; its chunk name is the chunk's text, so only the description counts.
      std::string text = "Unknown error";
      int line = 0;
      ParseErrorLocation(message, line, text);
      shown = "Error: " + text;
    } else {
      shown = "Error: " + message;
    }
  }
  lua_State* L = m_state;
  const bool toDebugText = GetGlobalBoolean("_DisableRuntimeErrorDialog");
  if (toDebugText) {
    DebugPrint(L, "---Runtime Error Start---\r\n");
    DebugPrint(L, shown);
    DebugPrint(L, "\r\n---Runtime Error End---\r\n");
  } else {
    m_output->ShowScriptError(shown);
  }
}

void CLUAEngine::ParseErrorLocation(const std::string& message, int& line, std::string& text) {
  if (message.empty()) return;
  // Lua writes [string "<first line of the chunk>"]:N: description. The first line may hold a
  // "]" of its own (a name), so the end of the chunk part is looked for as "]: first.
  size_t close = message.find("\"]:");
  close = close != std::string::npos ? close + 1 : message.find(']');
  if (close == std::string::npos) return;
  std::string rest = close + 2 <= message.size() ? message.substr(close + 2) : std::string();
  size_t colon = rest.find(':');
  if (colon == std::string::npos) return;
  line = std::atoi(rest.substr(0, colon).c_str());
  size_t start = colon;
  while (start < rest.size() && (rest[start] == ':' || rest[start] == ' ' || rest[start] == '\t')) ++start;
  text = rest.substr(start);
}

namespace {

// The deepest level on the stack. lua_getstack walks the call chain from the top, so asking for
// every level in turn costs the square of the depth (a runaway recursion holds some hundred
// thousand levels); doubling and then halving asks a few dozen times.
int LastStackLevel(lua_State* L) {
  lua_Debug ar;
  int known = 0;  // a level that exists (level 0 is the handler itself)
  int beyond = 1;
  while (lua_getstack(L, beyond, &ar)) {
    known = beyond;
    beyond *= 2;
  }
  while (beyond - known > 1) {
    int middle = known + (beyond - known) / 2;
    if (lua_getstack(L, middle, &ar))
      known = middle;
    else
      beyond = middle;
  }
  return known;
}

}  // namespace

int CLUAEngine::TracebackHandler(lua_State* L) {
  // A value that is no text, and the marker of a script that ended itself, pass unchanged.
  if (!lua_isstring(L, 1)) return 1;
  if (ValueText(L, 1) == kNoReport) return 1;
  lua_settop(L, 1);
  lua_pushstring(L, "\r\n");
  lua_pushstring(L, "\nStack Traceback:\n");

  CLUAEngine* engine = FromState(L);
  int counter = 1;
  auto describe = [L, engine, &counter](int level) {
    lua_Debug ar;
    if (!lua_getstack(L, level, &ar)) return;
    lua_getinfo(L, "Snl", &ar);
    if (std::string(ar.short_src) == "[C]") return;  // not listed, not counted
    lua_pushstring(L, "\r\n");
    ChunkLabel label = engine ? engine->LabelOf(ar.source) : ChunkLabel::FromSource(ar.source);
    lua_pushfstring(L, "%d: [%s] ", counter++, label.text.empty() ? ar.short_src : label.text.c_str());
    // Event chunks give the line as the author wrote it (the tag line is Lua line 1).
    if (ar.currentline > 0) lua_pushfstring(L, "Line: %d", ar.currentline - label.lineOffset);
    if (ar.namewhat != nullptr && *ar.namewhat != '\0')
      lua_pushfstring(L, " in function '%s'", ar.name ? ar.name : "?");
    else if (*ar.what == 'm')
      lua_pushstring(L, " in main chunk");
    else if (*ar.what == 'C' || *ar.what == 't')
      lua_pushstring(L, " ?");
    else
      lua_pushfstring(L, " in function <%s:%d>", ar.short_src, ar.linedefined);
    lua_concat(L, lua_gettop(L));
  };

  // With 23 levels or more, levels 1 to 11, a gap and the last 10 levels are listed.
  constexpr int kFirstLevels = 11;
  constexpr int kLastLevels = 10;
  const int last = LastStackLevel(L);
  if (last > kFirstLevels + kLastLevels + 1) {
    for (int level = 1; level <= kFirstLevels; ++level) describe(level);
    lua_pushstring(L, "\r\n\t...");
    for (int level = last - kLastLevels + 1; level <= last; ++level) describe(level);
  } else {
    for (int level = 1; level <= last; ++level) describe(level);
  }
  lua_concat(L, lua_gettop(L));
  return 1;
}

CLUAEngine::TraceQuery CLUAEngine::QueryTraceMode(lua_State* L) {
  TraceQuery query;
  CLUAEngine* engine = FromState(L);
  int top = lua_gettop(L);
  if (engine != nullptr && engine->IsWatching(L)) {
    // The function stands in the watch: read the flag the engine's own would return.
    engine->PushKeptFunction(L, kWatchDebug, kNameGetTraceMode);
    query.on = lua_tocfunction(L, -1) == &Debug_GetTraceMode && engine->m_traceMode != 0;
    lua_settop(L, top);
    return query;
  }
  PushScriptFunction(L, kNameDebug, kNameGetTraceMode);
  // While the function is still the engine's own, read the flag it would return instead of
  // making a protected call: it is asked on every executed line.
  if (lua_tocfunction(L, -1) == &Debug_GetTraceMode) {
    lua_settop(L, top);
    query.on = engine != nullptr && engine->m_traceMode != 0;
    return query;
  }
  if (lua_isfunction(L, -1)) {
    query.scriptSide = true;
    if (engine != nullptr) {
      if (engine->Call(L, 0, 1, ScriptErrorPolicy::kSilent) == LUA_OK) query.on = lua_toboolean(L, -1);
    } else if (lua_pcallk(L, 0, 1, 0, 0, nullptr) == LUA_OK) {
      query.on = lua_toboolean(L, -1);
    }
  }
  lua_settop(L, top);
  return query;
}

void CLUAEngine::ApplyHook(lua_State* thread) const {
  if (IsInterruptRequested()) {
    lua_sethook(thread, Hook, kInterruptHookMask, 1);
    return;
  }
  switch (m_hookMode) {
    case HookMode::kOff:
      if (lua_gethook(thread) == Hook) lua_sethook(thread, nullptr, 0, 0);
      break;
    case HookMode::kLine:
      if (lua_gethook(thread) != Hook || lua_gethookmask(thread) != LUA_MASKLINE)
        lua_sethook(thread, Hook, LUA_MASKLINE, 0);
      break;
    case HookMode::kPoll:
      if (lua_gethook(thread) != Hook || lua_gethookmask(thread) != LUA_MASKCOUNT)
        lua_sethook(thread, Hook, LUA_MASKCOUNT, kPollInstructions);
      break;
  }
}

void CLUAEngine::SetHookMode(lua_State* L, HookMode mode) {
  bool changed = mode != m_hookMode;
  m_hookMode = mode;
  hookOff = mode == HookMode::kOff;
  ApplyHook(m_state);
  if (L != m_state) ApplyHook(L);
  if (!changed) return;
  lua_rawgeti(L, LUA_REGISTRYINDEX, m_threadsRef);
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    lua_pop(L, 1);
    if (lua_State* thread = lua_tothread(L, -1)) ApplyHook(thread);
  }
  lua_pop(L, 1);
}

void CLUAEngine::SyncHookMode(lua_State* L, const TraceQuery* known) {
  TraceQuery query = known ? *known : QueryTraceMode(L);
  if (query.on || query.scriptSide)
    SetHookMode(L, HookMode::kLine);
  else if (IsWatching(L) || InstallWatch(L, kWatchDebug))
    SetHookMode(L, HookMode::kOff);
  else
    SetHookMode(L, HookMode::kPoll);
}

void CLUAEngine::SetTraceMode(int mode) {
  m_traceMode = mode;
  SyncHookMode(m_state);
}

void CLUAEngine::InterruptFromSignal(void* engine) {
  auto* self = static_cast<CLUAEngine*>(engine);
  self->m_interrupt.store(true, std::memory_order_relaxed);
  lua_sethook(self->m_state, Hook, kInterruptHookMask, 1);
}

void CLUAEngine::CancelInterrupt() {
  if (!m_interrupt.exchange(false)) return;
  // The hook of the state goes back to what the trace asks for; a coroutine's follows at its
  // next hook event.
  ApplyHook(m_state);
}

void CLUAEngine::Hook(lua_State* L, lua_Debug* ar) {
  CLUAEngine* engine = FromState(L);
  if (engine == nullptr) return;
  if (engine->IsInterruptRequested()) {
    // Raised only where the road's protected call catches it; elsewhere the next step of a
    // script does it.
    if (!engine->m_interruptible) return;
    lua_pushstring(L, kNoReport);
    lua_error(L);
  }
  if (ar->event == LUA_HOOKLINE)
    engine->LineHook(L, ar);
  else if (ar->event == LUA_HOOKCOUNT)
    engine->SyncHookMode(L);
}

void CLUAEngine::LineHook(lua_State* L, lua_Debug* ar) {
  // Line 1 of every event chunk is the prefix and tag line, so script line n is Lua line n + 1.
  m_currentLine = ar->currentline - 1;
  TraceQuery query = QueryTraceMode(L);
  if (query.on)
    TraceLine(L, ar);
  else if (!query.scriptSide)
    SyncHookMode(L, &query);
}

int CLUAEngine::RunningScriptLine(lua_State* L) {
  // The line of the innermost Lua function running: what the last line event of the running
  // code reported, also after a nested chunk or a call of another Lua function on this line.
  lua_Debug ar;
  for (int level = 0; lua_getstack(L, level, &ar); ++level) {
    if (lua_getinfo(L, "l", &ar) && ar.currentline > 0) {
      m_currentLine = ar.currentline - 1;
      break;
    }
  }
  return m_currentLine;
}

void CLUAEngine::TraceLine(lua_State* L, lua_Debug* ar) {
  if (!lua_getinfo(L, "lnuS", ar)) return;
  const char* src = ar->source ? ar->source : "";
  size_t len = std::string::traits_type::length(src);
  std::string lineText = SourceLine(src, len, m_currentLine);
  std::string firstLine = SourceLine(src, len, 0);
  std::string location;
  size_t tag = firstLine.find("--@@");
  if (firstLine.size() > 4 && tag != std::string::npos) {
    location = firstLine.substr(tag + 4);
    if (m_currentLine == 0) lineText = lineText.substr(0, tag);
  }
  lineText = TrimBlanks(lineText);
  location = TrimBlanks(location);
  if (location.empty()) location = "Unknown";
  if (location != m_road->lastTracedLocation) {
    m_road->lastTracedLocation = location;
    DebugPrint(L, "*** LOCATION: " + location + "\r\n");
  }
  if (m_currentLine != 0) DebugPrint(L, Format("[%d]: ", m_currentLine) + lineText + "\r\n");
}

bool CLUAEngine::GetEnv(const std::string& name, std::string& value) {
  return lvx::lua::GetEnvironmentVariable(name, value);
}

bool CLUAEngine::SetLuaPath(const std::string& executableFolder, const std::string& dataFolder) {
  std::string suffix, dev;
  if (GetEnv("LUA_DEV", dev) && !dev.empty()) suffix = dev + "/lua/?.lua;";
  std::string old;
  if (!GetEnv("LUA_PATH", old)) old = lvx::lua::SystemModulePath();
  if (old.empty()) return false;
  std::string scripts = ScriptsFolder(executableFolder, dataFolder);
  std::string exe = executableFolder;
  std::string value =
      scripts + "/?;" + scripts + "/?.lua;" + old + ";" + suffix + exe + "/?.lua;" + exe + "/?;";
  return lvx::lua::SetEnvironmentVariable("LUA_PATH", value);
}

bool CLUAEngine::SetLuaCPath(const std::string& executableFolder, const std::string& dataFolder) {
  std::string suffix, dev;
  if (GetEnv("LUA_DEV", dev) && !dev.empty()) suffix = dev + "/clibs/?.so;";
  std::string old;
  if (!GetEnv("LUA_CPATH", old)) old = lvx::lua::SystemModuleCPath();
  if (old.empty()) return false;
  std::string scripts = ScriptsFolder(executableFolder, dataFolder);
  std::string value = scripts + "/?.so;" + old + ";" + suffix + executableFolder + "/?.so;";
  return lvx::lua::SetEnvironmentVariable("LUA_CPATH", value);
}

bool CLUAEngine::AppendScriptsFolderToPath(const std::string& executableFolder,
                                           const std::string& dataFolder) {
  std::string path;
  // A PATH that is not set stays unset: programs started later then search as they always do.
  if (!GetEnv("PATH", path)) return false;
  std::string scripts = ScriptsFolder(executableFolder, dataFolder);
  // No empty entry: it would stand for the current folder.
  return lvx::lua::SetEnvironmentVariable("PATH", path.empty() ? scripts : path + ":" + scripts);
}

void CLUAEngine::SetPackagePaths(const std::string& executableFolder, const std::string& dataFolder) {
  // Set through the API rather than through generated source text, so that no folder name
  // can change the code that runs; the entries are absolute, never relative to the current
  // folder, which scripts can change. Full paths are reached by a searcher of their own.
  std::string scripts = ScriptsFolder(executableFolder, dataFolder);
  lua_State* L = m_state;
  lua_getglobal(L, "package");
  if (lua_type(L, -1) == LUA_TTABLE) {
    lua_getfield(L, -1, "path");
    std::string path = ValueText(L, -1);
    lua_pop(L, 1);
    lua_pushstring(L, (scripts + "/?;" + scripts + "/?.lua;" + AbsoluteEntries(path)).c_str());
    lua_setfield(L, -2, "path");
    lua_getfield(L, -1, "cpath");
    std::string cpath = ValueText(L, -1);
    lua_pop(L, 1);
    lua_pushstring(L, (scripts + "/?.so;" + AbsoluteEntries(cpath)).c_str());
    lua_setfield(L, -2, "cpath");
    InstallFullPathSearcher(L);
  }
  lua_pop(L, 1);
}

namespace {
struct HostCall {
  void (*run)(lua_State*, void*);
  void* work;
};

int RunHostCall(lua_State* L) {
  const HostCall* call = static_cast<const HostCall*>(lua_touserdata(L, 1));
  lua_settop(L, 0);
  call->run(L, call->work);
  return 0;
}
}  // namespace

bool CLUAEngine::RunHostWork(lua_State* L, void (*run)(lua_State*, void*), void* work) {
  const int top = lua_gettop(L);
  HostCall call{run, work};
  const bool interruptible = std::exchange(m_interruptible, false);
  lua_pushcfunction(L, RunHostCall);
  lua_pushlightuserdata(L, &call);
  const int status = lua_pcallk(L, 1, 0, 0, 0, nullptr);
  m_interruptible = interruptible;
  lua_settop(L, top);
  return status == LUA_OK;
}

void CLUAEngine::PushGlobal(lua_State* L, const char* name) {
  const bool interruptible = std::exchange(m_interruptible, false);
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  PushFieldWithoutRaising(L, -1, name);
  lua_remove(L, -2);
  m_interruptible = interruptible;
}

// A global is set through the globals' metatable (the watch's, or a script's own), which may
// call a function: each of these is host work.
void CLUAEngine::SetGlobalString(const std::string& name, const std::string& value) {
  HostWork([&](lua_State* L) {
    lua_pushlstring(L, value.data(), value.size());
    lua_setglobal(L, name.c_str());
  });
}

void CLUAEngine::SetGlobalBoolean(const std::string& name, bool flag) {
  HostWork([&](lua_State* L) {
    lua_pushboolean(L, flag ? 1 : 0);
    lua_setglobal(L, name.c_str());
  });
}

void CLUAEngine::SetGlobalNil(const std::string& name) {
  HostWork([&](lua_State* L) {
    lua_pushnil(L);
    lua_setglobal(L, name.c_str());
  });
}

bool CLUAEngine::GetGlobalBoolean(const std::string& name) {
  bool value = false;
  HostWork([&](lua_State* L) {
    lua_getglobal(L, name.c_str());
    value = lua_type(L, -1) == LUA_TBOOLEAN && lua_toboolean(L, -1);
  });
  return value;
}

void CLUAEngine::RaiseScriptError(lua_State* L, const std::string& message) {
  CLUAEngine* engine = FromState(L);
  std::string chunk = engine ? engine->m_road->currentChunkName : std::string();
  int line = engine ? engine->RunningScriptLine(L) : 0;
  std::string text = chunk + Format(", Line %d: ", line) + message;
  lua_pushlstring(L, text.data(), text.size());
  lua_error(L);
  std::abort();  // lua_error does not return
}

std::string CLUAEngine::FormatScriptError(lua_State* L, const std::string& message) {
  CLUAEngine* engine = FromState(L);
  lua_Debug ar;
  if (engine == nullptr || !lua_getstack(L, 0, &ar) || !lua_getinfo(L, "Snl", &ar)) return {};
  const std::string& chunk = engine->m_road->currentChunkName;
  std::string event = chunk;
  size_t gt = chunk.rfind('>');
  if (gt != std::string::npos) event = gt + 2 <= chunk.size() ? chunk.substr(gt + 2) : std::string();
  if (event.empty()) event = "Unknown";
  return event + Format(", Line %d: ", engine->RunningScriptLine(L)) + message;
}

// ---- the engine's own script-side functions ----

int CLUAEngine::Application_GetLastError(lua_State* L) {
  CLUAEngine* engine = FromState(L);
  lua_pushinteger(L, engine ? engine->lastErrorCode : 0);
  return 1;
}

int CLUAEngine::Application_ResetLastError(lua_State* L) {
  if (CLUAEngine* engine = FromState(L)) engine->lastErrorCode = 0;
  return 0;
}

int CLUAEngine::Application_SetLastError(lua_State* L) {
  StoreLastError(L, TruncateToInteger<int>(lua_tonumberx(L, 1, nullptr)));
  return 0;
}

void CLUAEngine::StoreLastError(lua_State* L, int code) {
  CLUAEngine* engine = FromState(L);
  if (engine) engine->lastErrorCode = code;
  // With the hook off the trace is off and no script function answers for it (see SyncHookMode).
  if (engine && engine->m_hookMode != HookMode::kOff && QueryTraceMode(L).on) {
    int top = lua_gettop(L);
    std::string text;
    lua_getglobal(L, "_tblErrorMessages");
    if (lua_type(L, -1) == LUA_TTABLE) {
      lua_rawgeti(L, -1, code);
      text = ValueText(L, -1);
    }
    lua_settop(L, top);
    DebugPrint(L, Format("TRACE: LastError = %d (\"", code) + text + "\")\r\n");
  }
}

int CLUAEngine::Debug_GetTraceMode(lua_State* L) {
  CLUAEngine* engine = FromState(L);
  lua_pushboolean(L, engine && engine->m_traceMode != 0);
  return 1;
}

int CLUAEngine::Debug_SetTraceMode(lua_State* L) {
  CLUAEngine* engine = FromState(L);
  if (engine) {
    engine->m_traceMode = lua_gettop(L) < 1 ? 1 : (lua_toboolean(L, 1) ? 1 : 0);
    engine->SyncHookMode(L);  // from the next line on
  }
  return 0;
}

int CLUAEngine::Debug_Print(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  CLUAEngine* engine = FromState(L);
  if (engine) engine->m_output->PrintDebugText(ValueText(L, 1));
  return 0;
}
