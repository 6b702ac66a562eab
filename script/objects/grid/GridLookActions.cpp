// "Grid" actions of colours, fonts, grid lines and sizing.
//
// The grid's eight colours, its grid-line mode and (elsewhere) its switches go through the
// object, which keeps them for the next control; cell colours and fonts, heights and widths live
// in the control only. Colour tables are walked entry by entry: only string keys of the exact
// names with number values count, everything else is passed over.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "objects/base/Gradients.h"
#include "platform/base/text.h"
#include "platform/ui/paint/font.h"
#include "platform/ui/shell/print.h"
#include "script/objects/grid/GridLibraryCommon.h"

namespace {

// A colour from a script number: truncated to 64 bits, the low 32 kept.
COLORREF ColourFromNumber(lua_State* L, int index) {
  return static_cast<COLORREF>(static_cast<std::uint64_t>(LuaNumberToInteger<std::int64_t>(lua_tonumber(L, index))));
}

// Calls `visit(key, valueIndex)` for every entry of the table at `table` whose key is a string.
template <typename Visit>
void WalkStringKeys(lua_State* L, int table, Visit visit) {
  table = lua_absindex(L, table);
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    // Only a string key is read as text: converting a number key in place would break the walk.
    if (lua_type(L, -2) == LUA_TSTRING) {
      size_t size = 0;
      const char* key = lua_tolstring(L, -2, &size);
      visit(std::string_view(key, size), lua_gettop(L));
    }
    lua_pop(L, 1);
  }
}

// The grid's eight colours in the order of the colour keys.
struct GridColourKey {
  const char* key;
  COLORREF (CLumivexDataGridObject::*get)() const;
  void (CLumivexDataGridObject::*set)(COLORREF);
};
constexpr std::array<GridColourKey, 8> kGridColourKeys = {{
    {"Text", &CLumivexDataGridObject::GetTextColor, &CLumivexDataGridObject::SetTextColor},
    {"TextBackground", &CLumivexDataGridObject::GetTextBackgroundColor,
     &CLumivexDataGridObject::SetTextBackgroundColor},
    {"FixedText", &CLumivexDataGridObject::GetFixedTextColor, &CLumivexDataGridObject::SetFixedTextColor},
    {"FixedTextBackground", &CLumivexDataGridObject::GetFixedBackgroundColor,
     &CLumivexDataGridObject::SetFixedBackgroundColor},
    {"GridLines", &CLumivexDataGridObject::GetGridLineColor, &CLumivexDataGridObject::SetGridLineColor},
    {"GridBackground", &CLumivexDataGridObject::GetGridBackgroundColor,
     &CLumivexDataGridObject::SetGridBackgroundColor},
    {"TooltipBackground", &CLumivexDataGridObject::GetTitleTipBackgroundColor,
     &CLumivexDataGridObject::SetTitleTipBackgroundColor},
    {"TooltipText", &CLumivexDataGridObject::GetTitleTipTextColor,
     &CLumivexDataGridObject::SetTitleTipTextColor},
}};

// An auto-size style: 0 to 3, anything else (a number out of range or no number) 0.
int StyleArg(lua_State* L, int index) {
  const int style = GridOptInt(L, index, 0);
  return style >= 0 && style <= 3 ? style : 0;
}

// ---- colours ----

int MakeColorRGB(lua_State* L) {
  auto part = [&](int index) {
    return static_cast<std::uint32_t>(std::clamp(LuaNumberToInteger<std::int64_t>(LuaGetNumber(L, index)),
                                                 std::int64_t{0}, std::int64_t{255}));
  };
  const std::uint32_t colour = part(1) | part(2) << 8 | part(3) << 16;
  SetScriptLastError(L, kResultSuccess);
  lua_pushinteger(L, colour);
  return 1;
}

