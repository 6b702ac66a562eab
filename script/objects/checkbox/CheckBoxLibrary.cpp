// "CheckBox": the check state and caption of the check boxes of the current page or dialog.
// The state lives in the window while there is one, in the object otherwise; every script change
// writes both.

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
    .sounds = KindSoundFields<CLumivexCheckBoxObject>,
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

int CheckBox_GetProperties(lua_State* L) {
  return GetObjectPropertiesAction(L, [](lua_State* L, CLumivexBaseObject& object) {
    auto& box = static_cast<CLumivexCheckBoxObject&>(object);
    SetBooleanField(L, "Checked", box.GetChecked() != 0);
    PushCheckControlProperties(L, box);
  });
}

// Looked up one by one in this order, so that later keys see what earlier ones did.
constexpr const char* kSetOrder[] = {
    "Checked",        "Text",          "FontName",       "FontSize",           "FontStrikeout", "FontUnderline",
    "FontItalic",     "FontAntiAlias", "FontWeight",     "FontScript",         "TextAlignment", "ButtonAlignment",
    "ReadOrder",      "ColorNormal",   "ColorHighlight", "ColorDisabled",      "ColorDown",     "Enabled",
    "Visible",        "X",             "Y",              "Width",              "Height",        "TooltipText",
    "Cursor",         "HighlightSound", "HighlightSoundFile", "ClickSound",    "ClickSoundFile", "ResizeLeft",
    "ResizeRight",    "ResizeTop",     "ResizeBottom",
};

int CheckBox_SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    auto& box = static_cast<CLumivexCheckBoxObject&>(writer.Object());
    lua_State* L = writer.State();
    bool textToWindow = false;
    writer.InOrder(kSetOrder, [&](const std::string& key, int index) {
      bool on = false;
      if (key == "Checked") {
        if (ReadPropertyBoolean(L, index, on)) box.SetChecked(on ? 1 : 0);
        return true;
      }
      if (key == "ReadOrder") {
        int order = 0;
        if (ReadPropertyNumber(L, index, order)) box.SetReadOrder(order);
        return true;
      }
      // The alignments show when the window is next made.
      const IntPropertyKey alignments[] = {{"TextAlignment", &box.m_textAlignment, 0, 2},
                                           {"ButtonAlignment", &box.m_buttonAlignment, 0, 1}};
      return ApplyIntKey(L, key, index, alignments) || ApplyCheckControlKey(writer, box, key, index, textToWindow);
    });
    // An unchanged rectangle is redrawn only for a caption the window took.
    writer.SetRedrawUnchanged(textToWindow);
  });
}

// The factory looks the same keys up in the same order, "X" and "Y" with the scroll offset.
int ReadNewCheckBox(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  auto& box = static_cast<CLumivexCheckBoxObject&>(object);
  CNewObjectReader reader(L, kCheckBoxLibrary, object, table, offset);
  bool changed = false;
  reader.InOrder(kSetOrder, [&](const std::string& key, int index) {
    bool on = false;
    int number = 0;
    if (key == "Checked") {
      if (ReadPropertyBoolean(L, index, on)) box.SetChecked(on ? 1 : 0);
      return true;
    }
    if (key == "Text") return ReadPropertyString(L, index, box.m_text), true;
    if (key == "ReadOrder") {
      if (ReadPropertyNumber(L, index, number)) box.SetReadOrder(number);
      return true;
    }
    const IntPropertyKey alignments[] = {{"TextAlignment", &box.m_textAlignment, 0, 2},
                                         {"ButtonAlignment", &box.m_buttonAlignment, 0, 1}};
    return ApplyIntKey(L, key, index, alignments) || ApplyFontKey(L, key, index, box.m_font, changed) ||
           ApplyColourKey(L, key, index, LookColourKeys(box));
  });
  reader.Finish();
  return kResultSuccess;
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

ObjectLibraryBinding CheckBoxLibrary() { return {&kCheckBoxLibrary, kCheckBoxActions}; }
