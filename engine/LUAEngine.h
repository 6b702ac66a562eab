#pragma once
#include <atomic>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/KTLUALoadModule.h"
#include "engine/ScriptActionState.h"
#include "engine/ScriptChunk.h"
#include "engine/ScriptServices.h"
#include "platform/lua/lua.h"

// Where script errors and Debug text end up. The application plugs in the Debug window; by
// default errors go to the error box of the engine's services (engine/ErrorReport.h) and Debug text to
// standard error, so that nothing is lost in a run without windows.
class IScriptOutput {
 public:
  virtual ~IScriptOutput() = default;
  // The "Error" message box (OK button, exclamation icon); returns when the user closed it.
  virtual void ShowScriptError(const std::string& text) = 0;
  // The Debug window: the target of "Debug.Print".
  virtual void PrintDebugText(const std::string& text) = 0;
};

// What the script road keeps about running chunks. The document owns it (the main frame reads
// the depth before it closes); an engine without a document keeps its own.
struct ScriptRoadState {
  int scriptDepth = 0;             // chunks running now, nested ones included
  std::string currentChunkName;    // name of the innermost chunk started by the road
  std::string lastTracedLocation;  // location last printed by the trace
};

// One run on the road into Lua: a chunk of source (an event's script with its prefix, or a chunk
// of the program's own), or the function already on the stack below its `nargs` arguments.
struct ScriptRun {
  ChunkOwner owner;        // named in the tag and the current chunk name (source runs)
  std::string_view script;  // the source; empty with `call` set: the function on the stack
  std::string_view prefix;  // one line of Lua declarations before the tag
  bool tagged = true;       // prefix + "--@@" + name + CR LF before the script (script line n is Lua line n + 1)
  bool call = false;        // run the function on the stack instead of source
  lua_State* thread = nullptr;  // for a call: the thread whose stack holds it (null: the main one)
  int nargs = 0;
  int nresults = 0;  // results left on the stack after a successful call
  ScriptErrorPolicy policy = ScriptErrorPolicy::kReport;
  std::string* error = nullptr;  // receives the error text of a failed run
};

// How the traceback and the trace name a chunk: its tag and how far Lua's line numbers run
// ahead of the script's.
struct ChunkLabel {
  std::string text;  // the text after "--@@" on the first line; empty for untagged chunks
  int lineOffset = 0;
  // For chunks that did not come by the road (loaded by a script): read from the first line.
  static ChunkLabel FromSource(const char* source);
};

// The one Lua 5.3 state of the run: standard libraries, the script libraries it is handed (app/
// hands the 48 of script/ScriptLibraries.h), the line hook
// that keeps the current script line and writes the trace, protected runs with a traceback and
// the error report.
class CLUAEngine : public ScriptActionState {
 public:
  // Names the engine looks up on every line and in every action, kept as Lua strings so
  // that a lookup compares interned strings instead of hashing C text.
  enum class HookMode { kOff, kLine, kPoll };
  enum ScriptName {
    kNameApplication,
    kNameDebug,
    kNameResetLastError,
    kNameSetLastError,
    kNameGetTraceMode,
    kNamePrint,
    kNameCount
  };
  void PushName(lua_State* L, ScriptName name) const { lua_rawgeti(L, LUA_REGISTRYINDEX, m_nameRefs[name]); }
  static const char* NameText(ScriptName name);

  // libraries: registered in order after the standard libraries. services: what the libraries
  // need from above (see engine/ScriptServices.h). road: the document's script-road state, or
  // null for a standalone engine.
  explicit CLUAEngine(ScriptLibraryTable libraries, CScriptServices services = {}, ScriptRoadState* road = nullptr);
  virtual ~CLUAEngine();
  CLUAEngine(const CLUAEngine&) = delete;
  CLUAEngine& operator=(const CLUAEngine&) = delete;

  lua_State* GetState() const { return m_state; }
  // The engine that owns a Lua state (or one of its threads); null for a foreign state.
  // (Threads copy the main thread's extra space when they are created.)
  // (The extra space holds the engine's ScriptActionState part.)
  static CLUAEngine* FromState(lua_State* L) {
    return L ? static_cast<CLUAEngine*>(ScriptActionState::Of(L)) : nullptr;
  }

