/*
 * Ties a document's script engine to a test object that collects its output, and runs Lua text on
 * it. Run hands the text to the document and yields a status, while Eval drives the engine itself
 * and brings back values or an error text. Both work on the one document the object owns.
 */
#include "tests/support/LuaTestEngine.h"

#include "core/app/DocumentWindowSet.h"
#include "script/ScriptLibraries.h"

namespace lvx::test {

CRuntimeServices TestServices() {
  CRuntimeServices services;
  services.libraries = kScriptLibraries;
  services.makeWindows = MakeDocumentWindows;
  return services;
}

LuaTestEngine::LuaTestEngine() : LuaTestEngine(TestServices()) {}

LuaTestEngine::LuaTestEngine(CRuntimeServices services)
    : m_doc(std::make_unique<CRuntimeDoc>(std::move(services))) {
  Engine().SetOutput(this);
}

LuaTestEngine::~LuaTestEngine() {
  // The document goes next, so the engine lets go of this object first, or output during teardown
  // would still be sent to it.
  Engine().SetOutput(nullptr);
  m_doc.reset();
}

int LuaTestEngine::Run(const std::string& script, const std::string& chunkName, const std::string& prefix) {
  return m_doc->RunScript(script, chunkName, prefix);
}

int LuaTestEngine::Run(const std::string& script, const ChunkOwner& owner, const std::string& prefix) {
  return m_doc->RunScript(script, owner, prefix);
}

LuaResult LuaTestEngine::Eval(const std::string& code, const std::string& chunkName) {
  lua_State* L = this->L();
  LuaResult result;
  // Results land above this mark: with base 2 and three results they sit at 3 to 5, and resetting
  // to base drops them.
  int base = lua_gettop(L);
  ScriptRun run;
  run.owner = ChunkOwner::FromName(chunkName);
  run.script = code;
  run.nresults = LUA_MULTRET;
  run.policy = ScriptErrorPolicy::kSilent;
  run.error = &result.error;
  if (Engine().Run(run) != LUA_OK) {
    lua_settop(L, base);
    return result;
  }
  result.error.clear();
  result.ok = true;
  for (int i = base + 1; i <= lua_gettop(L); ++i) {
    result.types.push_back(lua_type(L, i));
    // luaL_tolstring pushes its text, so the pop on each turn keeps the loop's bound steady; the
    // length preserves embedded zeros.
    size_t len = 0;
    const char* s = luaL_tolstring(L, i, &len);
    result.values.emplace_back(s, len);
    lua_pop(L, 1);
  }
  lua_settop(L, base);
  return result;
}

}  // namespace lvx::test
