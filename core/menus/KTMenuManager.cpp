/*
 * Turns menu records, read from the project archive or from a Lua table, into the items of a menu.
 * Both sources fill the same CKTMenuItem tree, and AppendMenuItems walks it recursively, with
 * icons cut from a strip that has to be loaded beforehand. BuildMenuBar does this once for the
 * stored items and attaches the bar to the frame, while SetItemsFromLua swaps the records and
 * refills the bar it is given. FindMenuItemById goes the other way and reads a live menu back into
 * a plain record.
 */
#include "core/menus/KTMenuManager.h"

#include <algorithm>
#include <cstdio>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "platform/base/regular_file.h"
#include "platform/lua/lua.h"
#include "platform/ui/shell/menu.h"
#include "platform/ui/windows/window.h"

IMPLEMENT_SERIAL(CKTMenuItem, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CKTMenuManager, CObject, VERSIONABLE_SCHEMA | 1)

void CKTMenuItem::Serialize(CArchive& ar) {
  // One sequence serves reading and writing, so the order and width of these calls are the stored
  // format.
  std::int32_t version = 1;
  ar.Io(version);
  ar.Io(m_id);
  ar.Io(m_enabled);
  ar.Io(m_checked);
  ar.Io(m_text);
  ar.Io(m_iconId);
  lvx::serial::SerializeObList(ar, m_subItems);
}

void CKTMenuManager::Serialize(CArchive& ar) {
  std::int32_t version = 1;
  ar.Io(version);
  ar.Io(m_hasMenuBar);
  ar.Io(m_showIcons);
  ar.Io(m_iconStripFile);
  ar.Io(m_maskColor);
  lvx::serial::SerializeObList(ar, m_items);
}

// ---- run time ----


namespace {

constexpr int kIconCell = 16;

// "Text" of a menu table entry: a string or a number, else empty.
std::string ReadText(lua_State* L) {
  std::string text;
  lua_getfield(L, -1, "Text");
  if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
    std::size_t size = 0;
    // A number becomes a string in the stack's copy only; the table keeps its number. Taking the
    // length along preserves a zero byte inside the text.
    const char* s = lua_tolstring(L, -1, &size);
    text.assign(s, size);
  }
  lua_pop(L, 1);
  return text;
}

// A number field truncated toward zero, or the default when it is not a number.
std::int32_t ReadInt(lua_State* L, const char* key, std::int32_t def) {
  lua_getfield(L, -1, key);
  std::int32_t value = def;
  // A numeric string such as "5" is no number here and gives the default; 2.9 gives 2 and -2.9
  // gives -2.
  if (lua_type(L, -1) == LUA_TNUMBER) {
    const double d = lua_tonumber(L, -1);
    // Values beyond the int range keep the default rather than overflow.
    if (d > -2147483649.0 && d < 2147483648.0) value = static_cast<std::int32_t>(d);
  }
  lua_pop(L, 1);
  return value;
}

// Only a real boolean counts: an absent key, or a number such as 0, gives the default.
std::int32_t ReadFlag(lua_State* L, const char* key, std::int32_t def) {
  lua_getfield(L, -1, key);
  const std::int32_t value = lua_type(L, -1) == LUA_TBOOLEAN ? (lua_toboolean(L, -1) ? 1 : 0) : def;
  lua_pop(L, 1);
  return value;
}

