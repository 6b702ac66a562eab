/*
 * Gives the project settings their defaults, moves them through an archive in one fixed field
 * order and answers questions about tooltips, skin and events. Both SetDefaults, run by the
 * constructor, and loading pass the tooltip style and skin scheme through their setters, so the
 * tooltip methods meet only styles 0 to 2 and the scheme name matches its number.
 */
#include "core/project/LumivexProjectInfo.h"

IMPLEMENT_SERIAL(CLumivexProjectInfo, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

constexpr const char* kSizeSignature =
    "number e_WindowWidth, number e_WindowHeight, number e_PageWidth, number e_PageHeight, "
    "number e_Type";
constexpr const char* kMenuSignature = "number e_ID, table e_ItemInfo";

// Indexed by the scheme number, so the order matters; the last entry is the fallback.
constexpr std::array<const char*, 6> kSkinSchemeNames = {"aqua",   "black",  "blue",
                                                         "scenic", "silver", "white"};

}  // namespace

// No version precedes these fields, so adding or moving one would shift everything the project
// settings read after them.
void CIntroVideoSettings::Serialize(CArchive& ar) {
  ar.Io(m_skipAllowed);
  ar.Io(m_defaultWidth);
  ar.Io(m_defaultHeight);
  ar.Io(m_windowWidth);
  ar.Io(m_windowHeight);
  ar.Io(m_backgroundColor);
  ar.Io(m_mediaScale);
  ar.Io(m_windowSizeMode);
  ar.Io(m_mediaFile);
  ar.Io(m_enabled);
  ar.Io(m_mediaType);
  ar.Io(m_bordered);
  ar.Io(m_caption);
  ar.Io(m_title);
}

CLumivexProjectInfo::CLumivexProjectInfo() { SetDefaults(); }

void CLumivexProjectInfo::SetDefaults() {
  m_pageWidth = 790;
  m_pageHeight = 545;
  m_title = "Lumivex";
  m_windowStyle = kStyleStandard;
  m_windowBackgroundColor = 0;
  m_dragByPage = 1;
  m_alwaysOnTop = 0;
  m_resizable = 0;
  // Copies the page size, which must therefore be set before this: the minimum starts at 790 by
  // 545.
  m_minWidth = m_pageWidth;
  m_minHeight = m_pageHeight;
  m_useCustomIcon = 0;
  m_trayMode = 0;
  m_iconFile.clear();
  m_maskFile.clear();
  m_fitMask = 1;
  m_intro = CIntroVideoSettings();
  m_bgMusic.SetDefaults();
  m_globals.m_script = CProjectGlobals::kDefaultScript;
  m_firstPageName = "_PageFirst";
  m_highlightSoundFile.clear();
  m_clickSoundFile.clear();
  m_objectReleaseMode = 0;
  m_reservedInt1 = 4;
  m_reservedString = "0";
  m_reservedInt2 = 0;
  m_actionPlugins.clear();
  m_menuManager.m_hasMenuBar = 0;
  m_menuManager.m_showIcons = 0;
  m_menuManager.m_iconStripFile.clear();
  m_menuManager.m_maskColor = RGB(255, 255, 255);
  m_menuManager.m_items.clear();
  m_rightToLeft = 0;
  SetToolTipStyle(0);
  SetSkinScheme(5);
  m_useSkin = 0;
  m_skinFile.clear();
  m_skinSettingsName.clear();
  m_reservedBytes.fill(0);
  // Emptied first, because AddDefaultEvents by itself would keep events already in the list.
  m_events.clear();
  AddDefaultEvents();
}

void CLumivexProjectInfo::AddDefaultEvents() {
  EnsureEvent(m_events, "On Startup", "", false);
  EnsureEvent(m_events, "On Shutdown", "", false);
  EnsureEvent(m_events, "On Size", kSizeSignature, true);
  EnsureEvent(m_events, "On Menu", kMenuSignature, true);
}

