// "Label": the eight common actions, the text (a fit-to-text label takes the size of its new
// text) and the property table, which redraws the area the text needs.
#include <algorithm>
#include <array>

#include "classlib/foundation/fonts/KTFont.h"
#include "core/document/RuntimeDoc.h"
#include "objects/windowless/LabelObject.h"
#include "objects/base/ObjectKinds.h"
#include "platform/base/text.h"
#include "script/LibraryServices.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"

using lvx::base::Rect;

namespace {

int ReadNewLabel(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kLabelLibrary = {
    .kind = kKindLabel,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyCursor | kKeySounds,
    .readNew = ReadNewLabel,
};

bool IsRightAngle(int angle) { return angle == 0 || angle == 90 || angle == 180 || angle == 270; }

// What the keys of "SetProperties" changed: the look (a redraw), the place or size of the text
// (the layout is captured again) or the font (a size given then stays unused).
enum : unsigned { kRedraw = 1u << 0, kLayout = 1u << 1, kFont = 1u << 2 };

// The factory's turn waits for the whole table: turning the rectangle before or after "X" and "Y"
// would place the label differently, so it turns once the position is known, whatever the order
// of the keys.
bool SetOrientationLater(CPropertyApplier& applier, int index, const PropertyEntry&) {
  int angle = 0;
  if (!ReadPropertyNumber(applier.State(), index, angle) || !IsRightAngle(angle)) return false;
  auto& t = static_cast<CLumivexTextObject&>(applier.Object());
  applier.Later([&t, angle] {
    if (angle != t.m_orientation) t.SetOrientation(t.m_orientation, angle);
  });
  return true;
}
// "SetProperties" turns the label at once.
bool SetOrientationNow(CPropertyApplier& applier, int index, const PropertyEntry&) {
  int angle = 0;
  auto& t = static_cast<CLumivexTextObject&>(applier.Object());
  if (!ReadPropertyNumber(applier.State(), index, angle) || !IsRightAngle(angle) || angle == t.m_orientation)
    return false;
  t.SetOrientation(t.m_orientation, angle);
  return true;
}
// "SetProperties" counts a font size as a change only when the height differs.
bool SetFontSizeIfNew(CPropertyApplier& applier, int index, const PropertyEntry&) {
  auto& t = static_cast<CLumivexTextObject&>(applier.Object());
  int points = 0;
  const int height = ReadPropertyNumber(applier.State(), index, points) ? PointsToFontHeight(points)
                                                                        : t.m_font.m_height;
  if (height == t.m_font.m_height) return false;
  t.m_font.m_height = height;
  return true;
}

// A new label takes the size of its text: the factory passes the size keys over. "Enabled" and
// "Visible" of "SetProperties" ask for the redraw.
using T = CLumivexTextObject;
using TK = KindProperties<T>;
constexpr auto kLabelProperties = JoinProperties(
    std::array{TK::String<&T::m_text>("Text").Marks(kRedraw | kLayout),
               PropertyEntry{"FontSize", nullptr, SetFontSizeIfNew, kUseSet}.Marks(kFont | kRedraw | kLayout)},
    MarkAll(TK::Font<&T::m_font>(), kFont | kRedraw),
    std::array{
        TK::Int<&T::m_alignment>("Alignment").Range(0, 2).Marks(kRedraw),
        TK::Int<&T::m_orientation>("Orientation").Uses(kUseGet | kUseNew).SetBy(SetOrientationLater),
        TK::Int<&T::m_orientation>("Orientation").Uses(kUseSet).SetBy(SetOrientationNow).Marks(kRedraw | kLayout)},
    MarkAll(TK::LookColours(), kRedraw),
    std::array{PropertyEntry{"Width", nullptr, property_rules::Ignore, kUseNew},
               PropertyEntry{"Height", nullptr, property_rules::Ignore, kUseNew},
               PropertyEntry{"Enabled", nullptr, property_rules::SetSharedBoolean, kUseSet}.Marks(kRedraw),
               PropertyEntry{"Visible", nullptr, property_rules::SetSharedBoolean, kUseSet}.Marks(kRedraw)});

int ReadNewLabel(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  auto& t = static_cast<CLumivexTextObject&>(object);
  CNewObjectReader reader(L, kLabelLibrary, object, table, offset);
  reader.Walk(kLabelProperties);
  t.SetRect(t.CalcRectFromText());
  t.SetLayoutRect(t.GetRect());
  reader.Finish();
  return kResultSuccess;
}

// The union of two areas; the first alone when the union is empty.
Rect RedrawArea(const Rect& old, const Rect& now) {
  Rect area;
  return area.UnionRect(old, now) ? area : old;
}

// Whether the window that owns the running script exists: an open dialog's, else the main one.
bool HasOwnerWindow(const CRuntimeDoc& doc) {
  return doc.GetInnermostOpenDialog() != nullptr || doc.GetWindows() != nullptr;
}

// "Label.GetText"(name): the text; "" and 1100 when there is no such label.
int Label_GetText(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  std::string text;
  const CRuntimeDoc* doc = LibraryDocument(L);
  SetScriptLastError(L, doc ? doc->GetObjectServices().GetObjectText(name, kKindLabel, &text, L) : kResultObjectNotFound);
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

// A fit-to-text label with an owner window after "SetText": it takes the size of its text
// (`changed`: the text changed) and the area it left or took is redrawn.
[[gnu::noinline]] void FitToNewText(CRuntimeDoc& doc, CLumivexTextObject& label, bool changed) {
  const Rect old = label.GetRect();
  if (IsRightAngle(label.m_orientation)) label.SetRect(label.CalcRectFromText());
  label.CaptureLayout();
  if (doc.IsRedrawEnabled() && label.IsVisible() && (changed || label.GetRect() != old))
    doc.RedrawCurrentContainer(RedrawArea(old, label.GetRect()));
}

// "Label.SetText"(name, text): stores the text; with an owner window a fit-to-text label takes
// the size of its text (turned by its orientation) and the area is redrawn while the redraw
// switch is on.
int Label_SetText(lua_State* L) {
  const std::string_view name = LuaCheckStringView(L, 1), text = LuaCheckStringView(L, 2);
  // The document is looked up once: a timer refreshing a label calls this very often.
  CRuntimeDoc* doc = LibraryDocument(L);
  auto* label = ObjectAs<CLumivexTextObject>(doc ? doc->FindObject(name, kKindLabel, L) : nullptr);
  if (label == nullptr) {
    SetScriptLastError(L, kResultObjectNotFound);
    return 0;
  }
  // A label set to the text it shows (a timer refreshing it) keeps its buffer as it is. Only what
  // changes visibly is redrawn: nothing for a hidden label, nor for an unchanged one.
  const bool changed = !lvx::base::SameBytes(label->m_text, text);
  if (changed) {
    // A text of the same length (a counter, a clock) overwrites the bytes in place.
    if (label->m_text.size() == text.size()) lvx::base::OverwriteBytes(label->m_text, text);
    else label->m_text.assign(text);
  }
  if (HasOwnerWindow(*doc)) {
    if (label->m_autoSize) FitToNewText(*doc, *label, changed);
    else if (changed && doc->IsRedrawEnabled() && label->IsVisible()) doc->RedrawCurrentContainer(label->GetRect());
  }
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

int Label_GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, kLabelProperties); }

// The size is kept aside and applied after the walk unless a font key changed the font (the
// font then decides the look and the size stays); the label redraws the area its text needs.
int Label_SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    auto& t = static_cast<CLumivexTextObject&>(writer.Object());
    lua_State* L = writer.State();
    int keptWidth = -1, keptHeight = -1;
    writer.Walk(kLabelProperties, [&](const std::string& key, int index) {
      if (key != "Width" && key != "Height") return false;
      const bool width = key == "Width";
      const int current = width ? t.GetRect().Width() : t.GetRect().Height();
      int number = 0;
      if (ReadPropertyNumber(L, index, number, ScriptNumberUse::kPlace) && number >= 0 && number != current)
        (width ? keptWidth : keptHeight) = number;
      return true;
    });
    const unsigned marks = writer.Marks();
    const bool sized = keptWidth >= 0 || keptHeight >= 0;
    const bool redraw = (marks & kRedraw) || sized || writer.Moved();
    const bool layout = (marks & kLayout) || sized || writer.Moved();
    if (!(marks & kFont) && sized) {
      Rect r = t.GetRect();
      if (keptWidth >= 0) r.right = lvx::base::SaturatingAdd(r.left, keptWidth);
      if (keptHeight >= 0) r.bottom = lvx::base::SaturatingAdd(r.top, keptHeight);
      t.SetRect(r);
      t.FitFontToRect();
    }
    writer.SkipRedraw();
    CRuntimeDoc& doc = *LibraryDocument(L);
    if (redraw && writer.RedrawWasOn() && doc.GetWindows() != nullptr)
      doc.RedrawCurrentContainer(RedrawArea(writer.OldRect(), t.CalcRectFromText()));
    if (layout) t.CaptureLayout();
  });
}

const ScriptAction kLabelActions[] = {
    {"GetProperties", Label_GetProperties},
    {"GetText", Label_GetText, 1},
    {"SetProperties", Label_SetProperties},
    {"SetText", Label_SetText, 2},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding LabelLibrary() { return {&kLabelLibrary, kLabelActions, kLabelProperties}; }
