// "Grid" actions of selection, editing, sorting, clipboard, printing and behaviour switches.
//
// Five switches (editable, selectable, cell drag and drop, row and column resizing) go through the
// object, which keeps them for the next control and answers without one; the others, the
// selection, the focus cell and the sort state live in the control only.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ScriptChunk.h"
#include "script/objects/grid/GridLibraryCommon.h"

namespace {

using ui::grid::CellId;
using ui::grid::Switches;

// The application's title string: the print job's name and the right part of every page header.
constexpr const char* kApplicationTitle = "Runtime";

// ---- switches kept by the control only ----

// A switch of the control: how it is read and changed.
struct WindowSwitch {
  bool (*get)(const CLVXGridCtrl& grid);
  void (*set)(CLVXGridCtrl& grid, bool on);
  // The answer on failure (no object, no control).
  bool failure = true;
};

template <bool Switches::*Member>
constexpr WindowSwitch PlainSwitch() {
  return {[](const CLVXGridCtrl& grid) { return grid.GetSwitches().*Member; },
          [](CLVXGridCtrl& grid, bool on) {
            Switches s = grid.GetSwitches();
            s.*Member = on;
            grid.SetSwitches(s);
          }};
}

constexpr WindowSwitch kListMode = {[](const CLVXGridCtrl& grid) { return grid.GetSwitches().listMode; },
                                    [](CLVXGridCtrl& grid, bool on) { grid.SetListMode(on); }};
// Single row selection is in force only in list mode, and that is what the getter answers.
constexpr WindowSwitch kSingleRowSelection = {
    [](const CLVXGridCtrl& grid) { return grid.GetModel().IsSingleRowSelectionInForce(); },
    PlainSwitch<&Switches::singleRowSelection>().set};
constexpr WindowSwitch kSingleColumnSelection = PlainSwitch<&Switches::singleColumnSelection>();
constexpr WindowSwitch kHeaderSort = {PlainSwitch<&Switches::headerSort>().get,
                                      PlainSwitch<&Switches::headerSort>().set, false};
constexpr WindowSwitch kSortAscending = {
    [](const CLVXGridCtrl& grid) { return grid.GetModel().GetSortAscending(); },
    [](CLVXGridCtrl& grid, bool on) { grid.GetModel().SetSortAscending(on); }};
constexpr WindowSwitch kToolTips = PlainSwitch<&Switches::titleTips>();
constexpr WindowSwitch kFixedRowSelection = PlainSwitch<&Switches::fixedRowSelection>();
constexpr WindowSwitch kFixedColumnSelection = PlainSwitch<&Switches::fixedColumnSelection>();
constexpr WindowSwitch kUnhideColumn = PlainSwitch<&Switches::unhideColumn>();
constexpr WindowSwitch kUnhideRow = PlainSwitch<&Switches::unhideRow>();
constexpr WindowSwitch kColumnHiding = PlainSwitch<&Switches::columnHiding>();
constexpr WindowSwitch kRowHiding = PlainSwitch<&Switches::rowHiding>();
constexpr WindowSwitch kTrackFocusCell = PlainSwitch<&Switches::trackFocusCell>();
constexpr WindowSwitch kFrameFocusCell = PlainSwitch<&Switches::frameFocusCell>();
constexpr WindowSwitch kTabKey = PlainSwitch<&Switches::tabKey>();

// The setter's arguments.
enum class SetterForm {
  kOn,            // name, on: boolean
  kOnRedraw,      // name, on: boolean, redraw: optional boolean (default true)
  kOptionalOn,    // name, on: optional boolean (default true)
};

template <const WindowSwitch& S, SetterForm Form = SetterForm::kOn>
int SetWindowSwitch(lua_State* L) {
  LuaCheckStringView(L, 1);
  const bool on = Form == SetterForm::kOptionalOn ? GridOptBoolean(L, 2, true) : LuaCheckBoolean(L, 2);
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) return 0;
  S.set(*grid, on);
  if (Form == SetterForm::kOnRedraw) RedrawGridIf(*grid, GridOptBoolean(L, 3, true));
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

template <const WindowSwitch& S>
int GetWindowSwitch(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) {
    lua_pushboolean(L, S.failure);
    return 1;
  }
  SetScriptLastError(L, kResultSuccess);
  lua_pushboolean(L, S.get(*grid));
  return 1;
}

// ---- switches kept by the object ----

template <void (CLumivexDataGridObject::*Set)(bool)>
int SetObjectSwitch(lua_State* L) {
  LuaCheckStringView(L, 1);
  const bool on = LuaCheckBoolean(L, 2);
  CLumivexDataGridObject* object = GridObjectArg(L);
  if (object == nullptr) return 0;
  (object->*Set)(on);
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

template <bool (CLumivexDataGridObject::*Get)() const>
int GetObjectSwitch(lua_State* L) {
  CLumivexDataGridObject* object = GridObjectArg(L);
  if (object == nullptr) {
    lua_pushboolean(L, true);
    return 1;
  }
  SetScriptLastError(L, kResultSuccess);
  lua_pushboolean(L, (object->*Get)());
  return 1;
}

// ---- selection and focus ----

void PushCell(lua_State* L, CellId cell) {
  lua_createtable(L, 0, 2);
  lua_pushinteger(L, cell.row);
  lua_setfield(L, -2, "Row");
  lua_pushinteger(L, cell.col);
  lua_setfield(L, -2, "Column");
}

int GetSelectedCount(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) {
    lua_pushinteger(L, 0);
    return 1;
  }
  SetScriptLastError(L, kResultSuccess);
  lua_pushinteger(L, grid->GetSelectedCount());
  return 1;
}

