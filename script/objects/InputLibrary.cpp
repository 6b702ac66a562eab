// "Input": the text of the input fields of the current page or dialog, and the edit control
// itself (selection, clipboard, delete, undo, scrolling) while the field has its window. Script
// positions are 1-based characters, lines 1-based. Without a window the control actions do
// nothing and answer 0.

#include <array>

#include "core/document/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "objects/forms/InputObject.h"
#include "objects/base/ObjectKinds.h"
#include "platform/ui/app/keys.h"
#include "script/LibraryServices.h"
#include "script/ScriptLibraries.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"

namespace {

// Declared ahead because the descriptor below points to it, while its body needs the descriptor in
// turn.
int ReadNewInput(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kInputLibrary = {
    .kind = kKindInput,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyWindowHandle,
    .readNew = ReadNewInput,
};

// The named input field of the calling script's container; 1100 is set when there is none.
CLumivexEditFieldObject* FindInput(lua_State* L, const std::string& name) {
  // No document, an unknown name and an object of another class all end as null, so callers need
  // one test. Success is already set here, before the action does its work.
  CRuntimeDoc* doc = LibraryDocument(L);
  auto* object = doc ? dynamic_cast<CLumivexEditFieldObject*>(doc->FindObject(name, kKindInput, L)) : nullptr;
  SetScriptLastError(L, object ? kResultSuccess : kResultObjectNotFound);
  return object;
}

// Passes null through, so it can wrap FindInput directly. An object without a window also gives
// null, but the last error then stays at success; only a missing object leaves 1100.
CLVXEditField* LiveField(CLumivexEditFieldObject* object) {
  return object && object->GetControlWnd(true) ? object->GetEditField() : nullptr;
}

// The field of argument 1 with its window, after the argument checks of a one-argument action.
CLVXEditField* FieldOfName(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  return LiveField(FindInput(L, LuaCheckString(L, 1)));
}

// Answers from the object's own text, so it works without a window; a missing field gives "" and
// 1100.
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
    // PutTextIntoWindow takes no argument, so the object must hold the new text before the call.
    object->m_text = text;
    object->PutTextIntoWindow();
  }
  return 0;
}

// Answers nil, not an empty table, when there is no live field. Otherwise the control's 0-based
// values are each raised by one: 0 and 5 come out as Start 1 and End 6, and LineNum is the line of
// the start. SetSelection takes the one off again, so a pair read here can be handed back as it
// is.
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
int ToControlPosition(int position) { return position == -1 ? -1 : lvx::base::SaturatingSub(position, 1); }

int Input_SetSelection(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 3);
  const std::string name = LuaCheckString(L, 1);
  // Script positions 1 and 6 become 0 and 5; an end of -1 goes to the control unchanged.
  const int start = ToControlPosition(ObjectNumberArg(L, 2));
  const int end = ToControlPosition(ObjectNumberArg(L, 3));
  if (CLVXEditField* field = LiveField(FindInput(L, name))) {
    // The field takes the keyboard focus first, even when the selection asked for is the one it
    // already has.
    field->SetFocus();
    field->PostSelection(start, end);
  }
  return 0;
}

// The operation is a template argument, so each instance is a plain function that fits the action
// table without any captured state. Scripts get no result, and a field without a window is passed
// over silently.
template <void (ui::EditControl::*Operation)()>
int FieldOperation(lua_State* L) {
  if (CLVXEditField* field = FieldOfName(L)) (field->*Operation)();
  return 0;
}

int Input_Delete(lua_State* L) {
  // Sent as a key press, unlike the clipboard actions and undo, which call the control's own
  // operations.
  if (CLVXEditField* field = FieldOfName(L)) field->SendKey(VK_DELETE);
  return 0;
}

int Input_CanUndo(lua_State* L) {
  CLVXEditField* field = FieldOfName(L);
  // The null test comes first, so a missing field or window answers false.
  lua_pushboolean(L, field != nullptr && field->CanUndo());
  return 1;
}

