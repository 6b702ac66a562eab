/*
 * Holds a page's definition, its event scripts and its ordered list of objects, and paints its
 * background. Position in the list stands for depth, with the last object in front, and a change
 * of order ends in AfterOrderChange, which restacks media windows and tells the host. The
 * background picture is prepared when DrawBackground first needs it and kept in m_background,
 * which the shared budget may empty between paints, so drawing starts with a test for it. Radio
 * groups have no object of their own: they are found by comparing each button's group name.
 */
#include "core/pages/LumivexMenuPage.h"

#include <utility>

#include <algorithm>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "classlib/foundation/text/KTDelimitedString.h"
#include "engine/ScriptConventions.h"
#include "objects/base/Gradients.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectRoles.h"
#include "platform/base/text.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/windows/window.h"

using lvx::base::Size;

IMPLEMENT_SERIAL(CLumivexMenuPage, CObject, VERSIONABLE_SCHEMA | 1)

namespace {
constexpr DefaultEvent kPageEvents[] = {
    {"On Preload", "", false},
    {"On Show", "", false},
    {"On Close", "", false},
    {"On Timer", "number e_ID", true},
    {"On Audio", "number e_Channel, string e_State", false},
    {"On Size",
     "number e_WindowWidth, number e_WindowHeight, number e_PageWidth, number e_PageHeight, number e_Type",
     true},
    {"On Menu", "number e_ID, table e_ItemInfo", true},
    {"On Key", "number e_Key, table e_Modifiers", false},
    {"On Mouse Button", "number e_Type, number e_X, number e_Y", false},
    {"On Mouse Move", "number e_X, number e_Y", false},
    {"On Mouse Wheel", "table e_Flags, number e_Delta, number e_X, number e_Y", true},
};
}  // namespace

// Inside a constructor a derived override is not reached, and AddDefaultEvents, called from
// SetDefaults, resolves to the page's version as well.
CLumivexMenuPage::CLumivexMenuPage() { CLumivexMenuPage::SetDefaults(); }

CLumivexMenuPage::~CLumivexMenuPage() = default;

void CLumivexMenuPage::SetDefaults() {
  m_name.clear();
  m_backgroundType = kSolid;
  m_imageStretchMode = kStretched;
  m_imageFile.clear();
  m_gradientColor = 0xFF0000;
  m_backgroundColor = 0xFFFFFF;
  m_useCustomSettings = false;
  m_transitionPlugin.clear();
  m_transitionSettings.clear();
  m_description.clear();
  m_keywords.clear();
  m_background.Clear();
  AddDefaultEvents();
  m_redrawEnabled = true;
}

void CLumivexMenuPage::AddDefaultEvents() {
  EnsureEvents(m_events, kPageEvents);
}

Size CLumivexMenuPage::GetSize() const { return m_viewPageSize; }

void CLumivexMenuPage::Serialize(CArchive& ar) {
  // When loading, the events made by the constructor make way for those in the stream.
  if (ar.IsLoading()) m_events.clear();
  std::int32_t version = 1;
  ar.Io(version);
  ar.Io(m_name);
  // Locals of fixed width keep the stream's layout apart from the member types. The custom flag
  // further down takes one byte, where a dialog's flags take four.
  std::int32_t type = m_backgroundType, stretch = m_imageStretchMode;
  ar.Io(type);
  ar.Io(stretch);
  ar.Io(m_imageFile);
  std::uint32_t gradient = m_gradientColor, background = m_backgroundColor;
  ar.Io(gradient);
  ar.Io(background);
  std::uint8_t custom = m_useCustomSettings ? 1 : 0;
  ar.Io(custom);
  ar.Io(m_transitionPlugin);
  ar.Io(m_transitionSettings);
  ar.Io(m_description);
  ar.Io(m_keywords);
  lvx::serial::SerializeObList(ar, m_events);
  lvx::serial::SerializeObList(ar, ObjectListRef());
  if (ar.IsLoading()) {
    m_backgroundType = type;
    m_imageStretchMode = stretch;
    m_gradientColor = gradient;
    m_backgroundColor = background;
    m_useCustomSettings = custom != 0;
    // A picture prepared from the former settings is stale now; the next paint loads the new one.
    m_background.Clear();
    AdoptObjects();
  }
}

