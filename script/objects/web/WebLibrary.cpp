// "Web": the web objects (kind 6) of the current page or dialog: navigate, write HTML text into
// the loaded document, go back and forward, refresh, stop, print, read the address, the silent
// mode and the property table. An action on an object whose browser does not exist yet (before
// its first draw, after its page was left) changes what is stored and succeeds, but for
// "LoadHTML"; a browser that refuses a call answers 1115.

#include <array>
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
  // Only once the browser has said that going back is possible.
  return BrowserAction(L,
                       [](CLumivexWebObject& o, CWebBrowserCtrl& b) { return !o.CanGoBack() || b.GoBack(); });
}

int Forward(lua_State* L) {
  return BrowserAction(
      L, [](CLumivexWebObject& o, CWebBrowserCtrl& b) { return !o.CanGoForward() || b.GoForward(); });
}

int Refresh(lua_State* L) {
  return BrowserAction(L, [](CLumivexWebObject&, CWebBrowserCtrl& b) { return b.Refresh(); });
}

int Stop(lua_State* L) {
  return BrowserAction(L, [](CLumivexWebObject&, CWebBrowserCtrl& b) { return b.Stop(); });
}

int Print(lua_State* L) {
  // May be left out (true); an explicit nil is a wrong type.
  const bool noPrompt = lua_gettop(L) >= 2 ? LuaCheckBoolean(L, 2) : true;
  return BrowserAction(L, [&](CLumivexWebObject&, CWebBrowserCtrl& b) { return b.Print(!noPrompt); });
}

int LoadURL(lua_State* L) {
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
  CLumivexWebObject* o = WebArg(L);
  CWebBrowserCtrl* browser = o ? o->GetBrowser() : nullptr;
  const std::string url = browser ? browser->GetLocationURL() : std::string();
  lua_pushlstring(L, url.data(), url.size());
  return 1;
}

int SetSilent(lua_State* L) {
  // Left out or nil: on.
  const bool silent = LuaArgPresent(L, 2) ? LuaCheckBoolean(L, 2) : true;
  if (CLumivexWebObject* o = WebArg(L)) o->SetSilent(silent);
  return 0;
}

int IsSilent(lua_State* L) {
  CLumivexWebObject* o = WebArg(L);
  lua_pushboolean(L, o != nullptr && o->IsSilent() ? 1 : 0);
  return 1;
}

// The address is reported only where a browser shows it; "SetProperties" reads it with the
// border and scroll-bar keys (below), the factory stores it as given.
enum : unsigned { kRemakeBrowser = 1u << 0 };
using W = CLumivexWebObject;
using WA = KindAccessors<W>;
void GetShownURL(const PropertyReport& r, const PropertyEntry&) {
  if (CWebBrowserCtrl* browser = static_cast<W&>(r.object).GetBrowser())
    property_rules::PushString(r.L, browser->GetLocationURL());
  else lua_pushnil(r.L);
}
bool SetURL(CPropertyApplier& a, int index, const PropertyEntry&) {
  std::string text;
  if (!ReadPropertyString(a.State(), index, text)) return false;
  static_cast<W&>(a.Object()).SetURL(text);
  return true;
}
constexpr std::array kWebProperties = {
    PropertyEntry{"URL", GetShownURL, SetURL}.Uses(kUseGet | kUseNew),
    WA::Flag<&W::GetShowBorder, &W::SetShowBorder>("ShowBorder").Marks(kRemakeBrowser),
    WA::Flag<&W::GetShowScrollbars, &W::SetShowScrollbars>("ShowScrollbars").Marks(kRemakeBrowser),
};

int GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, kWebProperties); }

// A border or scroll-bar change makes the browser anew (at the next draw); it starts at the page
// the user had reached, which the object keeps as its address. The address goes where the last
// of "URL" and those keys in the table's order says, so the three are read here.
int SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    auto& o = static_cast<W&>(writer.Object());
    lua_State* L = writer.State();
    std::string current = o.GetURL();
    if (CWebBrowserCtrl* browser = o.GetBrowser()) {
      const std::string shown = browser->GetLocationURL();
      if (!shown.empty()) current = shown;
    }
    std::string address;
    bool navigate = false;
    writer.HandPositionToMove();
    writer.Walk(kWebProperties, [&](const std::string& key, int index) {
      if (key == "URL") {
        if (ReadPropertyString(L, index, address)) navigate = true;
        return true;
      }
      const PropertyEntry* e = FindProperty(kWebProperties, key, kUseSet);
      if (e == nullptr || !(e->marks & kRemakeBrowser)) return false;
      if (e->set(writer, index, *e)) {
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
  return ReadNewObjectSharedKeys(object, L, table, offset, kWebLibrary, kWebProperties);
}

// With the eight common actions: Back, Forward, GetPos, GetProperties, GetSize, GetURL,
// IsEnabled, IsSilent, IsVisible, LoadHTML, LoadURL, Print, Refresh, SetEnabled, SetPos,
// SetProperties, SetSilent, SetSize, SetVisible, Stop.
const ScriptAction kWebActions[] = {
    {"Back", Back, 1},
    {"Forward", Forward, 1},
    {"GetProperties", GetProperties},
    {"GetURL", GetURL, 1},
    {"IsSilent", IsSilent, 1},
    {"LoadHTML", LoadHTML, 2},
    {"LoadURL", LoadURL, 2},
    {"Print", Print, 1},
    {"Refresh", Refresh, 1},
    {"SetProperties", SetProperties},
    {"SetSilent", SetSilent, 1},
    {"Stop", Stop, 1},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding WebLibrary() { return {&kWebLibrary, kWebActions, kWebProperties}; }
