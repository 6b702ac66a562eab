// "StatusDlg": scripts drive the document's status window. The long operations of the file,
// folder, zip and transfer actions call these functions by name through the "StatusDlg" table,
// so a script that replaces one redirects their progress too.

#include "core/frame/KTLUAStatusDlg.h"
#include "core/document/RuntimeDoc.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "script/LibraryServices.h"
#include "script/ScriptLibraries.h"

namespace {

// Codes of the library.
constexpr int kStatusDlgShowFailed = 1400;
constexpr int kStatusDlgHideFailed = 1401;
constexpr int kStatusDlgStatusTextFailed = 1402;
constexpr int kStatusDlgMeterRangeFailed = 1403;
constexpr int kStatusDlgMeterPosFailed = 1404;
constexpr int kStatusDlgMessageFailed = 1405;
constexpr int kStatusDlgTitleFailed = 1406;
// Stored by the two queries that look at the window itself, GetMeterPos and IsCancelled, when it
// does not exist. The other actions have their own code or store 0.
constexpr int kStatusDlgNoWindow = 1407;

// The document owns the window; an engine without one (a tool that runs scripts alone) has no
// status window to drive.
CRuntimeDoc& Doc(lua_State* L) {
  // Control must not come back from the raise below, as no return follows it. That lets callers
  // use the reference without a null check.
  if (CRuntimeDoc* doc = LibraryDocument(L)) return *doc;
  RaiseScriptError(L, "No status window without a running project.");
}

// The ending every action shares: the code, then the values already pushed.
int Done(lua_State* L, int code, int results) {
  // Lua takes the top `results` values of the stack as the return values, so they must be pushed
  // before this call and storing the code must leave them on top.
  SetScriptLastError(L, code);
  return results;
}

int GetAutoSize(lua_State* L) {
  ResetScriptLastError(L);
  // The setting is asked of the document, so it can be read, with code 0, while no window exists.
  const bool autoSize = Doc(L).GetStatusDlgAutoSize();
  lua_pushboolean(L, autoSize);
  return Done(L, 0, 1);
}

int GetMeterPos(lua_State* L) {
  ResetScriptLastError(L);
  const CKTLUAStatusDlg* dlg = Doc(L).GetStatusDlg();
  // -1 stands in when there is no window. The stored code, 1407 or 0, tells the two cases apart.
  lua_pushinteger(L, dlg ? dlg->GetMeterPos() : -1);
  return Done(L, dlg ? 0 : kStatusDlgNoWindow, 1);
}

int Hide(lua_State* L) {
  ResetScriptLastError(L);
  return Done(L, Doc(L).HideStatusDlg() ? 0 : kStatusDlgHideFailed, 0);
}

int SetAutoSize(lua_State* L) {
  Doc(L).SetStatusDlgAutoSize(LuaCheckBoolean(L, 1));
  return Done(L, 0, 0);
}

int SetMessage(lua_State* L) {
  // Read before the document is asked for, so a wrong argument raises its own error even without a
  // project.
  const std::string text = LuaCheckString(L, 1);
  return Done(L, Doc(L).SetStatusDlgMessage(text) ? 0 : kStatusDlgMessageFailed, 0);
}

int SetMeterPos(lua_State* L) {
  const int position = LuaGetInt(L, 1);
  return Done(L, Doc(L).SetStatusDlgMeterPos(position) ? 0 : kStatusDlgMeterPosFailed, 0);
}

int SetMeterRange(lua_State* L) {
  const int low = LuaGetInt(L, 1);
  const int high = LuaGetInt(L, 2);
  // The bounds go on as given, without a check of their order here. The document's answer alone
  // decides between 0 and 1403.
  return Done(L, Doc(L).SetStatusDlgMeterRange(low, high) ? 0 : kStatusDlgMeterRangeFailed, 0);
}

int SetStatusText(lua_State* L) {
  const std::string text = LuaCheckString(L, 1);
  return Done(L, Doc(L).SetStatusDlgStatusText(text) ? 0 : kStatusDlgStatusTextFailed, 0);
}

int SetTitle(lua_State* L) {
  const std::string text = LuaCheckString(L, 1);
  return Done(L, Doc(L).SetStatusDlgTitle(text) ? 0 : kStatusDlgTitleFailed, 0);
}

int ShowCancelButton(lua_State* L) {
  ResetScriptLastError(L);
  // Without arguments the button is shown with the label "Cancel". With only false given, that
  // label is still passed along.
  const bool show = LuaArgPresent(L, 1) ? LuaCheckBoolean(L, 1) : true;
  const std::string text = LuaArgPresent(L, 2) ? LuaCheckString(L, 2) : std::string("Cancel");
  Doc(L).ShowStatusDlgCancelButton(show, text);
  return Done(L, 0, 0);
}

int IsCancelled(lua_State* L) {
  ResetScriptLastError(L);
  const CKTLUAStatusDlg* dlg = Doc(L).GetStatusDlg();
  // Without a window this reads false, so a loop that polls for cancelling goes on unless it also
  // looks at the code.
  lua_pushboolean(L, dlg && dlg->m_cancelled);
  return Done(L, dlg ? 0 : kStatusDlgNoWindow, 1);
}

int SetCancelled(lua_State* L) {
  Doc(L).SetStatusDlgCancelled(LuaCheckBoolean(L, 1));
  return Done(L, 0, 0);
}

int Show(lua_State* L) {
  ResetScriptLastError(L);
  int style = LuaArgPresent(L, 1) ? LuaGetInt(L, 1) : 0;
  // Styles outside 0 to 64 fall back to 0 without an error: 64 is kept, 65 and -1 both become 0.
  if (style < 0 || style > 64) style = 0;
  const bool cancelled = LuaArgPresent(L, 2) ? LuaCheckBoolean(L, 2) : false;
  return Done(L, Doc(L).ShowStatusDlg(style, cancelled) ? 0 : kStatusDlgShowFailed, 0);
}

int ShowProgressMeter(lua_State* L) {
  ResetScriptLastError(L);
  const bool show = LuaArgPresent(L, 1) ? LuaCheckBoolean(L, 1) : true;
  Doc(L).ShowStatusDlgProgressMeter(show);
  return Done(L, 0, 0);
}

// The number after a function matches the arguments it reads without a default. Entries without
// one take none or fill in defaults themselves. The null pair marks the end.
const ScriptAction kStatusDlgActions[] = {
    {"GetAutoSize", GetAutoSize},
    {"GetMeterPos", GetMeterPos},
    {"Hide", Hide},
    {"SetAutoSize", SetAutoSize, 1},
    {"SetMessage", SetMessage, 1},
    {"SetMeterPos", SetMeterPos, 1},
    {"SetMeterRange", SetMeterRange, 2},
    {"SetStatusText", SetStatusText, 1},
    {"SetTitle", SetTitle, 1},
    {"ShowCancelButton", ShowCancelButton},
    {"IsCancelled", IsCancelled},
    {"SetCancelled", SetCancelled, 1},
    {"Show", Show},
    {"ShowProgressMeter", ShowProgressMeter},
    {nullptr, nullptr},
};

}  // namespace

void RegisterStatusDlgLibrary(lua_State* L) { RegisterScriptLibrary(L, "StatusDlg", kStatusDlgActions); }
