/*
 * Runs a progress bar object and paints its control when custom colours are used. Draw creates the
 * control once and copies the object's settings into it; later drawings only keep its place and
 * visibility up to date. The control points back to its object for clicks and Tab, and borrows the
 * object's font, so ReleaseResources cuts the link before the window goes. Painting runs from
 * OnPaint through PaintBar, which turns the progress fraction into a smooth bar or a row of
 * blocks, and BandFill, which colours each piece; the text goes on top last.
 */
#include "objects/forms/ProgressObject.h"

#include "objects/base/ControlEvents.h"
#include "objects/base/ControlWindows.h"
#include "objects/base/Gradients.h"
#include "objects/base/ObjectKinds.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/paint/font.h"
#include "platform/ui/app/keys.h"

using lvx::base::Rect;

IMPLEMENT_SERIAL(CLumivexProgressObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

ObjectKind DescribeProgressKind() {
  return DescribeKindClass<CLumivexProgressObject>(
      WindowedKind(kKindProgress, kRoleFlagsReachWindow, {4200, 4399, true}));
}

CLumivexProgressObject::CLumivexProgressObject() {
  m_kind = kKindProgress;
  m_rect = Rect{0, 0, 355, 15};
  AddDefaultEvents(m_events);
}

CLumivexProgressObject::~CLumivexProgressObject() { ReleaseResources(); }

void CLumivexProgressObject::AddDefaultEvents(EventList& events) { EnsureEvent(events, "On Click", "", false); }

void CLumivexProgressObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  lvx::record::IoVersion(ar);
  // The order is the stored format, shared by reading and writing; note that the maximum comes
  // before the minimum, the reverse of SetRange's arguments.
  lvx::record::IoFields(ar, m_orientation, m_style, m_maxRange, m_minRange, m_step, m_barColor, m_backgroundColor,
                        m_textColor, m_text, m_xpStyle, lvx::record::Byte{m_useCustomColors}, m_font);
}

void CLumivexProgressObject::Draw(ui::Window* pageWnd, ui::DC*, ui::ToolTip*, int) {
  if (!m_control) {
    if (pageWnd == nullptr || !pageWnd->IsWindow()) return;
    m_controlId = AllocateControlId(ControlHost(), GetKind());
    m_control = std::make_unique<CKTProgressCtrl>(m_useCustomColors);
    if (!m_control->Create(pageWnd, m_rect, m_controlId, m_style == 1, m_orientation == 1, true, !m_useCustomColors)) {
      // m_control is already set, so this gives the id back and drops the half-made control; the
      // next drawing then starts afresh.
      ReleaseResources();
      return;
    }
    m_font.CreateFont(&m_controlFont, 0);
    // Only a pointer is handed over, so m_controlFont must live as long as the control; it is a
    // member for that reason.
    m_control->m_font = &m_controlFont;
    m_control->m_owner = this;
    // The whole 32-bit range: a 16-bit range message would cut 100000 down to 34464.
    m_control->SetRange(m_minRange, m_maxRange);
    m_control->SetStep(m_step);
    // Copied only at creation: a later change to these members does not reach a living control
    // through Draw.
    m_control->m_barColor = m_barColor;
    m_control->m_backgroundColor = m_backgroundColor;
    m_control->m_xpStyle = m_xpStyle;
    m_control->m_textColor = m_textColor;
    m_control->m_text = m_text;
  } else {
    KeepControlOnRect(m_control.get(), m_rect);
  }
  ShowControl(m_visible);
}

void CLumivexProgressObject::ShowControl(bool show) {
  if (m_control && m_control->IsWindow()) m_control->ShowWindow(show ? ui::Show::Show : ui::Show::Hide);
}

void CLumivexProgressObject::ReleaseResources() {
  if (!m_control) return;
  ReleaseControlId(ControlHost(), GetKind(), m_controlId);
  // Moved out first, so m_control is already null while the window is destroyed and a nested call
  // returns at the top. With the owner cleared as well, messages arriving meanwhile fire no
  // events. The control is deleted when the local goes out of scope.
  std::unique_ptr<CKTProgressCtrl> control = std::move(m_control);
  control->m_owner = nullptr;
  if (control->IsWindow()) control->DestroyWindow();
}

