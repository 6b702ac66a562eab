// The engine call of the "String", "Math" and "Table" actions: <library>.<function> looked up
// afresh at every call, as a script's lookup finds it, and the engine's own function run
// without the cost of a protected call where it cannot raise.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/LUAEngine.h"
#include "engine/ScriptConventions.h"
#include "script/system/StringLibrary.h"

namespace {

// The engine's own functions of the standard libraries the actions call. `kinds` names the
// arguments for which a function cannot raise and allocates nothing that could fail ('n' a
// number value, 's' a string value; lower case may be absent): while a script has not replaced
// it, it is then called without a protected call, which is most of an action's cost. Without
// kinds, or for arguments of other kinds, it takes the protected road.
struct OwnFunction {
  const char* library;
  const char* function;
  const char* kinds;
  lua_CFunction own = nullptr;
  size_t required = 0;  // upper-case kinds
  size_t most = 0;      // all kinds
  int types[2] = {};    // the Lua type of each kind
};

// Read once from a state of their own (a script cannot have replaced them there, and every
// state of the process shares the same functions).
const std::vector<OwnFunction>& OwnFunctions() {
  static const std::vector<OwnFunction> functions = [] {
    std::vector<OwnFunction> list = {
        {"math", "abs", "N"},       {"math", "acos", "N"},    {"math", "asin", "N"},    {"math", "atan", "Nn"},
        {"math", "atan2", "NN"},    {"math", "ceil", "N"},    {"math", "cos", "N"},     {"math", "deg", "N"},
        {"math", "exp", "N"},       {"math", "floor", "N"},   {"math", "log", "Nn"},    {"math", "log10", "N"},
        {"math", "max", "Nn"},      {"math", "min", "Nn"},    {"math", "pow", "NN"},    {"math", "rad", "N"},
        {"math", "sin", "N"},       {"math", "sqrt", "N"},    {"math", "tan", "N"},     {"string", "byte", "S"},
        {"string", "len", "S"},     {"string", "sub", ""},    {"string", "upper", ""},  {"string", "lower", ""},
        {"string", "rep", ""},      {"string", "find", ""},   {"string", "char", ""},
    };
    lua_State* L = luaL_newstate();
    if (L == nullptr) return std::vector<OwnFunction>();
    luaL_openlibs(L);
    for (OwnFunction& f : list) {
      if (lua_getglobal(L, f.library) == LUA_TTABLE && lua_getfield(L, -1, f.function) == LUA_TFUNCTION)
        f.own = lua_tocfunction(L, -1);
      lua_settop(L, 0);
      while (f.kinds[f.required] >= 'A' && f.kinds[f.required] <= 'Z') ++f.required;
      f.most = std::strlen(f.kinds);
      for (size_t i = 0; i < f.most && i < 2; ++i) f.types[i] = (f.kinds[i] | 0x20) == 's' ? LUA_TSTRING : LUA_TNUMBER;
    }
    lua_close(L);
    return list;
  }();
  return functions;
}

const OwnFunction kNone{"", "", ""};

// The entry of the engine's own function of that name, searched once per function (&kNone
// when there is none).
[[gnu::noinline]] const OwnFunction* FindOwnEntry(const LuaLibFunction& function) {
  const auto& own = OwnFunctions();
  const auto it = std::find_if(own.begin(), own.end(), [&](const OwnFunction& f) {
    return f.own != nullptr && std::strcmp(f.library, function.library) == 0 &&
           std::strcmp(f.function, function.function) == 0;
  });
  const OwnFunction* found = it == own.end() ? &kNone : &*it;
  // The same answers for every thread; the lookup reads `own` first.
  function.ownFunction.store(found->own, std::memory_order_relaxed);
  function.own.store(found, std::memory_order_release);
  return found;
}

// The entry of the engine's own function of that name; null when there is none.
inline const OwnFunction* OwnEntry(const LuaLibFunction& function) {
  const void* known = function.own.load(std::memory_order_relaxed);
  if (known == nullptr) known = FindOwnEntry(function);
  return known == &kNone ? nullptr : static_cast<const OwnFunction*>(known);
}

void PushArg(lua_State* L, const LuaLibArg& a) {
  switch (a.kind) {
    case LuaLibArg::kString: lua_pushlstring(L, a.text.data(), a.text.size()); break;
    case LuaLibArg::kInteger: lua_pushinteger(L, a.integer); break;
    case LuaLibArg::kNumber: lua_pushnumber(L, a.number); break;
    case LuaLibArg::kBoolean: lua_pushboolean(L, a.boolean); break;
    case LuaLibArg::kStackValue: lua_pushvalue(L, a.index); break;
  }
}

bool ArgumentFits(lua_State* L, const LuaLibArg& a, char kind) {
  const char k = static_cast<char>(kind | 0x20);  // lower case: the kind, present or not
  switch (a.kind) {
    case LuaLibArg::kString: return k == 's';
    case LuaLibArg::kInteger: return k == 'n';
    case LuaLibArg::kNumber: return k == 'n';
    case LuaLibArg::kBoolean: return false;
    case LuaLibArg::kStackValue: return lua_type(L, a.index) == (k == 's' ? LUA_TSTRING : LUA_TNUMBER);
  }
  return false;
}

// Whether the engine's own function may be called unprotected with these arguments.
bool CannotRaise(lua_State* L, const OwnFunction& f, std::span<const LuaLibArg> args) {
  if (args.size() < f.required || args.size() > f.most || f.most == 0) return false;
  for (size_t i = 0; i < args.size(); ++i)
    if (!ArgumentFits(L, args[i], f.kinds[i])) return false;
  return true;
}

// Whether the arguments are the action's own stack, in order and alone (the function on top
// aside), so that an own function can run in the action's frame without a call of its own.
bool ArgumentsAreTheFrame(lua_State* L, std::span<const LuaLibArg> args) {
  if (lua_gettop(L) != static_cast<int>(args.size()) + 1) return false;
  for (size_t i = 0; i < args.size(); ++i)
    if (args[i].kind != LuaLibArg::kStackValue || args[i].index != static_cast<int>(i) + 1) return false;
  return true;
}

// Runs the own function in the action's frame on the arguments at 1..n, leaving them there
// and `results` values above them, as a call would have. The listed functions push their
// results right above their arguments. The action's frame has the stack space of a fresh call
// (Lua gives every C function LUA_MINSTACK slots above its arguments), of which they use at most
// two.
void CallInFrame(lua_State* L, lua_CFunction own, int nargs, int results) {
  lua_settop(L, nargs);  // the function goes
  const int returned = own(L);
  if (returned != results) lua_settop(L, nargs + results);  // extra results go, missing ones are nil
}

}  // namespace

