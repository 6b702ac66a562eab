/*
 * Holds a dialog's definition, streams it and exchanges it with Lua tables. It builds on the page
 * class: the page's defaults and record come first, and the dialog adds its size and window
 * settings after them. PushProperties and ApplyProperties share their keys, so a script can read a
 * table, change a few fields and hand it back. ApplyProperties updates the definition first, then
 * compares it with the values it had before to decide what the running window has to be told.
 */
#include "core/pages/LumivexMenuDialog.h"

#include <algorithm>
#include <cstdint>

#include "engine/ScriptConventions.h"
#include "platform/lua/lua.h"

IMPLEMENT_SERIAL(CLumivexMenuDialog, CLumivexMenuPage, VERSIONABLE_SCHEMA | 1)

namespace {
// Unlike a page's list this one has no "On Menu", and its size event carries the dialog's size.
constexpr DefaultEvent kDialogEvents[] = {
    {"On Preload", "", false},
    {"On Show", "", false},
    {"On Close", "", false},
    {"On Timer", "number e_ID", true},
    {"On Audio", "number e_Channel, string e_State", false},
    {"On Size",
     "number e_WindowWidth, number e_WindowHeight, number e_DialogWidth, number e_DialogHeight, number "
     "e_Type",
     false},
    {"On Key", "number e_Key, table e_Modifiers", false},
    {"On Mouse Button", "number e_Type, number e_X, number e_Y", false},
    {"On Mouse Move", "number e_X, number e_Y", false},
    {"On Mouse Wheel", "table e_Flags, number e_Delta, number e_X, number e_Y", false},
};
}  // namespace

CLumivexMenuDialog::CLumivexMenuDialog() {
  // The page constructor ran the page's defaults; a dialog starts from its own.
  m_events.clear();
  // The page's SetDefaults calls AddDefaultEvents, which reaches the dialog's override from here.
  // During the page constructor the same call still reached the page's own version, which is why
  // the list had to be emptied.
  CLumivexMenuDialog::SetDefaults();
  // What a definition made at run time (before any stream) shows.
  m_name = "Dialog";
  m_title = "MyDialog";
  // Replaces the 430 that SetDefaults has just set; a later SetDefaults brings 430 back.
  m_width = 480;
  m_height = 300;
}

void CLumivexMenuDialog::SetDefaults() {
  CLumivexMenuPage::SetDefaults();
  m_width = 430;
  m_height = 300;
}

void CLumivexMenuDialog::AddDefaultEvents() {
  EnsureEvents(m_events, kDialogEvents);
}

void CLumivexMenuDialog::SetSize(lvx::base::Size size) {
  // An unchanged size keeps the prepared picture. A new one invalidates it, since a stretched
  // picture was made for the old size.
  if (size.cx == m_width && size.cy == m_height) return;
  m_width = size.cx;
  m_height = size.cy;
  InvalidateBackground();
}

void CLumivexMenuDialog::Serialize(CArchive& ar) {
  CLumivexMenuPage::Serialize(ar);
  std::int32_t version = 1;
  ar.Io(version);
  // Copies of fixed width go through the archive, so each flag takes four bytes in the stream
  // whatever the member's type.
  std::int32_t width = m_width, height = m_height, style = m_style;
  std::int32_t movable = m_movable, useIcon = m_useCustomIcon, onTop = m_alwaysOnTop, resizable = m_resizable;
  std::int32_t minWidth = m_minWidth, minHeight = m_minHeight, fit = m_fitMaskToWindow;
  ar.Io(width);
  ar.Io(height);
  ar.Io(m_title);
  ar.Io(style);
  ar.Io(movable);
  ar.Io(useIcon);
  ar.Io(m_iconFile);
  ar.Io(onTop);
  ar.Io(resizable);
  ar.Io(minWidth);
  ar.Io(minHeight);
  ar.Io(m_maskFile);
  ar.Io(fit);
  // Saving ends here; what follows changes the definition and belongs to loading alone.
  if (!ar.IsLoading()) return;
  m_width = width;
  m_height = height;
  // Goes through the setter so that a stored value outside 1 to 3, say 7, becomes 0.
  SetStyle(style);
  m_movable = movable != 0;
  m_useCustomIcon = useIcon != 0;
  m_alwaysOnTop = onTop != 0;
  m_resizable = resizable != 0;
  m_minWidth = minWidth;
  m_minHeight = minHeight;
  m_fitMaskToWindow = fit != 0;
  m_maskFile = ResolveProjectPath(m_maskFile);
  m_iconFile = ResolveProjectPath(m_iconFile);
  // Needs the loaded width and height, so it has to come after both are stored.
  for (auto& object : ObjectListRef()) object->SetReferencePageSize({m_width, m_height});
}

