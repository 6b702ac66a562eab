// "Grid" actions of rows, columns, cells, modified flags, redraw and the grid text file. Counts
// go through the object (they work before the control exists); everything else needs the
// control and answers 12403 without it.

#include "platform/ui/paint/dc.h"
#include "platform/ui/shell/prompt.h"
#include "script/LibraryServices.h"
#include "script/objects/grid/GridLibraryCommon.h"

namespace {

// ---- counts ----

template <bool (CLumivexDataGridObject::*Set)(int)>
int SetCount(lua_State* L) {
  // The count is read before the object is looked up. Only a refusal by the object stores a code
  // here; a missing object changes nothing and leaves the code to the look-up.
  const int count = GridIntArg(L, 2);
  CLumivexDataGridObject* o = GridObjectArg(L);
  if (o != nullptr && !(o->*Set)(count)) SetScriptLastError(L, kGridRefused);
  return 0;
}

// Unlike SetCount, which works on the object, this asks the control. Without a control the answer
// is 0, even when a count has already been given to the object.
template <int (ui::GridCtrl::*Get)() const>
int GetCount(lua_State* L) {
  CLVXGridCtrl* grid = GridWindowArg(L);
  lua_pushinteger(L, grid ? (grid->*Get)() : 0);
  return 1;
}

int SetRowCount(lua_State* L) { return SetCount<&CLumivexDataGridObject::SetRowCount>(L); }
int SetColumnCount(lua_State* L) { return SetCount<&CLumivexDataGridObject::SetColumnCount>(L); }
int SetFixedRowCount(lua_State* L) { return SetCount<&CLumivexDataGridObject::SetFixedRowCount>(L); }
int SetFixedColumnCount(lua_State* L) { return SetCount<&CLumivexDataGridObject::SetFixedColumnCount>(L); }
int GetRowCount(lua_State* L) { return GetCount<&ui::GridCtrl::GetRowCount>(L); }
int GetColumnCount(lua_State* L) { return GetCount<&ui::GridCtrl::GetColumnCount>(L); }
int GetFixedRowCount(lua_State* L) { return GetCount<&ui::GridCtrl::GetFixedRowCount>(L); }
int GetFixedColumnCount(lua_State* L) { return GetCount<&ui::GridCtrl::GetFixedColumnCount>(L); }

// ---- structure ----

int InsertRow(lua_State* L) {
  const int row = GridIntArg(L, 2);
  const bool redraw = GridOptBoolean(L, 3, true);
  CLVXGridCtrl* grid = GridWindowArg(L);
  // -1 is the answer both without a control and when the grid refuses the row, so a script tells
  // the two apart by the last error: kGridRefused is stored only when a control was there to
  // refuse.
  int index = -1;
  if (grid != nullptr) {
    index = grid->InsertRow("", row, redraw);
    if (index < 0) SetScriptLastError(L, kGridRefused);
  }
  lua_pushinteger(L, index);
  return 1;
}

int InsertColumn(lua_State* L) {
  const int col = GridIntArg(L, 2);
  const bool redraw = GridOptBoolean(L, 3, true);
  CLVXGridCtrl* grid = GridWindowArg(L);
  int index = -1;
  if (grid != nullptr) {
    // DT_VCENTER takes effect only together with DT_SINGLELINE, so the two flags belong together.
    // LoadFromFile hands the same three flags to its load, so a change to one place makes inserted
    // columns and loaded cells differ.
    index = grid->InsertColumn("", DT_CENTER | DT_VCENTER | DT_SINGLELINE, col, redraw);
    if (index < 0) SetScriptLastError(L, kGridRefused);
  }
  lua_pushinteger(L, index);
  return 1;
}

// Rows and columns share this body because both delete members take an index and a redraw flag and
// answer false on refusal. The member is a template argument, so each action stays a plain
// function that the table can point to.
template <bool (ui::GridCtrl::*Delete)(int, bool)>
int DeleteLine(lua_State* L) {
  const int index = GridIntArg(L, 2);
  const bool redraw = GridOptBoolean(L, 3, true);
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid != nullptr && !(grid->*Delete)(index, redraw)) SetScriptLastError(L, kGridRefused);
  return 0;
}

