// "RadioButton": the check state and caption of the radio buttons of the current page or
// dialog. Checking a button goes through its group, so the rest of the group is unchecked;
// unchecking touches the one button only.

#include "core/LumivexMenuPage.h"
#include "objects/ObjectKinds.h"
#include "objects/RadioButtonObject.h"
#include "script/ScriptLibraries.h"
#include "script/objects/CheckControlActions.h"

namespace {

int RadioButton_GetChecked(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  auto* radio =
      FindCheckControl<CLumivexRadioButtonObject>(L, LuaCheckString(L, 1), kKindRadioButton, kResultSuccess);
  lua_pushboolean(L, radio != nullptr && radio->IsChecked());
  return 1;
}

int RadioButton_SetChecked(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string name = LuaCheckString(L, 1);
  const bool checked = CheckedArgument(L);
  auto* radio = FindCheckControl<CLumivexRadioButtonObject>(L, name, kKindRadioButton, kResultSuccess);
  if (radio == nullptr) return 0;
  if (!checked) {
    radio->SetChecked(0);
    return 0;
  }
  // The group of the page or dialog that holds the button.
  if (auto* container = dynamic_cast<CLumivexMenuPage*>(radio->GetContainer()))
    container->SetRadioGroupValue(radio->GetGroup(), radio->GetName(), 1);
  return 0;
}

const luaL_Reg kRadioButtonActions[] = {
    {"GetChecked", RadioButton_GetChecked},
    {"GetText", CheckControl_GetText<CLumivexRadioButtonObject, kKindRadioButton>},
    {"SetChecked", RadioButton_SetChecked},
    {"SetText", CheckControl_SetText<CLumivexRadioButtonObject, kKindRadioButton>},
    {nullptr, nullptr},
};

}  // namespace

void RegisterRadioButtonLibrary(lua_State* L) {
  RegisterScriptLibrary(L, "RadioButton", kRadioButtonActions);
}
