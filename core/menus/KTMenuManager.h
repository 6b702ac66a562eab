#pragma once
// The project's menu bar as stored in the project settings. The sub-items of an item and the
// items of the bar are lists of class-tagged CKTMenuItem records.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/image/bitmap.h"
#include "platform/serial/archive.h"

struct lua_State;
namespace ui {
class Menu;
class Window;
}

class CKTMenuItem : public CObject {
  DECLARE_SERIAL(CKTMenuItem)
 public:
  // Stream: int version (1), ID, Enabled, Checked, Text, IconID, list of sub-items.
  void Serialize(CArchive& ar) override;

  bool IsSeparator() const { return m_text == "---"; }
  bool IsPopup() const { return !m_subItems.empty(); }

  std::int32_t m_id = 1;  // command id
  std::int32_t m_enabled = 1;
  std::int32_t m_checked = 0;
  std::string m_text;          // "---" is a separator; a tab starts the accelerator text
  std::int32_t m_iconId = -1;  // index in the icon strip, -1 for none
  std::vector<std::unique_ptr<CKTMenuItem>> m_subItems;
};

// A menu item as the frame's menu bar holds it ("On Menu" and the menu update callbacks).
struct CRuntimeMenuItemInfo {
  std::string text;
  unsigned id = 0;
  bool checked = false;
  bool enabled = true;
  int iconId = -1;
};

using CKTMenuItemList = std::vector<std::unique_ptr<CKTMenuItem>>;

// Reads the Lua menu table on top of the stack into `items` (appended): entries 1, 2, ... up to
// the first that is not a table. Nothing happens unless the top is a table; the stack is left
// as it was.
void LuaTableToMenuItems(lua_State* L, CKTMenuItemList& items);

// The first item of the command id in the menu, depth first; false when there is none.
bool FindMenuItemById(unsigned id, const ui::Menu& menu, CRuntimeMenuItemInfo& item);

class CKTMenuManager : public CObject {
  DECLARE_SERIAL(CKTMenuManager)
 public:
  CKTMenuManager();
  ~CKTMenuManager() override;

  // Stream: int version (1), menu-bar flag, icons flag, icon-strip file, mask colour, list of
  // the bar's items.
  void Serialize(CArchive& ar) override;

  // The project defaults: no items, no strip, flags off, white mask.
  void Reset();

  // Builds the frame's menu bar from the items, once per run (later calls answer true at
  // once). The strip path is resolved by the caller.
  bool BuildMenuBar(ui::Window* frame, const std::string& iconStripPath);
  // Appends the items to the menu. Below the bar, items get their icons from the strip when the
  // icons flag is set and a strip is loaded.
  void AppendMenuItems(const CKTMenuItemList& items, ui::Menu& menu, bool topLevel) const;
  // "Application.SetMenu": the items are replaced by the Lua table on top of the stack and
  // appended to the bar (emptied first).
  void SetItemsFromLua(lua_State* L, ui::Menu& bar);
  // Loads the strip when the icons flag is set and none is loaded.
  void EnsureIconStrip(const std::string& iconStripPath);
  // A 16-pixel-high strip of 16 by 16 cells from a BMP file; pixels of the mask colour are
  // transparent. False (the strip unchanged) when the file is missing or does not start "BM".
  bool LoadIconStrip(const std::string& path);
  bool HasIconStrip() const { return !m_iconStrip.IsEmpty(); }
  // The icon of a cell, empty when the strip has no such cell.
  lvx::image::Bitmap GetIcon(int iconId) const;

  // The frame's bar (made on the first build or "Application.SetMenu"), and the pop-ups that
  // live until the document ends.
  ui::Menu* GetMenuBar() const { return m_bar.get(); }
  ui::Menu& EnsureMenuBar();
  void DestroyMenuBar();
  void KeepPopup(std::unique_ptr<ui::Menu> popup);
  // The scratch list of the pop-up being built.
  CKTMenuItemList& ScratchItems() { return m_scratchItems; }
  bool IsBuilt() const { return m_built; }
  bool IsMenuBarActive() const { return m_barActive; }
  void SetMenuBarActive(bool active) { m_barActive = active; }

  std::int32_t m_hasMenuBar = 0;
  std::int32_t m_showIcons = 0;
  std::string m_iconStripFile;
  COLORREF m_maskColor = RGB(255, 255, 255);
  CKTMenuItemList m_items;

 private:
  bool m_built = false;
  bool m_barActive = true;
  lvx::image::Bitmap m_iconStrip;
  std::unique_ptr<ui::Menu> m_bar;
  std::vector<std::unique_ptr<ui::Menu>> m_popups;
  CKTMenuItemList m_scratchItems;
};
