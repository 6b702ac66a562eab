// "Page": page changes by name and by position with a back and forward history, page timers
// on the main frame, the page view's size and redraws, and the object actions on the current
// page that it shares with "DialogEx".

#include <cstdint>
#include <string>
#include <vector>

#include "core/view/LVXPrint.h"
#include "core/pages/LumivexMenuDialog.h"
#include "core/frame/MainFrame.h"
#include "core/document/PageNavigation.h"
#include "core/document/RuntimeDoc.h"
#include "core/document/RuntimeMessages.h"
#include "core/view/RuntimeView.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "objects/base/ObjectRoles.h"
#include "platform/ui/shell/prompt.h"
#include "platform/ui/windows/window.h"
#include "script/LibraryServices.h"
#include "script/ScriptLibraries.h"
#include "script/app/ContainerActions.h"
#include "script/app/ContainerOperations.h"

namespace {

constexpr int kPageNotFound = 1300;
constexpr int kNoCurrentPage = 1301;
constexpr int kPageDialogOpen = 1303;

// Whether a delivered jump lets the script go on; read before the jump, since a sent jump runs
// the next page's events first.
bool KeepsRunningAfterJump(CRuntimeDoc& doc) {
  return doc.GetScriptEngine().GetGlobalBoolean("_NoExitScriptOnPageJump");
}

// Ends the running script after a delivered jump, unless the project keeps scripts running.
int EndScriptAfterJump(lua_State* L, bool keepRunning) {
  if (keepRunning) {
    SetScriptLastError(L, kResultSuccess);
    return 0;
  }
  lua_pushstring(L, "__NOREPORT__");
  return lua_error(L);
}

void NoticeInPreview(lua_State* L, const char* action) {
  ui::MessageBox(LibraryFrame(L), std::string(action) + " does not work during a Page Preview", "Notice",
                 MB_ICONINFORMATION);
}

// An optional argument counts as given when its position exists; an explicit nil reads as 0.
bool ArgGiven(lua_State* L, int index) { return lua_gettop(L) >= index; }

// A timer id: the low 32 bits of the number, 0 and a missing id meaning the default id.
unsigned TimerIdArg(lua_State* L, int index) {
  const auto id = ArgGiven(L, index)
                      ? static_cast<std::uint32_t>(LuaNumberToInteger<std::int64_t>(LuaGetNumber(L, index)))
                      : 0u;
  return id == 0 ? IDT_PAGETIMER_DEFAULT : id;
}

// "Page.Jump"(name): the page found by name without regard to case. The history changes only
// for a jump that is delivered; a refused jump leaves it as it was.
int Page_Jump(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  CRuntimeDoc* doc = LibraryDocument(L);
  if (doc == nullptr) {
    SetScriptLastError(L, kResultGenericFailure);
    return 0;
  }
  const bool keepRunning = KeepsRunningAfterJump(*doc);
  if (doc->IsPreviewMode()) {
    NoticeInPreview(L, "Page.Jump");
    SetScriptLastError(L, kResultSuccess);
    return 0;
  }
  if (doc->GetInnermostOpenDialog() != nullptr) {
    SetScriptLastError(L, kPageDialogOpen);
    return 0;
  }
  const int index = doc->FindPageIndex(name);
  if (index < 0) {
    SetScriptLastError(L, kPageNotFound);
    return 0;
  }
  if (!doc->GetNavigation().JumpTo(index, name)) {
    // No view to deliver to: nothing happened.
    SetScriptLastError(L, kResultGenericFailure);
    return 0;
  }
  return EndScriptAfterJump(L, keepRunning);
}

// "Page.Navigate"(mode): first, last, next, previous, back or forward. The jump is always
// posted. Without a target nothing moves and the script goes on.
int Page_Navigate(lua_State* L) {
  const int mode = LuaGetInt(L, 1);
  CRuntimeDoc* doc = LibraryDocument(L);
  if (doc == nullptr) {
    SetScriptLastError(L, kResultGenericFailure);
    return 0;
  }
  const bool keepRunning = KeepsRunningAfterJump(*doc);
  if (doc->GetInnermostOpenDialog() != nullptr) {
    SetScriptLastError(L, kPageDialogOpen);
    return 0;
  }
  if (doc->IsPreviewMode()) {
    // Before any history change: a refused navigation leaves no entries behind.
    NoticeInPreview(L, "Page.Navigate");
    SetScriptLastError(L, kResultSuccess);
    return 0;
  }
  switch (doc->GetNavigation().Navigate(mode)) {
    case CPageNavigation::Outcome::kNoTarget:
      SetScriptLastError(L, kResultSuccess);
      return 0;
    case CPageNavigation::Outcome::kNotDelivered:
      SetScriptLastError(L, kResultGenericFailure);
      return 0;
    case CPageNavigation::Outcome::kDelivered:
      break;
  }
  return EndScriptAfterJump(L, keepRunning);
}

// "Page.StartTimer"([milliseconds], [id]): a timer of the main frame that runs the current page's
// "On Timer" with its id; starting an id again restarts it.
int Page_StartTimer(lua_State* L) {
  ResetScriptLastError(L);
  int period = ArgGiven(L, 1) ? LuaNumberToInteger<int>(LuaGetDuration(L, 1)) : 0;
  if (period < 1) period = static_cast<int>(kPageTimerDefaultPeriodMs);
  const unsigned id = TimerIdArg(L, 2);
  if (CMainFrame* frame = LibraryFrame(L)) frame->StartPageTimer(id, period);
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// "Page.StopTimer"([id]).
int Page_StopTimer(lua_State* L) {
  ResetScriptLastError(L);
  const unsigned id = TimerIdArg(L, 1);
  if (CMainFrame* frame = LibraryFrame(L)) frame->StopPageTimer(id);
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// "Page.GetSize"(): {Width, Height} of the page view's client area; nil without a view.
int Page_GetSize(lua_State* L) {
  ResetScriptLastError(L);
  CRuntimeDoc* doc = LibraryDocument(L);
  IRuntimeWindows* windows = doc ? doc->GetWindows() : nullptr;
  const auto size = windows ? windows->GetViewClientSize() : std::nullopt;
  if (!size) {
    SetScriptLastError(L, kResultObjectNotFound);
    lua_pushnil(L);
    return 1;
  }
  SetScriptLastError(L, kResultSuccess);
  lua_createtable(L, 0, 2);
  lua_pushinteger(L, size->cx);
  lua_setfield(L, -2, "Width");
  lua_pushinteger(L, size->cy);
  lua_setfield(L, -2, "Height");
  return 1;
}

// "Page.Print"([showPrintDialog], [fitToPage]): the current page on one sheet. A printer that is
// missing or a job that failed is reported (generic failure); a print dialog the user closed
// is not a failure.
int Page_Print(lua_State* L) {
  ResetScriptLastError(L);
  const bool showDialog = lua_gettop(L) >= 1 ? LuaCheckBoolean(L, 1) : true;
  const bool fitToPage = lua_gettop(L) >= 2 ? LuaCheckBoolean(L, 2) : true;
  CRuntimeDoc* doc = LibraryDocument(L);
  if (doc == nullptr) {
    SetScriptLastError(L, kResultGenericFailure);
    return 0;
  }
  CLVXPrint print(doc, LibraryView(L), showDialog, fitToPage);
  const CKTPrintBase::Outcome outcome = print.Print();
  const bool failed = outcome == CKTPrintBase::Outcome::NoPrinter || outcome == CKTPrintBase::Outcome::Failed;
  SetScriptLastError(L, failed ? kResultGenericFailure : kResultSuccess);
  return 0;
}

// "Page.Redraw"(): the main window and everything in it, painted now.
int Page_Redraw(lua_State* L) {
  ResetScriptLastError(L);
  if (CMainFrame* frame = LibraryFrame(L)) {
    frame->RedrawNow();
    if (frame->GetView()) frame->GetView()->RedrawNow();  // a frame's repaint leaves its children
  }
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// "Page.RedrawObject"(name): the object's rectangle and 10 pixels around it, painted now. The
// innermost open dialog is searched first; its window paints its own objects.
int Page_RedrawObject(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  CRuntimeDoc* doc = LibraryDocument(L);
  CLumivexMenuDialog* dialog = doc ? doc->GetInnermostOpenDialog() : nullptr;
  CLumivexBaseObject* object = dialog ? FindContainerObject(*dialog, name) : nullptr;
  if (object == nullptr && doc && doc->GetCurrentPage())
    object = FindContainerObject(*doc->GetCurrentPage(), name);
  CMainFrame* frame = LibraryFrame(L);
  if (object && dialog == nullptr && frame && frame->GetView()) {
    lvx::base::Rect rect = object->GetRect();
    rect.InflateRect(10, 10);
    frame->GetView()->RedrawNow(&rect);
  }
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// ---- object actions on the current page (also while a dialog is open) ----

// The current page; null with 1301 stored when there is none.
CLumivexMenuPage* CurrentPageOrCode(lua_State* L) {
  CRuntimeDoc* doc = LibraryDocument(L);
  CLumivexMenuPage* page = doc ? doc->GetCurrentPage() : nullptr;
  if (page == nullptr) SetScriptLastError(L, kNoCurrentPage);
  return page;
}

ui::Window* PageViewWindow(lua_State* L) { return LibraryView(L); }

const ContainerActionTarget kCurrentPage{CurrentPageOrCode, PageViewWindow, kNoCurrentPage};

int Page_EnumerateObjects(lua_State* L) { return ContainerAction_EnumerateObjects(L, kCurrentPage); }
int Page_GetObjectType(lua_State* L) { return ContainerAction_GetObjectType(L, kCurrentPage); }
int Page_ClickObject(lua_State* L) { return ContainerAction_ClickObject(L, kCurrentPage); }
int Page_DeleteObject(lua_State* L) { return ContainerAction_DeleteObject(L, kCurrentPage); }
int Page_GetObjectScript(lua_State* L) { return ContainerAction_GetObjectScript(L, kCurrentPage); }
int Page_SetObjectScript(lua_State* L) { return ContainerAction_SetObjectScript(L, kCurrentPage); }
int Page_SetObjectZOrder(lua_State* L) { return ContainerAction_SetObjectZOrder(L, kCurrentPage); }
int Page_SetFocus(lua_State* L) { return ContainerAction_SetFocus(L, kCurrentPage); }
int Page_GetFocus(lua_State* L) { return ContainerAction_GetFocus(L, kCurrentPage); }
int Page_GetRadioValue(lua_State* L) { return ContainerAction_GetRadioValue(L, kCurrentPage); }
int Page_SetRadioValue(lua_State* L) { return ContainerAction_SetRadioValue(L, kCurrentPage); }

// "Page.CreateObject"(kind, name, properties): a new object on the current page, made by the
// kind's description. Needs the page view (1301 without).
int Page_CreateObject(lua_State* L) {
  const int kind = LuaGetInt(L, 1);
  const std::string name = LuaCheckString(L, 2);
  LuaCheckTable(L, 3);
  CRuntimeDoc* doc = LibraryDocument(L);
  CLumivexMenuPage* page = doc ? doc->GetCurrentPage() : nullptr;
  CRuntimeView* view = LibraryView(L);
  if (page == nullptr || view == nullptr) {
    SetScriptLastError(L, kNoCurrentPage);
    return 0;
  }
  const ObjectFactoryPlace place{doc->IsRedrawEnabled(), view, view->GetToolTip(), view->GetPageOffset()};
  SetScriptLastError(L, CreateContainerObject(L, *page, name, kind, place));
  return 0;
}

// "Page.FireEvent"(instance, event, [variables]): runs the event of the plug-in object whose
// instance has that handle, as "<container> -> <object> -> <event>" with `this` and the
// variables as its prefix. 0 whatever happens.
int Page_FireEvent(lua_State* L) {
  const auto handle = static_cast<std::uint64_t>(LuaNumberToInteger<std::int64_t>(LuaGetNumber(L, 1)));
  const std::string event = LuaCheckString(L, 2);
  const std::string variables = lua_gettop(L) >= 3 ? LuaCheckString(L, 3) : std::string();
  CRuntimeDoc* doc = LibraryDocument(L);
  CLumivexMenuPage* where = nullptr;
  const CLumivexBaseObject* object = doc ? FindPluginObjectOnCurrent(*doc, handle, &where) : nullptr;
  // Copies: the script may delete the object while it runs.
  const std::string script = object ? object->GetEventScript(event) : std::string();
  if (!script.empty()) {
    const std::string name = object->GetName();
    std::string prefix = ThisPrefix(name);
    if (!variables.empty()) {
      prefix += variables;
      prefix.erase(prefix.find_last_not_of(';') + 1);
      prefix += ';';
    }
    CObjectDispatchScope dispatch(where);
    doc->RunScript(script, ObjectChunk(*where, name, event), prefix);
  }
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// "Page.GetPluginObjectPtr"(name): the handle of the named plug-in object's instance; nil when
// there is no such object or it has no instance. 0 whatever happens.
int Page_GetPluginObjectPtr(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  CRuntimeDoc* doc = LibraryDocument(L);
  const auto* plugin =
      dynamic_cast<const IPluginObjectRole*>(doc ? FindPluginObjectByNameOnCurrent(*doc, name) : nullptr);
  const std::uint64_t handle = plugin ? plugin->GetPluginInstanceHandle() : 0;
  SetScriptLastError(L, kResultSuccess);
  if (handle == 0)
    lua_pushnil(L);
  else
    lua_pushinteger(L, static_cast<lua_Integer>(handle));
  return 1;
}


// "Page.DoAutoTab"(forward): the focus to the next (or previous) object in tab order, when the
// project keeps `_AutoTabOrder` and the focus is not in a dialog window.
int Page_DoAutoTab(lua_State* L) {
  const bool forward = LuaCheckBoolean(L, 1);
  if (CRuntimeDoc* doc = LibraryDocument(L)) doc->TabToNextObject(forward);
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

const ScriptAction kPageActions[] = {
    {"ClickObject", Page_ClickObject},
    {"CreateObject", Page_CreateObject, 3},
    {"DeleteObject", Page_DeleteObject},
    {"EnumerateObjects", Page_EnumerateObjects},
    {"FireEvent", Page_FireEvent, 2},
    {"GetFocus", Page_GetFocus},
    {"GetPluginObjectPtr", Page_GetPluginObjectPtr, 1},
    {"GetObjectType", Page_GetObjectType},
    {"GetObjectScript", Page_GetObjectScript},
    {"GetRadioValue", Page_GetRadioValue},
    {"GetSize", Page_GetSize},
    {"Jump", Page_Jump, 1},
    {"Navigate", Page_Navigate, 1},
    {"Print", Page_Print},
    {"Redraw", Page_Redraw},
    {"SetFocus", Page_SetFocus},
    {"SetObjectScript", Page_SetObjectScript},
    {"SetObjectZOrder", Page_SetObjectZOrder},
    {"StartTimer", Page_StartTimer},
    {"StopTimer", Page_StopTimer},
    {"SetRadioValue", Page_SetRadioValue},
    {"RedrawObject", Page_RedrawObject, 1},
    {"DoAutoTab", Page_DoAutoTab, 1},
    {nullptr, nullptr},
};

}  // namespace

void RegisterPageLibrary(lua_State* L) { RegisterScriptLibrary(L, "Page", kPageActions); }
