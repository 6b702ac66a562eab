/*
 * Adds the window settings of a dialog to the page record it is built on. Construction replaces
 * the page's defaults with the dialog's, and loading then overwrites them from the stream. The
 * page part is streamed first, so its objects exist by the time the dialog's size is known and can
 * be given to them.
 */
#include "core/LumivexMenuDialog.h"

#include "core/ScriptConventions.h"

IMPLEMENT_SERIAL(CLumivexMenuDialog, CLumivexMenuPage, VERSIONABLE_SCHEMA | 1)

namespace {
struct DefaultEvent {
  const char* name;
  const char* signature;
  bool rewrite;
};

constexpr DefaultEvent kDialogEvents[] = {
    {"On Preload", "", false},
    {"On Show", "", false},
    {"On Close", "", false},
    {"On Timer", "number e_ID", true},
    {"On Audio", "number e_Channel, string e_State", false},
    {"On Size", "number e_WindowWidth, number e_WindowHeight, number e_DialogWidth, number e_DialogHeight, number e_Type",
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
  CLumivexMenuDialog::SetDefaults();
  // What a definition made at run time (before any stream) shows.
  m_name = "Dialog";
  m_title = "MyDialog";
  // These follow SetDefaults, which has just set the width to 430; placed before it they would be
  // lost.
  m_width = 480;
  m_height = 300;
}

// The page's defaults run first, so that the dialog's size has the last word.
void CLumivexMenuDialog::SetDefaults() {
  CLumivexMenuPage::SetDefaults();
  m_width = 430;
  m_height = 300;
}

void CLumivexMenuDialog::AddDefaultEvents() {
  for (const auto& e : kDialogEvents) EnsureEvent(m_events, e.name, e.signature, e.rewrite);
}

void CLumivexMenuDialog::SetSize(lvx::base::Size size) {
  // An unchanged size keeps the prepared background; a new one marks it as outdated.
  if (size.cx == m_width && size.cy == m_height) return;
  m_width = size.cx;
  m_height = size.cy;
  m_backgroundPrepared = false;
}

void CLumivexMenuDialog::Serialize(CArchive& ar) {
  CLumivexMenuPage::Serialize(ar);
  std::int32_t version = 1;
  ar.Io(version);
  // The stream holds 32-bit integers while several members are bool, so both directions go through
  // these copies. When storing, they carry the members' values out.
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
  // Storing ends here; the steps below only take over what was read.
  if (!ar.IsLoading()) return;
  m_width = width;
  m_height = height;
  // The setter turns an unknown stored style, such as 7, into 0.
  SetStyle(style);
  m_movable = movable != 0;
  m_useCustomIcon = useIcon != 0;
  m_alwaysOnTop = onTop != 0;
  m_resizable = resizable != 0;
  m_minWidth = minWidth;
  m_minHeight = minHeight;
  m_fitMaskToWindow = fit != 0;
  // Resolved only after reading, so storing writes the paths as the members hold them.
  m_maskFile = ResolvePath(m_maskFile);
  m_iconFile = ResolvePath(m_iconFile);
  for (auto& object : m_objects) object->SetReferencePageSize({m_width, m_height});
}
