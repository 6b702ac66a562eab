/*
 * Paints a button from the pictures of a button file and changes its look as the mouse acts on it.
 * The mouse handlers share m_visualState: on a visible, enabled button they set it, redraw, and
 * only then fire their script event, if they have one. Draw turns the state into a text colour and
 * a picture, loading the file first when m_loaded is false. m_toggleState outlasts hovering and
 * decides which look a toggle returns to.
 */
#include "objects/windowless/ButtonObject.h"

#include "engine/ScriptConventions.h"
#include "objects/base/KTBrokenLinkPainter.h"
#include "objects/base/ObjectKinds.h"
#include "platform/ui/paint/dc.h"

using lvx::base::Point;
using lvx::base::Rect;

IMPLEMENT_SERIAL(CLumivexButtonObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

ObjectKind DescribeButtonKind() { return DescribeKindClass<CLumivexButtonObject>(WindowlessKind(kKindButton)); }

CLumivexButtonObject::CLumivexButtonObject() {
  m_kind = kKindButton;
  m_rect = Rect{0, 0, 175, 50};
  m_cursor = 1;
  m_sounds.highlight.mode = m_sounds.click.mode = kSoundStandard;
  AddDefaultEvents(m_events);
}

void CLumivexButtonObject::AddDefaultEvents(EventList& events) {
  for (const char* name : {"On Click", "On Right-Click", "On Enter", "On Leave"}) EnsureEvent(events, name, "", false);
}

void CLumivexButtonObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  lvx::record::IoVersion(ar);
  lvx::record::IoFields(ar, m_buttonFile, m_style, m_toggleState, m_text, m_alignment, m_colorNormal, m_colorDown,
                        m_colorHighlight, m_colorDisabled, m_font, m_xOffset, m_yOffset, m_leftMargin, m_rightMargin,
                        StoredSounds{m_sounds, SoundLayout::kModeThenFile});
  if (ar.IsLoading()) m_loaded = false;
}

// An empty name or a failed load leaves m_loaded false, so Draw paints the broken-link picture and
// tries the file again at the next paint.
void CLumivexButtonObject::LoadButtonFile() {
  m_drawn.Forget();
  if (m_buttonFile.empty()) {
    m_loaded = false;
    return;
  }
  m_loaded = m_button.LoadFile((ProjectHost() ? ProjectHost()->ResolveProjectPath(m_buttonFile) : m_buttonFile));
}

// Drops any hover or press: the state follows from m_enabled and, on a toggle, m_toggleState. The
// mouse handlers call it on a hidden button, so no highlight is left over from before.
void CLumivexButtonObject::UpdateVisualState() {
  const bool toggled = IsToggle() && m_toggleState != 0;
  if (toggled)
    m_visualState = m_enabled ? kVisualDown : kVisualDownDisabled;
  else
    m_visualState = m_enabled ? kVisualNormal : kVisualDisabled;
}

void CLumivexButtonObject::ReleaseResources() {
  m_drawn.Forget();
  m_button.LoadFile(std::string());
  m_loaded = false;
}

namespace {

// The text colour and picture state of a visual state.
struct Look {
  COLORREF colour;
  int pictureState;
};

}  // namespace

void CLumivexButtonObject::Draw(ui::Window*, ui::DC* dc, ui::ToolTip* tips, int) {
  if (!m_visible) {
    UpdateObjectTool(tips, *this, false);
    return;
  }
  if (dc == nullptr) return;
  if (!m_loaded) LoadButtonFile();
  if (!m_loaded) {
    CKTBrokenLinkPainter painter;
    painter.SetObject(kKindButton, &m_rect, m_buttonFile);
    painter.Paint(dc);
    return;
  }
  // The normal state, and any state not listed below, keeps this look. Both highlighted states
  // share one text colour but have their own pictures, 1 and 4.
  Look look{m_colorNormal, 0};
  switch (m_visualState) {
    case kVisualHighlight: look = {m_colorHighlight, 1}; break;
    case kVisualDisabled: look = {m_colorDisabled, 2}; break;
    case kVisualDown: look = {m_colorDown, 3}; break;
    case kVisualDownHighlight: look = {m_colorHighlight, 4}; break;
    case kVisualDownDisabled: look = {m_colorDisabled, 5}; break;
    default: break;
  }
  if (m_drawn.Prepare(m_button.GetStateImage(look.pictureState, m_rect.Width(), m_rect.Height())))
    m_drawn.Draw(dc, m_rect);
  if (!m_text.empty()) DrawText(dc, look.colour, look.pictureState);
  UpdateObjectTool(tips, *this, true);
}