namespace {
// Expects the table on top of the stack: the pushed value moves it to -2, and lua_setfield pops
// the value again.
void SetInteger(lua_State* L, const char* key, lua_Integer value) {
  lua_pushinteger(L, value);
  lua_setfield(L, -2, key);
}
void SetBoolean(lua_State* L, const char* key, bool value) {
  lua_pushboolean(L, value ? 1 : 0);
  lua_setfield(L, -2, key);
}
void SetString(lua_State* L, const char* key, const std::string& value) {
  lua_pushlstring(L, value.data(), value.size());
  lua_setfield(L, -2, key);
}

// Readers of one key of the table at `table`: true and the value when the key holds the type
// (numbers and numeric strings for numbers, strings and numbers for strings, only booleans for
// booleans).
bool GetNumberField(lua_State* L, int table, const char* key, double& out) {
  lua_getfield(L, table, key);
  // `out` is untouched unless the key holds a number, so a caller's current setting serves as the
  // default.
  const bool ok = lua_isnumber(L, -1) != 0;
  if (ok) out = static_cast<double>(lua_tonumber(L, -1));
  lua_pop(L, 1);
  return ok;
}
bool GetIntField(lua_State* L, int table, const char* key, int& out) {
  double value = 0;
  if (!GetNumberField(L, table, key, value)) return false;
  out = LuaNumberToInteger<int>(value);
  return true;
}
bool GetColourField(lua_State* L, int table, const char* key, COLORREF& out) {
  double value = 0;
  if (!GetNumberField(L, table, key, value)) return false;
  // The detour through 64 bits keeps the low bits of a value above the signed 32-bit range, such
  // as 0xFFFFFFFF.
  out = static_cast<COLORREF>(static_cast<std::uint64_t>(LuaNumberToInteger<std::int64_t>(value)));
  return true;
}
bool GetStringField(lua_State* L, int table, const char* key, std::string& out) {
  lua_getfield(L, table, key);
  const bool ok = lua_isstring(L, -1) != 0;
  if (ok) {
    std::size_t length = 0;
    // A number is converted in the stack's copy, not in the table. The text is copied before the
    // pop, as Lua owns the buffer.
    const char* text = lua_tolstring(L, -1, &length);
    out.assign(text, length);
  }
  lua_pop(L, 1);
  return ok;
}
bool GetBooleanField(lua_State* L, int table, const char* key, bool& out) {
  lua_getfield(L, table, key);
  const bool ok = lua_isboolean(L, -1);
  if (ok) out = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return ok;
}
}  // namespace

void CLumivexMenuDialog::PushProperties(lua_State* L) const {
  lua_newtable(L);
  SetInteger(L, "Width", m_width);
  SetInteger(L, "Height", m_height);
  SetString(L, "DialogTitle", m_title);
  SetInteger(L, "DialogStyle", m_style);
  SetBoolean(L, "FitCustomMaskToWindow", m_fitMaskToWindow);
  SetString(L, "CustomMask", ResolveProjectPath(m_maskFile));
  SetBoolean(L, "Movable", m_movable);
  SetBoolean(L, "UseCustomIcon", m_useCustomIcon);
  SetString(L, "CustomIcon", ResolveProjectPath(m_iconFile));
  SetBoolean(L, "AlwaysOnTop", m_alwaysOnTop);
  SetBoolean(L, "Resizable", m_resizable);
  SetInteger(L, "MinWidth", m_minWidth);
  SetInteger(L, "MinHeight", m_minHeight);
  SetBoolean(L, "UseCustomSettings", m_useCustomSettings);
  SetInteger(L, "BackgroundType", m_backgroundType);
  SetInteger(L, "BackgroundColor", static_cast<std::uint32_t>(m_backgroundColor));
  SetInteger(L, "GradientColorTop", static_cast<std::uint32_t>(m_gradientColor));
  SetString(L, "ImageFilename", ResolveProjectPath(m_imageFile));
  SetInteger(L, "ImageStretchMode", m_imageStretchMode);
}

