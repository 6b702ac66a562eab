#pragma once
// Menus: a frame's menu bar and pop-up menus. Items carry a command id, a text (a tab starts the
// accelerator text), a state (grayed, checked, separator) and, for items below the bar, an
// optional 16-pixel icon with the item's own data. A chosen command reaches the owner window as
// WM_COMMAND, as any other menu command does.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/types.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/app/messages.h"

namespace ui {

class Window;

// Item state bits, as GetMenuState reports them.
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_SEPARATOR = 0x0800;

// Pop-up flags the runtime gives meaning to; other bits are accepted and ignored.
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// What an icon item carries besides its icon: the text and icon number it was made from.
struct MenuItemData {
  std::string text;
  int iconId = -1;
};

class Menu {
 public:
  enum class Type { Bar, Popup };
  explicit Menu(Type type);
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  Type GetType() const { return m_type; }

  // Appends a command item. `flags`: MF_GRAYED, MF_CHECKED, MF_SEPARATOR. An icon (copied)
  // and item data make it an icon item (MF_OWNERDRAW in its state).
  void AppendItem(UINT id, const std::string& text, UINT flags, const PixelView* icon = nullptr,
                  const MenuItemData* data = nullptr);
  // Appends an item that opens a sub-menu; the menu owns the sub-menu and returns it.
  Menu& AppendPopup(const std::string& text, UINT flags, const PixelView* icon = nullptr,
                    const MenuItemData* data = nullptr);

  int GetItemCount() const;
  // MF_ bits of the item at the position (MF_POPUP for a sub-menu); 0xFFFFFFFF outside.
  UINT GetMenuState(int pos) const;
  // The command id; -1 for a sub-menu or a position outside.
  int GetMenuItemID(int pos) const;
  std::string GetMenuString(int pos) const;
  Menu* GetSubMenu(int pos) const;
  // The data of an icon item; null for other items.
  const MenuItemData* GetItemData(int pos) const;
  bool HasIcon(int pos) const;
  void SetItemState(int pos, bool enabled, bool checked);
  // Removes every item (sub-menus with them).
  void RemoveAll();

  // Runs before this menu or one of its sub-menus opens, with the menu that opens.
  void SetAboutToShow(std::function<void(Menu&)> handler);

  // Where chosen commands go (WM_COMMAND with the id); a bar gets its frame when it is set.
  void SetCommandTarget(Window* owner);
  // Chooses the command as the user would: the item must exist and be enabled. The command is
  // posted to the command target. False when there is no such enabled item.
  bool Choose(UINT id);

  // Shows a pop-up at a screen point, owned by `owner`. With TPM_RETURNCMD the chosen id is
  // returned (0 when dismissed) and nothing is posted; otherwise the choice is posted to the
  // owner as WM_COMMAND and 0 is returned. Without a display the menu is dismissed unless a
  // chooser is installed.
  UINT TrackPopupMenu(UINT flags, Point screen, Window* owner);

  // Tests and unattended runs: answers pop-ups instead of showing them (0 dismisses).
  // Returns the previous chooser.
  using Chooser = std::function<UINT(Menu& popup, Point screen)>;
  static Chooser SetPopupChooser(Chooser chooser);

  struct Impl;
  Impl& impl() const { return *m_impl; }

 private:
  Type m_type;
  std::unique_ptr<Impl> m_impl;
};

// The frame's menu bar: shown along the top of its client area (the frame's children are
// placed below it by their owner; see GetMenuBarHeight). nullptr removes it. The frame does not
// own the bar; the caller keeps it alive while it is set.
void SetWindowMenu(Window& frame, Menu* bar);
Menu* GetWindowMenu(const Window& frame);
// Height of the frame's menu bar; 0 without one.
int GetMenuBarHeight(const Window& frame);
// While off, clicks on the bar and the Alt key do not open it.
void SetMenuBarInputEnabled(Window& frame, bool enabled);

}  // namespace ui
