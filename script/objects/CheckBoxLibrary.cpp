// "CheckBox": the check state and caption of the check boxes of the current page or dialog.
// The state lives in the window while there is one, in the object otherwise; every script change
// writes both.

#include "objects/CheckBoxObject.h"
#include "objects/ObjectKinds.h"
#include "script/ScriptLibraries.h"
#include "script/objects/CheckControlActions.h"

namespace {

int CheckBox_GetChecked(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  auto* box = FindCheckControl<CLumivexCheckBoxObject>(L, LuaCheckString(L, 1), kKindCheckBox, kResultSuccess);
  lua_pushboolean(L, box != nullptr && box->GetChecked() != 0);
  return 1;
}

int CheckBox_SetChecked(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string name = LuaCheckString(L, 1);
  const bool checked = CheckedArgument(L);
  if (auto* box = FindCheckControl<CLumivexCheckBoxObject>(L, name, kKindCheckBox, kResultSuccess))
    box->SetChecked(checked ? 1 : 0);
  return 0;
}

const luaL_Reg kCheckBoxActions[] = {
    {"GetChecked", CheckBox_GetChecked},
    {"GetText", CheckControl_GetText<CLumivexCheckBoxObject, kKindCheckBox>},
    {"SetChecked", CheckBox_SetChecked},
    {"SetText", CheckControl_SetText<CLumivexCheckBoxObject, kKindCheckBox>},
    {nullptr, nullptr},
};

}  // namespace

void RegisterCheckBoxLibrary(lua_State* L) { RegisterScriptLibrary(L, "CheckBox", kCheckBoxActions); }
