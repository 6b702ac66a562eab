/*
 * Draws a text of one or more lines at 0, 90, 180 or 270 degrees and keeps its box and font height
 * in step. Draw sets m_rect from the measured text, while FitFontToRect and OnParentResize go the
 * other way and choose a font height for a given box. m_layoutRect holds the box the page layout
 * asks for, apart from m_rect, which drawing rewrites. Mouse calls pass to the TextMouse
 * functions, which move an object between normal, highlight and down and fire its events.
 */
#include "objects/windowless/LabelObject.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "classlib/foundation/fonts/KTFontFit.h"
#include "objects/base/ObjectKinds.h"
#include "objects/base/WindowlessDrawing.h"
#include "platform/ui/paint/dc.h"

using lvx::base::Point;
using lvx::base::Rect;

IMPLEMENT_SERIAL(CLumivexTextObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

ObjectKind DescribeLabelKind() {
  return DescribeKindClass<CLumivexTextObject>(WindowlessKind(kKindLabel, kRoleLookFollowsEnabled));
}

unsigned TextDrawFlags(int alignment, const IObjectProjectHost* host) {
  // DT_NOPREFIX shows an ampersand as itself instead of underlining the next letter. Alignments
  // other than 1 and 2 add no flag, which means left.
  unsigned flags = DT_NOPREFIX | DT_EXPANDTABS;
  if (alignment == 1) flags |= DT_CENTER;
  else if (alignment == 2) flags |= DT_RIGHT;
  if (host && host->IsRightToLeft()) flags |= DT_RTLREADING;
  return flags;
}

CLumivexTextObject::CLumivexTextObject() {
  m_kind = kKindLabel;
  m_reserved[3] = 1;
  m_font.m_height = -21;
  AddDefaultEvents(m_events);
}

void CLumivexTextObject::AddDefaultEvents(EventList& events) {
  for (const char* name : {"On Click", "On Right-Click", "On Enter", "On Leave"}) EnsureEvent(events, name, "", false);
}

void CLumivexTextObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  lvx::record::IoVersion(ar);
  lvx::record::IoFields(ar, m_text, m_colorNormal, m_colorHighlight, m_colorDown, m_colorDisabled, m_font, m_alignment,
                        m_orientation, m_autoSize, StoredSounds{m_sounds, SoundLayout::kFileThenMode});
  // m_layoutRect is not part of the record, so it starts out as the box just read.
  if (ar.IsLoading()) m_layoutRect = m_rect;
}

COLORREF CLumivexTextObject::ColourForState() const {
  return TextColourForState(m_visualState, m_colorNormal, m_colorHighlight, m_colorDown, m_colorDisabled);
}

namespace {

// The text size: the widest line plus 6 by the line count times the line height plus 6.
lvx::base::Size TextSize(const CKTFont& font, const std::string& text, ui::DC* dc) {
  Rect r{0, 0, 0, 0};
  CalcTextRect(text, font.m_height, font.m_weight, font.m_italic, font.m_underline, font.m_strikeout, font.m_charset,
               font.m_face, dc, &r, 0, true);
  return {r.Width(), r.Height()};
}

// A line's length as text drawing measures it.
int LineLength(ui::DC* dc, const std::string& line, unsigned flags) {
  Rect r{0, 0, 0, 0};
  // DT_CALCRECT measures without drawing; using the flags of the real drawing makes tabs count at
  // their expanded width.
  dc->DrawText(line, r, flags | DT_CALCRECT | DT_NOCLIP);
  return r.Width();
}

}  // namespace

namespace {
// Edges from scripts and files may lie anywhere in int; an edge worked out from one stops at the
// limit.
int Add(int a, int b) { return lvx::base::SaturatingAdd(a, b); }
int Sub(int a, int b) { return lvx::base::SaturatingSub(a, b); }
}  // namespace

lvx::base::Size CLumivexTextObject::TextSizeNow(ui::DC* dc) {
  lvx::base::Size size;
  // Measures only when the layout has no kept size. Draw passes the device context and the text to
  // m_layout.Follow before calling this.
  if (!m_layout.KeptSize(&size)) {
    size = TextSize(m_font, m_text, dc);
    m_layout.KeepSize(size);
  }
  return size;
}

