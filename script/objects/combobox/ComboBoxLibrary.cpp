// "ComboBox": the entries of the combo box objects (kind 10) of the current page or open
// dialog. While the window exists the actions work on it; before the first drawing (and
// after a release) they work on the object's stored items, from which the window is filled,
// so that entries added in "On Preload" are kept.

#include <array>
#include <limits>
#include <cstdint>

#include "classlib/foundation/text/StringUtilities.h"
#include "core/document/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "objects/forms/ComboBoxObject.h"
#include "objects/base/ObjectKinds.h"
#include "platform/lua/lua.h"
#include "script/LibraryServices.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/ListControlArgs.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"

namespace {

enum : int {
  kComboAddFailed = 77001,
  kComboDataFailed = 77002,
  kComboDeleteFailed = 77003,
  kComboBadIndex = 77004,
  kComboTextLengthFailed = 77005,
  kComboInsertFailed = 77006,
  kComboTextFailed = 77007,
  kComboSelectFailed = 77008,
};

CLumivexComboBoxObject* ComboArg(lua_State* L) {
  CRuntimeDoc* doc = LibraryDocument(L);
  CLumivexComboBoxObject* object =
      doc ? dynamic_cast<CLumivexComboBoxObject*>(doc->FindObject(LuaCheckString(L, 1), kKindComboBox, L)) : nullptr;
  if (object == nullptr) SetScriptLastError(L, kResultObjectNotFound);
  return object;
}

// Script index n (1-based; 0 is the first; -1 the last) to the entry index; kNoEntry when it
// names none.
constexpr int kNoEntry = -2;
int EntryIndex(const CLumivexComboBoxObject& o, int n) {
  const int count = o.EntryCount();
  if (n == -1) return count > 0 ? count - 1 : kNoEntry;
  const int index = n >= 1 ? n - 1 : n == 0 ? 0 : kNoEntry;
  return index >= 0 && index < count ? index : kNoEntry;
}

// The object named by argument 1 and the entry that script index n names in it; kNoEntry when
// either is missing, with 1100 or the bad-index error stored (o is null only for the first).
int EntryArg(lua_State* L, int n, CLumivexComboBoxObject*& o) {
  o = ComboArg(L);
  if (o == nullptr) return kNoEntry;
  const int index = EntryIndex(*o, n);
  if (index == kNoEntry) SetScriptLastError(L, kComboBadIndex);
  return index;
}

int AddItem(lua_State* L) {
  const std::string text = LuaCheckString(L, 2);
  const bool hasData = lua_gettop(L) >= 3;
  const std::string data = OptStringArg(L, 3, "");
  CLumivexComboBoxObject* o = ComboArg(L);
  if (o == nullptr) return lua_pushinteger(L, -1), 1;
  const int index = o->AddEntry(text);
  if (index < 0) {
    SetScriptLastError(L, kComboAddFailed);
    return lua_pushinteger(L, -1), 1;
  }
  if (hasData && !data.empty() && !o->SetEntryData(index, data)) SetScriptLastError(L, kComboDataFailed);
  o->SetDropDownHeight(o->m_linesToDisplay);
  lua_pushinteger(L, index + 1);
  return 1;
}

int InsertItem(lua_State* L) {
  const int n = CheckIntArg(L, 2);
  const std::string text = LuaCheckString(L, 3);
  const bool hasData = lua_gettop(L) >= 4;
  const std::string data = OptStringArg(L, 4, "");
  CLumivexComboBoxObject* o = ComboArg(L);
  if (o == nullptr) return lua_pushinteger(L, -1), 1;
  const int count = o->EntryCount();
  int at;
  if (n == -1 || n == count + 1) at = -1;
  else if (n == 0) at = 0;
  else if (n >= 1 && n <= count) at = n - 1;
  else {
    SetScriptLastError(L, kComboBadIndex);
    return lua_pushinteger(L, -1), 1;
  }
  const int index = o->InsertEntry(at, text);
  if (index < 0) {
    SetScriptLastError(L, kComboInsertFailed);
    return lua_pushinteger(L, -1), 1;
  }
  if (hasData && !data.empty()) o->SetEntryData(index, data);  // a failure is not reported
  o->SetDropDownHeight(o->m_linesToDisplay);
  lua_pushinteger(L, index + 1);
  return 1;
}

int DeleteItem(lua_State* L) {
  const int n = CheckIntArg(L, 2);
  CLumivexComboBoxObject* o = ComboArg(L);
  if (o == nullptr) return 0;
  const int count = o->EntryCount();
  if (n != -1 && (n < 0 || n > count)) {
    SetScriptLastError(L, kComboBadIndex);
    return 0;
  }
  const int index = n == -1 ? count - 1 : n >= 1 ? n - 1 : 0;
  if (o->DeleteEntry(index) < 0) SetScriptLastError(L, kComboDeleteFailed);
  return 0;
}

int FindItem(lua_State* L) {
  const int start = CheckIntArg(L, 2);
  const int mode = CheckIntArg(L, 3);
  const std::string pattern = LuaCheckString(L, 4);
  CLumivexComboBoxObject* o = ComboArg(L);
  if (o == nullptr) return lua_pushinteger(L, -1), 1;
  // The search begins after the 0-based position start - 1 (-1 and 0 at the first entry).
  const int p = start == -1 ? -1 : lvx::base::SaturatingSub(start, 1);
  for (int i = std::max(p + 1, 0); i < o->EntryCount(); ++i) {
    const bool text = (mode == 0 || mode == 2) && WildcardMatch(o->EntryText(i), pattern);
    bool data = false;
    if (!text && (mode == 1 || mode == 2)) {
      const auto d = o->EntryData(i);
      data = d && WildcardMatch(*d, pattern);
    }
    if (text || data) return lua_pushinteger(L, i + 1), 1;
  }
  lua_pushinteger(L, -1);
  return 1;
}

int GetCount(lua_State* L) {
  CLumivexComboBoxObject* o = ComboArg(L);
  lua_pushinteger(L, o ? o->EntryCount() : -1);
  return 1;
}

int GetItemData(lua_State* L) {
  const int n = CheckIntArg(L, 2);
  CLumivexComboBoxObject* o = nullptr;
  const int index = EntryArg(L, n, o);
  lua_pushstring(L, index == kNoEntry ? "" : o->EntryData(index).value_or("").c_str());
  return 1;
}

int GetItemText(lua_State* L) {
  const int n = CheckIntArg(L, 2);
  CLumivexComboBoxObject* o = nullptr;
  const int index = EntryArg(L, n, o);
  lua_pushstring(L, index == kNoEntry ? "" : o->EntryText(index).c_str());
  return 1;
}

int GetSelected(lua_State* L) {
  CLumivexComboBoxObject* o = ComboArg(L);
  const int selection = o ? o->GetSelection() : -1;
  lua_pushinteger(L, selection < 0 ? -1 : selection + 1);
  return 1;
}

int GetText(lua_State* L) {
  CLumivexComboBoxObject* o = ComboArg(L);
  CKTComboBox* w = o ? o->GetComboWindow() : nullptr;
  lua_pushstring(L, w ? w->GetText().c_str() : "");
  return 1;
}

int ResetContent(lua_State* L) {
  if (CLumivexComboBoxObject* o = ComboArg(L)) o->ResetEntries();
  return 0;
}

int SetItemData(lua_State* L) {
  const int n = CheckIntArg(L, 2);
  const std::string data = LuaCheckString(L, 3);
  CLumivexComboBoxObject* o = nullptr;
  const int index = EntryArg(L, n, o);
  if (index != kNoEntry && !o->SetEntryData(index, data)) SetScriptLastError(L, kComboDataFailed);
  return 0;
}

int SetItemText(lua_State* L) {
  const int n = CheckIntArg(L, 2);
  const std::string text = LuaCheckString(L, 3);
  CLumivexComboBoxObject* o = nullptr;
  const int index = EntryArg(L, n, o);
  if (index == kNoEntry) return 0;
  // The new entry goes in first, so that a refusal leaves the old one and its data in place.
  const std::optional<std::string> data = o->EntryData(index);
  const bool selected = o->GetSelection() == index;
  if (o->InsertEntry(index, text) != index) {
    SetScriptLastError(L, kComboTextFailed);
    return 0;
  }
  o->DeleteEntry(index + 1);
  o->SetEntryData(index, data);
  if (selected) o->SetSelection(index);
  return 0;
}

int SetSelected(lua_State* L) {
  const int n = CheckIntArg(L, 2);
  CLumivexComboBoxObject* o = ComboArg(L);
  if (o == nullptr) return 0;
  const int index = n >= 1 ? n - 1 : n == 0 ? 0 : n;
  if (o->SetSelection(index) < 0) {
    SetScriptLastError(L, kComboSelectFailed);
    return 0;
  }
  if (CKTComboBox* w = o->GetComboWindow()) w->FireSelectEvent();
  return 0;
}

int SetText(lua_State* L) {
  const std::string text = LuaCheckString(L, 2);
  CLumivexComboBoxObject* o = ComboArg(L);
  if (CKTComboBox* w = o ? o->GetComboWindow() : nullptr) w->SetText(text);
  lua_pushstring(L, text.c_str());
  return 1;
}

int SetUpdate(lua_State* L) {
  const bool update = LuaOptBoolean(L, 2, true);
  CLumivexComboBoxObject* o = ComboArg(L);
  if (CKTComboBox* w = o ? o->GetComboWindow() : nullptr) {
    w->SetRedraw(update);
    if (update) w->Invalidate();
  }
  return 0;
}

// What the keys changed: the window is made anew (every own key), the items are sorted.
enum : unsigned { kRebuild = 1u << 0, kSorted = 1u << 1 };

// Reported, never taken: the opened list's height follows "LinesToDisplay".
void GetHeight(const PropertyReport& report, const PropertyEntry&) {
  lua_pushinteger(report.L, report.object.GetRect().Height());
}

using O = CLumivexComboBoxObject;
using OK = KindProperties<O>;
// The factory takes no reading order.
constexpr auto kComboBoxProperties = JoinProperties(
    MarkAll(OK::Font<&O::m_font>(), kRebuild),
    std::array{OK::Flag<&O::m_sort>("Sort").Marks(kSorted),
               OK::Int<&O::m_comboStyle>("ComboStyle").Range(0, 1).Marks(kRebuild),
               OK::Int<&O::m_linesToDisplay>("LinesToDisplay").Range(0, std::numeric_limits<int>::max()).Marks(kRebuild),
               OK::Int<&O::m_readOrder>("ReadOrder").Uses(kUseGet | kUseSet).Marks(kRebuild),
               OK::Colour<&O::m_backgroundColor>("BackgroundColor").Marks(kRebuild),
               OK::Colour<&O::m_textColor>("TextColor").Marks(kRebuild),
               PropertyEntry{"Height", GetHeight, nullptr, kUseGet}});

int GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, kComboBoxProperties); }

