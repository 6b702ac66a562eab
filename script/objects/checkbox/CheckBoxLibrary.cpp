// "CheckBox": the check state and caption of the check boxes of the current page or dialog.
// The state lives in the window while there is one, in the object otherwise; every script change
// writes both.

#include <array>

#include "objects/forms/CheckBoxObject.h"
#include "objects/base/ObjectKinds.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/checkbox/CheckControlActions.h"
#include "script/objects/NewObjectReader.h"

namespace {

int ReadNewCheckBox(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kCheckBoxLibrary = {
    .kind = kKindCheckBox,
    .setVisibleNilShows = true,
    .setPropertiesNeedsDocument = true,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyCursor | kKeySounds | kKeyWindowHandle,
    .readNew = ReadNewCheckBox,
};

int CheckBox_GetChecked(lua_State* L) {
  auto* box = FindCheckControl<CLumivexCheckBoxObject>(L, LuaCheckString(L, 1), kKindCheckBox, kResultSuccess);
  lua_pushboolean(L, box != nullptr && box->GetChecked() != 0);
  return 1;
}

int CheckBox_SetChecked(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const bool checked = CheckedArgument(L);
  if (auto* box = FindCheckControl<CLumivexCheckBoxObject>(L, name, kKindCheckBox, kResultSuccess))
    box->SetChecked(checked ? 1 : 0);
  return 0;
}

// "Checked" reports the window's state while there is a window; a value goes to both.
void GetChecked(const PropertyReport& report, const PropertyEntry&) {
  property_rules::PushBoolean(report.L, static_cast<CLumivexCheckBoxObject&>(report.object).GetChecked() != 0);
}
bool SetChecked(CPropertyApplier& applier, int index, const PropertyEntry&) {
  bool on = false;
  if (!ReadPropertyBoolean(applier.State(), index, on)) return false;
  static_cast<CLumivexCheckBoxObject&>(applier.Object()).SetChecked(on ? 1 : 0);
  return true;
}

// The alignments show when the window is next made. Both roads look the keys up one by one in
// the schema's order, so that later keys see what earlier ones did.
using C = CLumivexCheckBoxObject;
using CK = KindProperties<C>;
constexpr auto kCheckBoxProperties = JoinProperties(
    std::array{PropertyEntry{"Checked", GetChecked, SetChecked}}, CheckCaptionProperties<C>(), CheckFontProperties<C>(),
    std::array{CK::Int<&C::m_textAlignment>("TextAlignment").Range(0, 2),
               CK::Int<&C::m_buttonAlignment>("ButtonAlignment").Range(0, 1),
               CK::Int<&C::m_readOrder>("ReadOrder").SetBy(property_rules::SetIntByAccessor<C, &C::SetReadOrder>)},
    CheckColourProperties<C>());

int CheckBox_GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, kCheckBoxProperties); }

int CheckBox_SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    writer.InSchemaOrder(kCheckBoxProperties);
    // An unchanged rectangle is redrawn only for a caption the window took.
    writer.SetRedrawUnchanged(FinishCheckControlKeys(writer, static_cast<CLumivexCheckBoxObject&>(writer.Object())));
  });
}

// The factory looks the same keys up in the same order, "X" and "Y" with the scroll offset.
int ReadNewCheckBox(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  return ReadNewObjectInSchemaOrder(object, L, table, offset, kCheckBoxLibrary, kCheckBoxProperties);
}

const ScriptAction kCheckBoxActions[] = {
    {"GetChecked", CheckBox_GetChecked, 1},
    {"GetProperties", CheckBox_GetProperties},
    {"GetText", CheckControl_GetText<CLumivexCheckBoxObject, kKindCheckBox>, 1},
    {"SetChecked", CheckBox_SetChecked, 1},
    {"SetProperties", CheckBox_SetProperties},
    {"SetText", CheckControl_SetText<CLumivexCheckBoxObject, kKindCheckBox>, 2},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding CheckBoxLibrary() { return {&kCheckBoxLibrary, kCheckBoxActions, kCheckBoxProperties}; }
