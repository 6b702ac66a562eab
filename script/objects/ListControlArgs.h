#pragma once
// Argument and property-table helpers of the list kinds' libraries ("ListBox", "ComboBox"):
// typed arguments with the nil rules of these libraries, the font keys and the keys every
// kind shares, walked in the table's own order.

#include <cstdint>
#include <string>

#include "classlib/foundation/KTFont.h"
#include "platform/base/types.h"
#include "platform/lua/lua.h"
#include "script/objects/ObjectLibraryCommon.h"

class CLumivexBaseObject;

// A number argument, truncated; anything else raises "Argument %d must be of type %s.".
int CheckIntArg(lua_State* L, int index);
// An optional string: left out gives def; an explicit nil is a type error.
std::string OptStringArg(lua_State* L, int index, const std::string& def);
// An optional number: left out gives def; an explicit nil counts as 0.
int OptNumberArgNilZero(lua_State* L, int index, int def);

// Applies the value on top to the font when key is a font key of the right type; true when it
// did (an empty "FontName" is ignored).
bool ApplyFontProperty(lua_State* L, const std::string& key, CKTFont& font);
// "ObjectName", "Enabled", "Visible", "X", "Y" (page-relative), "Width", "Height",
// "TooltipText", "ResizeLeft", "ResizeRight", "ResizeTop", "ResizeBottom".
void PushCommonProperties(lua_State* L, const CLumivexBaseObject& object);

// The shared keys of "SetProperties", applied as the walk meets them; Finish moves the object
// through the document, redraws and stores the action's code.
class CommonPropertyWalk {
 public:
  CommonPropertyWalk(lua_State* L, CLumivexBaseObject& object, int kind);
  // The value on top for key; other keys change nothing.
  void Apply(const std::string& key);
  // A key that needs the window made anew was applied.
  void Rebuild() { m_rebuild = true; }
  // ignoreHeight: "Height" is read but never changes the object (the combo box).
  void SetIgnoreHeight(bool ignore) { m_ignoreHeight = ignore; }
  void Finish();

 private:
  lua_State* m_L;
  CLumivexBaseObject& m_object;
  int m_kind;
  lvx::base::Rect m_old;
  lvx::base::Rect m_new;
  lvx::base::Point m_offset;
  bool m_moved = false;
  bool m_rebuild = false;
  bool m_ignoreHeight = false;
  int m_code = 0;
};