std::string CLumivexMenuPage::ResolveProjectPath(const std::string& path) const {
  IObjectHost* host = GetObjectHost();
  // Without a host the path comes back as it was given.
  return host ? host->ResolveProjectPath(path) : path;
}

std::string CLumivexMenuPage::GetEventScript(const std::string& name) const {
  const CKTEvent* event = FindEvent(name);
  return event ? event->GetScript() : std::string();
}

// Matches by exact case and takes the first in list order. An empty name finds nothing, even when
// some object has no name.
int CLumivexMenuPage::FindObjectPosition(const std::string& name) const {
  if (name.empty()) return -1;
  for (std::size_t i = 0; i < ObjectListRef().size(); ++i)
    if (ObjectListRef()[i]->GetName() == name) return static_cast<int>(i);
  return -1;
}

namespace {
// FindObject for a long name, compared through the C library.
[[gnu::noinline]] CLumivexBaseObject* FindObjectByLongName(const ObjectList& objects, std::string_view name, int kind) {
  for (const auto& object : objects)
    if (object->GetKind() == kind && object->GetName() == name) return object.get();
  return nullptr;
}
}  // namespace

CLumivexBaseObject* CLumivexMenuPage::FindObject(std::string_view name, int kind) const {
  // Actions find their object by name on every call: the names of most objects compare in
  // registers, and a longer one hands the search on, so that the loop makes no call.
  const ObjectList& objects = ObjectListRef();
  if (name.size() > 16) return FindObjectByLongName(objects, name, kind);
  for (const auto& object : objects) {
    const std::string& candidate = object->GetName();
    // The kind has to match too, so objects of different kinds may share a name. Lengths are
    // compared first because the byte comparison takes one length for both.
    if (object->GetKind() == kind && candidate.size() == name.size() &&
        lvx::base::SameShortBytes(candidate.data(), name.data(), name.size()))
      return object.get();
  }
  return nullptr;
}

CLumivexBaseObject* CLumivexMenuPage::FindObjectAnyKind(const std::string& name) const {
  const int i = FindObjectPosition(name);
  return i < 0 ? nullptr : ObjectListRef()[static_cast<std::size_t>(i)].get();
}

// The direction decides which of several equal names wins: with 5 objects, fromLast tests
// positions 4 down to 0.
int CLumivexMenuPage::FindNoCase(const std::string& name, bool fromLast) const {
  if (name.empty()) return -1;
  const int n = static_cast<int>(ObjectListRef().size());
  for (int k = 0; k < n; ++k) {
    const int i = fromLast ? n - 1 - k : k;
    if (lvx::base::EqualsNoCase(ObjectListRef()[static_cast<std::size_t>(i)]->GetName(), name)) return i;
  }
  return -1;
}

// `to` counts in the list after the object has been taken out, so with n objects it runs from 0 to
// n - 1. Neither position is checked here; callers pass results of a successful search. The local
// pointer owns the object between erase and insert, and the constant true lets callers join the
// move to their search with &&.
bool CLumivexMenuPage::MoveTo(std::size_t from, std::size_t to) {
  auto object = std::move(ObjectListRef()[from]);
  ObjectListRef().erase(ObjectListRef().begin() + static_cast<std::ptrdiff_t>(from));
  ObjectListRef().insert(ObjectListRef().begin() + static_cast<std::ptrdiff_t>(to), std::move(object));
  AfterOrderChange();
  return true;
}

void CLumivexMenuPage::AfterOrderChange() {
  // Media controls draw over the page on their own; they keep the list's order among
  // themselves, the last of them on top. A hidden one stays hidden.
  for (auto& object : ObjectListRef()) {
    if (!HasKindRole(*object, kRoleMediaWindow)) continue;
    if (ui::Window* control = object->GetControlWnd(true)) control->BringWindowToTop();
  }
  if (IObjectHost* host = GetObjectHost()) host->OnObjectOrderChanged();
}

bool CLumivexMenuPage::BringObjectToFront(const std::string& name) {
  const int i = FindNoCase(name, false);
  // The list is one shorter when the object goes back in, so its end is size - 1.
  return i >= 0 && MoveTo(static_cast<std::size_t>(i), ObjectListRef().size() - 1);
}

bool CLumivexMenuPage::SendObjectToBack(const std::string& name) {
  const int i = FindNoCase(name, false);
  return i >= 0 && MoveTo(static_cast<std::size_t>(i), 0);
}

