// The "Application" actions on the project's pages and dialog definitions: their names, the
// current ones, their event scripts, page and dialog properties, and the keyword search and
// index over all pages. Changes are made to the loaded records and last for the run.

#include "script/app/ApplicationPageActions.h"

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "classlib/foundation/text/KTStringList.h"
#include "core/pages/LumivexMenuDialog.h"
#include "core/document/RuntimeDoc.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "script/LibraryServices.h"
#include "script/app/ContainerOperations.h"

namespace {

constexpr int kPageNotFound = 1300;
constexpr int kNoCurrentPage = 2800;
constexpr int kDialogNotFound = 5000;
constexpr int kNoDialogOpen = 5001;

void PushString(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }

// Pushes {1 = s1, 2 = s2, ...}.
void PushStringArray(lua_State* L, const std::vector<std::string>& items) {
  lua_createtable(L, static_cast<int>(items.size()), 0);
  for (size_t i = 0; i < items.size(); ++i) {
    PushString(L, items[i]);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
}

// Pushes the array, or nil for none.
void PushNamesOrNil(lua_State* L, const std::vector<std::string>& names) {
  if (names.empty())
    lua_pushnil(L);
  else
    PushStringArray(L, names);
}

// The first page of exactly that name (the script actions).
CLumivexMenuPage* FindPageExact(const CRuntimeDoc* doc, const std::string& name) {
  for (CLumivexMenuPage* page : ProjectPages(doc))
    if (page->m_name == name) return page;
  return nullptr;
}

// The page of that name without regard to case (the property actions).
CLumivexMenuPage* FindPageAnyCase(const CRuntimeDoc* doc, const std::string& name) {
  const int index = doc ? doc->FindPageIndex(name) : -1;
  return index >= 0 ? doc->GetPage(index) : nullptr;
}

CLumivexMenuDialog* FindDialog(const CRuntimeDoc* doc, const std::string& name) {
  return doc ? doc->FindDialog(name) : nullptr;
}

// The script of an event of the record (without regard to the event name's case).
int GetRecordScript(const CLumivexMenuPage* record, int notFound, const std::string& event, std::string& script) {
  script.clear();
  if (record == nullptr) return notFound;
  const CKTEvent* e = record->FindEvent(event);
  if (e == nullptr) return kResultEventNotFound;
  script = e->GetScript();
  return kResultSuccess;
}

int SetRecordScript(CLumivexMenuPage* record, int notFound, const std::string& event, const std::string& script) {
  if (record == nullptr) return notFound;
  CKTEvent* e = record->FindEvent(event);
  if (e == nullptr) return kResultEventNotFound;
  e->SetScript(script);
  return kResultSuccess;
}

// "Application.GetCurrentPage"(): the name; "" and 2800 while no page is current.
int Application_GetCurrentPage(lua_State* L) {
  ResetScriptLastError(L);
  const CRuntimeDoc* doc = LibraryDocument(L);
  const CLumivexMenuPage* page = doc ? doc->GetCurrentPage() : nullptr;
  SetScriptLastError(L, page ? kResultSuccess : kNoCurrentPage);
  PushString(L, page ? page->m_name : std::string());
  return 1;
}

// "Application.GetPages"(): the page names in project order; nil for none.
int Application_GetPages(lua_State* L) {
  ResetScriptLastError(L);
  std::vector<std::string> names;
  for (const CLumivexMenuPage* page : ProjectPages(LibraryDocument(L))) names.push_back(page->m_name);
  SetScriptLastError(L, kResultSuccess);
  PushNamesOrNil(L, names);
  return 1;
}

// "Application.GetPageScript"(page, event): the page by exact name, the event in any case.
int Application_GetPageScript(lua_State* L) {
  const std::string page = LuaCheckString(L, 1);
  const std::string event = LuaCheckString(L, 2);
  std::string script;
  SetScriptLastError(L, GetRecordScript(FindPageExact(LibraryDocument(L), page), kPageNotFound, event, script));
  PushString(L, script);
  return 1;
}

// "Application.SetPageScript"(page, event, script): an event the page lacks is not created.
int Application_SetPageScript(lua_State* L) {
  const std::string page = LuaCheckString(L, 1);
  const std::string event = LuaCheckString(L, 2);
  const std::string script = LuaCheckString(L, 3);
  SetScriptLastError(L, SetRecordScript(FindPageExact(LibraryDocument(L), page), kPageNotFound, event, script));
  return 0;
}

// "Application.GetPageProperties"(page): the background and keyword settings; nil and 1300 for
// no such page.
int Application_GetPageProperties(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const CLumivexMenuPage* page = FindPageAnyCase(LibraryDocument(L), name);
  if (page == nullptr) {
    SetScriptLastError(L, kPageNotFound);
    lua_pushnil(L);
    return 1;
  }
  SetScriptLastError(L, kResultSuccess);
  lua_createtable(L, 0, 8);
  lua_pushboolean(L, page->m_useCustomSettings);
  lua_setfield(L, -2, "UseCustomSettings");
  lua_pushinteger(L, page->m_backgroundType);
  lua_setfield(L, -2, "BackgroundType");
  lua_pushinteger(L, static_cast<lua_Integer>(page->m_backgroundColor));
  lua_setfield(L, -2, "BackgroundColor");
  lua_pushinteger(L, static_cast<lua_Integer>(page->m_gradientColor));
  lua_setfield(L, -2, "GradientColorTop");
  PushString(L, ResolvePath(L, page->m_imageFile));
  lua_setfield(L, -2, "ImageFilename");
  lua_pushinteger(L, page->m_imageStretchMode);
  lua_setfield(L, -2, "ImageStretchMode");
  PushString(L, page->m_description);
  lua_setfield(L, -2, "Description");
  std::vector<std::string> keywords;
  if (page->GetKeywords(keywords, true) > 0) {
    PushStringArray(L, keywords);
    lua_setfield(L, -2, "Keywords");
  }
  return 1;
}

// Number values only (no numeric strings), truncated toward zero.
bool ReadNumber(lua_State* L, int index, lua_Integer& value) {
  if (lua_type(L, index) != LUA_TNUMBER) return false;
  value = LuaNumberToInteger<lua_Integer>(lua_tonumber(L, index));
  return true;
}

bool ReadText(lua_State* L, int index, std::string& value) {
  const int type = lua_type(L, index);
  if (type != LUA_TSTRING && type != LUA_TNUMBER) return false;
  lua_pushvalue(L, index);  // a number is turned into text on a copy, not on the walked value
  size_t len = 0;
  const char* s = lua_tolstring(L, -1, &len);
  value.assign(s, len);
  lua_pop(L, 1);
  return true;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The keyword text of a "Keywords" table: its string and number values joined with ",".
std::string JoinKeywords(lua_State* L, int table) {
  std::string joined;
  bool first = true;
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    std::string part;
    if (ReadText(L, -1, part)) {
      if (!first) joined += ',';
      joined += part;
      first = false;
    }
    lua_pop(L, 1);
  }
  return joined;
}

// "Application.SetPageProperties"(page, table): applies the keys of the page properties table;
// the current page is repainted when what it shows changed.
int Application_SetPageProperties(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  LuaCheckTable(L, 2);
  CRuntimeDoc* doc = LibraryDocument(L);
  CLumivexMenuPage* page = FindPageAnyCase(doc, name);
  if (page == nullptr) {
    SetScriptLastError(L, kPageNotFound);
    return 0;
  }
  // What the page shows, to know afterwards whether it must be repainted.
  const struct {
    bool useCustomSettings;
    int backgroundType;
    COLORREF backgroundColor, gradientColor;
    std::string imageFile;
    int imageStretchMode;
  } before{page->m_useCustomSettings, page->m_backgroundType, page->m_backgroundColor,
           page->m_gradientColor,     page->m_imageFile,      page->m_imageStretchMode};
  lua_pushnil(L);
  while (lua_next(L, 2) != 0) {
    if (lua_type(L, -2) == LUA_TSTRING) {
      const std::string key = lua_tostring(L, -2);
      lua_Integer number = 0;
      std::string text;
      if (key == "UseCustomSettings" && lua_type(L, -1) == LUA_TBOOLEAN) {
        page->m_useCustomSettings = lua_toboolean(L, -1) != 0;
      } else if (key == "BackgroundType" && ReadNumber(L, -1, number)) {
        if (number >= 0 && number <= 2) page->m_backgroundType = static_cast<int>(number);
      } else if (key == "BackgroundColor" && ReadNumber(L, -1, number)) {
        page->m_backgroundColor = static_cast<COLORREF>(number);
      } else if (key == "GradientColorTop" && ReadNumber(L, -1, number)) {
        page->m_gradientColor = static_cast<COLORREF>(number);
      } else if (key == "ImageFilename" && ReadText(L, -1, text)) {
        page->m_imageFile = text;
      } else if (key == "ImageStretchMode" && ReadNumber(L, -1, number)) {
        page->m_imageStretchMode = static_cast<int>(number);
      } else if (key == "Description" && ReadText(L, -1, text)) {
        page->m_description = text;
      } else if (key == "Keywords" && lua_istable(L, -1)) {
        page->m_keywords = JoinKeywords(L, lua_gettop(L));
      }
    }
    lua_pop(L, 1);
  }
  const bool fileChanged = !EqualNoCase(before.imageFile, page->m_imageFile);
  const bool repaint = page->m_useCustomSettings != before.useCustomSettings ||
                       page->m_backgroundType != before.backgroundType ||
                       page->m_backgroundColor != before.backgroundColor ||
                       (page->m_gradientColor != before.gradientColor && page->m_backgroundType == 1) ||
                       ((fileChanged || page->m_imageStretchMode != before.imageStretchMode) &&
                        page->m_backgroundType == 2);
  if (repaint && page == doc->GetCurrentPage()) {
    if (fileChanged) page->LoadBackgroundImage();
    if (IRuntimeWindows* windows = doc->GetWindows()) windows->InvalidateMain();
  }
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// "Application.SearchKeywords"(text, [partial = true], [case-sensitive = true]): page name to
// its matching keywords; nil when no page matched.
int Application_SearchKeywords(lua_State* L) {
  const std::string text = LuaCheckString(L, 1);
  // A given flag must be a boolean (nil included); only a missing one takes the default.
  const bool partial = lua_gettop(L) >= 2 ? LuaCheckBoolean(L, 2) : true;
  const bool caseSensitive = lua_gettop(L) >= 3 ? LuaCheckBoolean(L, 3) : true;
  bool any = false;
  lua_newtable(L);
  for (const CLumivexMenuPage* page : ProjectPages(LibraryDocument(L))) {
    std::vector<std::string> matches;
    if (page->SearchKeywords(matches, text, partial, caseSensitive, true) <= 0 || matches.empty()) continue;
    PushStringArray(L, matches);
    lua_setfield(L, -2, page->m_name.c_str());
    any = true;
  }
  SetScriptLastError(L, kResultSuccess);
  if (!any) {
    lua_pop(L, 1);
    lua_pushnil(L);
  }
  return 1;
}

// "Application.MakeKeywordIndex"([sorted = false]): keyword to the pages that list it; sorted:
// ascending without repeats, else in page order as often as listed. nil when no page has one.
int Application_MakeKeywordIndex(lua_State* L) {
  ResetScriptLastError(L);
  const bool sorted = lua_gettop(L) >= 1 ? LuaCheckBoolean(L, 1) : false;
  std::map<std::string, std::vector<std::string>> index;
  if (sorted) {
    std::map<std::string, CSortedStringList> sortedIndex;
    for (const CLumivexMenuPage* page : ProjectPages(LibraryDocument(L))) page->AddToSortedKeywordIndex(sortedIndex);
    for (const auto& [keyword, list] : sortedIndex)
      for (int i = 0; i < list.GetCount(); ++i) index[keyword].push_back(list.GetAt(i));
  } else {
    for (const CLumivexMenuPage* page : ProjectPages(LibraryDocument(L))) page->AddToKeywordIndex(index);
  }
  SetScriptLastError(L, kResultSuccess);
  if (index.empty()) {
    lua_pushnil(L);
    return 1;
  }
  lua_createtable(L, 0, static_cast<int>(index.size()));
  for (const auto& [keyword, names] : index) {
    PushString(L, keyword);
    PushStringArray(L, names);
    lua_rawset(L, -3);
  }
  return 1;
}

// "Application.GetCurrentDialog"(): the innermost open dialog's name; "" and 5001 when none.
int Application_GetCurrentDialog(lua_State* L) {
  ResetScriptLastError(L);
  const CRuntimeDoc* doc = LibraryDocument(L);
  const CLumivexMenuDialog* dialog = doc ? doc->GetInnermostOpenDialog() : nullptr;
  SetScriptLastError(L, dialog ? kResultSuccess : kNoDialogOpen);
  PushString(L, dialog ? dialog->m_name : std::string());
  return 1;
}

// "Application.GetDialogs"(): the dialog names in list order; nil for none.
int Application_GetDialogs(lua_State* L) {
  ResetScriptLastError(L);
  std::vector<std::string> names;
  if (CRuntimeDoc* doc = LibraryDocument(L))
    for (const auto& dialog : doc->GetDialogs())
      if (dialog) names.push_back(dialog->m_name);
  SetScriptLastError(L, kResultSuccess);
  PushNamesOrNil(L, names);
  return 1;
}

int Application_GetDialogScript(lua_State* L) {
  const std::string dialog = LuaCheckString(L, 1);
  const std::string event = LuaCheckString(L, 2);
  std::string script;
  SetScriptLastError(L, GetRecordScript(FindDialog(LibraryDocument(L), dialog), kDialogNotFound, event, script));
  PushString(L, script);
  return 1;
}

int Application_SetDialogScript(lua_State* L) {
  const std::string dialog = LuaCheckString(L, 1);
  const std::string event = LuaCheckString(L, 2);
  const std::string script = LuaCheckString(L, 3);
  SetScriptLastError(L, SetRecordScript(FindDialog(LibraryDocument(L), dialog), kDialogNotFound, event, script));
  return 0;
}

// "Application.GetDialogProperties"(dialog): the window and background settings; nil and 5000.
int Application_GetDialogProperties(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const CLumivexMenuDialog* dialog = FindDialog(LibraryDocument(L), name);
  SetScriptLastError(L, dialog ? kResultSuccess : kDialogNotFound);
  if (dialog)
    dialog->PushProperties(L);
  else
    lua_pushnil(L);
  return 1;
}

// "Application.SetDialogProperties"(dialog, table): the definition's settings. The window of an
// open definition follows through the running dialog, which the running dialogs hand over.
int Application_SetDialogProperties(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  LuaCheckTable(L, 2);
  CLumivexMenuDialog* dialog = FindDialog(LibraryDocument(L), name);
  SetScriptLastError(L, dialog ? dialog->ApplyProperties(L, 2, nullptr) : kDialogNotFound);
  return 0;
}

const ScriptAction kPageAndDialogActions[] = {
    {"GetCurrentPage", Application_GetCurrentPage},
    {"GetPages", Application_GetPages},
    {"GetPageScript", Application_GetPageScript, 2},
    {"GetPageProperties", Application_GetPageProperties, 1},
    {"SetPageScript", Application_SetPageScript, 3},
    {"SetPageProperties", Application_SetPageProperties, 2},
    {"SearchKeywords", Application_SearchKeywords, 1},
    {"MakeKeywordIndex", Application_MakeKeywordIndex},
    {"GetCurrentDialog", Application_GetCurrentDialog},
    {"GetDialogProperties", Application_GetDialogProperties, 1},
    {"GetDialogs", Application_GetDialogs},
    {"GetDialogScript", Application_GetDialogScript, 2},
    {"SetDialogProperties", Application_SetDialogProperties, 2},
    {"SetDialogScript", Application_SetDialogScript, 3},
    {nullptr, nullptr},
};

}  // namespace

void AddApplicationPageActions(lua_State* L) { SetScriptActions(L, kPageAndDialogActions, 0); }

std::vector<CLumivexMenuPage*> ProjectPages(const CRuntimeDoc* doc) {
  std::vector<CLumivexMenuPage*> pages;
  for (int i = 0; doc && i < doc->GetPageCount(); ++i)
    if (CLumivexMenuPage* page = doc->GetPage(i)) pages.push_back(page);
  return pages;
}