void CLumivexProjectInfo::Serialize(CArchive& ar) {
  std::int32_t version = 1;
  ar.Io(version);
  ar.Io(m_pageWidth);
  ar.Io(m_pageHeight);
  ar.Io(m_title);
  ar.Io(m_windowStyle);
  ar.Io(m_windowBackgroundColor);
  ar.Io(m_dragByPage);
  ar.Io(m_alwaysOnTop);
  ar.Io(m_resizable);
  ar.Io(m_minWidth);
  ar.Io(m_minHeight);
  ar.Io(m_useCustomIcon);
  ar.Io(m_trayMode);
  ar.Io(m_iconFile);
  ar.Io(m_maskFile);
  ar.Io(m_fitMask);
  m_intro.Serialize(ar);
  m_bgMusic.Serialize(ar);
  m_globals.Serialize(ar);
  ar.Io(m_firstPageName);
  ar.Io(m_highlightSoundFile);
  ar.Io(m_clickSoundFile);
  ar.Io(m_objectReleaseMode);
  ar.Io(m_reservedInt1);
  ar.Io(m_reservedString);
  ar.Io(m_reservedInt2);
  lvx::serial::SerializeStringList(ar, m_actionPlugins);
  m_menuManager.Serialize(ar);
  if (ar.IsLoading()) m_events.clear();
  lvx::serial::SerializeObList(ar, m_events);
  ar.Io(m_rightToLeft);
  // A local copy carries the value, so a loaded number reaches the member only through its setter;
  // when writing, the copy holds the current value. The skin scheme works the same way.
  std::int32_t toolTipStyle = m_toolTipStyle;
  ar.Io(toolTipStyle);
  std::int32_t skinScheme = m_skinScheme;
  ar.Io(skinScheme);
  if (ar.IsLoading()) {
    SetToolTipStyle(toolTipStyle);
    SetSkinScheme(skinScheme);
  }
  ar.Io(m_useSkin);
  ar.Io(m_skinFile);
  ar.Io(m_skinSettingsName);
  // The array's length is not stored, so resizing it would change the stream format.
  for (std::uint8_t& b : m_reservedBytes) ar.Io(b);
}

void CLumivexProjectInfo::SetToolTipStyle(int style) {
  m_toolTipStyle = (style == 1 || style == 2) ? style : 0;
}

void CLumivexProjectInfo::GetToolTipParams(CToolTipParams& params) const {
  // Numbers count from 1 and the array from 0, so 7 sets m_switch[6]. Switches are only turned on;
  // the others keep what the caller preset.
  auto set = [&params](std::initializer_list<int> numbers) {
    for (int n : numbers) params.m_switch[static_cast<std::size_t>(n - 1)] = true;
  };
  switch (m_toolTipStyle) {
    case 1:
      set({1, 3, 7});
      break;
    case 2:
      set({3, 4, 5, 6, 7});
      break;
    default:
      set({7});
      break;
  }
}

CToolTipText CLumivexProjectInfo::GetToolTipText(std::string_view tipText) const {
  CToolTipText result;
  result.m_text = std::string(tipText);
  if (m_toolTipStyle == 0) return result;
  // Without a bar this is npos, which makes `before` the whole text and leaves `after` empty.
  const std::size_t bar = tipText.find('|');
  // The part after the bar ends at a second bar, as the text is split into parts at "|".
  std::string_view before = tipText.substr(0, bar);
  std::string_view after;
  if (bar != std::string_view::npos) {
    after = tipText.substr(bar + 1);
    after = after.substr(0, after.find('|'));
  }
  // For "Save|File", style 1 shows "Save" under the title "File", and style 2 shows "File" with
  // the description "Save". Without a bar, style 1 still sets an empty title, while style 2 keeps
  // the whole text and sets no description.
  if (m_toolTipStyle == 1) {
    result.m_text = std::string(before);
    result.m_setTitle = true;
    result.m_title = std::string(after);
  } else if (bar != std::string_view::npos) {
    result.m_text = std::string(after);
    result.m_setDescription = true;
    result.m_description = std::string(before);
  }
  return result;
}

void CLumivexProjectInfo::SetSkinScheme(int scheme) {
  // Limiting the number to 0 to 5 keeps the lookup below inside the six names: -1 or 7 becomes 5,
  // "white".
  m_skinScheme = (scheme >= 0 && scheme <= 4) ? scheme : 5;
  m_skinSchemeName = kSkinSchemeNames[static_cast<std::size_t>(m_skinScheme)];
}

CKTEvent* CLumivexProjectInfo::FindEvent(std::string_view name) const {
  return FindEventInList(m_events, name);
}

std::string CLumivexProjectInfo::GetEventScript(std::string_view name) const {
  const CKTEvent* event = FindEvent(name);
  return event ? event->m_script : std::string();
}
