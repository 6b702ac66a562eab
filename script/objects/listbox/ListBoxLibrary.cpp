// "ListBox": the items of the list box objects (kind 9) of the current page or open dialog.
// The items live in the object, window or not; every change refills the window when the
// object's update flag is set.

#include <array>
#include <cstdint>

#include "classlib/foundation/fonts/KTFont.h"
#include "core/document/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "objects/forms/ListBoxObject.h"
#include "objects/base/ObjectKinds.h"
#include "platform/lua/lua.h"
#include "script/LibraryServices.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/ListControlArgs.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"

using lvx::base::Rect;

namespace {

CLumivexListBoxObject* FindListBox(lua_State* L, const std::string& name) {
  CRuntimeDoc* doc = LibraryDocument(L);
  if (doc == nullptr) return nullptr;
  return dynamic_cast<CLumivexListBoxObject*>(doc->FindObject(name, kKindListBox, L));
}

// The object named by argument 1; stores 1100 when it is missing.
CLumivexListBoxObject* ListBoxArg(lua_State* L) {
  CLumivexListBoxObject* object = FindListBox(L, LuaCheckString(L, 1));
  if (object == nullptr) SetScriptLastError(L, kResultObjectNotFound);
  return object;
}

// A position the read and change actions accept: 1 to the count, or -1 for the last item.
bool IsItemIndex(const CLumivexListBoxObject& o, int index) {
  return index == -1 || (index >= 1 && index <= o.m_items.GetCount());
}

// The object named by argument 1 when index names one of its items; else nullptr, with 1100 or
// 1702 stored.
CLumivexListBoxObject* ListBoxWithItem(lua_State* L, int index) {
  CLumivexListBoxObject* o = ListBoxArg(L);
  if (o != nullptr && !IsItemIndex(*o, index)) {
    SetScriptLastError(L, kListBoxBadIndex);
    return nullptr;
  }
  return o;
}

// Refills the window after a change, keeping the top item and without flicker; after an
// insertion (a 1-based position) only the new entry needs to go in.
void Refresh(CLumivexListBoxObject& o, bool keepTop = true, int inserted = 0) {
  if (!o.m_update) return;
  CLVXListBox* w = o.GetListWindow();
  if (w == nullptr) return;
  // One new entry keeps the top entry where it was: no refill, no scrolling (both cost time
  // in proportion to the list, so long lists would fill in quadratic time).
  if (inserted > 0 && o.InsertIntoControl(inserted)) return;
  // An emptied list has no top entry to keep (asking would lay out the old entries).
  const bool keep = keepTop && o.m_items.GetCount() > 0;
  const int top = keep ? w->GetTopIndex() : 0;
  w->SetRedraw(false);
  o.RefillControl();
  if (keep) w->SetTopIndex(top);
  w->SetRedraw(true);
  w->Invalidate();
}

int AddItem(lua_State* L) {
  const std::string text = LuaCheckString(L, 2);
  const std::string data = OptStringArg(L, 3, "");
  const int check = OptNumberArgNilZero(L, 4, 0);
  CLumivexListBoxObject* o = ListBoxArg(L);
  if (o == nullptr) {
    lua_pushinteger(L, -1);
    return 1;
  }
  const int index = o->m_items.AddItem(text, data, check, o->m_sort != 0);
  if (index == -1) SetScriptLastError(L, kListBoxAddFailed);
  else Refresh(*o, true, index);
  lua_pushinteger(L, index);
  return 1;
}

int InsertItem(lua_State* L) {
  const int at = CheckIntArg(L, 2);
  const std::string text = LuaCheckString(L, 3);
  const std::string data = OptStringArg(L, 4, "");
  const int check = OptNumberArgNilZero(L, 5, 0);
  CLumivexListBoxObject* o = ListBoxArg(L);
  if (o == nullptr) {
    lua_pushinteger(L, -1);
    return 1;
  }
  int index;
  if (o->m_sort) {
    index = o->m_items.AddItem(text, data, check, true);
    if (index == -1) SetScriptLastError(L, kListBoxAddFailed);
  } else {
    index = o->m_items.InsertItem(at, text, data, check);
    if (index == -1) SetScriptLastError(L, kListBoxInsertFailed);
  }
  if (index != -1) Refresh(*o, true, index);
  lua_pushinteger(L, index);
  return 1;
}

int DeleteItem(lua_State* L) {
  const int index = CheckIntArg(L, 2);
  CLumivexListBoxObject* o = ListBoxWithItem(L, index);
  if (o == nullptr) return 0;
  o->m_items.DeleteItem(index);
  Refresh(*o);
  return 0;
}

int GetCount(lua_State* L) {
  CLumivexListBoxObject* o = ListBoxArg(L);
  lua_pushinteger(L, o ? o->m_items.GetCount() : -1);
  return 1;
}

// The read actions: the item at a valid index, else their neutral result with 1702.
template <class Push, class Fail>
int ReadItem(lua_State* L, Push push, Fail fail) {
  const int index = CheckIntArg(L, 2);
  CLumivexListBoxObject* o = ListBoxWithItem(L, index);
  if (o == nullptr) return fail(), 1;
  push(*o, index);
  return 1;
}

int GetItemText(lua_State* L) {
  return ReadItem(
      L, [&](CLumivexListBoxObject& o, int i) { lua_pushstring(L, o.m_items.GetItemText(i).c_str()); },
      [&] { lua_pushstring(L, ""); });
}

int GetItemData(lua_State* L) {
  return ReadItem(
      L, [&](CLumivexListBoxObject& o, int i) { lua_pushstring(L, o.m_items.GetItemData(i).c_str()); },
      [&] { lua_pushstring(L, ""); });
}

int GetItemCheck(lua_State* L) {
  return ReadItem(
      L, [&](CLumivexListBoxObject& o, int i) { lua_pushinteger(L, o.m_items.GetItemCheck(i)); },
      [&] { lua_pushinteger(L, -1); });
}

int IsItemSelected(lua_State* L) {
  return ReadItem(
      L, [&](CLumivexListBoxObject& o, int i) { lua_pushboolean(L, o.m_items.IsItemSelected(i) != 0); },
      [&] { lua_pushboolean(L, 0); });
}

int SetItemText(lua_State* L) {
  const int index = CheckIntArg(L, 2);
  const std::string text = LuaCheckString(L, 3);
  CLumivexListBoxObject* o = ListBoxWithItem(L, index);
  if (o == nullptr) return 0;
  o->m_items.SetItemText(index, text);
  Refresh(*o);
  return 0;
}

int SetItemData(lua_State* L) {
  const int index = CheckIntArg(L, 2);
  const std::string data = LuaCheckString(L, 3);
  CLumivexListBoxObject* o = ListBoxWithItem(L, index);
  if (o == nullptr) return 0;
  o->m_items.SetItemData(index, data);  // data is not shown: no refill
  return 0;
}

int SetItemCheck(lua_State* L) {
  const int index = CheckIntArg(L, 2);
  const int state = CheckIntArg(L, 3);
  CLumivexListBoxObject* o = ListBoxArg(L);
  if (o == nullptr) return 0;
  if (index != -2 && !IsItemIndex(*o, index)) {
    SetScriptLastError(L, kListBoxBadIndex);
    return 0;
  }
  if (state < 0 || state > 2) {
    SetScriptLastError(L, kListBoxBadCheckState);
    return 0;
  }
  o->m_items.SetItemCheck(index, state);
  if (!o->m_update || o->m_listType == 0) return 0;
  if (auto* w = dynamic_cast<CLVXCheckListBox*>(o->GetListWindow())) {
    Refresh(*o);
    w->FireCheckEvent();
  }
  return 0;
}

int SelectItem(lua_State* L) {
  const int index = CheckIntArg(L, 2);
  CLumivexListBoxObject* o = ListBoxWithItem(L, index);
  if (o == nullptr) return 0;
  if (!o->m_multipleSelection) o->m_items.DeselectItem(-1);
  o->m_items.SelectItem(index);
  if (!o->m_update) return 0;
  if (CLVXListBox* w = o->GetListWindow()) {
    Refresh(*o, false);
    w->FireSelectEvent();
  }
  return 0;
}

int DeselectItem(lua_State* L) {
  const int index = CheckIntArg(L, 2);
  CLumivexListBoxObject* o = ListBoxWithItem(L, index);
  if (o == nullptr) return 0;
  o->m_items.DeselectItem(index);
  Refresh(*o);
  return 0;
}

// A table of the 1-based positions of the items that match, or nil for none.
template <class Match>
void PushPositions(lua_State* L, const CListBoxList& items, Match match) {
  int n = 0;
  for (int i = 1; i <= items.GetCount(); ++i) {
    if (!match(*items.GetItem(i))) continue;
    if (n == 0) lua_newtable(L);
    lua_pushinteger(L, i);
    lua_rawseti(L, -2, ++n);
  }
  if (n == 0) lua_pushnil(L);
}

int GetSelected(lua_State* L) {
  CLumivexListBoxObject* o = ListBoxArg(L);
  if (o == nullptr) {
    lua_pushnil(L);
    return 1;
  }
  PushPositions(L, o->m_items, [](const CListBoxItem& item) { return item.m_selected != 0; });
  return 1;
}

int GetSelectedCount(lua_State* L) {
  CLumivexListBoxObject* o = ListBoxArg(L);
  lua_pushinteger(L, o ? o->m_items.GetSelectedCount() : -1);
  return 1;
}

// A check state argument outside 0 to 2 counts as 1.
int CheckStateArg(lua_State* L, int index) {
  const int state = OptNumberArgNilZero(L, index, 1);
  return state < 0 || state > 2 ? 1 : state;
}

int GetChecked(lua_State* L) {
  const int state = CheckStateArg(L, 2);
  CLumivexListBoxObject* o = ListBoxArg(L);
  if (o == nullptr) {
    lua_pushnil(L);
    return 1;
  }
  PushPositions(L, o->m_items, [&](const CListBoxItem& item) { return item.m_checkState == state; });
  return 1;
}

int GetCheckedCount(lua_State* L) {
  const int state = CheckStateArg(L, 2);
  CLumivexListBoxObject* o = ListBoxArg(L);
  lua_pushinteger(L, o ? o->m_items.GetCheckedCount(state) : -1);
  return 1;
}

int FindItem(lua_State* L) {
  const int start = CheckIntArg(L, 2);
  const int mode = CheckIntArg(L, 3);
  const std::string pattern = LuaCheckString(L, 4);
  CLumivexListBoxObject* o = ListBoxWithItem(L, start);
  if (o == nullptr) {
    lua_pushinteger(L, -1);
    return 1;
  }
  // A valid start k begins after item k: the list counts its start from 0.
  lua_pushinteger(L, o->m_items.FindItem(start, mode, pattern));
  return 1;
}

int GetType(lua_State* L) {
  CLumivexListBoxObject* o = ListBoxArg(L);
  lua_pushinteger(L, o ? o->m_listType : -1);
  return 1;
}

int SetType(lua_State* L) {
  const int type = CheckIntArg(L, 2);
  CLumivexListBoxObject* o = ListBoxArg(L);
  if (o == nullptr) return 0;
  if (type != 0 && type != 1) {
    SetScriptLastError(L, kListBoxBadType);
    return 0;
  }
  if (type == o->m_listType) return 0;
  CLVXListBox* old = o->GetListWindow();
  const int top = old ? old->GetTopIndex() : -1;
  ui::Window* page = old ? old->GetParent() : nullptr;
  o->m_listType = type;
  o->ReleaseResources();
  if (page != nullptr) {
    // The window of the new type is made at once, filled from the list, and scrolled to the
    // item the old one showed on top.
    o->Draw(page, nullptr, nullptr, 0);
    if (CLVXListBox* w = o->GetListWindow()) {
      w->SetRedraw(false);
      w->SetTopIndex(top);
      w->SetRedraw(true);
    }
  }
  if (IObjectDisplayHost* host = o->DisplayHost()) host->InvalidateCurrentContainer(o->GetRect());
  return 0;
}

int SetUpdate(lua_State* L) {
  const bool update = LuaOptBoolean(L, 2, true);
  CLumivexListBoxObject* o = ListBoxArg(L);
  if (o == nullptr) return 0;
  o->m_update = update ? 1 : 0;
  if (update) Refresh(*o);
  return 0;
}

// What the keys changed: the window is made anew (every own key but "ListBoxType"), the
// items are sorted.
enum : unsigned { kRebuild = 1u << 0, kSorted = 1u << 1 };
using O = CLumivexListBoxObject;
using OK = KindProperties<O>;
// The factory takes no reading order and no list type.
constexpr auto kListBoxProperties = JoinProperties(
    MarkAll(OK::Font<&O::m_font>(), kRebuild),
    std::array{OK::Flag<&O::m_multipleSelection>("MultipleSelection").Marks(kRebuild),
               OK::Flag<&O::m_vScrollbar>("VScrollbar").Marks(kRebuild),
               OK::Flag<&O::m_hScrollbar>("HScrollbar").Marks(kRebuild), OK::Flag<&O::m_sort>("Sort").Marks(kSorted),
               OK::Colour<&O::m_backgroundColor>("BackgroundColor").Marks(kRebuild),
               OK::Colour<&O::m_textColor>("TextColor").Marks(kRebuild),
               OK::Int<&O::m_border>("Border").Range(0, 2).Marks(kRebuild),
               OK::Int<&O::m_readOrder>("ReadOrder").Uses(kUseGet | kUseSet).Marks(kRebuild),
               OK::Int<&O::m_listType>("ListBoxType").Uses(kUseGet | kUseSet)});

int GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, kListBoxProperties); }

