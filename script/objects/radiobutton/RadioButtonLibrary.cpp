// "RadioButton": the check state and caption of the radio buttons of the current page or
// dialog. Checking a button goes through its group, so the rest of the group is unchecked;
// unchecking touches the one button only.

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
    .sounds = KindSoundFields<CLumivexRadioButtonObject>,
    .readNew = ReadNewRadioButton,
};

// The factory's walk. "Checked" touches this button only: the new button is in no group's
// container yet, and the other buttons of its group keep their state.
int ReadNewRadioButton(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  auto& radio = static_cast<CLumivexRadioButtonObject&>(object);
  CNewObjectReader reader(L, kRadioButtonLibrary, object, table, offset);
  bool changed = false;
  reader.Walk([&](const std::string& key, int index) {
    int number = 0;
    bool on = false;
    if (key == "GroupID") return ReadPropertyString(L, index, radio.m_group), true;
    if (key == "Value") return ReadPropertyString(L, index, radio.m_value), true;
    if (key == "Text") return ReadPropertyString(L, index, radio.m_text), true;
    if (key == "Checked") {
      if (ReadPropertyBoolean(L, index, on)) radio.SetChecked(on ? 1 : 0);
      return true;
    }
    if (key == "ReadOrder") {
      if (ReadPropertyNumber(L, index, number) && (number == 0 || number == 1)) radio.SetReadOrder(number);
      return true;
    }
    const IntPropertyKey alignments[] = {{"TextAlignment", &radio.m_textAlignment, 0, 2},
                                         {"ButtonAlignment", &radio.m_buttonAlignment, 0, 1}};
    return ApplyIntKey(L, key, index, alignments) || ApplyFontKey(L, key, index, radio.m_font, changed) ||
           ApplyColourKey(L, key, index, LookColourKeys(radio));
  });
  reader.Finish();
  return kResultSuccess;
}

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

int RadioButton_GetProperties(lua_State* L) {
  return GetObjectPropertiesAction(L, [](lua_State* L, CLumivexBaseObject& object) {
    auto& radio = static_cast<CLumivexRadioButtonObject&>(object);
    SetStringField(L, "GroupID", radio.m_group);
    SetStringField(L, "Value", radio.m_value);
    SetBooleanField(L, "Checked", radio.IsChecked());
    PushCheckControlProperties(L, radio);
  });
}

int RadioButton_SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    auto& radio = static_cast<CLumivexRadioButtonObject&>(writer.Object());
    lua_State* L = writer.State();
    bool textToWindow = false;
    writer.Walk([&](const std::string& key, int index) {
      int number = 0;
      bool on = false;
      if (key == "GroupID" || key == "Value") {
        ReadPropertyString(L, index, key == "GroupID" ? radio.m_group : radio.m_value);
        return true;
      }
      if (key == "Checked") {
        if (ReadPropertyBoolean(L, index, on)) {
          if (on) CheckThroughGroup(radio);
          else radio.SetChecked(0);
        }
        return true;
      }
      // These reach a live window at once.
      if (key == "TextAlignment") {
        if (ReadPropertyNumber(L, index, number) && number >= 0 && number <= 2) radio.SetTextAlignment(number);
        return true;
      }
      if (key == "ButtonAlignment") {
        if (ReadPropertyNumber(L, index, number) && (number == 0 || number == 1)) radio.SetButtonAlignment(number);
        return true;
      }
      if (key == "ReadOrder") {
        if (ReadPropertyNumber(L, index, number) && (number == 0 || number == 1)) radio.SetReadOrder(number);
        return true;
      }
      return ApplyCheckControlKey(writer, radio, key, index, textToWindow);
    });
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

ObjectLibraryBinding RadioButtonLibrary() { return {&kRadioButtonLibrary, kRadioButtonActions}; }