void CLumivexTextObject::Draw(ui::Window*, ui::DC* dc, ui::ToolTip* tips, int) {
  if (!m_visible) {
    UpdateObjectTool(tips, *this, false);
    return;
  }
  if (dc == nullptr) return;
  const COLORREF colour = ColourForState();
  // Escapement counts tenths of a degree, so 90 becomes 900.
  m_font.m_escapement = m_orientation * 10;
  // The unturned font serves all measuring and the case of 0 degrees; drawRotated selects the
  // turned one for a single line at a time.
  const ui::Font flat = MakeDrawingFont(m_font, 0);
  const CTextDrawingState text(dc, flat, colour);
  // Turned lines are placed by their top left corner, so the alignment is set to that and put back
  // after drawing.
  const unsigned oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
  const unsigned flags = TextDrawFlags(m_alignment, ProjectHost());
  m_layout.Follow(dc, m_text);
  const lvx::base::Size size = TextSizeNow(dc);
  const int W = size.cx, H = size.cy;
  const auto lines = KTFontFit::SplitLines(m_text);
  const int N = static_cast<int>(lines.size());
  // A reference, so the cases below resize the object itself to fit its text.
  Rect& r = m_rect;

  auto drawRotated = [&](int index, Point at, int shiftSpace) {
    const std::string& line = lines[static_cast<std::size_t>(index)];
    if (line.empty()) return;
    int shift = 0;
    if (m_alignment == 1 || m_alignment == 2) {
      const int d = shiftSpace - LineLength(dc, line, flags);
      shift = m_alignment == 1 ? d / 2 : d;
    }
    // The start moves along the reading direction: up at 90 degrees, left at 180 and down at 270.
    if (m_orientation == 90) at.y -= shift;
    else if (m_orientation == 180) at.x -= shift;
    else at.y += shift;
    dc->SelectFont(MakeDrawingFont(m_font, m_orientation * 10));
    dc->ExtTextOut(at.x, at.y, nullptr, false, line);
    // Back to the unturned font, because LineLength must measure the next line with it.
    dc->SelectFont(flat);
  };

  switch (m_orientation) {
    case 0: {
      r.right = Add(r.left, W);
      r.bottom = Add(r.top, H);
      Rect view;
      dc->GetClipBox(view);
      m_layout.Paint(dc, Rect{Add(r.left, 2), r.top, Add(r.right, 2), r.bottom}, flags | DT_NOCLIP, view);
      break;
    }
    case 90: {
      // The text reads upwards from the bottom edge with its lines stacked left to right, so its
      // width becomes the box's height and the lower left corner stays put.
      r.top = Sub(r.bottom, W);
      r.right = Add(r.left, H);
      for (const auto& line : lines)
        if (!line.empty()) {
          const int w = LineLength(dc, line, flags);
          if (w > r.Height()) r.bottom = Add(r.top, w);
        }
      // The box's width is shared evenly among the lines: three lines in 66 give 22 each, starting
      // at -1, 21 and 43 from the left edge. The test keeps an empty list from dividing by zero.
      const int p = N > 0 ? r.Width() / N : 0;
      for (int i = 0; i < N; ++i) drawRotated(i, {Add(r.left, -1 + i * p), Sub(r.bottom, 2)}, r.Height());
      break;
    }
    case 180: {
      r.right = Add(r.left, W);
      r.bottom = Add(r.top, H);
      for (const auto& line : lines)
        if (!line.empty()) {
          const int w = LineLength(dc, line, flags);
          if (w > r.Width()) r.right = Add(r.left, w);
        }
      const int p = N > 0 ? r.Height() / N : 0;
      // Upside down, the text starts at the lower right corner and the following lines climb from
      // there.
      for (int i = 0; i < N; ++i) drawRotated(i, {Sub(r.right, 2), Sub(r.bottom, i * p)}, r.Width());
      break;
    }
    case 270: {
      // The lines are compared with the height the box came in with, and a longer one first moves
      // the top up; the bottom is then set from that top.
      for (const auto& line : lines)
        if (!line.empty()) {
          const int w = LineLength(dc, line, flags);
          if (w > r.Height()) r.top = Sub(r.bottom, w);
        }
      r.bottom = Add(r.top, W);
      r.right = Add(r.left, H);
      const int p = N > 0 ? r.Width() / N : 0;
      for (int i = 0; i < N; ++i) drawRotated(i, {Sub(r.right, 1 + i * p), Add(r.top, 2)}, r.Height());
      break;
    }
    default:
      break;  // other angles draw no text
  }
  dc->SetTextAlign(oldAlign);
  // Comes after the switch because the cases have changed m_rect.
  UpdateObjectTool(tips, *this, true);
}