bool CLumivexMenuPage::MoveObjectForward(const std::string& name) {
  const int i = FindNoCase(name, false);
  if (i < 0) return false;
  // Already in front: this counts as success, and neither the media windows nor the host hear of
  // it.
  if (static_cast<std::size_t>(i) + 1 >= ObjectListRef().size()) return true;
  std::swap(ObjectListRef()[static_cast<std::size_t>(i)], ObjectListRef()[static_cast<std::size_t>(i) + 1]);
  AfterOrderChange();
  return true;
}

bool CLumivexMenuPage::MoveObjectBackward(const std::string& name) {
  // Searches from the end, unlike MoveObjectForward: with the same name at positions 1 and 3,
  // forward moves the one at 1 and backward the one at 3.
  const int i = FindNoCase(name, true);
  if (i < 0) return false;
  if (i == 0) return true;
  std::swap(ObjectListRef()[static_cast<std::size_t>(i)], ObjectListRef()[static_cast<std::size_t>(i) - 1]);
  AfterOrderChange();
  return true;
}

bool CLumivexMenuPage::PlaceObjectInFrontOf(const std::string& name, const std::string& other) {
  const int i = FindNoCase(name, false), j = FindNoCase(other, false);
  if (i < 0 || j < 0) return false;
  if (i == j) return true;  // in front of itself: where it is
  // After taking the object out, the other one sits one place earlier when it came after it.
  const int target = i < j ? j : j + 1;
  // In the list A B C D, A in front of C has i = 0, j = 2 and target 2, giving B C A D; D in front
  // of B has i = 3, j = 1 and target 2, giving A B D C.
  return MoveTo(static_cast<std::size_t>(i), static_cast<std::size_t>(target));
}

bool CLumivexMenuPage::PlaceObjectBehind(const std::string& name, const std::string& other) {
  const int i = FindNoCase(name, false), j = FindNoCase(other, false);
  if (i < 0 || j < 0) return false;
  if (i == j) return true;
  // In A B C D, A behind C gives target 1 and B A C D; D behind B also gives target 1, and A D B
  // C.
  const int target = i < j ? j - 1 : j;
  return MoveTo(static_cast<std::size_t>(i), static_cast<std::size_t>(target));
}

std::vector<std::string> CLumivexMenuPage::SplitKeywords() const {
  // HasKeyword and SearchKeywords build their string with the same arguments, so that all of them
  // see the same parts.
  return CKTDelimitedString(m_keywords, ",", false, true).GetParts();
}

// Returns the number of this page's keywords, which is less than the length of `out` when earlier
// entries were kept.
int CLumivexMenuPage::GetKeywords(std::vector<std::string>& out, bool clearFirst) const {
  if (clearFirst) out.clear();
  const auto parts = SplitKeywords();
  out.insert(out.end(), parts.begin(), parts.end());
  return static_cast<int>(parts.size());
}

bool CLumivexMenuPage::HasKeyword(const std::string& text, bool partial, bool caseSensitive) const {
  return CKTDelimitedString(m_keywords, ",", false, true).Find(text, partial, caseSensitive) >= 0;
}

int CLumivexMenuPage::SearchKeywords(std::vector<std::string>& out, const std::string& text, bool partial,
                                     bool caseSensitive, bool clearFirst) const {
  return CKTDelimitedString(m_keywords, ",", false, true)
      .FindAll(out, text, partial, caseSensitive, clearFirst);
}

void CLumivexMenuPage::AddToKeywordIndex(std::map<std::string, std::vector<std::string>>& index) const {
  // Turns the relation round, from a page's keywords to the pages of a keyword. Calls for several
  // pages on one map add up to a common index.
  for (const auto& part : SplitKeywords()) index[part].push_back(m_name);
}

void CLumivexMenuPage::AddToSortedKeywordIndex(std::map<std::string, CSortedStringList>& index) const {
  // try_emplace makes a list only for a new keyword; a known one keeps the names that earlier
  // pages added.
  for (const auto& part : SplitKeywords()) index.try_emplace(part, true, true).first->second.Add(m_name);
}

namespace {
IRadioButtonRole* AsRadioButton(const std::unique_ptr<CLumivexBaseObject>& object) {
  return HasKindRole(*object, kRoleRadioButton) ? dynamic_cast<IRadioButtonRole*>(object.get()) : nullptr;
}
}  // namespace