int CLumivexMenuDialog::ApplyProperties(lua_State* L, int index, IRunningDialog* running) {
  // Checked before anything is read, so a wrong argument leaves the definition unchanged.
  LuaCheckTable(L, index);
  // The readers push values, which would shift a negative index; the absolute one keeps naming the
  // table.
  const int table = lua_absindex(L, index);

  const int oldWidth = m_width, oldHeight = m_height, oldStyle = m_style, oldStretch = m_imageStretchMode;
  const std::string oldTitle = m_title, oldIcon = m_iconFile, oldImage = m_imageFile, oldMask = m_maskFile;
  const bool oldUseIcon = m_useCustomIcon, oldResizable = m_resizable, oldFit = m_fitMaskToWindow;
  const bool oldCustom = m_useCustomSettings;

  int width = m_width, height = m_height, style = m_style;
  GetIntField(L, table, "Width", width);
  GetIntField(L, table, "Height", height);
  GetStringField(L, table, "DialogTitle", m_title);
  if (GetIntField(L, table, "DialogStyle", style)) SetStyle(style);
  GetBooleanField(L, table, "FitCustomMaskToWindow", m_fitMaskToWindow);
  GetStringField(L, table, "CustomMask", m_maskFile);
  GetBooleanField(L, table, "Movable", m_movable);
  GetBooleanField(L, table, "UseCustomIcon", m_useCustomIcon);
  GetStringField(L, table, "CustomIcon", m_iconFile);
  GetBooleanField(L, table, "AlwaysOnTop", m_alwaysOnTop);
  GetBooleanField(L, table, "Resizable", m_resizable);
  bool redraw = GetIntField(L, table, "MinWidth", m_minWidth);
  // The call stands on the left of || so that it runs even when MinWidth already asked for a
  // redraw.
  redraw = GetIntField(L, table, "MinHeight", m_minHeight) || redraw;
  GetBooleanField(L, table, "UseCustomSettings", m_useCustomSettings);
  GetIntField(L, table, "BackgroundType", m_backgroundType);
  GetColourField(L, table, "BackgroundColor", m_backgroundColor);
  GetColourField(L, table, "GradientColorTop", m_gradientColor);
  GetStringField(L, table, "ImageFilename", m_imageFile);
  GetIntField(L, table, "ImageStretchMode", m_imageStretchMode);

  if (running != nullptr) {
    // The minimum binds only while a window is shown: a Width of 300 with a MinWidth of 480 gives
    // 480 there, but stays 300 in a definition without one.
    width = std::max(width, m_minWidth);
    height = std::max(height, m_minHeight);
  }
  // A stretched picture is prepared for the size it is drawn at.
  SetSize({width, height});

  redraw = redraw || m_useCustomSettings != oldCustom;
  // A new picture, or a stretch mode the prepared one was not made for, is loaded again now.
  if (m_imageFile != oldImage || m_imageStretchMode != oldStretch) {
    redraw = true;
    // Runs after SetSize because a stretched picture is resized to what GetSize answers.
    LoadBackgroundImage();
  }
  // Without a window the updated definition is the whole result.
  if (running == nullptr) return 0;

  running->SetResizable(m_resizable);
  running->SetMinimumSize(m_minWidth, m_minHeight);
  if (m_title != oldTitle) running->SetWindowText(m_title);
  if (m_useCustomIcon != oldUseIcon || m_iconFile != oldIcon) {
    redraw = true;
    running->SetCustomIcon(m_useCustomIcon ? ResolveProjectPath(m_iconFile) : std::string());
  }
  // Compares the size after the minimum was applied, so a request that ends at the old size does
  // not touch the window.
  if (m_width != oldWidth || m_height != oldHeight) {
    redraw = true;
    running->SetClientSize(m_width, m_height);
  }
  if (m_style != oldStyle || m_resizable != oldResizable || m_fitMaskToWindow != oldFit ||
      m_maskFile != oldMask) {
    // The style call takes style, mask and fit together, so a change to one of them sends all
    // three. Both branches end in a single redraw.
    running->SetDialogStyle(m_style, ResolveProjectPath(m_maskFile), m_fitMaskToWindow);
    running->RedrawFrame();
  } else if (redraw) {
    running->RedrawFrame();
  }
  return 0;
}