void CLumivexButtonObject::DrawText(ui::DC* dc, COLORREF colour, int pictureState) {
  ui::Font font;
  m_font.CreateFont(&font, 0);
  const ui::Font old = dc->SelectFont(font);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(colour);
  unsigned flags = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
  if (IObjectProjectHost* host = ProjectHost(); host && host->IsRightToLeft()) flags |= DT_RTLREADING;
  if (m_alignment == 1) flags |= DT_CENTER;
  else if (m_alignment == 2) flags |= DT_RIGHT;

  const int height = m_rect.Height();
  Rect box{m_rect.left + m_leftMargin, m_rect.top, m_rect.right - m_rightMargin, m_rect.top + 2 * height};
  const int textHeight = m_measures.Calc(dc, m_text, box, flags).Height();
  // The vertical centre of the text, in percent of the button's height. With height 50, centre 52,
  // text height 16 and no offset, the text starts 26 - 8 = 18 below the top edge.
  const int centre = m_button.m_centerY + m_button.m_states[static_cast<std::size_t>(pictureState)].m_deltaY;
  const int top = m_rect.top + m_yOffset + static_cast<int>(static_cast<long long>(height) * centre / 100) -
                  textHeight / 2;
  const int left = m_rect.left + m_leftMargin + m_xOffset;
  Rect textRect{left, top, left + box.Width(), top + textHeight};
  // The text never leaves the button; DrawText clips to its own rectangle, so a text inside the
  // button needs no further clip.
  Rect inside;
  if (inside.IntersectRect(textRect, m_rect) && inside == textRect) {
    dc->DrawText(m_text, textRect, flags);
  } else {
    // The clip is narrowed only between save and restore, so later drawing on this dc is not cut
    // to the button.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(m_rect);
    dc->DrawText(m_text, textRect, flags);
    dc->RestoreDC(saved);
  }
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  dc->SelectFont(old);
}

bool CLumivexButtonObject::HitTest(Point pt) {
  if (!CLumivexBaseObject::HitTest(pt)) return false;
  // Without a loaded picture, or with the threshold at -1, the whole area the base class accepts
  // counts as a hit.
  if (!m_loaded || m_button.m_hitThreshold == -1) return true;
  int state = m_visualState;
  if (state < 0 || state > 5) state = 0;
  const CISImageEx* picture = m_button.GetStateImage(state, m_rect.Width(), m_rect.Height());
  if (picture == nullptr || picture->GetBitsPerPixel() != 32) return true;
  const int x = pt.x - m_rect.left, y = pt.y - m_rect.top;
  if (x < 0 || y < 0 || x >= picture->GetWidth() || y >= picture->GetHeight()) return true;
  // Four bytes a pixel with alpha last, so x = 10 reads byte 43. With a threshold of 0, alpha 0
  // misses and alpha 1 hits.
  const std::uint8_t alpha = picture->Picture().Row(y)[4 * x + 3];
  return alpha > m_button.m_hitThreshold;
}

void CLumivexButtonObject::OnMouseOver(ui::Window* wnd, int, int) {
  if (!m_visible) {
    UpdateVisualState();
    return;
  }
  if (!m_enabled) return;
  if (IObjectDisplayHost* host = DisplayHost()) host->SetObjectCursor(wnd, m_cursor);
  // Further moves over a highlighted button stop here, so the sound, the redraw and "On Enter" are
  // not repeated. A pressed plain button keeps its pressed look, but a toggle that is down goes on
  // to its own highlight.
  if ((!IsToggle() && m_visualState == kVisualDown) || m_visualState == kVisualHighlight ||
      m_visualState == kVisualDownHighlight)
    return;
  m_visualState = IsToggle() && m_toggleState != 0 ? kVisualDownHighlight : kVisualHighlight;
  PlaySound(false);
  RedrawObjectNow(wnd, m_rect);
  FireAndFollowHover(*this, "On Enter");
}

void CLumivexButtonObject::OnMouseOut(ui::Window* wnd, int, int) {
  if (!m_visible) {
    UpdateVisualState();
    return;
  }
  if (!m_enabled) return;
  const bool toggled = IsToggle() && m_toggleState != 0;
  // Already at rest, so there is nothing to leave and no event. A plain button still pressed goes
  // on and loses its pressed look as the pointer leaves.
  if ((toggled && m_visualState == kVisualDown) || (!toggled && m_visualState == kVisualNormal)) return;
  m_visualState = toggled ? kVisualDown : kVisualNormal;
  if (IObjectDisplayHost* host = DisplayHost()) host->SetObjectCursor(wnd, 0);
  RedrawObjectNow(wnd, m_rect);
  FireEvent("On Leave", ThisPrefix(m_name));
}

void CLumivexButtonObject::OnLButtonDown(ui::Window* wnd, int, int) {
  if (!m_visible) {
    UpdateVisualState();
    return;
  }
  if (!m_enabled) return;
  // A toggle keeps its look while pressed and flips in OnLButtonUp. A plain button already down
  // ignores a second press, sound included.
  if (!IsToggle()) {
    if (m_visualState == kVisualDown) return;
    m_visualState = kVisualDown;
  }
  PlaySound(true);
  RedrawObjectNow(wnd, m_rect);
}

void CLumivexButtonObject::OnLButtonUp(ui::Window* wnd, int, int) {
  if (!m_visible) {
    UpdateVisualState();
    return;
  }
  if (!m_enabled) return;
  if (IsToggle()) {
    // Any non-zero value counts as on and becomes 0. The flip comes before "On Click" fires, so
    // the new state is in place when the event runs.
    m_toggleState = m_toggleState != 0 ? 0 : 1;
    m_visualState = m_toggleState != 0 ? kVisualDownHighlight : kVisualHighlight;
  } else {
    m_visualState = kVisualHighlight;
  }
  RedrawObjectNow(wnd, m_rect);
  FireAndFollowHover(*this, "On Click");
}

void CLumivexButtonObject::OnRButtonUp(ui::Window*, int, int) { FireRightClick(); }
