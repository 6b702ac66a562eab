/*
 * Draws a block of text that can scroll inside its rectangle, with bars painted from a skin image
 * or in system colours. Each paint sets the geometry: LayoutAndPaint measures the text, decides
 * which bars show, and stores their boxes, ranges and thumbs in m_v and m_h. HitTest and the
 * scroll handlers work from those stored values, so they reflect the last paint. The bar's mouse
 * handlers change a position and invalidate, and the next paint narrows that position and shifts
 * the text. Which bar part is held is not kept here but asked of the container through
 * NotifyContainer.
 */
#include "objects/windowless/ParagraphObject.h"

#include <algorithm>
#include <filesystem>

#include "objects/windowless/LabelObject.h"
#include "objects/base/ObjectKinds.h"
#include "platform/base/path.h"
#include "platform/image/picture.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/app/messages.h"
#include "platform/ui/windows/window.h"

using lvx::base::Point;
using lvx::base::Rect;

// VERSIONABLE_SCHEMA lets Serialize meet records of other schema numbers instead of having the
// archive reject them.
IMPLEMENT_SERIAL(CLumivexParagraphObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

ObjectKind DescribeParagraphKind() {
  return DescribeKindClass<CLumivexParagraphObject>(
      WindowlessKind(kKindParagraph, kRoleLookFollowsEnabled | kRoleScrollBars));
}

const char* const CLumivexParagraphObject::kDefaultText =
    "Lorem ipsum dolor sit amet, consectetur adipiscing elit. Aenean erat ligula, vehicula at placerat sed, aliquam "
    "quis arcu. Praesent ut dui massa, condimentum placerat ante. Sed fermentum felis id justo ornare dapibus. Cras "
    "auctor nisi id magna elementum scelerisque. Suspendisse at eros ut lectus lacinia lacinia rutrum sed magna. "
    "Praesent pharetra elit in ligula semper eu tempor augue venenatis. Suspendisse rutrum elementum condimentum. "
    "Nulla facilisi. Nulla pharetra enim eu arcu mattis volutpat. Etiam in ante nec erat suscipit dictum. Integer "
    "quis arcu quis massa porta lobortis. Aliquam at tincidunt tortor. Suspendisse mi tellus, sagittis in dignissim "
    "eu, semper vel sapien. Ut cursus porttitor felis.";

namespace {

// Tiles of a skin image.
enum Tile : int {
  // The values are tile positions in the skin strip, so they cannot be renumbered freely. Arrow
  // tiles come in pairs, normal then pressed: 0 and 1 up, 2 and 3 down, 4 and 5 left, 6 and 7
  // right. PaintArrow computes those numbers itself.
  kTileUp = 0,
  kTileLeft = 4,
  kTileVThumbTop = 8,
  kTileVThumbMiddle = 9,
  kTileVThumbBottom = 10,
  kTileVThumbWhole = 11,
  kTileHThumbLeft = 12,
  kTileHThumbMiddle = 13,
  kTileHThumbRight = 14,
  kTileHThumbWhole = 15,
  kTileVTrack = 16,
  kTileHTrack = 17,
  kTileCorner = 18,
};
enum Arrow : int { kArrowUp, kArrowDown, kArrowLeft, kArrowRight };

}  // namespace

CLumivexParagraphObject::CLumivexParagraphObject() : m_text(kDefaultText) {
  m_kind = kKindParagraph;
  m_rect = Rect{0, 0, 350, 175};
  m_font.m_height = -13;
  CLumivexTextObject::AddDefaultEvents(m_events);
}

CLumivexParagraphObject::~CLumivexParagraphObject() { FreeScrollBarSkin(); }

void CLumivexParagraphObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  lvx::record::IoVersion(ar);
  // The order of this list is the stored order, so moving a field changes the format. Scroll
  // positions, pressed arrows and loaded tiles are not stored.
  lvx::record::IoFields(ar, m_text, m_colorNormal, m_colorHighlight, m_colorDown, m_colorDisabled, m_borderColor,
                        m_bgColor, m_font, m_alignment, m_bgStyle, m_scrollVertical, m_scrollHorizontal, m_scrollStyle,
                        m_skinFile, m_borderStyle, StoredSounds{m_sounds, SoundLayout::kFileThenMode});
}

// ---- skin ----

