#pragma once
// What every "Grid" action shares: finding the grid object and its control by the name in
// argument 1, the library's result codes, indices and optional booleans as the library takes
// them, and the repaint that a redraw argument asks for. The action tables of the library's
// themes are declared here and joined into the one "Grid" table by GridLibrary.cpp.

#include <string_view>

#include "engine/ScriptConventions.h"
#include "objects/grid/GridObject.h"
#include "platform/lua/lua.h"
#include "script/objects/ObjectLibraryCommon.h"

// ---- result codes ----
constexpr int kGridRefused = 12400;         // the grid refused the operation
constexpr int kGridNotACell = 12402;        // the row and column name no cell of the grid
constexpr int kGridNoWindow = 12403;        // the object has no grid control yet
constexpr int kGridEmptySeparator = 12404;  // a file action's separator is an empty string
constexpr int kGridNoDocument = kResultGenericFailure;  // "SetProperties" without a document

// ---- the action tables of the themes (each ended by {nullptr, nullptr}) ----
// Rows, columns, cells, modified flags, redraw and the grid text file.
extern const ScriptAction kGridStructureActions[];
// The property table.
extern const ScriptAction kGridPropertyActions[];
// Colours, fonts, grid lines and sizing.
extern const ScriptAction kGridLookActions[];
// Selection, editing, sorting, clipboard, printing and behaviour switches.
extern const ScriptAction kGridSelectionActions[];

// ---- finding the grid ----
// The grid object of that name where the calling script looks; null when none.
CLumivexDataGridObject* FindGridObject(lua_State* L, std::string_view name);
// The grid named by argument 1 (fetched with LuaCheckString); stores 1100 when there is none.
CLumivexDataGridObject* GridObjectArg(lua_State* L);
// The control of the grid named by argument 1; stores 1100 (no object) or 12403 (no control
// yet) and answers null. `object` receives the object when there is one.
CLVXGridCtrl* GridWindowArg(lua_State* L, CLumivexDataGridObject** object = nullptr);

// ---- arguments ----
// A row, column, count or size: a number truncated toward zero (saturating at the limits of
// int); anything that is not a number counts as 0.
int GridIntArg(lua_State* L, int index);
// An optional boolean: taken only when the argument is a boolean; absent, nil or any other type
// gives the default.
bool GridOptBoolean(lua_State* L, int index, bool def);
// An optional number: taken only when the argument is a number.
int GridOptInt(lua_State* L, int index, int def);
// A file action's separator (argument `index`): the text of a string or number, "," for
// anything else.
std::string GridSeparatorArg(lua_State* L, int index);

// ---- the grid ----
bool IsGridCell(const CLVXGridCtrl& grid, int row, int col);
// The repaint a redraw argument asks for: the whole control, only while its drawing is on.
void RedrawGridIf(CLVXGridCtrl& grid, bool redraw);
