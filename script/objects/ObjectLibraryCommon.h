#pragma once
// What every object library shares: finding the object an action names, the page-relative
// coordinates scripts see, the eight common actions ("GetPos", "SetPos", "GetSize", "SetSize",
// "IsVisible", "SetVisible", "IsEnabled", "SetEnabled") and the frame of "GetProperties" and
// "SetProperties" with the keys every kind shares.
//
// A kind's library describes itself once in an ObjectLibrary (its kind, its deviations from the
// common form, the shared property keys it has), registers with RegisterObjectLibrary (the
// common actions plus its own), and builds its property actions on GetObjectPropertiesAction and
// SetObjectPropertiesAction, adding its own keys. Nil and index rules of a library's own actions
// stay the library's: nothing here decides them.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"
#include "platform/base/types.h"
#include "platform/lua/lua.h"

class CKTFont;
class CLumivexBaseObject;
class CRuntimeDoc;
struct PropertyEntry;
using PropertySchema = std::span<const PropertyEntry>;

// The shared property keys a kind's table has beyond "ObjectName", "Enabled", "X", "Y", "Width"
// and the four "Resize..." keys, which every kind has. Bits of ObjectLibrary::keys.
enum ObjectPropertyKey : unsigned {
  kKeyVisible = 1u << 0,       // "Visible"
  kKeyHeight = 1u << 1,        // "Height" (all but "ComboBox")
  kKeyTooltip = 1u << 2,       // "TooltipText"
  kKeyCursor = 1u << 3,        // "Cursor"
  kKeySounds = 1u << 4,        // "HighlightSound", "ClickSound" and their files (the object's Sounds())
  kKeyWindowHandle = 1u << 5,  // "WindowHandle"
};

// How the object factory reads a properties table into a new object of a kind: the table at
// `table` on L (a walk, fixed look-ups or the library's applier, and the steps after reading).
// `offset` is the scroll offset that kinds reading "X" and "Y" by fixed look-up add. Answers 0
// or a last-error code; with a code the new object is thrown away.
using ReadObjectPropertiesFunction = int (*)(CLumivexBaseObject& object, lua_State* L, int table,
                                             lvx::base::Point offset);

// One object library: its kind and how it deviates from the common form. Its global name is
// the one its line in the kind list gives (script/objects/ObjectKinds.cpp).
struct ObjectLibrary {
  int kind = -1;
  // "IsVisible" and "SetVisible" exist ("Hotspot" has neither).
  bool hasVisibility = true;
  // The setters and "SetProperties" ask for a redraw ("Hotspot" draws nothing).
  bool redraws = true;
  // "SetVisible"(name, nil) shows the object instead of raising the argument error.
  bool setVisibleNilShows = false;
  // "SetSize" takes the name and a width only; the height stays ("ComboBox").
  bool setSizeWidthOnly = false;
  // "SetProperties" answers 9999 and changes nothing when there is no document.
  bool setPropertiesNeedsDocument = false;
  // ObjectPropertyKey bits of the shared keys this kind's table has.
  unsigned keys = 0;
  // The factory's reading of a properties table into a new object of the kind (its walk or
  // fixed look-ups, script/objects/NewObjectReader.h, or its property applier), which the kind
  // list pairs with the kind. Null: the runtime cannot make the kind yet.
  ReadObjectPropertiesFunction readNew = nullptr;
};

// A library as its file hands it to the kind list: the descriptor and the library's own actions
// (ended by {nullptr, nullptr}; null for a kind with the factory's reading only).
// `properties`: the kind's property schema (script/objects/PropertySchema.h), the keys its
// "GetProperties" reports and its "SetProperties" and the factory take.
struct ObjectLibraryBinding {
  const ObjectLibrary* library = nullptr;
  const ScriptAction* actions = nullptr;
  PropertySchema properties;
};

// ---- numbers from scripts ----
// Every whole number an object library takes from a script, as an action's argument or as a
// table's value, enters through this one rule: cut toward zero, NaN as 0, then held within a
// range by what the number is.
//  - Counts, indexes, lines, text positions, steps and settings: within ±kObjectNumberLimit. No
//    list, text, grid or document of the runtime comes near that size, so the value means what
//    the script meant, and the arithmetic the kinds do on it (1-based to 0-based, a line plus a
//    scroll, a cell plus one, two such numbers added) stays within int.
//  - Positions and sizes (kPlace): the whole int range, which the getters report back as given;
//    the rectangle helpers below saturate, and the window layer bounds what reaches a window.
enum class ScriptNumberUse { kCount, kPlace };
constexpr int kObjectNumberLimit = 1'000'000'000;
int ObjectNumber(double value, ScriptNumberUse use = ScriptNumberUse::kCount);
// The argument at `index` read as LuaGetNumber reads it (0 for what is no number), by the rule.
int ObjectNumberArg(lua_State* L, int index, ScriptNumberUse use = ScriptNumberUse::kCount);