// Works out the box for the present text and angle without changing the object. At 90 degrees the
// lower left corner is kept, otherwise the upper left one. The measuring uses a device context of
// its own, so it needs no page window.
Rect CLumivexTextObject::CalcRectFromText() const {
  ui::DC dc;
  const lvx::base::Size s = TextSize(m_font, m_text, &dc);
  Rect r = m_rect;
  switch (m_orientation) {
    case 90:
      r.top = Sub(r.bottom, s.cx);
      r.right = Add(r.left, s.cy);
      break;
    case 270:
      r.right = Add(r.left, s.cy);
      r.bottom = Add(r.top, s.cx);
      break;
    default:
      r.right = Add(r.left, s.cx);
      r.bottom = Add(r.top, s.cy);
      break;
  }
  return r;
}

void CLumivexTextObject::SetOrientation(int oldAngle, int newAngle) {
  m_orientation = newAngle;
  Rect& r = m_rect;
  // Both sizes are taken before an edge moves, since r is the object's own rectangle.
  const int W = r.Width(), H = r.Height();
  const bool flatOld = oldAngle == 0 || oldAngle == 180;
  const bool flatNew = newAngle == 0 || newAngle == 180;
  // From an angle other than the four known ones only m_orientation changes. Going between 0 and
  // 180 also leaves the box alone.
  if (!flatOld && oldAngle != 90 && oldAngle != 270) return;
  if (flatOld) {
    if (newAngle == 90) {
      // The box turns about its lower left corner: {10, 20, 110, 50} becomes {10, -50, 40, 50}. At
      // 270 degrees the upper left corner stays instead, giving {10, 20, 40, 120}.
      r.top = Sub(r.bottom, W);
      r.right = Add(r.left, H);
    } else if (newAngle == 270) {
      r.right = Add(r.left, H);
      r.bottom = Add(r.top, W);
    }
  } else if (oldAngle == 90) {
    if (flatNew) {
      r.top = Sub(r.bottom, W);
      r.right = Add(r.left, H);
    } else if (newAngle == 270) {
      const int oldBottom = r.bottom;
      r.top = Sub(r.bottom, W);
      // The result equals going through 0 degrees: {10, -50, 40, 50} becomes {10, 20, 40, 120}.
      // The branch from 270 to 90 is its reverse.
      r.bottom = Sub(Add(oldBottom, H), W);
    }
  } else {
    if (flatNew) {
      r.right = Add(r.left, H);
      r.bottom = Add(r.top, W);
    } else if (newAngle == 90) {
      const int oldTop = r.top;
      r.bottom = Add(oldTop, W);
      r.top = Sub(Add(oldTop, W), H);
    }
  }
}

void CLumivexTextObject::FitFontToRect() {
  // The fit depends on the box's size only: it is worked out at the origin, so that edges near
  // the limits of int and a size a script made negative fit as an empty box.
  const int W = std::max(0, m_rect.Width()), H = std::max(0, m_rect.Height());
  const bool turned = m_orientation == 90 || m_orientation == 270;
  // The fitting measures unturned text, so a box at 90 or 270 degrees is given with its sides
  // swapped.
  const Rect box{0, 0, turned ? H : W, turned ? W : H};
  ui::DC dc;
  CKTFont byWidth = m_font, byHeight = m_font;
  byWidth.m_escapement = byHeight.m_escapement = 0;
  Rect rw = box, rh = box;
  const Point anchor{box.left, box.top};
  FitFontHeightToWidth(&byWidth, &rw, m_text, &anchor, &dc, true);
  FitFontHeightToHeight(&byHeight, &rh, m_text, &anchor, &dc, true);
  auto measured = [&](const CKTFont& f) {
    Rect t{box.left, box.top, box.left, box.top};
    CalcTextRect(m_text, f.m_height, f.m_weight, f.m_italic, f.m_underline, f.m_strikeout, f.m_charset, f.m_face,
                 &dc, &t, 0, true);
    return t;
  };
  const Rect tw = measured(byWidth), th = measured(byHeight);
  // Of the two fits the one covering the smaller area wins, the height fit on a tie. If the width
  // fit measures 200 x 80 and the height fit 125 x 50, 16000 against 6250 picks the height fit.
  // The products are 64-bit because they can exceed int.
  const long long aw = static_cast<long long>(tw.Width()) * tw.Height();
  const long long ah = static_cast<long long>(th.Width()) * th.Height();
  const bool widthWins = aw < ah;
  m_font.m_height = widthWins ? byWidth.m_height : byHeight.m_height;
  const Rect t = widthWins ? tw : th;
  const int w = t.Width(), h = t.Height();
  // The box then shrinks or grows to the measured text. The upper left corner stays at 0 and 90
  // degrees, the upper right one at 180 and 270.
  switch (m_orientation) {
    case 90:
      m_rect.right = Add(m_rect.left, h);
      m_rect.bottom = Add(m_rect.top, w);
      break;
    case 180:
      m_rect.left = Sub(m_rect.right, w);
      m_rect.bottom = Add(m_rect.top, h);
      break;
    case 270:
      m_rect.left = Sub(m_rect.right, h);
      m_rect.bottom = Add(m_rect.top, w);
      break;
    default:
      m_rect.right = Add(m_rect.left, w);
      m_rect.bottom = Add(m_rect.top, h);
      break;
  }
}