ui::Window* CLumivexProgressObject::GetControlWnd(bool onlyIfValid) {
  if (!onlyIfValid) return m_control.get();
  return m_control && m_control->IsWindow() ? m_control.get() : nullptr;
}

void CLumivexProgressObject::OnParentResize(int newWidth, int newHeight) {
  const Rect before = m_rect;
  CLumivexBaseObject::OnParentResize(newWidth, newHeight);
  if (m_rect != before && m_control && m_control->IsWindow()) m_control->MoveWindow(m_rect, true);
}

// ---- the control's own painting ----

void CKTProgressCtrl::BandFill(ui::DC& dc, const Rect& r) const {
  if (m_xpStyle == 0) {
    dc.FillSolidRect(r, m_barColor);
    return;
  }
  const bool vertical = IsVertical();
  const int thickness = vertical ? r.Width() : r.Height();
  // Depth of the shaded edge on either side of the solid middle. A bar 15 thick gets 7 - 2 = 5 on
  // each side and 5 solid between; at 5 or less, k is 0 and the whole bar is solid.
  const int k = std::max(0, thickness / 2 - 2);
  if (vertical) {
    DrawHorizontalGradient(dc, {r.left, r.top, r.left + k, r.bottom}, m_backgroundColor, m_barColor);
    if (thickness - 2 * k > 0) dc.FillSolidRect({r.left + k, r.top, r.right - k, r.bottom}, m_barColor);
    DrawHorizontalGradient(dc, {r.right - k, r.top, r.right, r.bottom}, m_barColor, m_backgroundColor);
  } else {
    DrawVerticalGradient(dc, {r.left, r.top, r.right, r.top + k}, m_backgroundColor, m_barColor);
    if (thickness - 2 * k > 0) dc.FillSolidRect({r.left, r.top + k, r.right, r.bottom - k}, m_barColor);
    DrawVerticalGradient(dc, {r.left, r.bottom - k, r.right, r.bottom}, m_barColor, m_backgroundColor);
  }
}