void FindLuaLibOwnFunction(const LuaLibFunction& function) { OwnEntry(function); }

bool CallOwnInFrame(lua_State* L, const LuaLibFunction& function, int nargs, int results) {
  const OwnFunction* entry = OwnEntry(function);
  if (entry == nullptr || static_cast<size_t>(nargs) < entry->required || static_cast<size_t>(nargs) > entry->most ||
      entry->most == 0 || lua_gettop(L) != nargs + 2)
    return false;
  for (int i = 0; i < nargs; ++i)
    if (lua_type(L, i + 1) != entry->types[i]) return false;
  // Without call hooks nothing could see the call frame that running in place saves.
  if (lua_gethookmask(L) != 0) return false;
  CallInFrame(L, entry->own, nargs, results);
  return true;
}

int CallFoundLuaLibFunction(lua_State* L, const LuaLibFunction& function, std::span<const LuaLibArg> args,
                            int results) {
  lua_remove(L, -2);  // the library
  const OwnFunction* entry = OwnEntry(function);
  const bool own = entry != nullptr && lua_tocfunction(L, -1) == entry->own && CannotRaise(L, *entry, args);
  // Without call hooks nothing could see the call frame that running in place saves.
  if (own && ArgumentsAreTheFrame(L, args) && lua_gethookmask(L) == 0) {
    CallInFrame(L, entry->own, static_cast<int>(args.size()), results);
    return 0;
  }
  if (lua_type(L, -1) != LUA_TFUNCTION) {
    lua_pop(L, 1);
    return kLuaLibNotAFunction;
  }
  for (const LuaLibArg& a : args) PushArg(L, a);
  if (own) {
    lua_call(L, static_cast<int>(args.size()), results);
    return 0;
  }
  const int status = CallScriptProtected(L, static_cast<int>(args.size()), results);
  if (status == LUA_OK) return 0;
  lua_pop(L, 1);  // the error message
  if (status == LUA_ERRRUN) return kLuaLibRuntimeError;
  if (status == LUA_ERRMEM) return kLuaLibOutOfMemory;
  return status;
}

int CallLuaLibFunction(lua_State* L, const LuaLibFunction& function, std::span<const LuaLibArg> args, int results) {
  LookUpLuaLibFunction(L, function);  // not protected, as a script's lookup
  return CallFoundLuaLibFunction(L, function, args, results);
}

std::string LuaResultText(lua_State* L, int index) {
  const int t = lua_type(L, index);
  if (t != LUA_TSTRING && t != LUA_TNUMBER) return {};
  lua_pushvalue(L, index);
  size_t n = 0;
  const char* s = lua_tolstring(L, -1, &n);
  std::string out(s, n);
  lua_pop(L, 1);
  return out;
}

double LuaResultNumber(lua_State* L, int index) {
  int ok = 0;
  const double v = lua_tonumberx(L, index, &ok);
  return ok ? v : 0;
}

std::string CutAtZero(std::string text) {
  const auto zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}
