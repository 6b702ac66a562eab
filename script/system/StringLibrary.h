#pragma once
// Shared by the "String", "Math" and "Table" libraries: calls into the engine's own standard
// libraries, looked up afresh at every call so that a script that replaces one changes the
// action.

#include <atomic>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "engine/ScriptConventions.h"
#include "platform/lua/lua.h"

// Result codes of the engine calls.
constexpr int kLuaLibNotAFunction = 2900;
constexpr int kLuaLibRuntimeError = 2901;
constexpr int kLuaLibOutOfMemory = 2902;

// One argument of an engine call: a value made here, or a copy of a stack slot (a script's
// argument passed on exactly as given).
struct LuaLibArg {
  enum Kind { kString, kInteger, kNumber, kBoolean, kStackValue };
  Kind kind = kString;
  std::string text;
  lua_Integer integer = 0;
  double number = 0;
  bool boolean = false;
  int index = 0;

  static LuaLibArg String(std::string s) {
    LuaLibArg a;
    a.text = std::move(s);
    return a;
  }
  static LuaLibArg Integer(lua_Integer i) {
    LuaLibArg a;
    a.kind = kInteger;
    a.integer = i;
    return a;
  }
  static LuaLibArg Number(double n) {
    LuaLibArg a;
    a.kind = kNumber;
    a.number = n;
    return a;
  }
  static LuaLibArg Boolean(bool b) {
    LuaLibArg a;
    a.kind = kBoolean;
    a.boolean = b;
    return a;
  }
  static LuaLibArg Stack(int index) {
    LuaLibArg a;
    a.kind = kStackValue;
    a.index = index;
    return a;
  }
};

// A function of the engine's standard libraries as the actions call it: its names, and what is
// known of the engine's own function of that name, found at the first call. Descriptors have
// static storage.
struct LuaLibFunction {
  constexpr LuaLibFunction(const char* library, const char* function) : library{library}, function{function} {}
  const char* library;
  const char* function;
  mutable std::atomic<const void*> own{nullptr};  // what is known of the engine's own function; null: not looked for
  mutable std::atomic<lua_CFunction> ownFunction{nullptr};  // known with it: that function, null for none
};

// Learns what is known of the engine's own function of that name (its first lookup).
void FindLuaLibOwnFunction(const LuaLibFunction& function);

// Pushes the script global <library>.<function> as a script's lookup finds it: the library
// value, then the function (a library global that is no table raises as a script's lookup
// would). Answers whether the function is the engine's own of that name. The two values stay:
// an action that returns the one result it pushes above them need not pop them, and
// CallFoundLuaLibFunction calls what was found, so that the name is looked up once per action.
// Inline: for a cheap action the lookup is most of what it costs beyond its reference.
inline bool LookUpLuaLibFunction(lua_State* L, const LuaLibFunction& function) {
  if (function.own.load(std::memory_order_acquire) == nullptr) FindLuaLibOwnFunction(function);
  // Lua's lookup by C text finds the interned name in its cache of recent texts and reads the
  // table's short-string part directly. Interned names read raw cost about as many
  // instructions and more time: their keys and tables go through the stack more often.
  lua_getglobal(L, function.library);
  lua_getfield(L, -1, function.function);
  const lua_CFunction own = function.ownFunction.load(std::memory_order_relaxed);
  return own != nullptr && lua_tocfunction(L, -1) == own;
}

// Calls the function LookUpLuaLibFunction left on the stack (it takes both values) with `args`
// in protected mode. On success (0) the results are on the stack for the caller to read and
// pop; otherwise nothing is left and the code is 2900 (not a function), 2901 (run-time error),
// 2902 (out of memory) or the engine's status. The arguments are read where they stand: no
// list is built for a call.
int CallFoundLuaLibFunction(lua_State* L, const LuaLibFunction& function, std::span<const LuaLibArg> args,
                            int results);
inline int CallFoundLuaLibFunction(lua_State* L, const LuaLibFunction& function,
                                   std::initializer_list<LuaLibArg> args, int results) {
  return CallFoundLuaLibFunction(L, function, std::span<const LuaLibArg>(args.begin(), args.size()), results);
}
// Looks <library>.<function> up and calls it (LookUpLuaLibFunction, then
// CallFoundLuaLibFunction).
int CallLuaLibFunction(lua_State* L, const LuaLibFunction& function, std::span<const LuaLibArg> args, int results);
inline int CallLuaLibFunction(lua_State* L, const LuaLibFunction& function, std::initializer_list<LuaLibArg> args,
                              int results) {
  return CallLuaLibFunction(L, function, std::span<const LuaLibArg>(args.begin(), args.size()), results);
}
// Runs the engine's own function that LookUpLuaLibFunction found (and answered true for) as
// CallFoundLuaLibFunction(L, function, the first `nargs` script arguments, results) would run
// it, when it cannot raise for these arguments, they are all the action was given and no hook
// could see the call: the lookup's two values go and the results stand above the arguments.
// False, with nothing done, otherwise.
bool CallOwnInFrame(lua_State* L, const LuaLibFunction& function, int nargs, int results);

// The engine's conversions of a result: text (numbers become their text, anything else "") and
// number (0 for what is no number or numeric text).
std::string LuaResultText(lua_State* L, int index);
double LuaResultNumber(lua_State* L, int index);

// The text up to its first zero byte, as the libraries see and return texts.
std::string CutAtZero(std::string text);