void CKTProgressCtrl::PaintBar(ui::DC& dc, int W, int H) const {
  const double g = GetFraction();
  // Only an exact 1.0 counts as full; the block styles then also fill the rest that is too short
  // for a whole block.
  const bool full = g == 1.0;
  const Rect all{0, 0, W, H};
  if (IsSmooth()) {
    if (!IsVertical()) {
      // Cut down to whole pixels: half of a width of 355 is 177, so the bar covers 0 to 177 and
      // the background the rest, with no overlap.
      const int f = static_cast<int>(g * W);
      dc.FillSolidRect({f, 0, W, H}, m_backgroundColor);
      if (f > 0) BandFill(dc, {0, 0, f, H});
    } else {
      const int f = static_cast<int>(g * H);
      // Vertical bars grow from the bottom: with H 200 and a quarter done, f is 50, the background
      // takes rows 0 to 150 and the bar 150 to 200.
      dc.FillSolidRect({0, 0, W, H - f}, m_backgroundColor);
      if (f > 0) BandFill(dc, {0, H - f, W, H});
    }
  } else if (!IsVertical()) {
    const int s = m_xpStyle ? 6 : static_cast<int>(H / 1.5);
    dc.FillSolidRect(all, m_backgroundColor);
    // Each block takes s + 2 pixels, the 2 being the gap, and a block not fully reached is left
    // out. With H 15 and m_xpStyle 0, s is 10; half of a width of 355 gives 177 / 12 = 14 blocks.
    const int n = s + 2 > 0 ? static_cast<int>(g * W) / (s + 2) : 0;
    for (int i = 0; i < n; ++i) {
      const int x = i * (s + 2) + 1;
      BandFill(dc, {x, 0, x + s, H});
    }
    // Where the next block would start. At W 355 and s 10 a full bar has 29 blocks, so from is 28
    // * 12 + 1 + 12 = 349 and the strip from 349 to 354 is filled.
    const int from = n > 0 ? (n - 1) * (s + 2) + 1 + s + 2 : 1;
    if (full && from < W - 1) {
      if (m_xpStyle == 0) {
        dc.FillSolidRect({from, 0, W - 1, H}, m_barColor);
      } else {
        const int half = H / 2;
        DrawVerticalGradient(dc, {from, 0, W - 1, half}, m_backgroundColor, m_barColor);
        // An odd height leaves one row between the two halves: for 15, half is 7, the shadings
        // cover rows 0 to 6 and 8 to 14, and row 7 is filled here.
        if (H % 2 != 0) dc.FillSolidRect({from, half, W - 1, half + 1}, m_barColor);
        DrawVerticalGradient(dc, {from, H - half, W - 1, H}, m_barColor, m_backgroundColor);
      }
    }
  } else {
    const int s = m_xpStyle ? 6 : static_cast<int>(W / 1.5);
    dc.FillSolidRect(all, m_backgroundColor);
    const int n = s + 2 > 0 ? static_cast<int>(g * H) / (s + 2) : 0;
    int top = H - 1;
    for (int i = 0; i < n; ++i) {
      // Lower edge of block i, counted up from the bottom. With H 200 and s 10, the first block
      // spans 189 to 199 and the second 177 to 187; top ends as the upper edge of the highest
      // block.
      const int v = H - i * (s + 2) - 1;
      BandFill(dc, {0, v - s, W, v});
      top = v - s;
    }
    // The rest above the highest block, less the gap of 2. With 16 blocks in a height of 200, top
    // is 9, so rows 1 to 7 are filled.
    if (full && 1 < top - 2) BandFill(dc, {0, 1, W, top - 2});
  }

  if (m_text.empty()) return;
  dc.SetBkMode(TRANSPARENT);
  // A copy, because the escapement set below must not change the font object shared with the
  // owner.
  ui::Font font = m_font ? *m_font : ui::Font{};
  if (IsVertical()) font.escapement = 900;
  const ui::Font old = dc.SelectFont(font);
  dc.SetTextColor(m_textColor);
  if (!IsVertical()) {
    Rect r = all;
    dc.DrawText(m_text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  } else {
    // Measured unturned; the turned text runs upwards from the rectangle's bottom.
    ui::Font flat = font;
    flat.escapement = 0;
    dc.SelectFont(flat);
    Rect measure{0, 0, 0, 0};
    dc.DrawText(m_text, measure, DT_CALCRECT | DT_SINGLELINE | DT_NOCLIP);
    const int w = measure.Width();
    const int h = dc.GetTextMetrics().height;
    dc.SelectFont(font);
    Rect r = all;
    // Stretching the rectangle by w + h offsets the turning when the text is centred: with H 200,
    // w 60 and h 16, a line centred in 276 starts at 130, and 60 upwards from there ends at 70,
    // leaving 70 free at both ends.
    r.bottom = H + w + h;
    r.left = W / 2 - h / 2;
    r.right = W + (W - r.left) / 2;
    if (h < W) r.right -= h / 2;
    dc.DrawText(m_text, r, DT_VCENTER | DT_SINGLELINE);
  }
  dc.SelectFont(old);
}

void CKTProgressCtrl::OnPaint(ui::DC& dc) {
  if (!m_customColors) return;
  const Rect bar = GetBarRect();
  if (bar.Width() <= 0 || bar.Height() <= 0) return;
  // Drawn off screen and copied in one step, so the background fill never shows as flicker.
  // PaintBar can thus work from 0, 0, and the copy adds the bar's offset.
  ui::DC memory(bar.Width(), bar.Height());
  PaintBar(memory, bar.Width(), bar.Height());
  dc.BitBlt(bar.left, bar.top, bar.Width(), bar.Height(), memory, 0, 0);
}

void CKTProgressCtrl::OnLButtonUp(ui::UINT, lvx::base::Point) {
  if (m_owner) m_owner->FireEvent("On Click", ThisPrefix(m_owner->GetName()));
}

void CKTProgressCtrl::OnKeyDown(ui::UINT vk, ui::UINT, ui::UINT) {
  // Other keys end here without an event; Shift reverses the direction.
  if (m_owner && vk == static_cast<ui::UINT>(VK_TAB)) TabToNextObject(*m_owner, !ui::IsKeyDown(VK_SHIFT));
}
