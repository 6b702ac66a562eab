// "Label": the eight common actions, the text (a fit-to-text label takes the size of its new
// text) and the property table, which redraws the area the text needs.
#include <algorithm>
#include <array>

#include "classlib/foundation/fonts/KTFont.h"
#include "core/document/RuntimeDoc.h"
#include "objects/windowless/LabelObject.h"
#include "objects/base/ObjectKinds.h"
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
    .sounds = KindSoundFields<CLumivexTextObject>,
    .readNew = ReadNewLabel,
};

bool IsRightAngle(int angle) { return angle == 0 || angle == 90 || angle == 180 || angle == 270; }

// The factory's walk: no size keys, since a new label takes the size of its text. The turn
// waits for the whole table: turning the rectangle before or after "X" and "Y" would place the
// label differently, so it turns once the position is known, whatever the order of the keys.
int ReadNewLabel(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  auto& t = static_cast<CLumivexTextObject&>(object);
  CNewObjectReader reader(L, kLabelLibrary, object, table, offset);
  bool fontChanged = false;
  int orientation = t.m_orientation;
  reader.Walk([&](const std::string& key, int index) {
    int number = 0;
    if (key == "Text") return ReadPropertyString(L, index, t.m_text), true;
    if (key == "Width" || key == "Height") return true;
    if (key == "Alignment") {
      if (ReadPropertyNumber(L, index, number) && number >= 0 && number <= 2) t.m_alignment = number;
      return true;
    }
    if (key == "Orientation") {
      if (ReadPropertyNumber(L, index, number) && IsRightAngle(number)) orientation = number;
      return true;
    }
    return ApplyFontKey(L, key, index, t.m_font, fontChanged) || ApplyColourKey(L, key, index, LookColourKeys(t));
  });
  if (orientation != t.m_orientation) t.SetOrientation(t.m_orientation, orientation);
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
  const bool changed = label->m_text != text;
  if (changed) {
    // A text of the same length (a counter, a clock) overwrites the bytes in place.
    if (label->m_text.size() == text.size()) std::copy(text.begin(), text.end(), label->m_text.begin());
    else label->m_text.assign(text);
  }
  if (HasOwnerWindow(*doc)) {
    const Rect old = label->GetRect();
    Rect area = old;
    if (label->m_autoSize) {
      if (IsRightAngle(label->m_orientation)) label->SetRect(label->CalcRectFromText());
      label->CaptureLayout();
      area = RedrawArea(old, label->GetRect());
    }
    if (doc->IsRedrawEnabled() && label->IsVisible() && (changed || label->GetRect() != old))
      doc->RedrawCurrentContainer(area);
  }
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

int Label_GetProperties(lua_State* L) {
  return GetObjectPropertiesAction(L, [](lua_State* L, CLumivexBaseObject& object) {
    auto& t = static_cast<CLumivexTextObject&>(object);
    SetStringField(L, "Text", t.m_text);
    PushFontProperties(L, t.m_font);
    SetIntegerField(L, "Alignment", t.m_alignment);
    SetIntegerField(L, "Orientation", t.m_orientation);
    PushColourProperties(L, LookColourKeys(t));
  });
}

// Keys that ask for the final redraw and keys that make the label capture its layout are noted
// as they are applied; the size is kept aside and applied after the walk unless a font key
// changed the font (the font then decides the look and the size stays).
int Label_SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    auto& t = static_cast<CLumivexTextObject&>(writer.Object());
    lua_State* L = writer.State();
    bool redraw = false, layout = false, fontChanged = false;
    int keptWidth = -1, keptHeight = -1;
    writer.Walk([&](const std::string& key, int index) {
      int number = 0;
      bool flag = false;
      if (key == "Text") {
        if (ReadPropertyString(L, index, t.m_text)) redraw = layout = true;
        return true;
      }
      if (key == "FontSize") {
        const int height = ReadPropertyNumber(L, index, number) ? PointsToFontHeight(number) : t.m_font.m_height;
        if (height != t.m_font.m_height) {
          t.m_font.m_height = height;
          fontChanged = redraw = layout = true;
        }
        return true;
      }
      if (ApplyFontKey(L, key, index, t.m_font, fontChanged)) {
        redraw = redraw || fontChanged;
        return true;
      }
      if (key == "Alignment") {
        if (ReadPropertyNumber(L, index, number) && number >= 0 && number <= 2) {
          t.m_alignment = number;
          redraw = true;
        }
        return true;
      }
      if (key == "Orientation") {
        if (ReadPropertyNumber(L, index, number) && IsRightAngle(number) && number != t.m_orientation) {
          t.SetOrientation(t.m_orientation, number);
          redraw = layout = true;
        }
        return true;
      }
      if (key == "Width" || key == "Height") {
        const bool width = key == "Width";
        const int current = width ? t.GetRect().Width() : t.GetRect().Height();
        if (ReadPropertyNumber(L, index, number, ScriptNumberUse::kPlace) && number >= 0 && number != current) {
          (width ? keptWidth : keptHeight) = number;
          redraw = layout = true;
        }
        return true;
      }
      // The shared service applies these; they ask for the redraw.
      if ((key == "Enabled" || key == "Visible") && ReadPropertyBoolean(L, index, flag)) redraw = true;
      bool colour = false;
      if (ApplyColourKey(L, key, index, LookColourKeys(t), &colour)) {
        redraw = redraw || colour;
        return true;
      }
      return false;
    });
    if (writer.Moved()) redraw = layout = true;
    if (!fontChanged && (keptWidth >= 0 || keptHeight >= 0)) {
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

ObjectLibraryBinding LabelLibrary() { return {&kLabelLibrary, kLabelActions}; }