int SetSelectedRange(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) return 0;
  const ui::grid::CellRange range{GridIntArg(L, 2), GridIntArg(L, 3), GridIntArg(L, 4), GridIntArg(L, 5)};
  // A seventh argument, when it is a boolean, has the last word.
  const bool select = GridOptBoolean(L, 7, GridOptBoolean(L, 6, true));
  // The change is reported: "On Selection Changed" runs with the range's last row and column,
  // also for a range that selects nothing. Its script may release the control.
  grid->SetSelectedRange(range, select, true);
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

int SelectAll(lua_State* L) {
  CLumivexDataGridObject* object = nullptr;
  CLVXGridCtrl* grid = GridWindowArg(L, &object);
  if (grid == nullptr) return 0;
  if (grid->GetSwitches().selectable) grid->SelectAll();
  const CellId focus = grid->GetFocusCell();
  object->FireGridEvent("On Selection Changed",
                        EventPrefix("local e_Row = %d; local e_Column = %d;", {focus.row, focus.col}));
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

int GetFocusCell(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) {
    lua_pushnil(L);
    return 1;
  }
  SetScriptLastError(L, kResultSuccess);
  PushCell(L, grid->GetFocusCell());
  return 1;
}

int SetFocusCell(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) return 0;
  grid->SetFocusCell(GridIntArg(L, 2), GridIntArg(L, 3));
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// A flag argument: truncated to 64 bits, the low 32 used.
unsigned FlagArg(lua_State* L, int index) {
  return static_cast<unsigned>(static_cast<std::uint64_t>(LuaNumberToInteger<std::int64_t>(LuaGetNumber(L, index))));
}

int GetNextItem(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) {
    lua_pushnil(L);
    return 1;
  }
  const CellId found =
      grid->GetModel().GetNextItem(GridIntArg(L, 2), GridIntArg(L, 3), FlagArg(L, 4) | FlagArg(L, 5));
  SetScriptLastError(L, kResultSuccess);
  if (found.row < 0 || found.col < 0)
    lua_pushnil(L);
  else
    PushCell(L, found);
  return 1;
}

// ---- sorting ----

int SortTextItems(lua_State* L) {
  LuaCheckStringView(L, 1);
  const bool ascending = LuaCheckBoolean(L, 3);
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) return 0;
  // The sort column and direction stay set even when the grid refuses to sort.
  const bool sorted = grid->SortTextItems(GridIntArg(L, 2), ascending, GridOptBoolean(L, 4, true));
  SetScriptLastError(L, sorted ? kResultSuccess : kGridRefused);
  return 0;
}

int GetSortColumn(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) {
    lua_pushinteger(L, 0);
    return 1;
  }
  SetScriptLastError(L, kResultSuccess);
  lua_pushinteger(L, grid->GetModel().GetSortColumn());
  return 1;
}

// ---- clipboard ----

// Cut and paste change texts, and each change runs "On Cell Changed", whose script may release
// the control: nothing of it is touched afterwards.
template <void (ui::GridCtrl::*Edit)()>
int ClipboardAction(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) return 0;
  (grid->*Edit)();
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// ---- printing ----

int Print(lua_State* L) {
  ui::GridPrintOptions options;
  options.wysiwyg = GridOptBoolean(L, 2, false);
  options.shaded = GridOptBoolean(L, 3, true);
  options.showDialog = true;
  options.docName = kApplicationTitle;
  options.appTitle = kApplicationTitle;
  ui::GridPrintLayout layout;
  if (lua_type(L, 4) == LUA_TTABLE) {
    struct LayoutKey {
      const char* key;
      int ui::GridPrintLayout::*value;
    };
    static constexpr LayoutKey kKeys[] = {
        {"HeaderHeight", &ui::GridPrintLayout::headerHeight}, {"FooterHeight", &ui::GridPrintLayout::footerHeight},
        {"LeftMargin", &ui::GridPrintLayout::leftMargin},     {"RightMargin", &ui::GridPrintLayout::rightMargin},
        {"TopMargin", &ui::GridPrintLayout::topMargin},       {"BottomMargin", &ui::GridPrintLayout::bottomMargin},
        {"Gap", &ui::GridPrintLayout::gap},
    };
    lua_pushnil(L);
    while (lua_next(L, 4) != 0) {
      if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TNUMBER) {
        const std::string_view key = lua_tostring(L, -2);
        for (const LayoutKey& k : kKeys)
          if (key == k.key) layout.*k.value = ObjectNumber(lua_tonumber(L, -1));
      }
      lua_pop(L, 1);
    }
  }
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid == nullptr) return 0;
  // Every call sets all seven values; a negative one keeps the grid's current value.
  grid->SetPrintLayout(layout);
  // A cancelled or failed print prints nothing and answers no code.
  grid->Print(options);
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

}  // namespace

