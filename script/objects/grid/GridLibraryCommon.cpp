/*
 * Resolves the arguments of the grid actions: a name leads to the object and on to its control,
 * while optional values of the wrong type fall back to defaults.
 */
#include "script/objects/grid/GridLibraryCommon.h"

#include "objects/base/ObjectKinds.h"
#include "script/objects/ObjectLibraryCommon.h"

CLumivexDataGridObject* FindGridObject(lua_State* L, std::string_view name) {
  return FindScriptObjectAs<CLumivexDataGridObject>(L, name, kKindGrid);
}

CLumivexDataGridObject* GridObjectArg(lua_State* L) {
  CLumivexDataGridObject* object = FindGridObject(L, LuaCheckStringView(L, 1));
  if (object == nullptr) SetScriptLastError(L, kResultObjectNotFound);
  return object;
}

CLVXGridCtrl* GridWindowArg(lua_State* L, CLumivexDataGridObject** object) {
  CLumivexDataGridObject* grid = GridObjectArg(L);
  // Set before the window check, so the caller still gets the object when only its control is
  // missing.
  if (object != nullptr) *object = grid;
  if (grid == nullptr) return nullptr;
  CLVXGridCtrl* window = grid->GetGridWindow();
  if (window == nullptr) SetScriptLastError(L, kGridNoWindow);
  return window;
}

int GridIntArg(lua_State* L, int index) { return ObjectNumberArg(L, index); }

bool GridOptBoolean(lua_State* L, int index, bool def) {
  // Without the type test lua_toboolean would read nil as false and the number 0 as true.
  return lua_type(L, index) == LUA_TBOOLEAN ? lua_toboolean(L, index) != 0 : def;
}

int GridOptInt(lua_State* L, int index, int def) {
  return lua_type(L, index) == LUA_TNUMBER ? GridIntArg(L, index) : def;
}

std::string GridSeparatorArg(lua_State* L, int index) {
  const int type = lua_type(L, index);
  if (type != LUA_TSTRING && type != LUA_TNUMBER) return ",";
  size_t size = 0;
  // A number is turned into text in place on the stack; an empty string stays empty.
  const char* text = lua_tolstring(L, index, &size);
  return std::string(text, size);
}

bool IsGridCell(const CLVXGridCtrl& grid, int row, int col) { return grid.GetModel().IsValid(row, col); }

void RedrawGridIf(CLVXGridCtrl& grid, bool redraw) {
  if (redraw) grid.Refresh();
}