int DeleteRow(lua_State* L) { return DeleteLine<&ui::GridCtrl::DeleteRow>(L); }
int DeleteColumn(lua_State* L) { return DeleteLine<&ui::GridCtrl::DeleteColumn>(L); }

// There is no index argument, so the optional redraw flag is the second argument here and not the
// third. No refusal is reported.
int DeleteNonFixedRows(lua_State* L) {
  const bool redraw = GridOptBoolean(L, 2, true);
  if (CLVXGridCtrl* grid = GridWindowArg(L)) grid->DeleteNonFixedRows(redraw);
  return 0;
}

int DeleteAllItems(lua_State* L) {
  if (CLVXGridCtrl* grid = GridWindowArg(L)) grid->DeleteAllItems();
  return 0;
}

// ---- cells ----

int SetCellText(lua_State* L) {
  const int row = GridIntArg(L, 2);
  const int col = GridIntArg(L, 3);
  const std::string text = LuaCheckString(L, 4);
  const bool redraw = GridOptBoolean(L, 5, true);
  CLVXGridCtrl* grid = GridWindowArg(L);
  // A text that was set is no failure even when its cell cannot be painted now (scrolled away,
  // drawing off): the control answers false only for a cell that does not exist. The event's
  // script may release the control: nothing of it is touched after the call.
  if (grid != nullptr && !grid->SetItemText(row, col, text, redraw)) SetScriptLastError(L, kGridRefused);
  return 0;
}

int GetCellText(lua_State* L) {
  const int row = GridIntArg(L, 2);
  const int col = GridIntArg(L, 3);
  CLVXGridCtrl* grid = GridWindowArg(L);
  // Without a control the script gets an empty string, the same as for a cell with no text; only
  // the last error shows the difference.
  const std::string text = grid ? grid->GetItemText(row, col) : std::string();
  // The length is passed explicitly, so a text with a zero byte inside reaches the script whole.
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

int GetCellState(lua_State* L) {
  const int row = GridIntArg(L, 2);
  const int col = GridIntArg(L, 3);
  CLVXGridCtrl* grid = GridWindowArg(L);
  // The control is tested first because IsGridCell needs one. Both cases answer nil, but
  // kGridNotACell is stored only when the control exists, so that it does not replace the code for
  // a missing control.
  if (grid == nullptr || !IsGridCell(*grid, row, col)) {
    if (grid != nullptr) SetScriptLastError(L, kGridNotACell);
    lua_pushnil(L);
    return 1;
  }
  // The position in this list is the bit number in the state, so the order must not change: a
  // state of 10 (bits 1 and 3) makes "Selected" and "ReadOnly" true and the other six false.
  static const char* const kBits[] = {"Focused", "Selected", "DropHighlighted", "ReadOnly",
                                      "Fixed",   "FixedRow", "FixedCol",        "Modified"};
  const unsigned state = grid->GetModel().GetItemState(row, col);
  lua_createtable(L, 0, 8);
  // Every name gets a boolean, also when its bit is clear, so a script never finds nil for one of
  // them. The bound must match the length of kBits.
  for (unsigned i = 0; i < 8; ++i) {
    lua_pushboolean(L, (state & (1u << i)) != 0);
    lua_setfield(L, -2, kBits[i]);
  }
  return 1;
}

// The cell questions: true when the control is missing (their neutral answer).
template <typename Ask>
int AskCell(lua_State* L, Ask ask) {
  const int row = GridIntArg(L, 2);
  const int col = GridIntArg(L, 3);
  CLVXGridCtrl* grid = GridWindowArg(L);
  lua_pushboolean(L, grid ? ask(*grid, row, col) : true);
  return 1;
}

int IsCellValid(lua_State* L) {
  return AskCell(L, [](CLVXGridCtrl& g, int r, int c) { return IsGridCell(g, r, c); });
}
// This question and the next two pass the row and column on without IsGridCell, so for a cell
// outside the grid the answer is the model's own.
int IsCellFixed(lua_State* L) {
  return AskCell(L, [](CLVXGridCtrl& g, int r, int c) { return g.GetModel().IsFixed(r, c); });
}
int IsCellEditable(lua_State* L) {
  return AskCell(L, [](CLVXGridCtrl& g, int r, int c) { return g.GetModel().IsCellEditable(r, c); });
}
int IsCellSelected(lua_State* L) {
  return AskCell(L, [](CLVXGridCtrl& g, int r, int c) { return g.GetModel().IsCellSelected(r, c); });
}
// A row or column outside the grid is not visible.
int IsCellVisible(lua_State* L) {
  return AskCell(L, [](CLVXGridCtrl& g, int r, int c) { return IsGridCell(g, r, c) && g.IsCellVisible(r, c); });
}

// ---- modified flags ----

int SetModified(lua_State* L) {
  const bool modified = LuaCheckBoolean(L, 2);
  // A row or column left out becomes -1, each on its own: with only row 4 given, the model
  // receives (4, -1).
  const int row = GridOptInt(L, 3, -1);
  const int col = GridOptInt(L, 4, -1);
  if (CLVXGridCtrl* grid = GridWindowArg(L)) grid->GetModel().SetModified(modified, row, col);
  return 0;
}

int GetModified(lua_State* L) {
  // A single cell is asked about only when both arguments are real Lua numbers; a numeric string
  // such as "3" does not count. With the row alone, the question is about the whole grid.
  const bool cell = lua_type(L, 2) == LUA_TNUMBER && lua_type(L, 3) == LUA_TNUMBER;
  const int row = cell ? GridIntArg(L, 2) : -1;
  const int col = cell ? GridIntArg(L, 3) : -1;
  CLVXGridCtrl* grid = GridWindowArg(L);
  bool answer = true;
  if (grid != nullptr) {
    const ui::grid::Model& m = grid->GetModel();
    // A negative row or column also falls back to the whole grid: (2, 5) asks about that cell, (2,
    // -1) about everything.
    answer = cell && row >= 0 && col >= 0 ? m.GetModified(row, col) : m.GetModified();
  }
  lua_pushboolean(L, answer);
  return 1;
}

// ---- drawing ----

int Refresh(lua_State* L) {
  if (CLVXGridCtrl* grid = GridWindowArg(L)) grid->Refresh();
  return 0;
}

int SetRedraw(lua_State* L) {
  const bool allow = LuaCheckBoolean(L, 2);
  const bool reset = GridOptBoolean(L, 3, false);
  if (CLVXGridCtrl* grid = GridWindowArg(L)) grid->SetRedraw(allow, reset);
  return 0;
}

int RedrawCell(lua_State* L) {
  const int row = GridIntArg(L, 2);
  const int col = GridIntArg(L, 3);
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid != nullptr && !grid->RedrawCell(row, col)) SetScriptLastError(L, kGridRefused);
  return 0;
}