// Returns the font height at which the text fills the box less its margins, or 0 without a device
// context or box. The font is a copy, so the caller has to store the result.
int CLumivexTextObject::RefitFontHeight(CKTFont font, const std::string& text, const Rect* box, ui::DC* dc,
                                        int marginX, int marginY) {
  if (dc == nullptr || box == nullptr) return 0;
  font.m_escapement = 0;
  ui::Font made;
  font.CreateFont(&made, 0);
  const ui::Font old = dc->SelectFont(made);
  const auto lines = KTFontFit::SplitLines(text);
  // The line that is widest at the starting height stands for the whole text in the later
  // measurements.
  std::string measuring;
  int widest = 0;
  for (const auto& line : lines) {
    const int w = dc->GetTextExtent(line).cx;
    if (w > widest) {
      widest = w;
      measuring = line;
    }
  }
  // Nothing to measure (an empty text, or only line feeds): the height stays, so that the
  // growing below always ends.
  if (widest == 0) {
    dc->SelectFont(old);
    return font.m_height;
  }
  const int N = static_cast<int>(lines.size());
  int height = font.m_height;
  auto measure = [&](int h) {
    ui::Font f = made;
    f.height = h;
    dc->SelectFont(f);
    return dc->GetTextExtent(measuring);
  };
  lvx::base::Size s = measure(height);
  // A margin never exceeds the box, so the targets cannot go below zero: a width of 4 with a
  // margin of 6 leaves 0.
  marginX = std::min(marginX, box->Width());
  marginY = std::min(marginY, box->Height());
  const int targetW = Sub(box->Width(), marginX), targetH = Sub(box->Height(), marginY);
  const auto tall = [&](lvx::base::Size size) { return std::int64_t{size.cy} * N; };
  // The sign of the height is kept and only its magnitude is searched.
  const int sign = height < 0 ? -1 : 1;
  int magnitude = std::abs(height);
  // Grows until both sizes reach their targets, which may overshoot one; the next loop steps back
  // until both fit. If a single line is 5 times as wide as it is tall and the target is 100 x 30,
  // a start of 10 grows to 30 and returns to 20.
  while ((s.cx < targetW || tall(s) < targetH) && magnitude < kMaxFitHeight) {
    ++magnitude;
    s = measure(sign * magnitude);
  }
  while (s.cx > targetW || tall(s) > targetH) {
    --magnitude;
    // Ends the shrinking for a box too small for any text, so the result may still not fit.
    if (magnitude <= 2) break;
    s = measure(sign * magnitude);
  }
  // The caller's font goes back into the device context after the trial fonts.
  dc->SelectFont(old);
  return sign * magnitude;
}

void CLumivexTextObject::CaptureLayout() {
  CLumivexBaseObject::CaptureLayout();
  // Without a view size there is no layout to refer to, and the earlier box is kept.
  if (IObjectLayoutHost* host = LayoutHost(); host && host->GetViewClientSize()) m_layoutRect = m_rect;
}

