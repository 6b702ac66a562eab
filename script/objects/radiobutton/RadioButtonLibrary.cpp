// "RadioButton": the check state and caption of the radio buttons of the current page or
// dialog. Checking a button goes through its group, so the rest of the group is unchecked;
// unchecking touches the one button only.

#include <array>

#include "core/pages/LumivexMenuPage.h"
#include "objects/base/ObjectKinds.h"
#include "objects/forms/RadioButtonObject.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/checkbox/CheckControlActions.h"
#include "script/objects/NewObjectReader.h"

namespace {

int ReadNewRadioButton(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kRadioButtonLibrary = {
    .kind = kKindRadioButton,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyCursor | kKeySounds,
    .readNew = ReadNewRadioButton,
};

// Checks the button through its group on the page or dialog that holds it, so that the rest of
// the group is unchecked.
void CheckThroughGroup(CLumivexRadioButtonObject& radio) {
  if (auto* container = dynamic_cast<CLumivexMenuPage*>(radio.GetContainer()))
    container->SetRadioGroupValue(radio.GetGroup(), radio.GetName(), 1);
}

int RadioButton_GetChecked(lua_State* L) {
  auto* radio =
      FindCheckControl<CLumivexRadioButtonObject>(L, LuaCheckString(L, 1), kKindRadioButton, kResultSuccess);
  lua_pushboolean(L, radio != nullptr && radio->IsChecked());
  return 1;
}

int RadioButton_SetChecked(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const bool checked = CheckedArgument(L);
  auto* radio = FindCheckControl<CLumivexRadioButtonObject>(L, name, kKindRadioButton, kResultSuccess);
  if (radio == nullptr) return 0;
  if (!checked) {
    radio->SetChecked(0);
    return 0;
  }
  CheckThroughGroup(*radio);
  return 0;
}

// "Checked" of "SetProperties" goes through the group: checking unchecks the rest of it.
bool SetCheckedThroughGroup(CPropertyApplier& applier, int index, const PropertyEntry&) {
  bool on = false;
  if (!ReadPropertyBoolean(applier.State(), index, on)) return false;
  auto& radio = static_cast<CLumivexRadioButtonObject&>(applier.Object());
  if (on) CheckThroughGroup(radio);
  else radio.SetChecked(0);
  return true;
}

// The factory's "Checked" touches this button only: the new button is in no group's container
// yet, and the other buttons of its group keep their state. The alignments and the reading
// order reach a live window at once.
using R = CLumivexRadioButtonObject;
using RK = KindProperties<R>;
constexpr auto kRadioButtonProperties = JoinProperties(
    std::array{RK::String<&R::m_group>("GroupID"), RK::String<&R::m_value>("Value"),
               RK::Flag<&R::m_checked>("Checked")
                   .Uses(kUseGet | kUseNew)
                   .SetBy(property_rules::SetFlagByAccessor<R, static_cast<void (R::*)(bool)>(&R::SetChecked)>),
               RK::Flag<&R::m_checked>("Checked").Uses(kUseSet).SetBy(SetCheckedThroughGroup)},
    CheckCaptionProperties<R>(), CheckFontProperties<R>(),
    std::array{
        RK::Int<&R::m_textAlignment>("TextAlignment")
            .Range(0, 2)
            .SetBy(property_rules::SetIntByAccessor<R, &R::SetTextAlignment>),
        RK::Int<&R::m_buttonAlignment>("ButtonAlignment")
            .Range(0, 1)
            .SetBy(property_rules::SetIntByAccessor<R, &R::SetButtonAlignment>),
        RK::Int<&R::m_readOrder>("ReadOrder").Range(0, 1).SetBy(property_rules::SetIntByAccessor<R, &R::SetReadOrder>)},
    CheckColourProperties<R>());

int ReadNewRadioButton(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  return ReadNewObjectSharedKeys(object, L, table, offset, kRadioButtonLibrary, kRadioButtonProperties);
}

int RadioButton_GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, kRadioButtonProperties); }

int RadioButton_SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    writer.Walk(kRadioButtonProperties);
    FinishCheckControlKeys(writer, static_cast<CLumivexRadioButtonObject&>(writer.Object()));
  });
}

const ScriptAction kRadioButtonActions[] = {
    {"GetChecked", RadioButton_GetChecked, 1},
    {"GetProperties", RadioButton_GetProperties},
    {"GetText", CheckControl_GetText<CLumivexRadioButtonObject, kKindRadioButton>, 1},
    {"SetChecked", RadioButton_SetChecked, 1},
    {"SetProperties", RadioButton_SetProperties},
    {"SetText", CheckControl_SetText<CLumivexRadioButtonObject, kKindRadioButton>, 2},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding RadioButtonLibrary() {
  return {&kRadioButtonLibrary, kRadioButtonActions, kRadioButtonProperties};
}
