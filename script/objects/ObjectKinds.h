#pragma once
// The object kinds of the runtime, one line each in script/objects/ObjectKinds.cpp: the kind's
// description (objects/, `Describe<Kind>Kind()` beside its class), its script library and the
// factory's reading of a properties table. The list is read once: EnterObjectKinds at start-up
// enters the descriptions and their classes in the kind registry the views and the archive
// reader ask; the product's object libraries register from their lines; the factory asks the
// kind table of its Lua state, the product's unless the state was given its own.

#include <span>

#include "objects/base/ObjectKind.h"
#include "platform/lua/lua.h"
#include "script/objects/ObjectLibraryCommon.h"

// One kind, as the list pairs it.
struct ScriptObjectKind {
  ObjectKind description;
  // The library's global name; null for a kind without a library of its own (Flash).
  const char* library = nullptr;
  // The library's descriptor (kind code, deviations, shared keys) and its own actions.
  const ObjectLibrary* script = nullptr;
  const ScriptAction* actions = nullptr;
  // The kind's property schema (empty for a kind without one).
  PropertySchema properties;
  // The factory's reading of a new object's table; null: the runtime cannot make the kind yet.
  ReadObjectPropertiesFunction read = nullptr;
};
using ScriptObjectKindTable = std::span<const ScriptObjectKind>;

// The product's kinds in code order, built from the list on first use.
ScriptObjectKindTable ProductObjectKinds();
// The line of a code; null for a code the table does not hold.
const ScriptObjectKind* FindScriptObjectKind(ScriptObjectKindTable kinds, int code);

// Enters the product's kinds in the kind registry (objects/base/ObjectKind.h); once, later calls
// do nothing. Every program that reads projects or makes objects calls it as it starts.
void EnterObjectKinds();

// The kinds the factory of a state makes. A state uses the product's unless a caller (a test,
// a host with kinds of its own) hands it another table, which must outlive the state's use.
void SetStateObjectKinds(lua_State* L, ScriptObjectKindTable kinds);
ScriptObjectKindTable StateObjectKinds(lua_State* L);

// Registers a kind's library on L (nothing for a kind without one).
void RegisterKindLibrary(lua_State* L, const ScriptObjectKind& kind);
// The library registration the script library table holds for the product kind `code`.
template <int code>
void RegisterProductKindLibrary(lua_State* L) {
  if (const ScriptObjectKind* kind = FindScriptObjectKind(ProductObjectKinds(), code)) RegisterKindLibrary(L, *kind);
}