void CLumivexTextObject::OnParentResize(int newWidth, int newHeight) {
  IObjectLayoutHost* layout = LayoutHost();
  IObjectDisplayHost* host = DisplayHost();
  if (m_anchors == 0 || host == nullptr || layout == nullptr || !layout->GetViewClientSize()) return;
  const Rect before = m_layoutRect;
  const Rect& ref = m_referenceRect;
  // Anchored edges move by the page's change since the capture, measured from the reference box,
  // so repeated resizes do not add up. From 800 to 1000 wide with no offset, a right edge at 300
  // goes to 500. The sums are 64-bit and are cut to int at the end.
  const std::int64_t dx = std::int64_t{newWidth} - m_capturedPageSize.cx + m_layoutOffset.x;
  const std::int64_t dy = std::int64_t{newHeight} - m_capturedPageSize.cy + m_layoutOffset.y;
  const auto moved = [](int edge, std::int64_t by) { return lvx::base::SaturateToInt(edge + by); };
  if (m_anchors & kAnchorLeft) m_layoutRect.left = moved(ref.left, dx);
  if (m_anchors & kAnchorRight) m_layoutRect.right = moved(ref.right, dx);
  if (m_anchors & kAnchorTop) m_layoutRect.top = moved(ref.top, dy);
  if (m_anchors & kAnchorBottom) m_layoutRect.bottom = moved(ref.bottom, dy);
  Rect box = m_layoutRect;
  if (m_orientation == 90 || m_orientation == 270)
    box = Rect{box.left, box.top, Add(box.left, m_layoutRect.Height()), Add(box.top, m_layoutRect.Width())};
  ui::DC dc;
  // The height is refitted even when the box turns out unchanged.
  m_font.m_height = RefitFontHeight(m_font, m_text, &box, &dc, 6, 6);
  if (m_layoutRect == before) return;
  // The old area is invalidated before m_rect changes and the new one after, so that both get
  // repainted.
  host->InvalidateCurrentContainer(m_rect);
  m_rect = m_layoutRect;
  host->InvalidateCurrentContainer(m_rect);
}

void CLumivexTextObject::OnMouseOver(ui::Window* wnd, int, int) { TextMouse::Over(*this, wnd); }
void CLumivexTextObject::OnMouseOut(ui::Window* wnd, int, int) { TextMouse::Out(*this, wnd); }
void CLumivexTextObject::OnLButtonDown(ui::Window* wnd, int, int) { TextMouse::Down(*this, wnd); }
void CLumivexTextObject::OnLButtonUp(ui::Window* wnd, int, int) { TextMouse::Up(*this, wnd); }
void CLumivexTextObject::OnRButtonUp(ui::Window*, int, int) { FireRightClick(); }

namespace TextMouse {

void Over(CLumivexBaseObject& o, ui::Window* wnd) {
  if (!o.IsVisible()) {
    o.ResetVisualState();
    return;
  }
  if (!o.IsEnabled()) return;
  // The cursor is set on each call, before the test below ends the calls that change nothing else.
  if (IObjectDisplayHost* host = o.DisplayHost()) host->SetObjectCursor(wnd, o.GetCursor());
  // An object already highlighted or held down has been entered, so its sound and "On Enter" are
  // not repeated.
  if (o.GetVisualState() == kVisualHighlight || o.GetVisualState() == kVisualDown) return;
  o.SetVisualState(kVisualHighlight);
  o.PlaySound(false);
  RedrawObjectNow(wnd, o.GetRect());
  FireAndFollowHover(o, "On Enter");
}

void Out(CLumivexBaseObject& o, ui::Window* wnd) {
  if (!o.IsVisible()) {
    o.ResetVisualState();
    return;
  }
  // An object in its normal look was not entered, so it fires no "On Leave".
  if (!o.IsEnabled() || o.GetVisualState() == kVisualNormal) return;
  o.SetVisualState(kVisualNormal);
  if (IObjectDisplayHost* host = o.DisplayHost()) host->SetObjectCursor(wnd, 0);
  RedrawObjectNow(wnd, o.GetRect());
  o.FireEvent("On Leave", ThisPrefix(o.GetName()));
}

void Down(CLumivexBaseObject& o, ui::Window* wnd) {
  if (!o.IsVisible()) {
    o.ResetVisualState();
    return;
  }
  if (!o.IsEnabled() || o.GetVisualState() == kVisualDown) return;
  // Pressing changes the look and plays the sound; "On Click" waits for the release.
  o.SetVisualState(kVisualDown);
  o.PlaySound(true);
  RedrawObjectNow(wnd, o.GetRect());
}

void Up(CLumivexBaseObject& o, ui::Window* wnd) {
  if (!o.IsVisible()) {
    o.ResetVisualState();
    return;
  }
  if (!o.IsEnabled()) return;
  // The pointer is still over the object after the release, so it goes back to highlight, not
  // normal.
  o.SetVisualState(kVisualHighlight);
  RedrawObjectNow(wnd, o.GetRect());
  // Remembered because an "On Click" handler can hide or disable the object; the hover state is
  // refreshed only if one of the two changed.
  const bool visible = o.IsVisible(), enabled = o.IsEnabled();
  o.FireEvent("On Click", ThisPrefix(o.GetName()));
  // If the handler disabled the object, the look it has then is left alone.
  if (o.IsEnabled()) o.SetVisualState(kVisualHighlight);
  if (o.IsVisible() != visible || o.IsEnabled() != enabled)
    if (IObjectDisplayHost* host = o.DisplayHost()) host->RefreshHoverState();
}

}  // namespace TextMouse
