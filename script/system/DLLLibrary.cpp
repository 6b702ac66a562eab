// "DLL": calls one exported function of a shared library, with integer and text arguments
// written as one line of text, and answers its result as text.
#include <string>

#include "classlib/services/DynamicDLLCaller.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "script/ScriptLibraries.h"
#include "script/system/FileActions.h"

namespace {

enum DLLResult : int {
  kDLLNotLoaded = 2400,
  kDLLFunctionNotFound = 2401,
  // The function was not called: its argument text has an open quote or more than 20 arguments.
  kDLLCallRefused = 2402,
};

int DLL_CallFunction(lua_State* L) {
  CDynamicDLLCaller caller;
  caller.m_dllPath = ResolvePath(L, LuaCheckString(L, 1));
  caller.m_functionName = LuaCheckString(L, 2);
  caller.m_arguments = FileOptString(L, 3, "");
  caller.m_returnType = LuaNumberToInteger<int>(FileOptNumber(L, 4, 0));
  caller.m_callingConvention = LuaNumberToInteger<int>(FileOptNumber(L, 5, 0));
  int code = kResultSuccess;
  switch (caller.CallFunction()) {
    case CDynamicDLLCaller::kCalled: break;
    case CDynamicDLLCaller::kLibraryNotLoaded: code = kDLLNotLoaded; break;
    case CDynamicDLLCaller::kFunctionNotFound: code = kDLLFunctionNotFound; break;
    default: code = kDLLCallRefused; break;
  }
  SetScriptLastError(L, code);
  const std::string& result = code == kResultSuccess ? caller.GetResult() : std::string();
  lua_pushlstring(L, result.data(), result.size());
  return 1;
}

const ScriptAction kDLLActions[] = {
    {"CallFunction", DLL_CallFunction, 2},
    {nullptr, nullptr},
};

}  // namespace

void RegisterDLLLibrary(lua_State* L) { RegisterScriptLibrary(L, "DLL", kDLLActions); }
