#pragma once
#include <memory>
#include <string>

#include "core/LUAEngine.h"

// The one document of the run. It owns the script engine (built first, so that the Lua state
// exists before anything of the project is read) and the script road through which every
// script of the project reaches Lua. Pages, dialogs and the project settings join it as the
// runtime grows; it stays constructible without any window, so tests can build it.
class CRuntimeDoc {
 public:
  CRuntimeDoc();
  virtual ~CRuntimeDoc();
  CRuntimeDoc(const CRuntimeDoc&) = delete;
  CRuntimeDoc& operator=(const CRuntimeDoc&) = delete;

  CLUAEngine& GetScriptEngine() { return *m_engine; }
  lua_State* GetLuaState() const { return m_engine->GetState(); }

  // Runs a project script: the chunk text is the prefix (one line of Lua declarations),
  // "--@@", the chunk name, a line break and the script, so that script line n is Lua line
  // n + 1. An empty script returns 0 at once. The current chunk name names this chunk while
  // it runs and is restored afterwards.
  int RunScript(const std::string& script, const std::string& chunkName, const std::string& prefix = {});
  static std::string BuildChunkText(const std::string& script, const std::string& chunkName,
                                    const std::string& prefix);

  int GetScriptDepth() const { return m_road.scriptDepth; }
  const std::string& GetCurrentChunkName() const { return m_road.currentChunkName; }
  const std::string& GetLastTracedLocation() const { return m_road.lastTracedLocation; }

  // Raises "<current chunk name>, Line <n>: <message>" on L; does not return.
  [[noreturn]] static void RaiseScriptError(lua_State* L, const std::string& message);
  std::string FormatScriptError(const std::string& message) const;

  // The engine's last-error code ("Application.GetLastError").
  int GetLastErrorCode() const { return m_engine->GetLastErrorCode(); }

  // Script table `_tblNotificationMessages` and script globals.
  std::string GetNotificationText(const std::string& key);
  void SetNotificationText(const std::string& key, const std::string& text);
  bool QueryAllowProjectClose();

  // Folders: the executable's folder (native, without trailing separator) and the name of
  // the project's data folder beside it.
  const std::string& GetExecutableFolder() const { return m_executableFolder; }
  void SetExecutableFolder(const std::string& folder);
  const std::string& GetDataFolderName() const { return m_dataFolderName; }
  void SetDataFolderName(const std::string& name) { m_dataFolderName = name; }

  // "Math.Random" seeds the generator from the clock while this is set; "Math.RandomSeed"
  // clears it.
  bool m_bSeedRandom = true;

  // Last transfer errors kept for the "HTTP" and "FTPWI" libraries.
  int m_lastHttpErrorNumber = 0;
  int m_lastHttpStatusCode = 0;
  int m_lastFtpErrorNumber = 0;

 private:
  ScriptRoadState m_road;  // before the engine: the engine points at it
  std::unique_ptr<CLUAEngine> m_engine;
  std::string m_executableFolder;
  std::string m_dataFolderName;
};

// The document; null before it is built and after it is destroyed.
CRuntimeDoc* GetRuntimeDoc();

bool IsIgnoreInvalidCertificate();
void ResetHttpErrorInfo();
void SetHttpErrorInfo(int errorNumber, int statusCode);
int GetHttpErrorNumber();
int GetHttpStatusCode();
void ResetFtpErrorNumber();
void SetFtpErrorNumber(int errorNumber);
int GetFtpErrorNumber();