const ScriptAction kGridSelectionActions[] = {
    {"SetListMode", SetWindowSwitch<kListMode>, 2},
    {"GetListMode", GetWindowSwitch<kListMode>, 1},
    {"SetEditable", SetObjectSwitch<&CLumivexDataGridObject::SetEditable>, 2},
    {"GetEditable", GetObjectSwitch<&CLumivexDataGridObject::GetEditable>, 1},
    {"SetSingleRowSelection", SetWindowSwitch<kSingleRowSelection>, 2},
    {"GetSingleRowSelection", GetWindowSwitch<kSingleRowSelection>, 1},
    {"SetSingleColumnSelection", SetWindowSwitch<kSingleColumnSelection>, 2},
    {"GetSingleColumnSelection", GetWindowSwitch<kSingleColumnSelection>, 1},
    {"SetHeaderSort", SetWindowSwitch<kHeaderSort>, 2},
    {"GetHeaderSort", GetWindowSwitch<kHeaderSort>, 1},
    {"SetSortAscending", SetWindowSwitch<kSortAscending>, 2},
    {"GetSortAscending", GetWindowSwitch<kSortAscending>, 1},
    {"SetSelectable", SetObjectSwitch<&CLumivexDataGridObject::SetSelectable>, 2},
    {"GetSelectable", GetObjectSwitch<&CLumivexDataGridObject::GetSelectable>, 1},
    {"SetColumnResize", SetObjectSwitch<&CLumivexDataGridObject::SetColumnResize>, 2},
    {"GetColumnResize", GetObjectSwitch<&CLumivexDataGridObject::GetColumnResize>, 1},
    {"SetRowResize", SetObjectSwitch<&CLumivexDataGridObject::SetRowResize>, 2},
    {"GetRowResize", GetObjectSwitch<&CLumivexDataGridObject::GetRowResize>, 1},
    {"SetToolTipsEnabled", SetWindowSwitch<kToolTips>, 2},
    {"GetToolTipsEnabled", GetWindowSwitch<kToolTips>, 1},
    {"SetTrackFocusCell", SetWindowSwitch<kTrackFocusCell, SetterForm::kOnRedraw>, 2},
    {"GetTrackFocusCell", GetWindowSwitch<kTrackFocusCell>, 1},
    {"SetFrameFocusCell", SetWindowSwitch<kFrameFocusCell, SetterForm::kOnRedraw>, 2},
    {"GetFrameFocusCell", GetWindowSwitch<kFrameFocusCell>, 1},
    {"SetTabEnabled", SetWindowSwitch<kTabKey, SetterForm::kOptionalOn>, 1},
    {"GetTabEnabled", GetWindowSwitch<kTabKey>, 1},
    {"SetFixedRowSelection", SetWindowSwitch<kFixedRowSelection>, 2},
    {"GetFixedRowSelection", GetWindowSwitch<kFixedRowSelection>, 1},
    {"SetFixedColumnSelection", SetWindowSwitch<kFixedColumnSelection>, 2},
    {"GetFixedColumnSelection", GetWindowSwitch<kFixedColumnSelection>, 1},
    {"SetUnhideColumn", SetWindowSwitch<kUnhideColumn>, 2},
    {"GetUnhideColumn", GetWindowSwitch<kUnhideColumn>, 1},
    {"SetUnhideRow", SetWindowSwitch<kUnhideRow>, 2},
    {"GetUnhideRow", GetWindowSwitch<kUnhideRow>, 1},
    {"SetColumnHiding", SetWindowSwitch<kColumnHiding>, 2},
    {"GetColumnHiding", GetWindowSwitch<kColumnHiding>, 1},
    {"SetRowHiding", SetWindowSwitch<kRowHiding>, 2},
    {"GetRowHiding", GetWindowSwitch<kRowHiding>, 1},
    {"SetDragAndDrop", SetObjectSwitch<&CLumivexDataGridObject::SetDragAndDrop>, 2},
    {"GetDragAndDrop", GetObjectSwitch<&CLumivexDataGridObject::GetDragAndDrop>, 1},
    {"GetSelectedCount", GetSelectedCount, 1},
    {"SetSelectedRange", SetSelectedRange, 5},
    {"SelectAll", SelectAll, 1},
    {"GetFocusCell", GetFocusCell, 1},
    {"SetFocusCell", SetFocusCell, 3},
    {"GetNextItem", GetNextItem, 5},
    {"SortTextItems", SortTextItems, 3},
    {"GetSortColumn", GetSortColumn, 1},
    {"EditCut", ClipboardAction<&ui::GridCtrl::Cut>, 1},
    {"EditCopy", ClipboardAction<&ui::GridCtrl::Copy>, 1},
    {"EditPaste", ClipboardAction<&ui::GridCtrl::Paste>, 1},
    {"Print", Print, 1},
    {nullptr, nullptr},
};