// Shared by rows and columns, whose redraw members both take one index and answer false on
// refusal.
template <bool (ui::GridCtrl::*Redraw)(int)>
int RedrawLine(lua_State* L) {
  const int index = GridIntArg(L, 2);
  CLVXGridCtrl* grid = GridWindowArg(L);
  if (grid != nullptr && !(grid->*Redraw)(index)) SetScriptLastError(L, kGridRefused);
  return 0;
}

int RedrawRow(lua_State* L) { return RedrawLine<&ui::GridCtrl::RedrawRow>(L); }
int RedrawColumn(lua_State* L) { return RedrawLine<&ui::GridCtrl::RedrawColumn>(L); }

int EnsureVisible(lua_State* L) {
  const int row = GridIntArg(L, 2);
  const int col = GridIntArg(L, 3);
  CLVXGridCtrl* grid = GridWindowArg(L);
  // A grid without rows or without columns has no cell to scroll to, so the call does nothing and
  // stores no refusal.
  if (grid != nullptr && grid->GetRowCount() > 0 && grid->GetColumnCount() > 0) grid->EnsureVisible(row, col);
  return 0;
}

// ---- the grid text file ----

// A file routine's failure is told to the user, as the grid's file routines always did; the
// action itself answers false with code 0.
void TellFileFailure(lua_State* L, const ui::grid::FileResult& result) {
  // A failure that carries no message shows no box; the false answer is then its only sign.
  if (result.ok || result.message.empty()) return;
  ui::MessageBox(LibraryFrame(L), result.message, "", MB_OK | MB_ICONEXCLAMATION);
}