int Input_ScrollLines(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string name = LuaCheckString(L, 1);
  // Left out, the count is 0.
  const int lines = LuaArgPresent(L, 2) ? ObjectNumberArg(L, 2) : 0;
  if (CLVXEditField* field = LiveField(FindInput(L, name))) field->LineScroll(lines);
  return 0;
}

int Input_ScrollToLine(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const std::string name = LuaCheckString(L, 1);
  const int line = LuaArgPresent(L, 2) ? ObjectNumberArg(L, 2) : 0;
  if (CLVXEditField* field = LiveField(FindInput(L, name))) {
    const int first = field->GetFirstVisibleLine();
    using lvx::base::SaturatingSub;
    field->LineScroll(line == -1 ? field->GetLineCount() - first - 2
                                 : SaturatingSub(SaturatingSub(line, first), 1));
  }
  return 0;
}

// The integer keys after which the window is made again (every one but "MaskReturnMode").
std::array<IntPropertyKey, 3> WindowIntKeys(CLumivexEditFieldObject& f) {
  return {{{"InputStyle", &f.m_inputStyle, 0, 2}, {"Border", &f.m_border, 0, 2}, {"Alignment", &f.m_alignment, 0, 2}}};
}

std::array<FlagPropertyKey, 4> WindowFlagKeys(CLumivexEditFieldObject& f) {
  return {{{"Multiline", &f.m_multiline},
           {"VScrollbar", &f.m_vScrollbar},
           {"HScrollbar", &f.m_hScrollbar},
           {"ReadOnly", &f.m_readOnly}}};
}

// The factory's walk; the window is made from these on the first drawing.
int ReadNewInput(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  auto& f = static_cast<CLumivexEditFieldObject&>(object);
  CNewObjectReader reader(L, kInputLibrary, object, table, offset);
  // ApplyFontKey needs a flag to report to, but nothing reads it here: a new object has no window
  // to make again.
  bool changed = false;
  reader.Walk([&](const std::string& key, int index) {
    // The comma expression answers true even when the value could not be read: the key is known,
    // so the walk need not look further.
    if (key == "Text") return ReadPropertyString(L, index, f.m_text), true;
    if (key == "MaskText") return ReadPropertyString(L, index, f.m_maskText), true;
    if (key == "Placeholder") return ReadPropertyString(L, index, f.m_placeholder), true;
    if (key == "ReadOrder") return ReadPropertyNumber(L, index, f.m_readOrder), true;
    const IntPropertyKey ints[] = {{"MaskReturnMode", &f.m_maskReturnMode, 0, 1}};
    const ColourPropertyKey colours[] = {{"FontColor", &f.m_textColor}, {"BackgroundColor", &f.m_backgroundColor}};
    // The chain stops at the first helper that knows the key; false tells the walk that the key is
    // not one of this kind's own.
    return ApplyFontKey(L, key, index, f.m_font, changed) || ApplyIntKey(L, key, index, WindowIntKeys(f)) ||
           ApplyIntKey(L, key, index, ints) || ApplyFlagKey(L, key, index, WindowFlagKeys(f)) ||
           ApplyColourKey(L, key, index, colours);
  });
  reader.Finish();
  return kResultSuccess;
}

int Input_GetProperties(lua_State* L) {
  return GetObjectPropertiesAction(L, [](lua_State* L, CLumivexBaseObject& object) {
    auto& f = static_cast<CLumivexEditFieldObject&>(object);
    SetStringField(L, "Text", f.m_text);
    PushFontProperties(L, f.m_font);
    SetColourField(L, "FontColor", f.m_textColor);
    PushFlagProperties(L, WindowFlagKeys(f));
    PushIntProperties(L, WindowIntKeys(f));
    SetStringField(L, "MaskText", f.m_maskText);
    SetStringField(L, "Placeholder", f.m_placeholder);
    SetIntegerField(L, "MaskReturnMode", f.m_maskReturnMode);
    SetIntegerField(L, "ReadOrder", f.m_readOrder);
    // The same setting as a yes or no. SetProperties skips this key, so a table read here can be
    // given back without it competing with "ReadOrder".
    SetBooleanField(L, "ReadOrderBoolean", f.m_readOrder != 0);
    SetColourField(L, "BackgroundColor", f.m_backgroundColor);
  });
}

