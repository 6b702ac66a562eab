// "DialogEx": shows the project's dialogs modally and closes them, runs dialog timers, measures
// and redraws the innermost open dialog and works on its objects (the object actions shared
// with "Page", script/app/ContainerActions.h).

#include <cstdint>
#include <optional>
#include <string>

#include "core/view/LVXPrint.h"
#include "core/pages/LumivexMenuDialog.h"
#include "core/frame/MainFrame.h"
#include "core/dialogs/PageDialog.h"
#include "core/dialogs/PageDialogWnd.h"
#include "core/dialogs/PageDialogWndStack.h"
#include "core/document/RuntimeDoc.h"
#include "core/document/RuntimeMessages.h"
#include "engine/ScriptConventions.h"
#include "platform/ui/shell/prompt.h"
#include "script/LibraryServices.h"
#include "script/ScriptLibraries.h"
#include "script/app/ContainerActions.h"
#include "script/app/ContainerOperations.h"
#include "script/objects/ObjectLibraryCommon.h"

namespace {

constexpr int kDialogNotFound = 5000;
constexpr int kNoDialogOpen = 5001;
constexpr int kDialogAlreadyOpen = 5004;
constexpr int kDialogNoWindow = 5005;
constexpr int kShowWhileStatusShowing = 5006;
constexpr int kCloseWhileStatusShowing = 5007;

bool ArgGiven(lua_State* L, int index) { return lua_gettop(L) >= index; }

// The innermost open dialog window; null when none is open.
CPageDialogWnd* CurrentDialogWnd(lua_State* L) {
  CPageDialogWndStack* dialogs = LibraryDialogs(L);
  return dialogs ? dialogs->GetCurrentDialogWnd() : nullptr;
}

// The innermost open dialog's definition; null with 5001 stored when none is open.
CLumivexMenuPage* CurrentDialogOrCode(lua_State* L) {
  CPageDialogWnd* window = CurrentDialogWnd(L);
  CLumivexMenuDialog* dialog = window ? window->GetDialog() : nullptr;
  if (dialog == nullptr) SetScriptLastError(L, kNoDialogOpen);
  return dialog;
}

ui::Window* CurrentDialogWindow(lua_State* L) {
  CPageDialogWnd* window = CurrentDialogWnd(L);
  return window && window->IsWindow() ? window : nullptr;
}

const ContainerActionTarget kCurrentDialog{CurrentDialogOrCode, CurrentDialogWindow, kNoDialogOpen};

// A timer id: the low 32 bits of the number, 0 and a missing id meaning the default id.
unsigned TimerIdArg(lua_State* L, int index) {
  const auto id = ArgGiven(L, index)
                      ? static_cast<std::uint32_t>(LuaNumberToInteger<std::int64_t>(LuaGetNumber(L, index)))
                      : 0u;
  return id == 0 ? IDT_PAGETIMER_DEFAULT : id;
}

bool StatusShowing(CRuntimeDoc& doc) { return doc.IsStatusDlgShowing(); }

// The dialog window and its frame, painted now.
void RedrawWhole(CPageDialogWnd& window) {
  if (CPageDialog* frame = window.GetFrame(); frame && frame->IsWindow()) frame->RedrawNow();
  window.RedrawNow();
}

// "DialogEx.Show"(name, [relative = true], [x], [y]): runs the dialog modally inside this call and
// returns what it ended with; -1 when it was refused.
int DialogEx_Show(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const bool relative = ArgGiven(L, 2) ? LuaCheckBoolean(L, 2) : true;
  std::optional<lvx::base::Point> position;
  // A place far beyond any screen is held where the frame's offsets added to it stay within int;
  // the window layer then keeps the window where the window system can show it.
  if (LuaArgPresent(L, 3) && LuaArgPresent(L, 4))
    position = lvx::base::Point{ObjectNumberArg(L, 3), ObjectNumberArg(L, 4)};
  CRuntimeDoc* doc = LibraryDocument(L);
  int code = kResultSuccess;
  CLumivexMenuDialog* definition = nullptr;
  if (doc == nullptr)
    code = kDialogNotFound;
  else if (StatusShowing(*doc))
    code = kShowWhileStatusShowing;
  else if ((definition = doc->FindDialog(name)) == nullptr)
    code = kDialogNotFound;
  else if (definition->IsOpen())
    code = kDialogAlreadyOpen;
  if (code != kResultSuccess) {
    SetScriptLastError(L, code);
    lua_pushinteger(L, -1);
    return 1;
  }
  CPageDialogWndStack* dialogs = LibraryDialogs(L);
  ui::Window* owner = dialogs ? dialogs->GetCurrentPageDialog() : nullptr;
  if (owner == nullptr || !owner->IsWindow()) owner = LibraryFrame(L);
  if (owner != nullptr && !owner->IsWindow()) owner = nullptr;
  std::optional<int> result;
  {
    CPageDialog dialog(*doc, definition, owner, position, relative);
    result = dialog.DoModal();
  }
  // No frame could be made (no window system): nothing was shown.
  SetScriptLastError(L, result ? kResultSuccess : kDialogNoWindow);
  lua_pushinteger(L, result.value_or(-1));
  return 1;
}

// "DialogEx.Close"([result = 0]): closes the innermost dialog through its close path and ends
// the calling script, also when the dialog refused to close.
int DialogEx_Close(lua_State* L) {
  ResetScriptLastError(L);
  const int result = ArgGiven(L, 1) ? LuaGetInt(L, 1) : 0;
  CRuntimeDoc* doc = LibraryDocument(L);
  if (doc != nullptr && StatusShowing(*doc)) {
    SetScriptLastError(L, kCloseWhileStatusShowing);
    lua_pushboolean(L, 0);
    return 1;
  }
  CPageDialogWnd* window = CurrentDialogWnd(L);
  if (window == nullptr) {
    SetScriptLastError(L, kNoDialogOpen);
    lua_pushboolean(L, 0);
    return 1;
  }
  CPageDialog* frame = window->GetFrame();
  if (frame == nullptr) {
    SetScriptLastError(L, kResultSuccess);
    lua_pushboolean(L, 0);
    return 1;
  }
  frame->CloseDialog(result);
  lua_pushstring(L, "__NOREPORT__");
  return lua_error(L);
}

// "DialogEx.StartTimer"([milliseconds], [id]): a period below 1 is 1000 ms, id 0 or none is 10.
int DialogEx_StartTimer(lua_State* L) {
  ResetScriptLastError(L);
  int period = ArgGiven(L, 1) ? LuaNumberToInteger<int>(LuaGetDuration(L, 1)) : 0;
  if (period < 1) period = static_cast<int>(kPageTimerDefaultPeriodMs);
  const unsigned id = TimerIdArg(L, 2);
  CPageDialogWnd* window = CurrentDialogWnd(L);
  if (window == nullptr) {
    SetScriptLastError(L, kNoDialogOpen);
    return 0;
  }
  window->StartTimer(static_cast<unsigned>(period), id);
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// "DialogEx.StopTimer"([id]): 0 also for an id that is not running.
int DialogEx_StopTimer(lua_State* L) {
  ResetScriptLastError(L);
  const unsigned id = TimerIdArg(L, 1);
  CPageDialogWnd* window = CurrentDialogWnd(L);
  if (window == nullptr) {
    SetScriptLastError(L, kNoDialogOpen);
    return 0;
  }
  window->StopTimer(id);
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// "DialogEx.Redraw"(): the innermost dialog painted whole, now.
int DialogEx_Redraw(lua_State* L) {
  ResetScriptLastError(L);
  if (CPageDialogWnd* window = CurrentDialogWnd(L); window && window->IsWindow()) RedrawWhole(*window);
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// "DialogEx.GetSize"(): {Width, Height} of the innermost dialog window's client area.
int DialogEx_GetSize(lua_State* L) {
  ResetScriptLastError(L);
  CPageDialogWnd* window = CurrentDialogWnd(L);
  if (window == nullptr || !window->IsWindow()) {
    SetScriptLastError(L, kNoDialogOpen);
    lua_pushnil(L);
    return 1;
  }
  const lvx::base::Rect client = window->GetClientRect();
  lua_createtable(L, 0, 2);
  lua_pushinteger(L, client.Width());
  lua_setfield(L, -2, "Width");
  lua_pushinteger(L, client.Height());
  lua_setfield(L, -2, "Height");
  SetScriptLastError(L, kResultSuccess);
  return 1;
}

// "DialogEx.Print"([show print dialog = true], [enlarge to fit = true]): the innermost dialog's
// picture on one sheet. As with the page, a missing printer or a failed job is reported; a
// print dialog the user closed is not a failure.
int DialogEx_Print(lua_State* L) {
  ResetScriptLastError(L);
  const bool showDialog = ArgGiven(L, 1) ? LuaCheckBoolean(L, 1) : true;
  const bool enlarge = ArgGiven(L, 2) ? LuaCheckBoolean(L, 2) : true;
  CPageDialogWnd* window = CurrentDialogWnd(L);
  CLumivexMenuDialog* dialog = window ? window->GetDialog() : nullptr;
  if (window == nullptr || !window->IsWindow() || dialog == nullptr) {
    SetScriptLastError(L, kNoDialogOpen);
    return 0;
  }
  CLVXDialogPrint print(window, dialog, window->GetVisibleDialogRect(), showDialog, enlarge);
  const CKTPrintBase::Outcome outcome = print.Print();
  const bool failed = outcome == CKTPrintBase::Outcome::NoPrinter || outcome == CKTPrintBase::Outcome::Failed;
  SetScriptLastError(L, failed ? kResultGenericFailure : kResultSuccess);
  return 0;
}

// "DialogEx.CreateObject"(kind, name, properties): a new object in the innermost open dialog,
// made by the kind's description, drawn on the dialog window unless the dialog's redraw switch
// is off. 5001 without an open dialog window.
int DialogEx_CreateObject(lua_State* L) {
  const int kind = LuaGetInt(L, 1);
  const std::string name = LuaCheckString(L, 2);
  LuaCheckTable(L, 3);
  CPageDialogWnd* window = CurrentDialogWnd(L);
  CLumivexMenuDialog* dialog = window ? window->GetDialog() : nullptr;
  if (dialog == nullptr || !window->IsWindow()) {
    SetScriptLastError(L, kNoDialogOpen);
    return 0;
  }
  const ObjectFactoryPlace place{dialog->IsRedrawEnabled(), window, window->GetToolTip(), lvx::base::Point{0, 0}};
  SetScriptLastError(L, CreateContainerObject(L, *dialog, name, kind, place));
  return 0;
}

// "DialogEx.SetRedraw"([enabled = true]): while off, property changes leave the dialog window
// alone; switching it on paints the dialog whole.
int DialogEx_SetRedraw(lua_State* L) {
  ResetScriptLastError(L);
  const bool enabled = ArgGiven(L, 1) ? LuaCheckBoolean(L, 1) : true;
  CPageDialogWnd* window = CurrentDialogWnd(L);
  CLumivexMenuDialog* dialog = window ? window->GetDialog() : nullptr;
  if (dialog == nullptr) {
    SetScriptLastError(L, kNoDialogOpen);
    return 0;
  }
  dialog->SetRedrawEnabled(enabled);
  if (!enabled) {
    SetScriptLastError(L, kResultSuccess);
    return 0;
  }
  if (!window->IsWindow()) {
    SetScriptLastError(L, kNoDialogOpen);
    return 0;
  }
  RedrawWhole(*window);
  SetScriptLastError(L, kResultSuccess);
  return 0;
}

// "DialogEx.GetWndHandle"(): the handle of the innermost dialog's frame, -1 when none.
int DialogEx_GetWndHandle(lua_State* L) {
  ResetScriptLastError(L);
  CRuntimeDoc* doc = LibraryDocument(L);
  CPageDialogWndStack* dialogs = LibraryDialogs(L);
  CPageDialog* frame = doc && dialogs ? dialogs->GetCurrentPageDialog() : nullptr;
  lua_Integer handle = -1;
  if (frame != nullptr && frame->IsWindow()) handle = static_cast<lua_Integer>(frame->GetHandle());
  SetScriptLastError(L, frame != nullptr && handle == -1 ? kDialogNoWindow : kResultSuccess);
  lua_pushinteger(L, handle);
  return 1;
}

int DialogEx_ClickObject(lua_State* L) { return ContainerAction_ClickObject(L, kCurrentDialog); }
int DialogEx_DeleteObject(lua_State* L) { return ContainerAction_DeleteObject(L, kCurrentDialog); }
int DialogEx_EnumerateObjects(lua_State* L) { return ContainerAction_EnumerateObjects(L, kCurrentDialog); }
int DialogEx_GetFocus(lua_State* L) { return ContainerAction_GetFocus(L, kCurrentDialog); }
int DialogEx_GetObjectType(lua_State* L) { return ContainerAction_GetObjectType(L, kCurrentDialog); }
int DialogEx_GetObjectScript(lua_State* L) { return ContainerAction_GetObjectScript(L, kCurrentDialog); }
int DialogEx_GetRadioValue(lua_State* L) { return ContainerAction_GetRadioValue(L, kCurrentDialog); }
int DialogEx_SetFocus(lua_State* L) { return ContainerAction_SetFocus(L, kCurrentDialog); }
int DialogEx_SetObjectScript(lua_State* L) { return ContainerAction_SetObjectScript(L, kCurrentDialog); }
int DialogEx_SetObjectZOrder(lua_State* L) { return ContainerAction_SetObjectZOrder(L, kCurrentDialog); }
int DialogEx_SetRadioValue(lua_State* L) { return ContainerAction_SetRadioValue(L, kCurrentDialog); }

const ScriptAction kDialogExActions[] = {
    {"ClickObject", DialogEx_ClickObject},
    {"CreateObject", DialogEx_CreateObject, 3},
    {"DeleteObject", DialogEx_DeleteObject},
    {"EnumerateObjects", DialogEx_EnumerateObjects},
    {"GetFocus", DialogEx_GetFocus},
    {"GetObjectType", DialogEx_GetObjectType},
    {"GetObjectScript", DialogEx_GetObjectScript},
    {"GetRadioValue", DialogEx_GetRadioValue},
    {"GetSize", DialogEx_GetSize},
    {"GetWndHandle", DialogEx_GetWndHandle},
    {"Redraw", DialogEx_Redraw},
    {"SetFocus", DialogEx_SetFocus},
    {"SetObjectScript", DialogEx_SetObjectScript},
    {"SetObjectZOrder", DialogEx_SetObjectZOrder},
    {"StartTimer", DialogEx_StartTimer},
    {"StopTimer", DialogEx_StopTimer},
    {"SetRadioValue", DialogEx_SetRadioValue},
    {"Print", DialogEx_Print},
    {"Show", DialogEx_Show, 1},
    {"Close", DialogEx_Close},
    {"SetRedraw", DialogEx_SetRedraw},
    {nullptr, nullptr},
};

}  // namespace

void RegisterDialogExLibrary(lua_State* L) { RegisterScriptLibrary(L, "DialogEx", kDialogExActions); }
