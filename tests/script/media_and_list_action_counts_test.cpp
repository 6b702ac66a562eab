// The least argument counts of the Video, QuickTime, Web, PDF, Grid, ListBox, ComboBox and Tree
// actions: one argument too few raises "<n> arguments required." on the calling chunk and line
// with the last error reset first, and the count itself is enough to get past the check. The
// counts are written here from the libraries' argument lists, so a table line that drops or
// changes one shows.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/LuaTestEngine.h"

namespace lvx::test {
namespace {

struct CountCase {
  const char* action;
  int count;
};

constexpr CountCase kCounts[] = {
    {"Video.Load", 2},
    {"Video.Play", 1},
    {"Video.Pause", 1},
    {"Video.Stop", 1},
    {"Video.Seek", 2},
    {"Video.GetState", 1},
    {"Video.GetFilename", 1},
    {"Video.GetLength", 1},
    {"Video.GetCurrentPos", 1},
    {"Video.GetVolume", 1},
    {"Video.SetVolume", 2},
    {"Video.SetFullScreen", 1},
    {"Video.IsFullScreen", 1},
    {"QuickTime.Play", 1},
    {"QuickTime.Pause", 1},
    {"QuickTime.GetVolume", 1},
    {"QuickTime.SetVolume", 2},
    {"QuickTime.SetMute", 2},
    {"QuickTime.GetMute", 1},
    {"QuickTime.GetLength", 1},
    {"QuickTime.GetCurrentPos", 1},
    {"QuickTime.LoadFile", 2},
    {"QuickTime.GetFile", 1},
    {"QuickTime.Seek", 2},
    {"QuickTime.GetFullScreen", 1},
    {"QuickTime.SetFullScreen", 2},
    {"Web.Back", 1},
    {"Web.Forward", 1},
    {"Web.Refresh", 1},
    {"Web.Stop", 1},
    {"Web.Print", 1},
    {"Web.LoadURL", 2},
    {"Web.LoadHTML", 2},
    {"Web.GetURL", 1},
    {"Web.SetSilent", 1},
    {"Web.IsSilent", 1},
    {"PDF.LoadFile", 2},
    {"PDF.GetFile", 1},
    {"PDF.GoToPage", 2},
    {"PDF.Navigate", 2},
    {"PDF.SetZoomScroll", 4},
    {"PDF.SetNamedDest", 2},
    {"PDF.PrintWithDialog", 1},
    {"PDF.Print", 4},
    {"Grid.SetProperties", 2},
    {"Grid.SetRowCount", 2},
    {"Grid.SetFixedColumnCount", 2},
    {"Grid.GetColumnCount", 1},
    {"Grid.GetFixedRowCount", 1},
    {"Grid.DeleteRow", 2},
    {"Grid.DeleteColumn", 2},
    {"Grid.IsCellValid", 3},
    {"Grid.IsCellVisible", 3},
    {"Grid.RedrawRow", 2},
    {"Grid.RedrawColumn", 2},
    {"Grid.SetListMode", 2},
    {"Grid.GetListMode", 1},
    {"Grid.SetEditable", 2},
    {"Grid.GetEditable", 1},
    {"Grid.SetTrackFocusCell", 2},
    {"Grid.SetTabEnabled", 1},
    {"Grid.GetTabEnabled", 1},
    {"Grid.GetDragAndDrop", 1},
    {"Grid.EditCut", 1},
    {"Grid.EditPaste", 1},
    {"ListBox.AddItem", 2},
    {"ListBox.InsertItem", 3},
    {"ListBox.DeleteItem", 2},
    {"ListBox.GetCount", 1},
    {"ListBox.GetItemText", 2},
    {"ListBox.GetItemData", 2},
    {"ListBox.GetItemCheck", 2},
    {"ListBox.IsItemSelected", 2},
    {"ListBox.SetItemText", 3},
    {"ListBox.SetItemData", 3},
    {"ListBox.SetItemCheck", 3},
    {"ListBox.SelectItem", 2},
    {"ListBox.DeselectItem", 2},
    {"ListBox.GetSelected", 1},
    {"ListBox.GetSelectedCount", 1},
    {"ListBox.GetChecked", 1},
    {"ListBox.GetCheckedCount", 1},
    {"ListBox.FindItem", 4},
    {"ListBox.GetType", 1},
    {"ListBox.SetType", 2},
    {"ListBox.SetUpdate", 1},
    {"ComboBox.AddItem", 2},
    {"ComboBox.InsertItem", 3},
    {"ComboBox.DeleteItem", 2},
    {"ComboBox.FindItem", 4},
    {"ComboBox.GetCount", 1},
    {"ComboBox.GetItemData", 2},
    {"ComboBox.GetItemText", 2},
    {"ComboBox.GetSelected", 1},
    {"ComboBox.GetText", 1},
    {"ComboBox.ResetContent", 1},
    {"ComboBox.SetItemData", 3},
    {"ComboBox.SetItemText", 3},
    {"ComboBox.SetSelected", 2},
    {"ComboBox.SetText", 2},
    {"ComboBox.SetUpdate", 1},
    {"Tree.InsertNode", 3},
    {"Tree.RemoveNode", 2},
    {"Tree.GetChildCount", 2},
    {"Tree.GetChildren", 2},
    {"Tree.GetNode", 2},
    {"Tree.SetNode", 3},
    {"Tree.GetSelectedNode", 1},
    {"Tree.SetSelectedNode", 2},
    {"Tree.ExpandNode", 2},
    {"Tree.CollapseNode", 2},
    {"Tree.FindNodeByText", 3},
    {"Tree.FindNodeByData", 3},
    {"Tree.EnsureVisible", 2},
};

// `n` string arguments: the first names an object no page holds.
std::string Arguments(int n) {
  std::string args;
  for (int i = 0; i < n; ++i) args += i == 0 ? "'nothing'" : ", 'x'";
  return args;
}

// What a script sees of one call: whether it raised, its message, and the last error after it
// (7 before it, so a reset shows as 0).
std::string Seen(LuaTestEngine& lua, const std::string& call) {
  const LuaResult r = lua.Eval("Application.SetLastError(7) local ok, e = pcall(" + call +
                                   ") return tostring(ok) .. '|' .. tostring(e) .. '|' .. "
                                   "Application.GetLastError()",
                               "Page1 -> On Show");
  return r.ok ? r[0] : "error: " + r.error;
}

TEST(MediaAndListActionCounts, OneArgumentTooFewRaisesTheCountWithTheLastErrorReset) {
  LuaTestEngine lua;
  for (const CountCase& c : kCounts) {
    SCOPED_TRACE(c.action);
    const std::string call = std::string(c.action) + (c.count > 1 ? ", " + Arguments(c.count - 1) : "");
    EXPECT_EQ(Seen(lua, call), "false|Page1 -> On Show, Line 1: " + std::to_string(c.count) + " arguments required.|0");
  }
}

TEST(MediaAndListActionCounts, TheCountItselfPassesTheCheck) {
  LuaTestEngine lua;
  for (const CountCase& c : kCounts) {
    SCOPED_TRACE(c.action);
    const std::string seen = Seen(lua, std::string(c.action) + ", " + Arguments(c.count));
    EXPECT_EQ(seen.find("arguments required."), std::string::npos) << seen;
    // The check reset the last error; what the action stored after it is its own.
    EXPECT_NE(seen.substr(seen.rfind('|') + 1), "7") << seen;
  }
}

}  // namespace
}  // namespace lvx::test
