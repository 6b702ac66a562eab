#pragma once
// Argument helpers of the list kinds' libraries ("ListBox", "ComboBox"): typed arguments with
// the nil rules of these libraries.

#include <string>

#include "platform/lua/lua.h"

// A number argument, read by ObjectNumber's rule; anything else raises "Argument %d must be of type %s.".
int CheckIntArg(lua_State* L, int index);
// An optional string: left out gives def; an explicit nil is a type error.
std::string OptStringArg(lua_State* L, int index, const std::string& def);
// An optional number: left out gives def; an explicit nil counts as 0.
int OptNumberArgNilZero(lua_State* L, int index, int def);