// The arguments both file actions share; false (with the code stored) when the action stops.
struct FileArgs {
  std::string path;
  char separator = ',';
  // Borrowed, not owned: a script run by the grid's events may release the control, so the pointer
  // must not be used after a call that can run one.
  CLVXGridCtrl* grid = nullptr;
};
bool ReadFileArgs(lua_State* L, FileArgs& args) {
  args.path = ResolvePath(L, LuaCheckString(L, 2));
  const std::string separator = GridSeparatorArg(L, 3);
  // The control is looked up after the path and separator are read but tested before the
  // separator, so with both a missing control and an empty separator the script gets the code for
  // the control.
  args.grid = GridWindowArg(L);
  if (args.grid == nullptr) return false;
  if (separator.empty()) {
    SetScriptLastError(L, kGridEmptySeparator);
    return false;
  }
  // Only the first byte counts: ";|" separates by ";". The test for an empty string has to come
  // first, since element 0 would otherwise be the terminating zero.
  args.separator = separator[0];
  return true;
}

int SaveToFile(lua_State* L) {
  FileArgs args;
  // ReadFileArgs has already stored the code, so only the answer is left to push.
  if (!ReadFileArgs(L, args)) {
    lua_pushboolean(L, false);
    return 1;
  }
  const ui::grid::FileResult result = args.grid->SaveTextFile(args.path, args.separator);
  TellFileFailure(L, result);
  lua_pushboolean(L, result.ok);
  return 1;
}

int LoadFromFile(lua_State* L) {
  // The fourth argument belongs to loading alone, so it is read here and not in ReadFileArgs; left
  // out, it is true.
  const bool autoSize = GridOptBoolean(L, 4, true);
  FileArgs args;
  if (!ReadFileArgs(L, args)) {
    lua_pushboolean(L, false);
    return 1;
  }
  // The load's cell events may release the control: only the result is used afterwards.
  const ui::grid::FileResult result =
      args.grid->LoadTextFile(args.path, DT_CENTER | DT_VCENTER | DT_SINGLELINE, args.separator, autoSize);
  TellFileFailure(L, result);
  lua_pushboolean(L, result.ok);
  return 1;
}

}  // namespace

// The number counts the arguments a script must give, with the object's name as the first.
// SetCellText has 4 (name, row, column, text), and its redraw flag is an optional fifth. A handler
// that gains a required argument needs its number raised. The pair of nulls marks the end of the
// table and must stay last.
const ScriptAction kGridStructureActions[] = {
    {"DeleteAllItems", DeleteAllItems, 1},
    {"DeleteColumn", DeleteColumn, 2},
    {"DeleteNonFixedRows", DeleteNonFixedRows, 1},
    {"DeleteRow", DeleteRow, 2},
    {"EnsureVisible", EnsureVisible, 3},
    {"GetCellState", GetCellState, 3},
    {"GetCellText", GetCellText, 3},
    {"GetColumnCount", GetColumnCount, 1},
    {"GetFixedColumnCount", GetFixedColumnCount, 1},
    {"GetFixedRowCount", GetFixedRowCount, 1},
    {"GetModified", GetModified, 1},
    {"GetRowCount", GetRowCount, 1},
    {"InsertColumn", InsertColumn, 2},
    {"InsertRow", InsertRow, 2},
    {"IsCellEditable", IsCellEditable, 3},
    {"IsCellFixed", IsCellFixed, 3},
    {"IsCellSelected", IsCellSelected, 3},
    {"IsCellValid", IsCellValid, 3},
    {"IsCellVisible", IsCellVisible, 3},
    {"LoadFromFile", LoadFromFile, 2},
    {"RedrawCell", RedrawCell, 3},
    {"RedrawColumn", RedrawColumn, 2},
    {"RedrawRow", RedrawRow, 2},
    {"Refresh", Refresh, 1},
    {"SaveToFile", SaveToFile, 2},
    {"SetCellText", SetCellText, 4},
    {"SetColumnCount", SetColumnCount, 2},
    {"SetFixedColumnCount", SetFixedColumnCount, 2},
    {"SetFixedRowCount", SetFixedRowCount, 2},
    {"SetModified", SetModified, 2},
    {"SetRedraw", SetRedraw, 2},
    {"SetRowCount", SetRowCount, 2},
    {nullptr, nullptr},
};
