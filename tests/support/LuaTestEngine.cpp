#include "tests/support/LuaTestEngine.h"

#include "script/ScriptLibraries.h"

namespace lvx::test {

CRuntimeServices TestServices() {
  CRuntimeServices services;
  services.libraries = kScriptLibraries;
  return services;
}

LuaTestEngine::LuaTestEngine() : LuaTestEngine(TestServices()) {}

LuaTestEngine::LuaTestEngine(CRuntimeServices services)
    : m_doc(std::make_unique<CRuntimeDoc>(std::move(services))) {
  Engine().SetOutput(this);
}

LuaTestEngine::~LuaTestEngine() {
  Engine().SetOutput(nullptr);
  m_doc.reset();
}

int LuaTestEngine::Run(const std::string& script, const std::string& chunkName, const std::string& prefix) {
  return m_doc->RunScript(script, chunkName, prefix);
}

LuaResult LuaTestEngine::Eval(const std::string& code, const std::string& chunkName) {
  lua_State* L = this->L();
  LuaResult result;
  std::string text = CRuntimeDoc::BuildChunkText(code, chunkName, {});
  ScriptRoadState& road = Engine().GetRoad();
  std::string savedName = road.currentChunkName;
  road.currentChunkName = chunkName;
  int base = lua_gettop(L);
  int status = luaL_loadbufferx(L, text.data(), text.size(), text.c_str(), nullptr);
  if (status == LUA_OK) status = lua_pcallk(L, 0, LUA_MULTRET, 0, 0, nullptr);
  road.currentChunkName = savedName;
  if (status != LUA_OK) {
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    result.error =
        s ? std::string(s, len) : std::string("(error value of type ") + luaL_typename(L, -1) + ")";
    lua_settop(L, base);
    return result;
  }
  result.ok = true;
  for (int i = base + 1; i <= lua_gettop(L); ++i) {
    result.types.push_back(lua_type(L, i));
    size_t len = 0;
    const char* s = luaL_tolstring(L, i, &len);
    result.values.emplace_back(s, len);
    lua_pop(L, 1);
  }
  lua_settop(L, base);
  return result;
}

}  // namespace lvx::test
