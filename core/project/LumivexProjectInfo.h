#pragma once
// The project settings: page size, the main window's look and behaviour, intro, background
// music, global functions, first page, project sounds, object-release mode, action plug-ins,
// menu bar, project events, tooltip style and skin.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/AudioBGMusic.h"
#include "engine/KTEvent.h"
#include "core/menus/KTMenuManager.h"
#include "core/project/ProjectGlobals.h"
#include "platform/base/types.h"
#include "platform/serial/archive.h"

// The intro shown before the first page, read field by field inside the project settings.
struct CIntroVideoSettings {
  void Serialize(CArchive& ar);

  std::int32_t m_skipAllowed = 1;     // a click or key ends the intro
  std::int32_t m_defaultWidth = 630;  // media size when it has none of its own
  std::int32_t m_defaultHeight = 425;
  std::int32_t m_windowWidth = 630;  // client size for window size mode 2
  std::int32_t m_windowHeight = 425;
  COLORREF m_backgroundColor = 0xFFFFFF;
  std::int32_t m_mediaScale = 1;      // 0 half, 1 natural, 2 double, 3 the client, 4 the default size
  std::int32_t m_windowSizeMode = 0;  // 0 the screen, 1 the media at its scale, 2 the window size
  std::string m_mediaFile;
  std::int32_t m_enabled = 0;    // play the intro
  std::int32_t m_mediaType = 0;  // 0 video, 1 Flash movie, 2 image
  std::int32_t m_bordered = 0;   // a thin border
  std::int32_t m_caption = 0;    // a caption bar
  std::string m_title;
};

// Switches of the tooltip's parameter record, numbered from 1 in the record's order.
struct CToolTipParams {
  std::array<bool, 7> m_switch{};
  bool IsSet(int number) const { return m_switch.at(static_cast<std::size_t>(number - 1)); }
};

// What a tooltip shows for a tip text under the project's tooltip style.
struct CToolTipText {
  std::string m_text;       // the tip text to show
  bool m_setTitle = false;  // the tooltip's title is set to m_title (empty clears it)
  std::string m_title;
  bool m_setDescription = false;  // the tooltip's description line is set to m_description
  std::string m_description;
};

class CLumivexProjectInfo : public CObject {
  DECLARE_SERIAL(CLumivexProjectInfo)
 public:
  // Window styles.
  static constexpr int kStyleStandard = 0;
  static constexpr int kStyleBordered = 1;
  static constexpr int kStyleBorderless = 2;
  static constexpr int kStyleFullScreen = 3;
  static constexpr int kStyleMasked = 4;

  CLumivexProjectInfo();

  // Reads or writes every field in stored order. Loading empties the project events first,
  // passes the tooltip style through SetToolTipStyle and the skin scheme through SetSkinScheme.
  void Serialize(CArchive& ar) override;

  // All fields to their defaults; the events become the four default ones.
  void SetDefaults();
  // "On Startup", "On Shutdown", "On Size" and "On Menu", added when missing; the last two get
  // their argument signature rewritten when present.
  void AddDefaultEvents();

  int GetPageWidth() const { return m_pageWidth; }
  int GetPageHeight() const { return m_pageHeight; }
  void SetPageWidth(int width) { m_pageWidth = width; }
  void SetPageHeight(int height) { m_pageHeight = height; }

  // 1 and 2 are kept; any other value becomes 0.
  void SetToolTipStyle(int style);
  int GetToolTipStyle() const { return m_toolTipStyle; }
  bool HasToolTipTitle() const { return m_toolTipStyle == 1 || m_toolTipStyle == 2; }
  // Sets the switches of the style in params (which the caller presets).
  void GetToolTipParams(CToolTipParams& params) const;
  // Splits a tip text by the style: style 1 "text|title", style 2 "description|text".
  CToolTipText GetToolTipText(std::string_view tipText) const;

  // 0 aqua, 1 black, 2 blue, 3 scenic, 4 silver; any other value 5 white.
  void SetSkinScheme(int scheme);
  int GetSkinScheme() const { return m_skinScheme; }
  // The name of the scheme in force ("aqua" ... "white"), for the window skin.
  const std::string& GetSkinSchemeName() const { return m_skinSchemeName; }

  // The project event of that name (without regard to case); null when none.
  CKTEvent* FindEvent(std::string_view name) const;
  // Its script; empty when there is no such event.
  std::string GetEventScript(std::string_view name) const;

  std::int32_t m_pageWidth = 790;
  std::int32_t m_pageHeight = 545;
  std::string m_title = "Lumivex";
  std::int32_t m_windowStyle = kStyleStandard;
  COLORREF m_windowBackgroundColor = 0;
  std::int32_t m_dragByPage = 1;
  std::int32_t m_alwaysOnTop = 0;
  std::int32_t m_resizable = 0;
  std::int32_t m_minWidth = 790;
  std::int32_t m_minHeight = 545;
  std::int32_t m_useCustomIcon = 0;
  std::int32_t m_trayMode = 0;
  std::string m_iconFile;
  std::string m_maskFile;
  std::int32_t m_fitMask = 1;
  CIntroVideoSettings m_intro;
  CAudioBGMusic m_bgMusic;
  CProjectGlobals m_globals;
  std::string m_firstPageName = "_PageFirst";
  std::string m_highlightSoundFile;
  std::string m_clickSoundFile;
  std::int32_t m_objectReleaseMode = 0;
  std::int32_t m_reservedInt1 = 4;
  std::string m_reservedString = "0";
  std::int32_t m_reservedInt2 = 0;
  std::vector<std::string> m_actionPlugins;
  CKTMenuManager m_menuManager;
  CKTEventList m_events;
  std::int32_t m_rightToLeft = 0;
  std::uint8_t m_useSkin = 0;
  std::string m_skinFile;
  std::string m_skinSettingsName;
  std::array<std::uint8_t, 9> m_reservedBytes{};

 private:
  std::int32_t m_toolTipStyle = 0;
  std::int32_t m_skinScheme = 5;
  std::string m_skinSchemeName = "white";
};
