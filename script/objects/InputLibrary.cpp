// "Input": the text of the input fields of the current page or dialog, and the edit control
// itself (selection, clipboard, delete, undo, scrolling) while the field has its window. Script
// positions are 1-based characters, lines 1-based. Without a window the control actions do
// nothing and answer 0.

#include "core/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "objects/InputObject.h"
#include "objects/ObjectKinds.h"
#include "platform/ui/keys.h"
#include "script/ScriptLibraries.h"

namespace {

// The named input field of the calling script's container; 1100 is set when there is none.
CLumivexEditFieldObject* FindInput(lua_State* L, const std::string& name) {
  CRuntimeDoc* doc = GetRuntimeDoc();
  auto* object = doc ? dynamic_cast<CLumivexEditFieldObject*>(doc->FindObject(name, kKindInput, L)) : nullptr;
  SetScriptLastError(L, object ? kResultSuccess : kResultObjectNotFound);
  return object;
}

CLVXEditField* LiveField(CLumivexEditFieldObject* object) {
  return object && object->GetControlWnd(true) ? object->GetEditField() : nullptr;
}

// The field of argument 1 with its window, after the argument checks of a one-argument action.
CLVXEditField* FieldOfName(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  return LiveField(FindInput(L, LuaCheckString(L, 1)));
}

int Input_GetText(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  CLumivexEditFieldObject* object = FindInput(L, LuaCheckString(L, 1));
  const std::string text = object ? object->m_text : std::string();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

int Input_SetText(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string name = LuaCheckString(L, 1);
  const std::string text = LuaCheckString(L, 2);
  if (CLumivexEditFieldObject* object = FindInput(L, name)) {
    object->m_text = text;
    object->PutTextIntoWindow();
  }
  return 0;
}

int Input_GetSelection(lua_State* L) {
  CLVXEditField* field = FieldOfName(L);
  if (field == nullptr) {
    lua_pushnil(L);
    return 1;
  }
  int start = 0, end = 0;
  field->GetSel(start, end);
  lua_createtable(L, 0, 3);
  lua_pushinteger(L, start + 1);
  lua_setfield(L, -2, "Start");
  lua_pushinteger(L, end + 1);
  lua_setfield(L, -2, "End");
  lua_pushinteger(L, field->LineFromChar(start) + 1);
  lua_setfield(L, -2, "LineNum");
  return 1;
}

// 1-based script positions to the control's 0-based ones; -1 stays.
int ToControlPosition(int position) { return position == -1 ? -1 : position - 1; }

int Input_SetSelection(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 3);
  const std::string name = LuaCheckString(L, 1);
  const int start = ToControlPosition(LuaGetInt(L, 2));
  const int end = ToControlPosition(LuaGetInt(L, 3));
  if (CLVXEditField* field = LiveField(FindInput(L, name))) {
    field->SetFocus();
    field->PostSelection(start, end);
  }
  return 0;
}

template <void (ui::EditControl::*Operation)()>
int FieldOperation(lua_State* L) {
  if (CLVXEditField* field = FieldOfName(L)) (field->*Operation)();
  return 0;
}

int Input_Delete(lua_State* L) {
  if (CLVXEditField* field = FieldOfName(L)) field->SendKey(VK_DELETE);
  return 0;
}

int Input_CanUndo(lua_State* L) {
  CLVXEditField* field = FieldOfName(L);
  lua_pushboolean(L, field != nullptr && field->CanUndo());
  return 1;
}

int Input_ScrollLines(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string name = LuaCheckString(L, 1);
  const int lines = LuaArgPresent(L, 2) ? LuaGetInt(L, 2) : 0;
  if (CLVXEditField* field = LiveField(FindInput(L, name))) field->LineScroll(lines);
  return 0;
}

int Input_ScrollToLine(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string name = LuaCheckString(L, 1);
  const int line = LuaArgPresent(L, 2) ? LuaGetInt(L, 2) : 0;
  if (CLVXEditField* field = LiveField(FindInput(L, name))) {
    const int first = field->GetFirstVisibleLine();
    field->LineScroll(line == -1 ? field->GetLineCount() - first - 2 : line - first - 1);
  }
  return 0;
}

const luaL_Reg kInputActions[] = {
    {"Copy", FieldOperation<&ui::EditControl::Copy>},
    {"Cut", FieldOperation<&ui::EditControl::Cut>},
    {"Delete", Input_Delete},
    {"GetSelection", Input_GetSelection},
    {"GetText", Input_GetText},
    {"Paste", FieldOperation<&ui::EditControl::Paste>},
    {"ScrollLines", Input_ScrollLines},
    {"ScrollToLine", Input_ScrollToLine},
    {"SetSelection", Input_SetSelection},
    {"SetText", Input_SetText},
    {"CanUndo", Input_CanUndo},
    {"Undo", FieldOperation<&ui::EditControl::Undo>},
    {nullptr, nullptr},
};

}  // namespace

void RegisterInputLibrary(lua_State* L) { RegisterScriptLibrary(L, "Input", kInputActions); }
