// The menu and notification-area actions of "Application": the menu bar read and replaced as
// Lua tables, pop-up menus, the bar's input switch, and the tray icon and its tooltip.

#include "script/app/ApplicationMenuActions.h"

#include <memory>
#include <string>

#include "core/menus/KTMenuManager.h"
#include "core/frame/MainFrame.h"
#include "core/document/RuntimeDoc.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "platform/sys/files.h"
#include "platform/lua/lua.h"
#include "platform/ui/shell/menu.h"
#include "script/LibraryServices.h"

namespace {

// Lua scripts reach the main window's menus and tray icon through these actions, which look up the
// project document and main frame afresh on every call, so either may be absent. Reading walks the
// live menu recursively into nested tables. Writing goes the other way: a Lua table becomes items
// held by the project's menu manager, and the bar or pop-up is built from those. The tray actions
// work only in tray mode 1 and return a boolean beside the last-error code. Registration comes
// last and needs the "Application" table to exist already.
constexpr int kTrayIconMissing = 2804;
constexpr int kTrayIconNotSet = 2805;
constexpr int kNoTray = 2806;
constexpr int kTrayTooltipNotSet = 2807;

// Fills the table on top of the stack from a live menu, one entry per position.
void MenuToLuaTable(lua_State* L, const ui::Menu& menu, bool projectUsesIcons) {
  // Each nesting level leaves its entry and its submenu table on the stack while the next one
  // runs, so every level reserves its own slots.
  luaL_checkstack(L, 4, "menu table");
  for (int pos = 0; pos < menu.GetItemCount(); ++pos) {
    const ui::UINT state = menu.GetMenuState(pos);
    const ui::Menu* sub = menu.GetSubMenu(pos);
    lua_createtable(L, 0, 6);
    std::string text;
    int iconId = -1;
    if (sub == nullptr && (state & ui::MF_SEPARATOR)) {
      text = "---";
    } else {
      if (projectUsesIcons)
        if (const ui::MenuItemData* data = menu.GetItemData(pos)) {
          text = data->text;
          iconId = data->iconId;
        }
      // Also covers items that have no item data or an empty text there, so the menu's own string
      // is the fallback in icon projects too.
      if (text.empty()) text = menu.GetMenuString(pos);
    }
    lua_pushlstring(L, text.data(), text.size());
    lua_setfield(L, -2, "Text");
    lua_pushboolean(L, (state & (ui::MF_GRAYED | ui::MF_DISABLED)) == 0);
    lua_setfield(L, -2, "Enabled");
    lua_pushboolean(L, (state & ui::MF_CHECKED) != 0);
    lua_setfield(L, -2, "Checked");
    lua_pushinteger(L, iconId);
    lua_setfield(L, -2, "IconID");
    if (sub != nullptr) {
      lua_newtable(L);
      MenuToLuaTable(L, *sub, projectUsesIcons);
      lua_setfield(L, -2, "SubMenu");
      // A submenu has no command of its own and reports -1; a plain item whose id is -1 gets no
      // "ID" key at all.
      lua_pushnumber(L, -1.0);
      lua_setfield(L, -2, "ID");
    } else if (const int id = menu.GetMenuItemID(pos); id != -1) {
      lua_pushinteger(L, id);
      lua_setfield(L, -2, "ID");
    }
    // Menu positions start at 0 and Lua arrays at 1, so position 0 becomes entry 1. The call also
    // pops the entry, leaving the outer table on top for the next round.
    lua_rawseti(L, -2, pos + 1);
  }
}

CKTMenuManager* ProjectMenu(lua_State* L) {
  CRuntimeDoc* doc = LibraryDocument(L);
  return doc ? &doc->GetProjectInfo().m_menuManager : nullptr;
}

// "Application.GetMenu"(): the main window's menu as a table, or nil without one.
int Application_GetMenu(lua_State* L) {
  ResetScriptLastError(L);
  CMainFrame* frame = LibraryFrame(L);
  const ui::Menu* menu = frame && frame->IsWindow() ? ui::GetWindowMenu(*frame) : nullptr;
  // Having no menu is not an error: the caller gets nil with last error 0.
  SetScriptLastError(L, 0);
  if (menu == nullptr || menu->GetItemCount() == 0) {
    lua_pushnil(L);
    return 1;
  }
  const CKTMenuManager* manager = ProjectMenu(L);
  lua_newtable(L);
  MenuToLuaTable(L, *menu, manager && manager->m_showIcons);
  return 1;
}

// "Application.SetMenu"(menu): the project's items replaced and shown as the window's bar; an
// empty table removes the bar. The client area keeps its size.
int Application_SetMenu(lua_State* L) {
  LuaCheckTable(L, 1);
  CMainFrame* frame = LibraryFrame(L);
  CKTMenuManager* manager = ProjectMenu(L);
  if (frame == nullptr || !frame->IsWindow() || manager == nullptr) return 0;
  // Must be read before the bar is attached, since the adjustment below needs both the old and the
  // new height.
  const int before = frame->GetMenuBarHeight();
  ui::Menu& bar = frame->AttachMenuBar();
  lua_pushvalue(L, 1);
  manager->SetItemsFromLua(L, bar);
  lua_pop(L, 1);
  // Comes before the adjustment, so that the height read there is already the one without a bar.
  if (manager->m_items.empty()) frame->RemoveMenuBar();
  frame->AdjustForMenuBar(frame->GetMenuBarHeight(), before);
  SetScriptLastError(L, 0);
  return 0;
}

// "Application.SetMenuBarActive"([active]): while off, the bar takes no clicks and no Alt.
int Application_SetMenuBarActive(lua_State* L) {
  // The argument count decides, so an explicit nil counts as given and is checked; only a missing
  // argument means true.
  const bool active = lua_gettop(L) >= 1 ? LuaCheckBoolean(L, 1) : true;
  if (CKTMenuManager* manager = ProjectMenu(L)) manager->SetMenuBarActive(active);
  if (CMainFrame* frame = LibraryFrame(L); frame && frame->IsWindow()) ui::SetMenuBarInputEnabled(*frame, active);
  SetScriptLastError(L, 0);
  return 0;
}

// "Application.ShowPopupMenu"(x, y, menu, [flagsA], [flagsB], [returnChoice], [clientCoords]).
int Application_ShowPopupMenu(lua_State* L) {
  const int x = LuaGetInt(L, 1);
  const int y = LuaGetInt(L, 2);
  LuaCheckTable(L, 3);
  ui::UINT flags = 0;
  // Both flag arguments are merged, so 8 and 2 give 10; anything but a number is skipped.
  for (int index : {4, 5})
    if (lua_type(L, index) == LUA_TNUMBER) flags |= static_cast<ui::UINT>(LuaGetInt(L, index));
  const bool returnChoice = lua_type(L, 6) == LUA_TBOOLEAN ? lua_toboolean(L, 6) != 0 : true;
  const bool clientCoords = lua_type(L, 7) == LUA_TBOOLEAN ? lua_toboolean(L, 7) != 0 : true;

  CKTMenuManager* manager = ProjectMenu(L);
  CMainFrame* frame = LibraryFrame(L);
  ui::Window* owner = frame && frame->IsWindow() ? frame : nullptr;
  // Without returnChoice the script always gets -1, because the choice arrives later as a command;
  // with it, 0 stands when there is no project.
  int result = returnChoice ? 0 : -1;
  if (manager != nullptr) {
    auto popup = std::make_unique<ui::Menu>(ui::Menu::Type::Popup);
    manager->EnsureIconStrip(ResolvePath(L, manager->m_iconStripFile));
    // A pop-up shown without returnChoice leaves its items in this shared list, so it is emptied
    // before the new ones are read.
    manager->ScratchItems().clear();
    lua_pushvalue(L, 3);
    LuaTableToMenuItems(L, manager->ScratchItems());
    lua_pop(L, 1);
    manager->AppendMenuItems(manager->ScratchItems(), *popup, false);
    lvx::base::Point at{x, y};
    // Without an owner window there is nothing to convert against, and x and y are taken as screen
    // coordinates.
    if (clientCoords && owner != nullptr) at = owner->ClientToScreen(at);
    if (returnChoice) {
      result = static_cast<int>(popup->TrackPopupMenu(flags | ui::TPM_RETURNCMD | ui::TPM_NONOTIFY, at, owner));
      // The menu is destroyed before the items it was built from.
      popup.reset();
      manager->ScratchItems().clear();
    } else {
      // The choice comes to the window as a menu command, so the window updates the items first.
      if (frame != nullptr && owner == frame) popup->SetAboutToShow([frame](ui::Menu& m) { frame->UpdateMenuItems(m); });
      // The return flag is stripped even if the script passed it, as otherwise the choice would
      // not be sent to the window.
      popup->TrackPopupMenu(flags & ~ui::TPM_RETURNCMD, at, owner);
      // Ownership moves to the manager; the local pointer would destroy the menu at the end of
      // this block.
      manager->KeepPopup(std::move(popup));
    }
  }
  SetScriptLastError(L, 0);
  lua_pushinteger(L, result);
  return 1;
}

// "Application.SetSysTrayIcon"(file, [index]).
int Application_SetSysTrayIcon(lua_State* L) {
  const std::string path = ResolvePath(L, LuaCheckString(L, 1));
  const int index = lua_gettop(L) >= 2 ? LuaGetInt(L, 2) : 0;
  CRuntimeDoc* doc = LibraryDocument(L);
  CMainFrame* frame = LibraryFrame(L);
  auto fail = [L](int code) {
    SetScriptLastError(L, code);
    lua_pushboolean(L, false);
    return 1;
  };
  // Checked before the tray, so a bad path gives 2804 even when there is no tray.
  if (!path.empty() && !lvx::sys::PathExists(path)) return fail(kTrayIconMissing);
  if (doc == nullptr || frame == nullptr || frame->GetTrayMode() != 1) return fail(kNoTray);
  ITrayRole* tray = doc->Roles().tray.get();
  // Without a file the window's own icon file serves, else the program's icon.
  const std::string file = path.empty() ? frame->GetCustomIconPath() : path;
  // The index applies only to a file the script named; a fallback icon uses 0 whatever was passed.
  if (!tray || !tray->SetIcon(file, path.empty() ? 0 : index)) return fail(kTrayIconNotSet);
  SetScriptLastError(L, 0);
  lua_pushboolean(L, true);
  return 1;
}

// "Application.SetSysTrayTooltip"(text, [focus]): at most 127 bytes of the text are used.
int Application_SetSysTrayTooltip(lua_State* L) {
  const std::string text = LuaCheckString(L, 1);
  const bool focus = lua_gettop(L) >= 2 ? LuaCheckBoolean(L, 2) : false;
  CRuntimeDoc* doc = LibraryDocument(L);
  CMainFrame* frame = LibraryFrame(L);
  int code = 0;
  if (doc == nullptr || frame == nullptr || frame->GetTrayMode() != 1) {
    code = kNoTray;
  } else {
    ITrayRole* tray = doc->Roles().tray.get();
    if (!tray || !tray->SetTooltip(text, focus)) code = kTrayTooltipNotSet;
  }
  SetScriptLastError(L, code);
  lua_pushboolean(L, code == 0);
  return 1;
}

// The third value matches the count of required arguments: 3 for ShowPopupMenu, whose other four
// are optional. The null pair closes the list, so new rows go above it.
const ScriptAction kMenuActions[] = {
    {"GetMenu", Application_GetMenu},
    {"SetMenu", Application_SetMenu, 1},
    {"SetMenuBarActive", Application_SetMenuBarActive, 0},
    {"SetSysTrayIcon", Application_SetSysTrayIcon, 1},
    {"SetSysTrayTooltip", Application_SetSysTrayTooltip, 1},
    {"ShowPopupMenu", Application_ShowPopupMenu, 3},
    {nullptr, nullptr},
};

}  // namespace

void RegisterApplicationMenuActions(lua_State* L) {
  if (lua_getglobal(L, "Application") == LUA_TTABLE) SetScriptActions(L, kMenuActions, 0);
  // The lookup pushes a value even when the global is missing, so the pop is unconditional.
  lua_pop(L, 1);
}