// A rebuilt window is redrawn whatever the redraw switch says.
int SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    auto& o = static_cast<CLumivexListBoxObject&>(writer.Object());
    writer.HandPositionToMove();
    writer.Walk(kListBoxProperties);
    const unsigned marks = writer.Marks();
    if ((marks & kSorted) && o.m_sort) {
      o.m_items.Sort();
      o.m_items.DeselectItem(-1);
    }
    if (marks & (kRebuild | kSorted)) writer.ReleaseWindowOnRedraw(true);
  });
}

// The factory's walk: no reading order and no list type; a new list has no item to sort.
int ReadNewListBox(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kListBoxLibrary = {
    .kind = kKindListBox,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyWindowHandle,
    .readNew = ReadNewListBox,
};

int ReadNewListBox(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  auto& o = static_cast<CLumivexListBoxObject&>(object);
  CNewObjectReader reader(L, kListBoxLibrary, object, table, offset);
  reader.Walk(kListBoxProperties);
  if (reader.Marks() & kSorted) o.m_items.Sort();
  reader.Finish();
  return kResultSuccess;
}

const ScriptAction kListBoxActions[] = {
    {"AddItem", AddItem, 2},
    {"DeleteItem", DeleteItem, 2},
    {"DeselectItem", DeselectItem, 2},
    {"FindItem", FindItem, 4},
    {"GetChecked", GetChecked, 1},
    {"GetCheckedCount", GetCheckedCount, 1},
    {"GetCount", GetCount, 1},
    {"GetItemCheck", GetItemCheck, 2},
    {"GetItemData", GetItemData, 2},
    {"GetItemText", GetItemText, 2},
    {"GetProperties", GetProperties},
    {"GetSelected", GetSelected, 1},
    {"GetSelectedCount", GetSelectedCount, 1},
    {"GetType", GetType, 1},
    {"InsertItem", InsertItem, 3},
    {"IsItemSelected", IsItemSelected, 2},
    {"SelectItem", SelectItem, 2},
    {"SetItemCheck", SetItemCheck, 3},
    {"SetItemData", SetItemData, 3},
    {"SetItemText", SetItemText, 3},
    {"SetProperties", SetProperties},
    {"SetType", SetType, 2},
    {"SetUpdate", SetUpdate, 1},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding ListBoxLibrary() { return {&kListBoxLibrary, kListBoxActions, kListBoxProperties}; }