// Checks the buttons of the group whose field equals the key and unchecks the others, so a key
// that matches none clears the group. The field is the value for matchBy 0, the object name for 1
// and the text otherwise.
void CLumivexMenuPage::SetRadioGroupValue(const std::string& group, const std::string& key, int matchBy,
                                          bool keepUnmade) {
  // A control that checks itself may run a script: walk a snapshot.
  ForEachObject([&](CLumivexBaseObject& object) {
    IRadioButtonRole* radio =
        HasKindRole(object, kRoleRadioButton) ? dynamic_cast<IRadioButtonRole*>(&object) : nullptr;
    if (radio == nullptr || radio->GetGroup() != group) return true;
    const std::string& field = matchBy == 0   ? radio->GetValue()
                               : matchBy == 1 ? object.GetName()
                                              : radio->GetText();
    // With keepUnmade, a button that has no window yet is not unchecked; a matching one is checked
    // all the same.
    if (keepUnmade && field != key && object.GetControlWnd(true) == nullptr) return true;
    radio->SetChecked(field == key);
    return true;
  });
}

CLumivexBaseObject* CLumivexMenuPage::GetCheckedRadioButton(const std::string& group) const {
  for (const auto& object : ObjectListRef()) {
    const IRadioButtonRole* radio = AsRadioButton(object);
    // The first checked button in list order is the answer, should there be more than one.
    if (radio != nullptr && radio->GetGroup() == group && radio->IsChecked()) return object.get();
  }
  return nullptr;
}

void CLumivexMenuPage::MoveRadioGroupSelection(int virtualKey, const std::string& group,
                                               const std::string& name) {
  // The name has to be an exact match; without one neither the selection nor the focus moves.
  const int from = FindObjectPosition(name);
  if (from < 0) return;
  const int n = static_cast<int>(ObjectListRef().size());
  const int step = (virtualKey == VK_LEFT || virtualKey == VK_UP) ? -1 : 1;
  // Round the list once from the neighbour; the button itself comes last (a group of one).
  for (int k = 1; k <= n; ++k) {
    // The remainder of a negative number is negative in C++, hence the added n: with 5 objects,
    // from 1, step -1 and k = 3, -2 % 5 is -2, and (-2 + 5) % 5 gives position 3.
    const auto& object = ObjectListRef()[static_cast<std::size_t>(((from + step * k) % n + n) % n)];
    const IRadioButtonRole* radio = AsRadioButton(object);
    if (radio == nullptr || radio->GetGroup() != group) continue;
    // `object` refers to a slot of the list, and a script run by the check may reorder the list;
    // the pointer keeps naming the chosen button for the focus call.
    CLumivexBaseObject* target = object.get();
    SetRadioGroupValue(group, target->GetName(), 1);
    if (ui::Window* control = target->GetControlWnd(true)) control->SetFocus();
    return;
  }
}

void CLumivexMenuPage::StopSlideShows() {
  ForEachObject([](CLumivexBaseObject& object) {
    if (HasKindRole(object, kRoleSlideShow))
      if (auto* show = dynamic_cast<ISlideShowRole*>(&object)) show->StopSlideShow();
    return true;
  });
}

void CLumivexMenuPage::ApplyPageOffset(lvx::base::Point offset) {
  if (offset.x == 0 && offset.y == 0) return;
  for (auto& object : ObjectListRef()) object->LayOutAt(offset);
}


void CLumivexMenuPage::FreeBackgroundImage() { m_background.Clear(); }