// The walk; then the text goes into the window again after "text" keys, and "window" keys
// have the window made again at the redraw.
int Input_SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    auto& f = static_cast<CLumivexEditFieldObject&>(writer.Object());
    lua_State* L = writer.State();
    // The flags gather what the whole walk changed, so several keys cost one update and their
    // order in the table does not matter.
    bool window = false, text = false;
    writer.HandPositionToMove();
    writer.Walk([&](const std::string& key, int index) {
      if (key == "Text" || key == "MaskText" || key == "Placeholder") {
        // The reference picks the field to fill; the last branch can only be "Placeholder", as the
        // test above lets no other key in.
        std::string& field = key == "Text" ? f.m_text : key == "MaskText" ? f.m_maskText : f.m_placeholder;
        if (ReadPropertyString(L, index, field)) text = true;
        return true;
      }
      if (key == "ReadOrder") {
        // A boolean stands for 1 or 0.
        bool on = false;
        // Only a value that does not read as a boolean is tried as a number.
        if (ReadPropertyBoolean(L, index, on)) {
          f.m_readOrder = on ? 1 : 0;
          window = true;
        } else if (ReadPropertyNumber(L, index, f.m_readOrder)) {
          window = true;
        }
        return true;
      }
      if (key == "ReadOrderBoolean") return true;  // read only
      if (key == "MaskReturnMode") {
        int mode = 0;
        // Read into a local first, so that a mode such as 2 leaves the stored one untouched. The
        // window flag is not raised for this key.
        if (ReadPropertyNumber(L, index, mode) && (mode == 0 || mode == 1)) f.m_maskReturnMode = mode;
        return true;
      }
      if (key == "BackgroundColor") {
        // Unlike "FontColor", this colour is given to the live control directly, so the window
        // flag stays as it was.
        if (ReadPropertyColour(L, index, f.m_backgroundColor)) {
          // The new colour shows at once, whatever the redraw switch says.
          if (CLVXEditField* field = LiveField(&f)) {
            field->SetBackgroundBrush(f.m_backgroundColor);
            field->Invalidate();
          }
          writer.ForceRedraw();
        }
        return true;
      }
      const ColourPropertyKey colour[] = {{"FontColor", &f.m_textColor}};
      // Each helper raises the window flag itself when it changes something; an unchanged flag
      // must not be cleared here, since an earlier key may have set it.
      return ApplyFontKey(L, key, index, f.m_font, window) || ApplyIntKey(L, key, index, WindowIntKeys(f), &window) ||
             ApplyFlagKey(L, key, index, WindowFlagKeys(f), &window) || ApplyColourKey(L, key, index, colour, &window);
    });
    // Both steps can be due after one call. The text goes into the present window now, while the
    // release waits for the redraw.
    if (text) f.PutTextIntoWindow();
    if (window) writer.ReleaseWindowOnRedraw();
  });
}

// The null pair marks the end of the list and has to stay last; the order of the others carries no
// meaning.
const luaL_Reg kInputActions[] = {
    {"Copy", FieldOperation<&ui::EditControl::Copy>},
    {"Cut", FieldOperation<&ui::EditControl::Cut>},
    {"Delete", Input_Delete},
    {"GetProperties", Input_GetProperties},
    {"GetSelection", Input_GetSelection},
    {"GetText", Input_GetText},
    {"Paste", FieldOperation<&ui::EditControl::Paste>},
    {"ScrollLines", Input_ScrollLines},
    {"ScrollToLine", Input_ScrollToLine},
    {"SetProperties", Input_SetProperties},
    {"SetSelection", Input_SetSelection},
    {"SetText", Input_SetText},
    {"CanUndo", Input_CanUndo},
    {"Undo", FieldOperation<&ui::EditControl::Undo>},
    {nullptr, nullptr},
};

}  // namespace

// The descriptor travels with the actions, since it carries the shared keys and the factory's
// reading.
void RegisterInputLibrary(lua_State* L) { RegisterObjectLibrary(L, kInputLibrary, kInputActions); }
