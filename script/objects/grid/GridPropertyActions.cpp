// "Grid" property table: "GetProperties", "SetProperties" and the applier the factory shares.

#include <string>

#include "core/document/RuntimeDoc.h"
#include "objects/base/ObjectKinds.h"
#include "script/LibraryServices.h"
#include "script/objects/ObjectLibraryCommon.h"
#include "script/objects/grid/GridLibraryCommon.h"
#include "script/objects/grid/GridProperties.h"

using lvx::base::Point;
using lvx::base::Rect;

namespace {

using CountSetter = bool (CLumivexDataGridObject::*)(int);
using ColourSetter = void (CLumivexDataGridObject::*)(COLORREF);
using ColourGetter = COLORREF (CLumivexDataGridObject::*)() const;
using SwitchSetter = void (CLumivexDataGridObject::*)(bool);
using SwitchGetter = bool (CLumivexDataGridObject::*)() const;
using CountGetter = int (CLumivexDataGridObject::*)() const;

struct CountKey {
  const char* key;
  CountSetter set;
  CountGetter get;
};
struct ColourKey {
  const char* key;
  ColourSetter set;
  ColourGetter get;
};
struct SwitchKey {
  const char* key;
  SwitchSetter set;
  SwitchGetter get;
};

using G = CLumivexDataGridObject;
constexpr CountKey kCountKeys[] = {
    {"Rows", &G::SetRowCount, &G::GetRowCount},
    {"Columns", &G::SetColumnCount, &G::GetColumnCount},
    {"FixedRows", &G::SetFixedRowCount, &G::GetFixedRowCount},
    {"FixedColumns", &G::SetFixedColumnCount, &G::GetFixedColumnCount},
};
constexpr ColourKey kColourKeys[] = {
    {"TextColor", &G::SetTextColor, &G::GetTextColor},
    {"TextBackgroundColor", &G::SetTextBackgroundColor, &G::GetTextBackgroundColor},
    {"FixedTextColor", &G::SetFixedTextColor, &G::GetFixedTextColor},
    {"FixedBackgroundColor", &G::SetFixedBackgroundColor, &G::GetFixedBackgroundColor},
    {"GridLineColor", &G::SetGridLineColor, &G::GetGridLineColor},
    {"GridBackgroundColor", &G::SetGridBackgroundColor, &G::GetGridBackgroundColor},
    {"TitleTipBackgroundColor", &G::SetTitleTipBackgroundColor, &G::GetTitleTipBackgroundColor},
    {"TitleTipTextColor", &G::SetTitleTipTextColor, &G::GetTitleTipTextColor},
};
constexpr SwitchKey kSwitchKeys[] = {
    {"Editable", &G::SetEditable, &G::GetEditable},
    {"Selectable", &G::SetSelectable, &G::GetSelectable},
    {"CellDragAndDrop", &G::SetDragAndDrop, &G::GetDragAndDrop},
    {"ResizableRows", &G::SetRowResize, &G::GetRowResize},
    {"ResizableColumns", &G::SetColumnResize, &G::GetColumnResize},
};
constexpr const char* kFontKeys[] = {"FontName",   "FontSize",      "FontStrikeout", "FontUnderline",
                                     "FontItalic", "FontAntiAlias", "FontWeight",    "FontScript"};

bool SameFont(const CKTFont& a, const CKTFont& b) {
  return a.m_height == b.m_height && a.m_weight == b.m_weight && a.m_italic == b.m_italic &&
         a.m_underline == b.m_underline && a.m_strikeout == b.m_strikeout && a.m_charset == b.m_charset &&
         a.m_face == b.m_face && (a.m_antialias != 0) == (b.m_antialias != 0);
}

}  // namespace