int SetGridColors(lua_State* L) {
  CLumivexDataGridObject* object = nullptr;
  if (GridWindowArg(L, &object) == nullptr) return 0;
  if (lua_type(L, 2) != LUA_TTABLE) {
    SetScriptLastError(L, kResultSuccess);
    return 0;
  }
  std::array<COLORREF, kGridColourKeys.size()> colours{};
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = (object->*kGridColourKeys[i].get)();
  WalkStringKeys(L, 2, [&](std::string_view key, int value) {
    if (lua_type(L, value) != LUA_TNUMBER) return;
    for (size_t i = 0; i < colours.size(); ++i)
      if (key == kGridColourKeys[i].key) colours[i] = ColourFromNumber(L, value);
  });
  // All eight go back, changed or not: title tip colours that followed the system's now hold
  // the system's colours of this moment. No repaint: they show at the next one.
  for (size_t i = 0; i < colours.size(); ++i) (object->*kGridColourKeys[i].set)(colours[i]);
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

int GetGridColors(lua_State* L) {
  CLumivexDataGridObject* object = nullptr;
  if (GridWindowArg(L, &object) == nullptr) {
    lua_pushnil(L);
    return 1;
  }
  lua_createtable(L, 0, static_cast<int>(kGridColourKeys.size()));
  for (const GridColourKey& k : kGridColourKeys) {
    lua_pushnumber(L, static_cast<lua_Number>((object->*k.get)()));
    lua_setfield(L, -2, k.key);
  }
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

int SetCellColors(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) return 0;
  const int row = GridIntArg(L, 2);
  const int col = GridIntArg(L, 3);
  if (!IsGridCell(*grid, row, col)) {
    SetScriptLastError(L, kGridNotACell);
    return 0;
  }
  if (lua_type(L, 4) == LUA_TTABLE) {
    const ui::grid::Model& model = grid->GetModel();
    COLORREF back = model.GetItemBkColour(row, col);
    COLORREF text = model.GetItemFgColour(row, col);
    WalkStringKeys(L, 4, [&](std::string_view key, int value) {
      if (lua_type(L, value) != LUA_TNUMBER) return;
      if (key == "Background") back = ColourFromNumber(L, value);
      if (key == "Text") text = ColourFromNumber(L, value);
    });
    // Only an explicit false stops the painting; a cell that cannot be painted now is no failure.
    grid->SetItemColours(row, col, back, text, false);
    if (!(lua_type(L, 5) == LUA_TBOOLEAN && !lua_toboolean(L, 5))) grid->RedrawCell(row, col);
  }
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

int GetCellColors(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  const int row = GridIntArg(L, 2);
  const int col = GridIntArg(L, 3);
  if (grid == nullptr) {
    lua_pushnil(L);
    return 1;
  }
  if (!IsGridCell(*grid, row, col)) {
    SetScriptLastError(L, kGridNotACell);
    lua_pushnil(L);
    return 1;
  }
  const ui::grid::Model& model = grid->GetModel();
  lua_createtable(L, 0, 2);
  lua_pushnumber(L, static_cast<lua_Number>(model.GetItemBkColour(row, col)));
  lua_setfield(L, -2, "Background");
  lua_pushnumber(L, static_cast<lua_Number>(model.GetItemFgColour(row, col)));
  lua_setfield(L, -2, "Text");
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

// ---- fonts ----

// The longest face name a font description holds, in characters.
constexpr size_t kFaceNameLength = 31;

int SetCellFont(lua_State* L) {
  const bool hasFont = lua_type(L, 4) == LUA_TTABLE;
  ui::Font font = ui::GridCtrl::GetDefaultGuiFont();
  if (hasFont) {
    WalkStringKeys(L, 4, [&](std::string_view key, int value) {
      const int type = lua_type(L, value);
      if (key == "Height" && type == LUA_TNUMBER) {
        // Points to a character height at the desktop's resolution, rounded as MulDiv does.
        font.height = -MulDiv(ObjectNumber(lua_tonumber(L, value)), ui::GetScreenLogPixels().cy, 72);
      } else if (key == "Weight" && type == LUA_TNUMBER) {
        font.weight = ObjectNumber(lua_tonumber(L, value));
      } else if (key == "Italic" && type == LUA_TBOOLEAN) {
        font.italic = lua_toboolean(L, value) != 0;
      } else if (key == "Underline" && type == LUA_TBOOLEAN) {
        font.underline = lua_toboolean(L, value) != 0;
      } else if (key == "FaceName" && (type == LUA_TSTRING || type == LUA_TNUMBER)) {
        // Turning a number value into text in place is harmless: only the key steers the walk.
        size_t size = 0;
        const char* face = lua_tolstring(L, value, &size);
        font.face = lvx::base::Utf8Left(std::string_view(face, size), kFaceNameLength);
      }
    });
  }
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) return 0;
  const int row = GridIntArg(L, 2);
  const int col = GridIntArg(L, 3);
  if (!grid->SetItemFont(row, col, hasFont ? &font : nullptr, false)) {
    SetScriptLastError(L, kGridRefused);
    return 0;
  }
  if (GridOptBoolean(L, 5, true)) grid->RedrawCell(row, col);
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// ---- grid lines ----

int SetGridLines(lua_State* L) {
  CLumivexDataGridObject* object = GridObjectArg(L);
  if (object == nullptr) return 0;
  // The object ignores a mode outside 0 to 3.
  object->SetGridLines(GridIntArg(L, 2));
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

int GetGridLines(lua_State* L) {
  CLumivexDataGridObject* object = GridObjectArg(L);
  if (object == nullptr) {
    lua_pushinteger(L, 0);
    return 1;
  }
  SetScriptLastError(L, kResultSuccess);
  lua_pushinteger(L, object->GetGridLines());
  return 1;
}

// ---- heights and widths ----

int GetRowHeight(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) {
    lua_pushinteger(L, 0);
    return 1;
  }
  SetScriptLastError(L, kResultSuccess);
  lua_pushinteger(L, grid->GetModel().GetRowHeight(GridIntArg(L, 2)));
  return 1;
}

int GetColumnWidth(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) {
    lua_pushinteger(L, 0);
    return 1;
  }
  SetScriptLastError(L, kResultSuccess);
  lua_pushinteger(L, grid->GetModel().GetColumnWidth(GridIntArg(L, 2)));
  return 1;
}

int SetRowHeight(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) return 0;
  const bool done = grid->SetRowHeight(GridIntArg(L, 2), GridIntArg(L, 3), GridOptBoolean(L, 4, true));
  SetScriptLastError(L, done ? kResultSuccess : kGridRefused);
  return 0;
}

int SetColumnWidth(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) return 0;
  const bool done = grid->SetColumnWidth(GridIntArg(L, 2), GridIntArg(L, 3), GridOptBoolean(L, 4, true));
  SetScriptLastError(L, done ? kResultSuccess : kGridRefused);
  return 0;
}