void CLumivexMenuPage::LoadBackgroundImage() {
  // Freed first, so each early return below leaves nothing prepared, and DrawBackground then shows
  // the fill alone.
  FreeBackgroundImage();
  if (m_backgroundType != kImage) return;
  CISImageEx image;
  if (image.LoadFromFile(ResolveProjectPath(m_imageFile), true, 24, 0) != ISIMAGE_OK) return;
  // Pictures already in 24 or 32 bits, or already at the page size, are taken as they are:
  // a copy of a whole page picture is a noticeable part of a page's first paint.
  if (image.GetBitsPerPixel() != 32 && image.GetBitsPerPixel() != 24) {
    // Other depths, such as 8 bits, are converted into a second image, which then takes the place
    // of the first.
    CISImageEx rgb;
    if (image.ConvertToRGB(rgb) != ISIMAGE_OK) return;
    image.TakeOver(rgb);
  }
  if (m_imageStretchMode == kStretched) {
    // GetSize is virtual: a dialog answers with its own width and height, a page with the page
    // size of its view.
    const Size size = GetSize();
    if ((image.GetWidth() != size.cx || image.GetHeight() != size.cy) && image.Resize(&size, 0, false) != ISIMAGE_OK)
      return;
  }
  lvx::image::Bitmap picture = image.ToBitmap();
  // Worked out before the picture is moved away. Only a 32-bit picture is searched for alpha;
  // others count as opaque.
  const bool opaque = image.GetBitsPerPixel() != 32 || !picture.HasAlpha();
  m_background.Set(std::move(picture), opaque);
}

ui::BlitOptions CLumivexMenuPage::BackgroundBlit() const {
  // An opaque picture is copied, not blended: the same pixels, at a fraction of the cost.
  ui::BlitOptions options;
  options.usePixelAlpha = !m_background.IsOpaque();
  return options;
}

void CLumivexMenuPage::TileBackgroundImage(ui::DC& dc, const lvx::base::Rect& rect) {
  if (!m_background.IsPrepared()) return;
  // Use also moves the picture to the front of the cache, where Trim does not reach it.
  const lvx::image::Bitmap& picture = m_background.Use();
  const int w = picture.Width(), h = picture.Height();
  if (w <= 0 || h <= 0) return;
  // The extra one covers a partial tile at the edge. An area of 800 by 600 with a picture of 300
  // by 200 gives 800 / 300 + 1 = 3 columns and 600 / 200 + 1 = 4 rows; the fourth row starts on
  // the bottom edge and fails the test in the loop.
  const int columns = rect.Width() > w ? rect.Width() / w + 1 : 1;
  const int rows = rect.Height() > h ? rect.Height() / h + 1 : 1;
  lvx::base::Rect clip, visible;
  dc.GetClipBox(clip);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const auto tile = lvx::base::MakeRectWH(rect.left + column * w, rect.top + row * h, w, h);
      lvx::base::Rect inRect;
      // A tile that meets both the page and the clip box is drawn whole; the clip set by
      // DrawBackground cuts off what sticks out.
      if (inRect.IntersectRect(tile, rect) && visible.IntersectRect(inRect, clip))
        dc.DrawBitmap(lvx::base::Point{tile.left, tile.top}, picture, BackgroundBlit());
    }
}

void CLumivexMenuPage::DrawBackground(ui::DC& dc, const lvx::base::Rect& rect, lvx::base::Point pageOrigin) {
  // Without custom settings the page shows the system's button-face colour, and neither gradient
  // nor picture is drawn.
  const COLORREF colour = m_useCustomSettings ? m_backgroundColor : ui::GetSysColor(COLOR_BTNFACE);
  // Covers the first paint as well as a picture the cache has dropped since the last one.
  if (!m_background.IsPrepared()) LoadBackgroundImage();
  dc.SetBkColor(colour);
  if (m_useCustomSettings && m_backgroundType == kGradient) {
    DrawVerticalGradient(dc, rect, colour, m_gradientColor);
  } else {
    dc.FillSolidRect(rect, colour);
  }
  if (!m_useCustomSettings || m_backgroundType != kImage || !m_background.IsPrepared()) return;

  lvx::base::Rect clip, visible;
  dc.GetClipBox(clip);
  if (!visible.IntersectRect(clip, rect)) return;
  // The returns for nothing to draw lie before this call. From here on the code runs through to
  // RestoreDC, so the narrowed clip does not reach later drawing.
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(rect);  // the picture never leaves the page rectangle
  if (m_imageStretchMode == kTiled) {
    TileBackgroundImage(dc, rect);
  } else {
    const lvx::image::Bitmap& picture = m_background.Use();
    const auto area = lvx::base::MakeRectWH(pageOrigin.x, pageOrigin.y, picture.Width(), picture.Height());
    lvx::base::Rect meet;
    if (meet.IntersectRect(visible, area))
      dc.DrawBitmap(lvx::base::Point{rect.left, rect.top}, picture, BackgroundBlit());
  }
  dc.RestoreDC(saved);
}