void CLumivexParagraphObject::FreeScrollBarSkin() {
  // The drawn copies are prepared from the tile images, so both are dropped together; a later skin
  // must not be painted from the old copies.
  for (auto& tile : m_tiles) tile.reset();
  for (auto& drawn : m_drawnTiles) drawn.Forget();
  m_skinLoaded = false;
}

// Fills m_tiles with the whole skin or leaves m_skinLoaded false, in which case the bars are
// painted in system colours. LayoutAndPaint calls it again at a later paint that shows a bar while
// no skin is loaded.
void CLumivexParagraphObject::LoadScrollBarSkin() {
  if (m_skinLoaded) FreeScrollBarSkin();
  if (m_scrollStyle == 0 || m_skinFile.empty()) return;
  std::error_code ec;
  std::string path = m_skinFile;
  // The skin name is tried as a file path first, then as a short name in the plugin folder: "blue"
  // becomes "sb_blue.png". The error_code form keeps a bad path from throwing.
  if (!std::filesystem::is_regular_file(lvx::base::NativePath(path), ec)) {
    IObjectProjectHost* host = ProjectHost();
    path = lvx::base::JoinPath(host ? host->GetPluginFolder() : std::string(), "sb_" + m_skinFile + ".png");
    if (!std::filesystem::is_regular_file(lvx::base::NativePath(path), ec)) return;
  }
  CISImageEx image;
  if (image.LoadFromFile(lvx::base::NativePath(path), false, lvx::image::kTypeUnknown, 0) != ISIMAGE_OK ||
      image.IsEmpty())
    return;
  if (image.GetBitsPerPixel() < 24 && image.MakeRGB() != ISIMAGE_OK) return;
  const int t = image.GetHeight();
  // A skin is one row of kTileCount square tiles, at most 48 pixels high. The image height is
  // therefore the tile size: a strip 20 high must be exactly 20 * kTileCount wide.
  if (t > 48 || image.GetWidth() != kTileCount * t) {
    m_tile = 16;
    return;
  }
  for (int i = 0; i < kTileCount; ++i) {
    auto tile = std::make_unique<CISImageEx>();
    if (tile->CopyFrom(image) != ISIMAGE_OK || tile->Crop(Rect{i * t, 0, i * t + t, t}) != ISIMAGE_OK) {
      // A failure at a later tile also drops the ones already cut, so a partly filled set is never
      // marked as loaded.
      FreeScrollBarSkin();
      m_tile = 16;
      return;
    }
    m_tiles[static_cast<std::size_t>(i)] = std::move(tile);
  }
  // The tile size also sets the bar thickness, so callers holding an earlier copy of m_tile must
  // read it again after loading.
  m_tile = t;
  m_skinLoaded = true;
}

// ---- painting ----

void CLumivexParagraphObject::Draw(ui::Window*, ui::DC* dc, ui::ToolTip* tips, int) {
  // This test comes before the one for the drawing context, so a hidden object still updates its
  // tool tip when there is nothing to draw on.
  if (!m_visible) {
    UpdateObjectTool(tips, *this, false);
    return;
  }
  if (dc == nullptr) return;
  {
    // The font has to be in the context before LayoutAndPaint runs, because all measuring there
    // goes through the same context.
    const CTextDrawingState text(
        dc, MakeDrawingFont(m_font, 0),
        TextColourForState(m_visualState, m_colorNormal, m_colorHighlight, m_colorDown, m_colorDisabled));
    unsigned flags = TextDrawFlags(m_alignment, ProjectHost());
    // Mode 2 never shows a horizontal bar, so lines too long for the box are wrapped instead.
    if (m_scrollHorizontal == 2) flags |= DT_WORDBREAK;
    LayoutAndPaint(dc, lvx::base::ClampToDrawable(m_rect), m_text, flags);
  }
  UpdateObjectTool(tips, *this, true);
}

// Paints one skin tile with its top left corner at the given point. A tile that cannot be prepared
// is skipped without a sign to the caller.
void CLumivexParagraphObject::PaintTile(ui::DC* dc, int tile, Point at, const Rect* clip) {
  auto& drawn = m_drawnTiles[static_cast<std::size_t>(tile)];
  if (!drawn.Prepare(m_tiles[static_cast<std::size_t>(tile)].get())) return;
  int saved = 0;
  // Tracks and thumb middles are laid in whole tiles that may run past their end; the clip cuts
  // off the excess. Saving and restoring the context keeps that clip from affecting later drawing.
  if (clip) {
    saved = dc->SaveDC();
    dc->IntersectClipRect(*clip);
  }
  drawn.Draw(dc, lvx::base::MakeRectWH(at.x, at.y, m_tile, m_tile));
  if (clip) dc->RestoreDC(saved);
}