// ---- automatic sizing ----

int AutoSize(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) return 0;
  // The grid repaints itself, whatever the redraw argument says.
  grid->AutoSize(StyleArg(L, 2));
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

int AutoSizeRow(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) return 0;
  const bool done = grid->AutoSizeRow(GridIntArg(L, 2), GridOptBoolean(L, 3, true), GridOptBoolean(L, 4, true));
  SetScriptLastError(L, done ? kResultSuccess : kGridRefused);
  return 0;
}

int AutoSizeRows(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) return 0;
  grid->AutoSizeRows(GridOptBoolean(L, 2, true));
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

int AutoSizeColumn(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) return 0;
  const bool done = grid->AutoSizeColumn(GridIntArg(L, 2), StyleArg(L, 3), GridOptBoolean(L, 4, true),
                                         GridOptBoolean(L, 5, true));
  SetScriptLastError(L, done ? kResultSuccess : kGridRefused);
  return 0;
}

int AutoSizeColumns(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) return 0;
  grid->AutoSizeColumns(StyleArg(L, 2), GridOptBoolean(L, 3, true));
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// ---- stretching ----

int ExpandToFit(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) return 0;
  // The third argument has never changed anything: the grid always repaints.
  grid->ExpandToFit(GridOptBoolean(L, 2, true));
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

int ExpandColumnsToFit(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) return 0;
  grid->ExpandColumnsToFit(GridOptBoolean(L, 2, true));
  RedrawGridIf(*grid, GridOptBoolean(L, 3, true));
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

int ExpandRowsToFit(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) return 0;
  grid->ExpandRowsToFit(GridOptBoolean(L, 2, true));
  RedrawGridIf(*grid, GridOptBoolean(L, 3, true));
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

int ExpandLastColumn(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) return 0;
  grid->ExpandLastColumn();
  RedrawGridIf(*grid, GridOptBoolean(L, 2, true));
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

}  // namespace

const ScriptAction kGridLookActions[] = {
    {"MakeColorRGB", MakeColorRGB, 3},
    {"SetGridColors", SetGridColors, 2},
    {"GetGridColors", GetGridColors, 1},
    {"SetCellColors", SetCellColors, 4},
    {"GetCellColors", GetCellColors, 3},
    {"SetCellFont", SetCellFont, 3},
    {"SetGridLines", SetGridLines, 2},
    {"GetGridLines", GetGridLines, 1},
    {"GetRowHeight", GetRowHeight, 2},
    {"SetRowHeight", SetRowHeight, 3},
    {"GetColumnWidth", GetColumnWidth, 2},
    {"SetColumnWidth", SetColumnWidth, 3},
    {"AutoSize", AutoSize, 1},
    {"AutoSizeRow", AutoSizeRow, 2},
    {"AutoSizeRows", AutoSizeRows, 1},
    {"AutoSizeColumn", AutoSizeColumn, 2},
    {"AutoSizeColumns", AutoSizeColumns, 1},
    {"ExpandToFit", ExpandToFit, 1},
    {"ExpandColumnsToFit", ExpandColumnsToFit, 1},
    {"ExpandRowsToFit", ExpandRowsToFit, 1},
    {"ExpandLastColumn", ExpandLastColumn, 1},
    {nullptr, nullptr},
};