bool FindIn(unsigned id, const ui::Menu& menu, CRuntimeMenuItemInfo& item) {
  for (int pos = 0; pos < menu.GetItemCount(); ++pos) {
    const ui::UINT state = menu.GetMenuState(pos);
    // A pop-up is searched but never matched itself, as AppendMenuItems gives it no command id.
    if (ui::Menu* sub = menu.GetSubMenu(pos)) {
      if (FindIn(id, *sub, item)) return true;
      continue;
    }
    if (menu.GetMenuItemID(pos) != static_cast<int>(id)) continue;
    // Clears what the caller passed in, so an item without icon data reports -1 as its icon.
    item = {};
    item.id = id;
    if (state & ui::MF_SEPARATOR) {
      item.text = "---";
    } else if (const ui::MenuItemData* data = menu.GetItemData(pos)) {
      item.text = data->text;
      item.iconId = data->iconId;
    } else {
      item.text = menu.GetMenuString(pos);
    }
    item.checked = (state & ui::MF_CHECKED) != 0;
    item.enabled = (state & (ui::MF_GRAYED | ui::MF_DISABLED)) == 0;
    return true;
  }
  return false;
}

}  // namespace

void LuaTableToMenuItems(lua_State* L, CKTMenuItemList& items) {
  if (!lua_istable(L, -1)) return;
  // A table nested in itself would never end: the depth is bounded like the stored menus.
  static thread_local int depth = 0;
  if (depth >= 200) return;
  ++depth;
  // Each level leaves its entry and the SubMenu table on the stack while it recurses, so each
  // level asks for room anew.
  luaL_checkstack(L, 4, "menu table");
  for (lua_Integer i = 1;; ++i) {
    lua_rawgeti(L, -1, i);
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      break;
    }
    auto item = std::make_unique<CKTMenuItem>();
    item->m_text = ReadText(L);
    item->m_id = ReadInt(L, "ID", 1);
    item->m_iconId = ReadInt(L, "IconID", -1);
    item->m_checked = ReadFlag(L, "Checked", item->m_checked);
    item->m_enabled = ReadFlag(L, "Enabled", item->m_enabled);
    lua_getfield(L, -1, "SubMenu");
    // An empty table leaves the list empty, and the item is then a plain command, not a pop-up.
    if (lua_istable(L, -1)) LuaTableToMenuItems(L, item->m_subItems);
    lua_pop(L, 1);
    items.push_back(std::move(item));
    lua_pop(L, 1);
  }
  --depth;
}

bool FindMenuItemById(unsigned id, const ui::Menu& menu, CRuntimeMenuItemInfo& item) { return FindIn(id, menu, item); }

CKTMenuManager::CKTMenuManager() = default;
CKTMenuManager::~CKTMenuManager() = default;

// The bar, the kept pop-ups and the bar's active state stay as they are; clearing m_built lets
// BuildMenuBar run again.
void CKTMenuManager::Reset() {
  m_items.clear();
  m_iconStrip = {};
  m_hasMenuBar = 0;
  m_showIcons = 0;
  m_built = false;
  m_maskColor = RGB(255, 255, 255);
  m_iconStripFile.clear();
}

bool CKTMenuManager::LoadIconStrip(const std::string& path) {
  std::FILE* f = lvx::base::OpenRegularFileStream(path);  // never waits on a pipe
  if (f == nullptr) return false;
  unsigned char header[14] = {};
  const bool read = std::fread(header, 1, sizeof header, f) == sizeof header;
  std::fclose(f);
  // The loader below is given an unknown type, so this check is what limits strips to BMP files.
  if (!read || header[0] != 'B' || header[1] != 'M') return false;
  CISImageEx image;
  if (image.LoadFromFile(path, false, lvx::image::kTypeUnknown, 0) != ISIMAGE_OK) return false;
  lvx::image::Bitmap strip = image.ToBitmap();
  if (strip.IsEmpty()) return false;
  for (int y = 0; y < strip.Height(); ++y)
    for (int x = 0; x < strip.Width(); ++x) {
      const std::uint32_t p = strip.Pixel(x, y);
      // The comparison ignores the top byte, and a match clears it, which makes the pixel
      // transparent. Masking happens only here, so m_maskColor has to be set before the strip is
      // loaded.
      if (RGB(lvx::image::RedOf(p), lvx::image::GreenOf(p), lvx::image::BlueOf(p)) == m_maskColor)
        strip.SetPixel(x, y, p & 0x00FFFFFFu);
    }
  m_iconStrip = std::move(strip);
  return true;
}

