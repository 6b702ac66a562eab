// "Web": the web objects (kind 6) of the current page or dialog: navigate, write HTML text into
// the loaded document, go back and forward, refresh, stop, print, read the address, the silent
// mode and the property table. An action on an object whose browser does not exist yet (before
// its first draw, after its page was left) changes what is stored and succeeds, but for
// "LoadHTML"; a browser that refuses a call answers 1115.

#include <string>

#include "engine/ScriptConventions.h"
#include "objects/base/ObjectKinds.h"
#include "objects/media/WebObject.h"
#include "platform/lua/lua.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"

namespace {

constexpr int kWebBrowserFailed = 1115;
constexpr int kWebObjectDisabled = 1118;
constexpr int kWebNoBrowser = 2000;

CLumivexWebObject* WebArg(lua_State* L) {
  auto* o = FindScriptObjectAs<CLumivexWebObject>(L, LuaCheckStringView(L, 1), kKindWeb);
  if (o == nullptr) SetScriptLastError(L, kResultObjectNotFound);
  return o;
}

// Runs a call on the browser when there is one; its refusal is 1115.
template <typename Call>
int BrowserAction(lua_State* L, Call call) {
  CLumivexWebObject* o = WebArg(L);
  if (o == nullptr) return 0;
  if (CWebBrowserCtrl* browser = o->GetBrowser(); browser != nullptr && !call(*o, *browser))
    SetScriptLastError(L, kWebBrowserFailed);
  return 0;
}

int Back(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  // Only once the browser has said that going back is possible.
  return BrowserAction(L,
                       [](CLumivexWebObject& o, CWebBrowserCtrl& b) { return !o.CanGoBack() || b.GoBack(); });
}

int Forward(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  return BrowserAction(
      L, [](CLumivexWebObject& o, CWebBrowserCtrl& b) { return !o.CanGoForward() || b.GoForward(); });
}

int Refresh(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  return BrowserAction(L, [](CLumivexWebObject&, CWebBrowserCtrl& b) { return b.Refresh(); });
}

int Stop(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  return BrowserAction(L, [](CLumivexWebObject&, CWebBrowserCtrl& b) { return b.Stop(); });
}

int Print(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  // May be left out (true); an explicit nil is a wrong type.
  const bool noPrompt = lua_gettop(L) >= 2 ? LuaCheckBoolean(L, 2) : true;
  return BrowserAction(L, [&](CLumivexWebObject&, CWebBrowserCtrl& b) { return b.Print(!noPrompt); });
}

int LoadURL(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string url = LuaCheckString(L, 2);
  CLumivexWebObject* o = WebArg(L);
  if (o == nullptr) return 0;
  if (!o->IsEnabled()) {
    SetScriptLastError(L, kWebObjectDisabled);
    return 0;
  }
  o->SetURL(ResolvePath(L, url));
  if (CWebBrowserCtrl* browser = o->GetBrowser(); browser != nullptr && !browser->Navigate(o->GetURL()))
    SetScriptLastError(L, kWebBrowserFailed);
  return 0;
}

int LoadHTML(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string html = LuaCheckString(L, 2);
  CLumivexWebObject* o = WebArg(L);
  bool loaded = false;
  if (o != nullptr && o->GetBrowser() == nullptr)
    SetScriptLastError(L, kWebNoBrowser);
  else if (o != nullptr)
    loaded = o->LoadHTML(html);
  lua_pushboolean(L, loaded ? 1 : 0);
  return 1;
}

int GetURL(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  CLumivexWebObject* o = WebArg(L);
  CWebBrowserCtrl* browser = o ? o->GetBrowser() : nullptr;
  const std::string url = browser ? browser->GetLocationURL() : std::string();
  lua_pushlstring(L, url.data(), url.size());
  return 1;
}

int SetSilent(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  // Left out or nil: on.
  const bool silent = LuaArgPresent(L, 2) ? LuaCheckBoolean(L, 2) : true;
  if (CLumivexWebObject* o = WebArg(L)) o->SetSilent(silent);
  return 0;
}

int IsSilent(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  CLumivexWebObject* o = WebArg(L);
  lua_pushboolean(L, o != nullptr && o->IsSilent() ? 1 : 0);
  return 1;
}

int GetProperties(lua_State* L) {
  return GetObjectPropertiesAction(L, [](lua_State* L, CLumivexBaseObject& object) {
    auto& o = static_cast<CLumivexWebObject&>(object);
    // The address only where a browser shows it.
    if (CWebBrowserCtrl* browser = o.GetBrowser()) SetStringField(L, "URL", browser->GetLocationURL());
    SetBooleanField(L, "ShowBorder", o.GetShowBorder());
    SetBooleanField(L, "ShowScrollbars", o.GetShowScrollbars());
  });
}

// A border or scroll-bar change makes the browser anew (at the next draw); it starts at the page
// the user had reached, which the object keeps as its address.
int SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    auto& o = static_cast<CLumivexWebObject&>(writer.Object());
    lua_State* L = writer.State();
    std::string current = o.GetURL();
    if (CWebBrowserCtrl* browser = o.GetBrowser()) {
      const std::string shown = browser->GetLocationURL();
      if (!shown.empty()) current = shown;
    }
    std::string address;
    bool navigate = false;
    writer.HandPositionToMove();
    writer.Walk([&](const std::string& key, int index) {
      bool flag = false;
      if (key == "URL") {
        if (ReadPropertyString(L, index, address)) navigate = true;
        return true;
      }
      const bool border = key == "ShowBorder", scrollbars = key == "ShowScrollbars";
      if (!border && !scrollbars) return false;
      if (ReadPropertyBoolean(L, index, flag)) {
        if (border)
          o.SetShowBorder(flag);
        else
          o.SetShowScrollbars(flag);
        address = current;
        navigate = true;
      }
      return true;
    });
    if (!navigate || !o.IsEnabled()) return;
    o.SetURL(ResolvePath(L, address));
    if (CWebBrowserCtrl* browser = o.GetBrowser(); browser != nullptr && !browser->Navigate(o.GetURL()))
      writer.SetCode(kWebBrowserFailed);
  });
}