// A rebuilt window is redrawn whatever the redraw switch says.
int SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    auto& o = static_cast<CLumivexComboBoxObject&>(writer.Object());
    writer.HandPositionToMove();
    writer.Walk(kComboBoxProperties);
    const unsigned marks = writer.Marks();
    if ((marks & kSorted) && o.m_sort) o.m_items.Sort();
    if (marks & (kRebuild | kSorted)) writer.ReleaseWindowOnRedraw(true);
  });
}

// The factory's walk: no reading order; "Height" is no key of the kind (the constructor's
// height stays).
int ReadNewComboBox(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kComboBoxLibrary = {
    .kind = kKindComboBox,
    .setSizeWidthOnly = true,
    .keys = kKeyVisible | kKeyTooltip | kKeyWindowHandle,
    .readNew = ReadNewComboBox,
};

int ReadNewComboBox(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  auto& o = static_cast<CLumivexComboBoxObject&>(object);
  CNewObjectReader reader(L, kComboBoxLibrary, object, table, offset);
  reader.Walk(kComboBoxProperties);
  if (reader.Marks() & kSorted) o.m_items.Sort();
  reader.Finish();
  return kResultSuccess;
}

const ScriptAction kComboBoxActions[] = {
    {"AddItem", AddItem, 2},          {"DeleteItem", DeleteItem, 2},     {"FindItem", FindItem, 4},
    {"GetCount", GetCount, 1},        {"GetItemData", GetItemData, 2},   {"GetItemText", GetItemText, 2},
    {"GetProperties", GetProperties}, {"GetSelected", GetSelected, 1},   {"GetText", GetText, 1},
    {"InsertItem", InsertItem, 3},    {"ResetContent", ResetContent, 1}, {"SetItemData", SetItemData, 3},
    {"SetItemText", SetItemText, 3},  {"SetProperties", SetProperties},  {"SetSelected", SetSelected, 2},
    {"SetText", SetText, 2},          {"SetUpdate", SetUpdate, 1},       {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding ComboBoxLibrary() { return {&kComboBoxLibrary, kComboBoxActions, kComboBoxProperties}; }