void CKTMenuManager::EnsureIconStrip(const std::string& iconStripPath) {
  if (m_showIcons && m_iconStrip.IsEmpty()) LoadIconStrip(iconStripPath);
}

lvx::image::Bitmap CKTMenuManager::GetIcon(int iconId) const {
  lvx::image::Bitmap icon;
  // A strip 70 pixels wide has 70 / 16 = 4 cells, ids 0 to 3; its last 6 pixels belong to none.
  if (iconId < 0 || iconId >= m_iconStrip.Width() / kIconCell) return icon;
  const int height = std::min(kIconCell, m_iconStrip.Height());
  icon.Reset(kIconCell, height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < kIconCell; ++x) icon.SetPixel(x, y, m_iconStrip.Pixel(iconId * kIconCell + x, y));
  return icon;
}

void CKTMenuManager::AppendMenuItems(const CKTMenuItemList& items, ui::Menu& menu, bool topLevel) const {
  for (const auto& item : items) {
    if (!item) continue;
    ui::UINT flags = 0;
    if (item->IsSeparator()) flags |= ui::MF_SEPARATOR;
    if (!item->m_enabled) flags |= ui::MF_GRAYED;
    if (item->m_checked) flags |= ui::MF_CHECKED;
    // Items of the bar itself are never icon items.
    const bool iconItem = m_showIcons && !topLevel && !item->IsSeparator() && !m_iconStrip.IsEmpty();
    lvx::image::Bitmap icon;
    // The view only points at the pixels of `icon`, which therefore has to live until the append
    // call returns.
    ui::PixelView view;
    ui::MenuItemData data;
    if (iconItem) {
      icon = GetIcon(item->m_iconId);
      view = {icon.Data(), icon.Width(), icon.Height(), icon.StrideBytes()};
      data = {item->m_text, item->m_iconId};
    }
    if (item->IsPopup()) {
      ui::Menu& sub = menu.AppendPopup(item->m_text, flags, iconItem ? &view : nullptr, iconItem ? &data : nullptr);
      AppendMenuItems(item->m_subItems, sub, false);
    } else {
      menu.AppendItem(static_cast<ui::UINT>(item->m_id), item->m_text, flags, iconItem ? &view : nullptr,
                      iconItem ? &data : nullptr);
    }
  }
}

ui::Menu& CKTMenuManager::EnsureMenuBar() {
  if (!m_bar) m_bar = std::make_unique<ui::Menu>(ui::Menu::Type::Bar);
  return *m_bar;
}

void CKTMenuManager::DestroyMenuBar() { m_bar.reset(); }

void CKTMenuManager::KeepPopup(std::unique_ptr<ui::Menu> popup) { m_popups.push_back(std::move(popup)); }

bool CKTMenuManager::BuildMenuBar(ui::Window* frame, const std::string& iconStripPath) {
  if (m_built) return true;
  if (frame == nullptr || !frame->IsWindow()) return false;
  if (m_showIcons) LoadIconStrip(iconStripPath);
  // The window lets go of its menu first, because the next assignment destroys the bar it may
  // still be showing.
  ui::SetWindowMenu(*frame, nullptr);
  m_bar = std::make_unique<ui::Menu>(ui::Menu::Type::Bar);
  AppendMenuItems(m_items, *m_bar, true);
  ui::SetWindowMenu(*frame, m_bar.get());
  ui::SetMenuBarInputEnabled(*frame, m_barActive);
  m_built = true;
  return true;
}

void CKTMenuManager::SetItemsFromLua(lua_State* L, ui::Menu& bar) {
  // The bar's items go before the records they were made from.
  bar.RemoveAll();
  m_items.clear();
  LuaTableToMenuItems(L, m_items);
  // When the top of the stack is no table, the list is empty here and so is the bar.
  AppendMenuItems(m_items, bar, true);
}