int ReadNewWeb(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kWebLibrary = {
    .kind = kKindWeb,
    .keys = kKeyVisible | kKeyHeight | kKeyWindowHandle,
    .readNew = ReadNewWeb,
};

int ReadNewWeb(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  auto& o = static_cast<CLumivexWebObject&>(object);
  CNewObjectReader reader(L, kWebLibrary, object, table, offset);
  reader.Walk([&](const std::string& key, int index) {
    std::string text;
    bool flag = false;
    if (key == "URL") {
      if (ReadPropertyString(L, index, text)) o.SetURL(text);
      return true;
    }
    if (key == "ShowBorder" || key == "ShowScrollbars") {
      if (ReadPropertyBoolean(L, index, flag)) {
        if (key == "ShowBorder")
          o.SetShowBorder(flag);
        else
          o.SetShowScrollbars(flag);
      }
      return true;
    }
    return false;
  });
  reader.Finish();
  return kResultSuccess;
}

// With the eight common actions: Back, Forward, GetPos, GetProperties, GetSize, GetURL,
// IsEnabled, IsSilent, IsVisible, LoadHTML, LoadURL, Print, Refresh, SetEnabled, SetPos,
// SetProperties, SetSilent, SetSize, SetVisible, Stop.
const ScriptAction kWebActions[] = {
    {"Back", Back},
    {"Forward", Forward},
    {"GetProperties", GetProperties},
    {"GetURL", GetURL},
    {"IsSilent", IsSilent},
    {"LoadHTML", LoadHTML},
    {"LoadURL", LoadURL},
    {"Print", Print},
    {"Refresh", Refresh},
    {"SetProperties", SetProperties},
    {"SetSilent", SetSilent},
    {"Stop", Stop},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding WebLibrary() { return {&kWebLibrary, kWebActions}; }