  // The one road into Lua. Counts the script depth for the run; a source run also names the
  // current chunk (restored afterwards), starts the trace of a new chunk and keeps the chunk's
  // owner beside it for as long as functions of it may run. Answers 0 on success (and for a
  // reported chunk that ended itself with "__NOREPORT__"), else the load or call status,
  // handled by the run's error policy.
  int Run(const ScriptRun& run);
  // A chunk of the program's own, without tag: its text is its chunk name. Errors reported.
  int RunScript(const std::string& text);
  // The chunk text of a tagged run: prefix, "--@@", the name (CR, LF and zero bytes escaped),
  // CR LF, the script.
  static std::string BuildChunkText(std::string_view script, const std::string& chunkName,
                                    std::string_view prefix);
  // Calls the function on the stack below its nargs arguments through the road.
  int Call(lua_State* L, int nargs, int nresults, ScriptErrorPolicy policy, std::string* error = nullptr);

  // The owner of the chunk a source (lua_Debug::source) came from; null for code that did not
  // come by the road.
  const ChunkOwner* FindChunkOwner(const char* source) const;
  ChunkLabel LabelOf(const char* source) const;
  // Shows one script error: the message box, or the Debug text when the script global
  // "_DisableRuntimeErrorDialog" is the boolean true.
  virtual void ReportError(const std::string& message);

  // The hook of every state and thread: line events while someone may want them (see
  // SyncHookMode), none otherwise.
  static void Hook(lua_State* L, lua_Debug* ar);

  // Asks the scripts that run to stop, the way the plain interpreter stops at a signal: this sets
  // a flag and the hook of the engine's state and nothing else, so a signal handler may call it
  // (`engine` is the CLUAEngine). Until CancelInterrupt, Lua code of the state (and of a
  // coroutine whose hook runs) ends quietly, as "__NOREPORT__", at its next step.
  static void InterruptFromSignal(void* engine);
  void RequestInterrupt() { InterruptFromSignal(this); }
  void CancelInterrupt();
  bool IsInterruptRequested() const { return m_interrupt.load(std::memory_order_relaxed); }
  void LineHook(lua_State* L, lua_Debug* ar);
  static int TracebackHandler(lua_State* L);
  // Splits a message positioned by Lua ([string "..."]:N: text) into line and text; leaves
  // both unchanged when the message has no such form.
  static void ParseErrorLocation(const std::string& message, int& line, std::string& text);

  // Process environment: the module search lists of Lua states and programs started later.
  static bool GetEnv(const std::string& name, std::string& value);
  bool SetLuaPath(const std::string& executableFolder, const std::string& dataFolder);
  bool SetLuaCPath(const std::string& executableFolder, const std::string& dataFolder);
  // Appends the data folder's "Scripts" folder to PATH (":" separated); false, and PATH left
  // unset, when it is not set.
  bool AppendScriptsFolderToPath(const std::string& executableFolder, const std::string& dataFolder);
  // Puts the data folder's "Scripts" patterns in front of package.path and package.cpath of
  // the running state (whose entries relative to the working folder go), and lets "require"
  // load a file named by its full path.
  void SetPackagePaths(const std::string& executableFolder, const std::string& dataFolder);

  // Work of the program's own on the state outside any script (globals and fields it reads or
  // sets): it runs in a protected call of its own, so that nothing a script put in its way (a
  // metamethod that fails) raises where no protected call would catch it, and an interrupt never
  // ends it (interrupts end scripts). False when the work raised; the stack is left as it was.
  // `work` takes the state.
  template <typename Work>
  bool HostWork(Work&& work) {
    return RunHostWork(m_state, &CallHostWork<std::remove_reference_t<Work>>, &work);
  }
  bool RunHostWork(lua_State* L, void (*run)(lua_State*, void*), void* work);

  // Pushes the global as a script reads it, without raising (nil when the lookup through a
  // metatable of the globals fails); not ended by an interrupt.
  void PushGlobal(lua_State* L, const char* name);
  // Host work (above), each.
  void SetGlobalString(const std::string& name, const std::string& value);
  void SetGlobalBoolean(const std::string& name, bool flag);
  void SetGlobalNil(const std::string& name);
  bool GetGlobalBoolean(const std::string& name);

  int GetTraceMode() const { return m_traceMode; }
  void SetTraceMode(int mode);
  // The script line last seen (line hook) or computed (RunningScriptLine).
  int GetCurrentLine() const { return m_currentLine; }
  // The script line of the innermost Lua function running on L (Lua's line less 1).
  int RunningScriptLine(lua_State* L);

