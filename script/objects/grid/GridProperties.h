#pragma once
// The Grid kind's description and the factory's reading, which "Grid.SetProperties" shares.

#include <span>

#include "platform/base/types.h"

class CLumivexBaseObject;
struct ObjectLibrary;
struct PropertyEntry;
struct lua_State;

extern const ObjectLibrary kGridLibrary;

// The object factory's reading of a properties table into a new grid object: the keys of
// "SetProperties" in the same fixed order, "Enabled" and "Visible" on the object itself.
int ReadNewGrid(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);
// The grid's property schema ("GetProperties", "SetProperties" and the factory).
std::span<const PropertyEntry> GridPropertySchema();