// Geometry keys with hostile values, as "SetPos" and "SetSize" take them: MoveRectTo moves the
// left (horizontal) or top edge to value + offset and keeps the size, stopping where an edge
// reaches the limit of int; SizeRectTo sets the width or height (size >= 0), the far edge
// stopping at that limit.
lvx::base::Rect MoveRectTo(const lvx::base::Rect& rect, bool horizontal, std::int64_t value, std::int64_t offset = 0);
lvx::base::Rect SizeRectTo(const lvx::base::Rect& rect, bool horizontal, std::int64_t size);

// Result code of the property appliers for a missing object or state.
constexpr int kResultNoApplierTarget = 1126;

// ---- finding the object ----

// The object `name` of the library's kind where the calling script looks (its dialog, the
// innermost open dialog, or the current page); null when there is none or no document.
CLumivexBaseObject* FindScriptObject(lua_State* L, std::string_view name, int kind);
// `object` as the kind's class T; null when it is none.
template <typename T>
T* ObjectAs(CLumivexBaseObject* object) {
  // An object of the kind's own class (the common case) needs no search of its class tree.
  if (object != nullptr && typeid(*object) == typeid(T)) return static_cast<T*>(object);
  return dynamic_cast<T*>(object);
}
template <typename T>
T* FindScriptObjectAs(lua_State* L, std::string_view name, int kind) {
  return ObjectAs<T>(FindScriptObject(L, name, kind));
}
// The page offset added to page-relative coordinates to give stored ones; (0, 0) without a
// page view.
lvx::base::Point ScriptPageOffset(lua_State* L);

// ---- registration ----

// Makes the global table `name` with the common actions the library has and `own` (ended by
// {nullptr, nullptr}; an own action of a common action's name replaces it; a declared argument
// count is checked as engine/ScriptActions.h says). Every function of
// the table carries the library as its upvalue (ActionLibrary reads it back). The kind list
// registers the product's libraries (script/objects/ObjectKinds.h).
void RegisterObjectLibrary(lua_State* L, const char* name, const ObjectLibrary& lib, const ScriptAction* own);
// The library of the running action, as RegisterObjectLibrary bound it.
const ObjectLibrary& ActionLibrary(lua_State* L);

// ---- the table rules of "SetProperties" ----

// Value readers: true and the value when the value at `index` has the key's type (a number or
// numeric string for a number, read by ObjectNumber's rule; a string or number for a string;
// only a boolean for a boolean), false otherwise.
bool ReadPropertyNumber(lua_State* L, int index, int& value, ScriptNumberUse use = ScriptNumberUse::kCount);
bool ReadPropertyColour(lua_State* L, int index, std::uint32_t& value);  // the low 32 bits
bool ReadPropertyString(lua_State* L, int index, std::string& value);
bool ReadPropertyBoolean(lua_State* L, int index, bool& value);

// Applies a font key ("FontName", "FontSize", "FontWeight", "FontItalic", "FontUnderline",
// "FontStrikeout", "FontScript", "FontAntiAlias"); false when the key is not one. `changed` is set
// when a value of the right type was applied (an empty face name is not: it is ignored).
bool ApplyFontKey(lua_State* L, const std::string& key, int index, CKTFont& font, bool& changed);

// A colour key of a kind: any number, stored as its low 32 bits and reported as the number from 0
// to 4294967295. ApplyColourKey: false when the key is none of them; `applied` is set when a value
// was stored.
struct ColourPropertyKey {
  const char* key;
  std::uint32_t* value;
};
bool ApplyColourKey(lua_State* L, const std::string& key, int index, std::span<const ColourPropertyKey> keys,
                    bool* applied = nullptr);
void PushColourProperties(lua_State* L, std::span<const ColourPropertyKey> keys);

// Sets t[key] = value on the table at the top of the stack.
void SetIntegerField(lua_State* L, const char* key, lua_Integer value);
void SetBooleanField(lua_State* L, const char* key, bool value);
void SetStringField(lua_State* L, const char* key, const std::string& value);
// A COLORREF as the number from 0 to 4294967295.
void SetColourField(lua_State* L, const char* key, std::uint32_t colour);

// The property tables: keys described once and read by "GetProperties", "SetProperties" and
// the factory.
#include "script/objects/PropertySchema.h"  // IWYU pragma: export