void CLumivexParagraphObject::PaintArrow(ui::DC* dc, const Rect& box, int arrow, bool pressed) {
  if (m_skinLoaded) {
    // The base is the normal tile of the pair and a pressed arrow takes the one after it: a
    // pressed down arrow is 2 + 1 = 3.
    const int base = arrow == kArrowUp ? 0 : arrow == kArrowDown ? 2 : arrow == kArrowLeft ? 4 : 6;
    PaintTile(dc, base + (pressed ? 1 : 0), {box.left, box.top});
    return;
  }
  dc->FillSolidRect(box, ui::GetSysColor(COLOR_BTNFACE));
  if (pressed) {
    dc->FrameRect(box, ui::GetSysColor(COLOR_BTNSHADOW));
  } else {
    dc->Draw3dRect(box, ui::GetSysColor(COLOR_BTNFACE), ui::GetSysColor(COLOR_3DDKSHADOW));
    dc->Draw3dRect(Rect{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, ui::GetSysColor(COLOR_BTNHIGHLIGHT),
                   ui::GetSysColor(COLOR_BTNSHADOW));
  }
  // A pressed arrow's glyph moves one pixel right and down, along with the flat frame, to look
  // pushed in.
  const int x = box.left + (pressed ? 1 : 0), y = box.top + (pressed ? 1 : 0);
  const COLORREF black = RGB(0, 0, 0);
  // The glyphs are built from one-pixel rows at fixed offsets. The up arrow starts with 1 pixel at
  // x + 7 and ends with 7 pixels from x + 4, so each row stays centred on column x + 7; the down
  // arrow reads the widths backwards. The side arrows use seven rows, up to 4 pixels wide.
  static const int kVert[4] = {1, 3, 5, 7};
  static const int kSide[7] = {1, 2, 3, 4, 3, 2, 1};
  switch (arrow) {
    case kArrowUp:
      for (int i = 0; i < 4; ++i) dc->FillSolidRect(lvx::base::MakeRectWH(x + 7 - i, y + 6 + i, kVert[i], 1), black);
      break;
    case kArrowDown:
      for (int i = 0; i < 4; ++i)
        dc->FillSolidRect(lvx::base::MakeRectWH(x + 4 + i, y + 6 + i, kVert[3 - i], 1), black);
      break;
    case kArrowLeft:
      for (int i = 0; i < 7; ++i)
        dc->FillSolidRect(lvx::base::MakeRectWH(x + 9 - kSide[i], y + 4 + i, kSide[i], 1), black);
      break;
    default:
      for (int i = 0; i < 7; ++i) dc->FillSolidRect(lvx::base::MakeRectWH(x + 6, y + 4 + i, kSide[i], 1), black);
      break;
  }
}

// Paints from back to front: track, arrows, thumb. It relies on the boxes LayoutAndPaint has just
// stored in the bar.
void CLumivexParagraphObject::PaintBar(ui::DC* dc, const Bar& bar, bool vertical, bool pressedLow,
                                       bool pressedHigh) {
  const int T = m_tile;
  // The track between the arrows.
  const Rect track = vertical ? Rect{bar.bar.left, bar.lowBox.bottom, bar.bar.right, bar.highBox.top + 1}
                              : Rect{bar.lowBox.right, bar.bar.top, bar.highBox.left + 1, bar.bar.bottom};
  // The track reaches one pixel into the high arrow's box; the arrow is painted afterwards and
  // covers that pixel.
  if (m_skinLoaded) {
    if (vertical)
      for (int y = track.top; y < track.bottom; y += T) PaintTile(dc, kTileVTrack, {track.left, y}, &track);
    else
      for (int x = track.left; x < track.right; x += T) PaintTile(dc, kTileHTrack, {x, track.top}, &track);
  } else if (track.Width() > 0 && track.Height() > 0) {
    // A checker of button face and button highlight, the face at the top-left pixel.
    lvx::image::Bitmap checker(track.Width(), track.Height());
    const COLORREF face = ui::GetSysColor(COLOR_BTNFACE), light = ui::GetSysColor(COLOR_BTNHIGHLIGHT);
    // A COLORREF keeps red in its lowest byte and blue in its third, so the channels are taken
    // apart and put in ARGB order.
    auto argb = [](COLORREF c) { return lvx::image::MakeArgb(255, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    const std::uint32_t a = argb(face), b = argb(light);
    for (int y = 0; y < checker.Height(); ++y)
      for (int x = 0; x < checker.Width(); ++x) checker.SetPixel(x, y, ((x + y) & 1) ? b : a);
    dc->DrawBitmap(Point{track.left, track.top}, checker);
  }
  PaintArrow(dc, bar.lowBox, vertical ? kArrowUp : kArrowLeft, pressedLow);
  PaintArrow(dc, bar.highBox, vertical ? kArrowDown : kArrowRight, pressedHigh);
  // With no thumb the bar still shows its track and arrows, as when a bar is set to show always
  // but the text fits.
  if (!bar.thumbShown) return;
  const Rect& th = bar.thumb;
  if (m_skinLoaded) {
    const int length = vertical ? th.Height() : th.Width();
    // PlaceThumb gives either one tile or at least two, so a longer thumb has room for both end
    // tiles.
    if (length <= T) {
      PaintTile(dc, vertical ? kTileVThumbWhole : kTileHThumbWhole, {th.left, th.top});
      return;
    }
    // The middle is clipped to the space between the end tiles. With T = 16 and a thumb from 100
    // to 150 it fills 116 to 134, and the bottom tile starts at 134.
    const Rect middle = vertical ? Rect{th.left, th.top + T, th.right, th.bottom - T}
                                 : Rect{th.left + T, th.top, th.right - T, th.bottom};
    if (vertical) {
      for (int y = th.top; y < th.bottom; y += T) PaintTile(dc, kTileVThumbMiddle, {th.left, y}, &middle);
      PaintTile(dc, kTileVThumbTop, {th.left, th.top});
      PaintTile(dc, kTileVThumbBottom, {th.left, th.bottom - T});
    } else {
      for (int x = th.left; x < th.right; x += T) PaintTile(dc, kTileHThumbMiddle, {x, th.top}, &middle);
      PaintTile(dc, kTileHThumbLeft, {th.left, th.top});
      PaintTile(dc, kTileHThumbRight, {th.right - T, th.top});
    }
    return;
  }
  dc->FillSolidRect(th, ui::GetSysColor(COLOR_BTNFACE));
  dc->Draw3dRect(th, ui::GetSysColor(COLOR_BTNFACE), ui::GetSysColor(COLOR_3DDKSHADOW));
  dc->Draw3dRect(Rect{th.left + 1, th.top + 1, th.right - 1, th.bottom - 1}, ui::GetSysColor(COLOR_BTNHIGHLIGHT),
                 ui::GetSysColor(COLOR_BTNSHADOW));
}

namespace {

// Places a bar's thumb along the track [start, end) and says whether it has a place at all.
bool PlaceThumb(int start, int end, int pos, int range, int page, int T, int& thumbStart, int& thumbEnd) {
  // The length is the page's share of the track, raised to one or two tiles when short. Take a
  // track from 16 to 116, range 50, page 10 and T = 16: the length 20 becomes 32. Position 25 puts
  // the thumb at 66 to 98; position 40 would give 96 to 128, so it is pushed back to 84 to 116.
  const int L = end - start;
  // This also guards the divisions by range below. On false the two output values are left
  // untouched.
  if (range <= 0 || L <= 0) return false;
  int length = static_cast<int>(static_cast<double>(page) / range * L);
  if (length < 2 * T) length = length <= T ? T : 2 * T;
  thumbStart = start + static_cast<int>(static_cast<double>(pos) / range * L);
  thumbEnd = thumbStart + length;
  if (thumbEnd >= end) {
    thumbEnd = end;
    thumbStart = end - length;
  }
  return true;
}

}  // namespace

// Works in a fixed order: measure, choose the bars, load the skin, paint the background, place and
// paint the bars, then shift and paint the text. Each step uses results of the ones before it.
void CLumivexParagraphObject::LayoutAndPaint(ui::DC* dc, Rect box, const std::string& text, unsigned flags) {
  const int l = box.left, t = box.top, r = box.right, b = box.bottom;
  // The total horizontal or vertical space lost around the text: a margin of 4 on each side, plus
  // 1 on each side for a border.
  const int B = m_borderStyle ? 10 : 8;
  int T = m_tile;
  m_v.shown = m_h.shown = true;
  // The height is at least 1 because the vertical range and page are divided by it.
  m_lineHeight = std::max(1, dc->GetTextExtent("TgijkOO").cy);
  const int h = m_lineHeight;
  // The layout must receive the text before any Measure or Paint call, since those calls do not
  // take it.
  m_layout.Follow(dc, text);

  Rect scratch{l, t, r - B, t + std::max(0, 2 * (b - B - t))};
  int textHeight = 0;
  if (!text.empty()) m_layout.Measure(dc, scratch, flags, &textHeight);

  // Mode 0 shows the bar when needed, 2 never, and other values always. The 8 is the two margins:
  // in a box 350 wide, text wider than 342 brings up the bar.
  switch (m_scrollHorizontal) {
    case 0: {
      const Rect calc = text.empty() ? box : m_layout.Measure(dc, box, flags);
      m_h.shown = !text.empty() && calc.Width() + 8 > r - l;
      break;
    }
    case 2: m_h.shown = false; break;
    default: m_h.shown = true; break;
  }
  // Decided after the horizontal bar, whose height is taken from the room. In a box 175 high with
  // a 16-pixel horizontal bar, text higher than 151 needs the vertical one.
  switch (m_scrollVertical) {
    case 0: m_v.shown = !text.empty() && textHeight + 8 > (b - t) - (m_h.shown ? T : 0); break;
    case 2: m_v.shown = false; break;
    default: m_v.shown = true; break;
  }
  m_v.thumbShown = m_h.thumbShown = true;
  // The skin is loaded only once a bar is to be shown. It may change m_tile, so T is read again
  // before any bar is placed.
  if ((m_v.shown || m_h.shown) && !m_skinLoaded) LoadScrollBarSkin();
  T = m_tile;

  if (m_bgStyle == 0) dc->FillSolidRect(box, m_bgColor);
  Rect inner = box;
  if (m_borderStyle) {
    // The frame stops where the bars begin, so it surrounds the text part and not the whole
    // object.
    dc->FrameRect(Rect{l, t, r - (m_v.shown ? T : 0), b - (m_h.shown ? T : 0)}, m_borderColor);
    inner = Rect{l + 1, t + 1, r - 1, b - 1};
  }
  Rect area{inner.left + 4, inner.top + 4, inner.right - 4, inner.bottom - 4};
  if (m_v.shown) area.right -= T;
  if (m_h.shown) area.bottom -= T;

  // Only the lines the paint can show are drawn.
  Rect view;
  dc->GetClipBox(view);
  view.IntersectRect(view, area);
  // The bar boxes keep their old values on this path. GetVScrollBarRect, GetHScrollBarRect and
  // OnScrollBarLButtonDown test shown first and so do not use them.
  if (!m_v.shown && !m_h.shown) {
    m_layout.Paint(dc, area, flags, view);
    return;
  }

  Rect TR = area;
  if (!text.empty()) TR = m_layout.Measure(dc, area, flags);
  else TR = Rect{area.left, area.top, area.left, area.top};
  // Centred and right-aligned text is placed relative to the rectangle's right edge, so that edge
  // must be the visible area's and not the measured text's.
  if (flags & (DT_CENTER | DT_RIGHT)) TR.right = area.right;
  // Without a horizontal bar the text cannot be moved sideways, so its width is held to the area.
  // The height is measured again because the width may have changed.
  if (!m_h.shown) {
    if (TR.Width() > area.Width()) TR.right = area.right;
    Rect measure{TR.left, TR.top, TR.right, TR.top + std::max(TR.Height(), 1) * 4};
    int measured = 0;
    if (!text.empty()) m_layout.Measure(dc, measure, flags, &measured);
    TR.bottom = TR.top + measured;
  }

  if (m_v.shown) {
    // When both bars show, this one ends above the bottom strip and leaves the corner square free.
    m_v.bar = Rect{r - T, t, r, b - (m_h.shown ? T : 0)};
    m_v.lowBox = Rect{r - T, t, r, t + T};
    m_v.highBox = Rect{r - T, m_v.bar.bottom - T, r, m_v.bar.bottom};
    m_v.min = 0;
    // Vertical positions count lines. Text 400 high in an area of 150 with 16-pixel lines gives a
    // range of 25 and a page of 9, so the position may reach 16.
    m_v.max = TR.Height() / h;
    m_v.page = area.Height() / h;
    // The handlers allow positions up to the range; this limits them to the last full page. The
    // outer max covers a page larger than the range, where the difference is negative.
    m_v.pos = std::max(0, std::min(m_v.pos, m_v.max - m_v.page));
    int ts = 0, te = 0;
    const bool placed = PlaceThumb(m_v.lowBox.bottom, m_v.highBox.top, m_v.pos, m_v.max, m_v.page, T, ts, te);
    m_v.thumb = placed ? Rect{r - T, ts, r, te} : Rect{};
    m_v.thumbShown = placed && TR.Height() > area.Height();
    // A long skinned thumb keeps a bottom one pixel lower.
    if (m_v.thumbShown && m_skinLoaded && m_v.thumb.Height() > T) m_v.thumb.bottom += 1;
    PaintBar(dc, m_v, true, m_pressed.up, m_pressed.down);
  } else {
    m_v.bar = m_v.lowBox = m_v.highBox = m_v.thumb = Rect{};
  }
  if (m_h.shown) {
    m_h.bar = Rect{l, b - T, r - (m_v.shown ? T : 0), b};
    m_h.lowBox = Rect{l, b - T, l + T, b};
    m_h.highBox = Rect{m_h.bar.right - T, b - T, m_h.bar.right, b};
    m_h.min = 0;
    // Horizontal positions count steps of 10 pixels: text 800 wide in an area of 300 gives a range
    // of 80, a page of 30 and a last position of 50.
    m_h.max = TR.Width() / 10;
    m_h.page = area.Width() / 10;
    m_h.pos = std::max(0, std::min(m_h.pos, m_h.max - m_h.page));
    int ts = 0, te = 0;
    const bool placed = PlaceThumb(m_h.lowBox.right, m_h.highBox.left, m_h.pos, m_h.max, m_h.page, T, ts, te);
    m_h.thumb = placed ? Rect{ts, b - T, te, b} : Rect{};
    m_h.thumbShown = placed && TR.Width() > area.Width();
    if (m_h.thumbShown && m_skinLoaded && m_h.thumb.Width() > T) m_h.thumb.right += 1;
    PaintBar(dc, m_h, false, m_pressed.left, m_pressed.right);
  } else {
    m_h.bar = m_h.lowBox = m_h.highBox = m_h.thumb = Rect{};
  }
  if (m_v.shown && m_h.shown) {
    const Rect corner{r - T, b - T, r, b};
    if (m_skinLoaded) PaintTile(dc, kTileCorner, {corner.left, corner.top});
    else dc->FillSolidRect(corner, ui::GetSysColor(COLOR_BTNFACE));
  }

  // Turns the position into a pixel shift. With height 400, range 25 and position 16 the text
  // moves up 256 and would end 6 pixels above the bottom of a 150-pixel area, so it is moved down
  // by 6. This makes up for the fractions lost in counting whole lines.
  if (TR.Height() > area.Height() && m_v.shown && m_v.max > 0) {
    const int up = static_cast<int>(TR.Height() * (static_cast<double>(m_v.pos) / m_v.max));
    TR.top -= up;
    TR.bottom -= up;
    if (TR.bottom < area.bottom) {
      const int down = area.bottom - TR.bottom;
      TR.top += down;
      TR.bottom += down;
    }
  }
  if (TR.Width() > area.Width() && m_h.shown && m_h.max > 0) {
    const int left = static_cast<int>(TR.Width() * (static_cast<double>(m_h.pos) / m_h.max));
    TR.left -= left;
    TR.right -= left;
  }
  // The shifted text reaches outside the area and is painted with DT_NOCLIP, so this clip is what
  // keeps it off the bars and the border.
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(area);
  m_layout.Paint(dc, TR, flags | DT_NOCLIP, view);
  dc->RestoreDC(saved);
}

// ---- mouse ----

bool CLumivexParagraphObject::HitTest(Point pt) {
  // The strips of the shown bars do not count as part of the text, so a point on a bar is not a
  // hit on the object.
  if (!CLumivexBaseObject::HitTest(pt)) return false;
  Rect area = m_rect;
  if (m_v.shown) area.right -= m_tile;
  if (m_h.shown) area.bottom -= m_tile;
  return area.PtInRect(pt);
}

Rect CLumivexParagraphObject::GetVScrollBarRect() const { return m_v.shown ? m_v.bar : Rect{}; }
Rect CLumivexParagraphObject::GetHScrollBarRect() const { return m_h.shown ? m_h.bar : Rect{}; }

// Allows positions up to the full range, which is looser than ScrollByLines; LayoutAndPaint
// applies the page limit at the next paint.
void CLumivexParagraphObject::ClampPositions() {
  m_v.pos = std::max(0, std::min(m_v.pos, m_v.max));
  m_h.pos = std::max(0, std::min(m_h.pos, m_h.max));
}

void CLumivexParagraphObject::ScrollByLines(int lines) {
  m_v.pos += lines;
  // The inner max keeps the upper limit at 0 when the page exceeds the range. With range 25 and
  // page 9, three lines on from 15 stops at 16. Nothing is invalidated here.
  m_v.pos = std::max(0, std::min(m_v.pos, std::max(0, m_v.max - m_v.page)));
}

int CLumivexParagraphObject::CapturedPart() {
  return static_cast<int>(NotifyContainer(ObjectNoticeCode::kScrollQuery));
}

void CLumivexParagraphObject::Invalidate(ui::Window* pageWnd) const {
  if (pageWnd && pageWnd->IsWindow()) pageWnd->InvalidateRect(m_rect);
}

// Tells the container which part was pressed, then makes the first move. Parts 0 to 4 are the
// vertical thumb, up arrow, down arrow, page up and page down; 5 to 9 are the same for the
// horizontal bar. OnScrollRepeat and OnScrollBarMouseMove depend on these numbers.
void CLumivexParagraphObject::OnScrollBarLButtonDown(ui::Window* pageWnd, int x, int y) {
  if (pageWnd == nullptr) return;
  const Point p{x, y};
  auto capture = [&](int part) { NotifyContainer(ObjectNoticeCode::kScrollCapture, part); };
  // Paging moves by a page less one line, and at least one line, the way the user points.
  const int vStep = std::max(m_v.page - 1, 1), hStep = std::max(m_h.page - 1, 1);
  if (m_v.shown && m_v.bar.PtInRect(p)) {
    if (m_v.thumbShown && m_v.thumb.PtInRect(p)) {
      // The starting point and thumb are kept so that each mouse move is computed from the start
      // of the drag, and rounding does not add up.
      m_dragPoint = p;
      m_dragThumb = m_v.thumb;
      capture(0);
    } else if (m_v.thumbShown) {
      if (m_v.lowBox.PtInRect(p)) {
        capture(1);
        m_v.pos -= 1;
        m_pressed.up = true;
      } else if (m_v.highBox.PtInRect(p)) {
        capture(2);
        m_v.pos += 1;
        m_pressed.down = true;
      } else if (y < m_v.thumb.top) {
        capture(3);
        m_v.pos -= vStep;
      } else {
        capture(4);
        m_v.pos += vStep;
      }
    }
    m_v.pos = std::max(0, std::min(m_v.pos, m_v.max));
  }
  if (m_h.shown && m_h.bar.PtInRect(p)) {
    if (m_h.thumbShown && m_h.thumb.PtInRect(p)) {
      m_dragPoint = p;
      m_dragThumb = m_h.thumb;
      capture(5);
    } else if (m_h.thumbShown) {
      if (m_h.lowBox.PtInRect(p)) {
        capture(6);
        m_h.pos -= 1;
        m_pressed.left = true;
      } else if (m_h.highBox.PtInRect(p)) {
        capture(7);
        m_h.pos += 1;
        m_pressed.right = true;
      } else if (x < m_h.thumb.left) {
        capture(8);
        m_h.pos -= hStep;
      } else {
        capture(9);
        m_h.pos += hStep;
      }
    }
    m_h.pos = std::max(0, std::min(m_h.pos, m_h.max));
  }
  Invalidate(pageWnd);
}

void CLumivexParagraphObject::OnScrollBarLButtonUp(ui::Window* pageWnd) {
  if (pageWnd == nullptr) return;
  NotifyContainer(ObjectNoticeCode::kScrollRelease);
  m_pressed = {};
  Invalidate(pageWnd);
}

void CLumivexParagraphObject::OnScrollBarMouseMove(ui::Window* pageWnd, int x, int y) {
  if (pageWnd == nullptr) return;
  const int part = CapturedPart();
  // A track of no length leaves the position where it is.
  if (part == 0) {
    // The thumb's distance along the track, as a share of it, gives the position. On a 100-pixel
    // track with range 25, a thumb dragged 40 pixels from the top gives 40 / 100 * 25 = 10.
    const int track = m_v.highBox.top - m_v.lowBox.bottom;
    if (track > 0)
      m_v.pos = static_cast<int>(static_cast<double>(m_dragThumb.top + y - m_dragPoint.y - m_v.lowBox.bottom) / track *
                                 m_v.max);
  } else if (part == 5) {
    const int track = m_h.highBox.left - m_h.lowBox.right;
    if (track > 0)
      m_h.pos = static_cast<int>(static_cast<double>(m_dragThumb.left + x - m_dragPoint.x - m_h.lowBox.right) /
                                 track * m_h.max);
  }
  ClampPositions();
  Invalidate(pageWnd);
}

void CLumivexParagraphObject::OnScrollRepeat(ui::Window* pageWnd) {
  if (pageWnd == nullptr) return;
  const Point p = pageWnd->ScreenToClient(ui::GetCursorPos());
  // Cleared first and set again only while the pointer is on the held arrow, so the arrow pops up
  // when the pointer slides off, though the capture remains.
  m_pressed = {};
  const int vStep = std::max(m_v.page - 1, 1), hStep = std::max(m_h.page - 1, 1);
  auto release = [&] { NotifyContainer(ObjectNoticeCode::kScrollRelease); };
  switch (CapturedPart()) {
    case 1:
      if (m_v.lowBox.PtInRect(p)) {
        m_v.pos -= 1;
        m_pressed.up = true;
      }
      break;
    case 2:
      if (m_v.highBox.PtInRect(p)) {
        m_v.pos += 1;
        m_pressed.down = true;
      }
      break;
    case 3:
      if (m_v.bar.PtInRect(p)) {
        // Paging goes on until the thumb, as last painted, reaches the pointer; then the capture
        // is released so it does not run past.
        if (p.y < m_v.thumb.top) m_v.pos -= vStep;
        else release();
      }
      break;
    case 4:
      if (m_v.bar.PtInRect(p)) {
        if (p.y >= m_v.thumb.bottom) m_v.pos += vStep;
        else release();
      }
      break;
    case 6:
      if (m_h.lowBox.PtInRect(p)) {
        m_h.pos -= 1;
        m_pressed.left = true;
      }
      break;
    case 7:
      if (m_h.highBox.PtInRect(p)) {
        m_h.pos += 1;
        m_pressed.right = true;
      }
      break;
    case 8:
      if (m_h.bar.PtInRect(p)) {
        if (p.x < m_h.thumb.left) m_h.pos -= hStep;
        else release();
      }
      break;
    case 9:
      if (p.x >= m_h.thumb.right) m_h.pos += hStep;
      else release();
      break;
    // The thumbs, parts 0 and 5, land here because OnScrollBarMouseMove moves them.
    default:
      break;
  }
  ClampPositions();
  Invalidate(pageWnd);
}

// The coordinates are dropped because the shared handlers need only the object and its window;
// presses on the bars have their own handlers above.
void CLumivexParagraphObject::OnMouseOver(ui::Window* wnd, int, int) { TextMouse::Over(*this, wnd); }
void CLumivexParagraphObject::OnMouseOut(ui::Window* wnd, int, int) { TextMouse::Out(*this, wnd); }
void CLumivexParagraphObject::OnLButtonDown(ui::Window* wnd, int, int) { TextMouse::Down(*this, wnd); }
void CLumivexParagraphObject::OnLButtonUp(ui::Window* wnd, int, int) { TextMouse::Up(*this, wnd); }
void CLumivexParagraphObject::OnRButtonUp(ui::Window*, int, int) { FireRightClick(); }