  // Whether trace mode is on as "Debug.GetTraceMode" answers, and whether that answer came
  // from a script function (which must then be asked on every line).
  struct TraceQuery {
    bool on = false;
    bool scriptSide = false;
  };
  static TraceQuery QueryTraceMode(lua_State* L);
  // The line hook goes on and off where the trace mode and its query change (see the .cpp).
  void SyncHookMode(lua_State* L, const TraceQuery* known = nullptr);
  // The watched tables (engine/LUAEngineWatch.cpp): "Debug" keeps "GetTraceMode" and
  // "Application" keeps "SetLastError" and "ResetLastError" beside the table while they are the
  // engine's own, and the globals keep "Application" while it is that watched table, so that an
  // assignment is seen at once.
  enum WatchId { kWatchDebug, kWatchApplication, kWatchGlobals, kWatchCount };
  // Pushes the function kept beside the watched table (nil when none is kept).
  void PushKeptFunction(lua_State* L, WatchId watch, ScriptName name) const;
  // Used by the watches' metamethods and by the engine's standard functions that could end a
  // watch ("setmetatable", "rawset", "debug.setmetatable").
  bool IsWatchedTable(lua_State* L, int index) const;
  WatchId WatchOfTable(lua_State* L, int index) const;  // kWatchCount for a table without watch
  // Whether `name` (a value on the stack) is one of the names the watch keeps beside its table.
  bool IsKeptName(lua_State* L, WatchId watch, int name) const;
  // The watch of the table at `index`, if it has one, ends: the kept functions go back into it
  // and its metatable is removed. Returns the watch that ended (kWatchCount for none).
  WatchId EndWatchOf(lua_State* L, int index);
  // After a watch ended through a standard function: the hook follows a "Debug" without watch.
  void AfterWatchEnded(lua_State* L, WatchId watch);
  // "__newindex" of a watched table: the table, the name and the value at 1, 2 and 3.
  void OnWatchedAssignment(lua_State* L, WatchId watch);
  void AdoptThread(lua_State* L, int index);
  // Pushes `table.field` of the global `table` (or nil), never raising.
  static void PushScriptFunction(lua_State* L, ScriptName table, ScriptName field);
  // Calls the function below its nargs arguments on the road, dropping any error (which
  // leaves nothing on the stack); the results stay when it ran. A foreign state runs it
  // protected.
  static bool CallSilently(lua_State* L, int nargs, int results);
  // "Debug.Print"(text) as the script side has it now; its errors are dropped.
  static void DebugPrint(lua_State* L, const std::string& text);
  int GetLastErrorCode() const { return lastErrorCode; }
  // Whether "Application.ResetLastError" and "SetLastError" are both still the engine's own.
  // The answer is kept for the action that asked (lastErrorFunctionsOwn), so that its
  // "SetLastError" needs no second lookup; it is dropped when script code may run before then
  // (see ScriptConventions.h). While the globals' watch stands the conventions know it inline.
  bool CheckOwnLastErrorFunctions(lua_State* L) {
    // While only the table's watch stands, one raw lookup with an interned name tells whether
    // the global still names it.
    if (lastErrorFunctionsWatched) return lastErrorFunctionsOwn = true;
    if (const void* watched = m_watches[kWatchApplication].table) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
      PushName(L, kNameApplication);
      lua_rawget(L, -2);
      const bool same = lua_topointer(L, -1) == watched;
      lua_settop(L, -3);
      if (same) return lastErrorFunctionsOwn = true;
    }
    return CheckOwnLastErrorFunctionsAnew(L);
  }
  // An action's "SetLastError" after the check above found both the engine's own: the code is
  // stored as the engine's function stores it.
  void StoreOwnLastError(lua_State* L, int code) {
    lastErrorCode = code;
    if (!hookOff) StoreLastError(L, code);  // the trace may want it
  }
  bool TakeOwnLastErrorCheck() { return std::exchange(lastErrorFunctionsOwn, false); }
  void ForgetLastErrorCheck() { lastErrorFunctionsOwn = false; }
  void SetLastErrorCode(int code) { lastErrorCode = code; }

  ScriptRoadState& GetRoad() { return *m_road; }
  const ScriptRoadState& GetRoad() const { return *m_road; }

  // The services handed down to this engine; tests may replace single members.
  CScriptServices& Services() { return m_services; }
  // The action plug-ins loaded into this engine's state.
  CKTLUALoadModule& GetActionPlugins() { return m_actionPlugins; }
  const CScriptServices& Services() const { return m_services; }
  // Where project paths resolve (ResolvePath, FindScriptFile); the document sets them.
  void SetProjectFolders(CProjectFolders folders) { m_folders = std::move(folders); }
  const CProjectFolders& GetProjectFolders() const { return m_folders; }

  // Null restores the default (the services' error box, standard error).
  void SetOutput(IScriptOutput* output);
  IScriptOutput& GetOutput() const { return *m_output; }

  // Raises a script error "<chunk name>, Line <n>: <message>" on the running state L.
  [[noreturn]] static void RaiseScriptError(lua_State* L, const std::string& message);
  // "<event>, Line <n>: <message>" naming the event part of the current chunk name; empty when
  // no Lua function is running.
  static std::string FormatScriptError(lua_State* L, const std::string& message);

  // The engine's own script-side functions. The libraries register them under
  // "Application" and "Debug"; scripts may replace them, and the engine notices when they did.
  static int Application_GetLastError(lua_State* L);
  static int Application_SetLastError(lua_State* L);
  static int Application_ResetLastError(lua_State* L);
  static int Debug_GetTraceMode(lua_State* L);
  static int Debug_SetTraceMode(lua_State* L);
  static int Debug_Print(lua_State* L);
  // What "Application.SetLastError" does: stores the code and, in trace mode, prints it.
  static void StoreLastError(lua_State* L, int code);

 private:
  // What the road keeps about a loaded chunk, by the address of its source text, which every
  // function compiled from it shares and which lives as long as any of them.
  struct ChunkRecord {
    ChunkOwner owner;
    ChunkLabel label;
    std::string head;  // the source's first bytes: a later chunk at a reused address is told apart
  };
  const ChunkRecord* FindChunk(const char* source) const;
  void TraceLine(lua_State* L, lua_Debug* ar);
  bool CheckOwnLastErrorFunctionsAnew(lua_State* L);
  void InstallHookMachinery();
  void InstallStandardFunctions();
  // Whether the "Debug" watch stands: the global is the watched table with the engine's
  // metatable, and "GetTraceMode" is not in it.
  bool IsWatching(lua_State* L) const;
  // Puts the watch onto the raw global of its name when that is a table without a metatable
  // whose kept functions are the engine's own ("Debug": or absent); ends the watch of another
  // table first. Returns whether the watch stands on it.
  bool InstallWatch(lua_State* L, WatchId watch);
  void EndWatch(lua_State* L, int index, WatchId watch);
  template <typename Work>
  static void CallHostWork(lua_State* L, void* work) {
    (*static_cast<Work*>(work))(L);
  }
  void ApplyHook(lua_State* thread) const;
  void SetHookMode(lua_State* L, HookMode mode);
  static constexpr int kPollInstructions = 1000;
  // While an interrupt stands: every call, return, line and instruction.
  static constexpr int kInterruptHookMask = LUA_MASKCALL | LUA_MASKRET | LUA_MASKLINE | LUA_MASKCOUNT;

  // Before the state: members are destroyed after the destructor closed the state, so the
  // plug-ins' functions are gone before their modules.
  CKTLUALoadModule m_actionPlugins;
  lua_State* m_state = nullptr;
  int m_traceMode = 0;
  int m_currentLine = 0;
  int m_nameRefs[kNameCount] = {};
  std::unordered_map<const char*, ChunkRecord> m_chunks;
  HookMode m_hookMode = HookMode::kOff;
  struct TableWatch {
    ScriptName global;  // kNameCount: the globals table itself
    ScriptName kept[2];
    int keptCount;
    int tableRef = LUA_NOREF;   // the watched table, held so that its address names no other
    int shadowRef = LUA_NOREF;  // the kept functions, by name
    int metaRef = LUA_NOREF;    // the watched table's metatable
    const void* table = nullptr;  // null while the watch does not stand
  };
  TableWatch m_watches[kWatchCount] = {
      {kNameDebug, {kNameGetTraceMode, kNameGetTraceMode}, 1},
      {kNameApplication, {kNameSetLastError, kNameResetLastError}, 2},
      {kNameCount, {kNameApplication, kNameApplication}, 1},
  };
  void PushWatchedTable(lua_State* L, const TableWatch& watch) const;
  int m_threadsRef = LUA_NOREF;  // every coroutine made by the scripts, weakly
  std::atomic<bool> m_interrupt{false};
  static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets it");
  // Whether an interrupt may raise its error now: only where the road's protected call is the
  // innermost protection (inside its chunk or call, outside host work). Anywhere else the error
  // would reach no protected call and end the process, or unwind the program's own code (a
  // nested message loop, a page change) instead of a script.
  bool m_interruptible = false;
  struct DefaultOutput final : IScriptOutput {
    const CScriptServices* services = nullptr;
    void ShowScriptError(const std::string& text) override;
    void PrintDebugText(const std::string& text) override;
  };
  ScriptRoadState m_ownRoad;
  ScriptRoadState* m_road;
  CScriptServices m_services;
  CProjectFolders m_folders;
  DefaultOutput m_defaultOutput;
  IScriptOutput* m_output;
};
