#pragma once
// Test helper: a document with its script engine, whose error box and Debug window are
// captured, and small ways to run Lua text and read what it returned.
#include <memory>
#include <string>
#include <vector>

#include "core/document/RuntimeDoc.h"
#include "core/document/RuntimeServices.h"
#include "engine/LUAEngine.h"

namespace lvx::test {

// The services a test document is built with, as app/ hands them down: the 48 libraries for
// the engine, everything else empty (no error box: standard error; no pump; Yes answers; the
// document answers its own hooks). Tests replace single members on the document or its engine.
CRuntimeServices TestServices();

// What a chunk run by LuaTestEngine::Eval returned.
struct LuaResult {
  bool ok = false;
  std::string error;                // the error value as text when !ok
  std::vector<int> types;           // LUA_T... of each returned value
  std::vector<std::string> values;  // each returned value as text (luaL_tolstring form)
  size_t size() const { return values.size(); }
  const std::string& operator[](size_t i) const { return values.at(i); }
};

class LuaTestEngine : public IScriptOutput {
 public:
  // services: TestServices() unless a test needs others. Documents keep no global, so several
  // may live at once.
  LuaTestEngine();
  explicit LuaTestEngine(CRuntimeServices services);
  ~LuaTestEngine() override;

  CRuntimeDoc& Doc() { return *m_doc; }
  CLUAEngine& Engine() { return m_doc->GetScriptEngine(); }
  lua_State* L() { return m_doc->GetLuaState(); }

  // Runs a script the way events run: through the document's script road, errors reported
  // into errors() / debugText(). Returns the engine's status.
  int Run(const std::string& script, const std::string& chunkName = "Test", const std::string& prefix = {});
  int Run(const std::string& script, const ChunkOwner& owner, const std::string& prefix = {});

  // Runs Lua text on the road as a chunk of the given name (script line n is reported as line
  // n) and collects what it returns, or its error value. Nothing is reported.
  LuaResult Eval(const std::string& code, const std::string& chunkName = "Test");

  // The texts shown in the "Error" box and printed to the Debug window so far.
  const std::vector<std::string>& errors() const { return m_errors; }
  const std::string& debugText() const { return m_debugText; }
  void ClearOutput() {
    m_errors.clear();
    m_debugText.clear();
  }

  // IScriptOutput
  void ShowScriptError(const std::string& text) override { m_errors.push_back(text); }
  void PrintDebugText(const std::string& text) override { m_debugText += text; }

 private:
  std::unique_ptr<CRuntimeDoc> m_doc;
  std::vector<std::string> m_errors;
  std::string m_debugText;
};

}  // namespace lvx::test