int ApplyGridProperties(CLumivexDataGridObject* o, lua_State* L, int table, bool onPage, Point offset, bool* redraw,
                        bool* moved, bool* resized, bool* layoutChanged) {
  *redraw = *moved = *resized = *layoutChanged = false;
  if (o == nullptr || L == nullptr) return kResultNoApplierTarget;
  LuaCheckTable(L, table);
  table = lua_absindex(L, table);
  int code = kResultSuccess;
  CRuntimeDoc* doc = onPage ? LibraryDocument(L) : nullptr;
  // Raw look-ups in the fixed key order: no metamethod of the table runs while keys apply. Each
  // value is at the top of the stack while `apply` runs, and popped after it.
  auto with = [&](const char* key, auto apply) {
    lua_pushstring(L, key);
    lua_rawget(L, table);
    if (!lua_isnil(L, -1)) apply(lua_gettop(L));
    lua_pop(L, 1);
  };
  int number = 0;
  std::uint32_t colour = 0;
  bool flag = false;
  std::string text;
  for (const CountKey& k : kCountKeys)
    with(k.key, [&](int v) {
      // A count the grid refuses is not reported; a negative one changes nothing.
      if (ReadPropertyNumber(L, v, number)) (o->*k.set)(number), *redraw = true;
    });
  for (const ColourKey& k : kColourKeys)
    with(k.key, [&](int v) {
      if (ReadPropertyColour(L, v, colour)) (o->*k.set)(colour), *redraw = true;
    });
  for (const SwitchKey& k : kSwitchKeys)
    with(k.key, [&](int v) {
      if (ReadPropertyBoolean(L, v, flag)) (o->*k.set)(flag);
    });
  with("GridLines", [&](int v) {
    if (ReadPropertyNumber(L, v, number)) o->SetGridLines(number);
  });
  // The font changes the control only when a value really changed; the control keeps its cells.
  CKTFont font = o->GetGridFont();
  bool fontGiven = false;
  for (const char* key : kFontKeys) with(key, [&](int v) { ApplyFontKey(L, key, v, font, fontGiven); });
  if (fontGiven && !SameFont(font, o->GetGridFont())) {
    o->SetGridFont(font);
    *redraw = true;
  }
  for (const bool enabled : {true, false})
    with(enabled ? "Enabled" : "Visible", [&](int v) {
      if (!ReadPropertyBoolean(L, v, flag)) return;
      if (doc != nullptr) {
        code = enabled ? doc->SetObjectEnabled(o->GetName(), kKindGrid, flag, false, L)
                       : doc->SetObjectVisible(o->GetName(), kKindGrid, flag, false, L);
      } else if (enabled) {
        o->SetEnabled(flag);
      } else {
        o->SetVisible(flag);
      }
      *redraw = true;
    });
  Rect r = o->GetRect();
  for (const bool horizontal : {true, false})
    with(horizontal ? "X" : "Y", [&](int v) {
      if (!ReadPropertyNumber(L, v, number, ScriptNumberUse::kPlace)) return;
      const Rect to = MoveRectTo(r, horizontal, number, horizontal ? offset.x : offset.y);
      if (to != r) *moved = *layoutChanged = true;
      r = to;
    });
  for (const bool horizontal : {true, false})
    with(horizontal ? "Width" : "Height", [&](int v) {
      if (!ReadPropertyNumber(L, v, number, ScriptNumberUse::kPlace) || number < 0) return;
      const Rect to = SizeRectTo(r, horizontal, number);
      if (to != r) *resized = *layoutChanged = true;
      r = to;
    });
  o->SetRect(r);
  with("Cursor", [&](int v) {
    if (ReadPropertyNumber(L, v, number)) o->SetCursor(number);
  });
  with("TooltipText", [&](int v) {
    if (ReadPropertyString(L, v, text)) o->SetTooltipText(text);
  });
  ApplyAnchorKeys(L, table, *o);
  return code;
}

int ReadNewGrid(CLumivexBaseObject& object, lua_State* L, int table, Point offset) {
  bool redraw = false, moved = false, resized = false, layout = false;
  return ApplyGridProperties(dynamic_cast<CLumivexDataGridObject*>(&object), L, table, false, offset, &redraw, &moved,
                             &resized, &layout);
}

namespace {

int GetProperties(lua_State* L) {
  return GetObjectPropertiesAction(L, [](lua_State* L, CLumivexBaseObject& object) {
    auto& o = static_cast<CLumivexDataGridObject&>(object);
    for (const CountKey& k : kCountKeys) SetIntegerField(L, k.key, (o.*k.get)());
    for (const ColourKey& k : kColourKeys) SetColourField(L, k.key, (o.*k.get)());
    for (const SwitchKey& k : kSwitchKeys) SetBooleanField(L, k.key, (o.*k.get)());
    SetIntegerField(L, "GridLines", o.GetGridLines());
    PushFontProperties(L, o.GetGridFont());
  });
}

int SetProperties(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  if (LibraryDocument(L) == nullptr) {
    SetScriptLastError(L, kGridNoDocument);
    return 0;
  }
  const std::string name = LuaCheckString(L, 1);
  LuaCheckTable(L, 2);
  CLumivexDataGridObject* o = FindGridObject(L, name);
  if (o == nullptr) {
    SetScriptLastError(L, kResultObjectNotFound);
    return 0;
  }
  const Rect old = o->GetRect();
  bool redraw = false, moved = false, resized = false, layout = false;
  const int code = ApplyGridProperties(o, L, 2, true, ScriptPageOffset(L), &redraw, &moved, &resized, &layout);
  // The control follows the rectangle at the next draw, which the redraw of the new rectangle
  // brings.
  if (IObjectDisplayHost* host = o->DisplayHost()) {
    if (moved || resized) host->InvalidateCurrentContainer(old);
    if (redraw || moved || resized) host->InvalidateCurrentContainer(o->GetRect());
  }
  if (layout) o->CaptureLayout();
  SetScriptLastError(L, code);
  return 0;
}

}  // namespace

const ScriptAction kGridPropertyActions[] = {
    {"GetProperties", GetProperties},
    {"SetProperties", SetProperties},
    {nullptr, nullptr},
};
