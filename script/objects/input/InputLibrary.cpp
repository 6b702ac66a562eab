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
#include "script/objects/KindLibraries.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"

namespace {

int ReadNewInput(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kInputLibrary = {
    .kind = kKindInput,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyWindowHandle,
    .readNew = ReadNewInput,
};

// The named input field of the calling script's container; 1100 is set when there is none.
CLumivexEditFieldObject* FindInput(lua_State* L, const std::string& name) {
  CRuntimeDoc* doc = LibraryDocument(L);
  auto* object = doc ? dynamic_cast<CLumivexEditFieldObject*>(doc->FindObject(name, kKindInput, L)) : nullptr;
  SetScriptLastError(L, object ? kResultSuccess : kResultObjectNotFound);
  return object;
}

CLVXEditField* LiveField(CLumivexEditFieldObject* object) {
  return object && object->GetControlWnd(true) ? object->GetEditField() : nullptr;
}

// The field of argument 1 with its window (its action declares one argument).
CLVXEditField* FieldOfName(lua_State* L) {
  return LiveField(FindInput(L, LuaCheckString(L, 1)));
}

int Input_GetText(lua_State* L) {
  CLumivexEditFieldObject* object = FindInput(L, LuaCheckString(L, 1));
  const std::string text = object ? object->m_text : std::string();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

int Input_SetText(lua_State* L) {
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
int ToControlPosition(int position) { return position == -1 ? -1 : lvx::base::SaturatingSub(position, 1); }

int Input_SetSelection(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const int start = ToControlPosition(ObjectNumberArg(L, 2));
  const int end = ToControlPosition(ObjectNumberArg(L, 3));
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
  const std::string name = LuaCheckString(L, 1);
  const int lines = LuaArgPresent(L, 2) ? ObjectNumberArg(L, 2) : 0;
  if (CLVXEditField* field = LiveField(FindInput(L, name))) field->LineScroll(lines);
  return 0;
}

int Input_ScrollToLine(lua_State* L) {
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

// What the keys changed: the text goes into the window again, or the window is made again at
// the redraw.
enum : unsigned { kText = 1u << 0, kWindow = 1u << 1 };

// "ReadOrder" of "SetProperties": a boolean stands for 1 or 0.
bool SetReadOrder(CPropertyApplier& applier, int index, const PropertyEntry&) {
  auto& f = static_cast<CLumivexEditFieldObject&>(applier.Object());
  bool on = false;
  if (ReadPropertyBoolean(applier.State(), index, on)) {
    f.m_readOrder = on ? 1 : 0;
    return true;
  }
  return ReadPropertyNumber(applier.State(), index, f.m_readOrder);
}

// The new colour shows at once in a live window, whatever the redraw switch says.
enum : unsigned { kRedrawNow = 1u << 2 };
bool SetBackground(CPropertyApplier& applier, int index, const PropertyEntry&) {
  auto& f = static_cast<CLumivexEditFieldObject&>(applier.Object());
  if (!ReadPropertyColour(applier.State(), index, f.m_backgroundColor)) return false;
  if (CLVXEditField* field = LiveField(&f)) {
    field->SetBackgroundBrush(f.m_backgroundColor);
    field->Invalidate();
  }
  return true;
}

using F = CLumivexEditFieldObject;
using FK = KindProperties<F>;
// The factory takes "ReadOrder" as a number only; the window is made from the keys on the first
// drawing.
constexpr auto kInputProperties = JoinProperties(
    std::array{FK::String<&F::m_text>("Text").Marks(kText)}, MarkAll(FK::Font<&F::m_font>(), kWindow),
    std::array{FK::Colour<&F::m_textColor>("FontColor").Marks(kWindow),
               FK::Flag<&F::m_multiline>("Multiline").Marks(kWindow),
               FK::Flag<&F::m_vScrollbar>("VScrollbar").Marks(kWindow),
               FK::Flag<&F::m_hScrollbar>("HScrollbar").Marks(kWindow),
               FK::Flag<&F::m_readOnly>("ReadOnly").Marks(kWindow),
               FK::Int<&F::m_inputStyle>("InputStyle").Range(0, 2).Marks(kWindow),
               FK::Int<&F::m_border>("Border").Range(0, 2).Marks(kWindow),
               FK::Int<&F::m_alignment>("Alignment").Range(0, 2).Marks(kWindow),
               FK::String<&F::m_maskText>("MaskText").Marks(kText),
               FK::String<&F::m_placeholder>("Placeholder").Marks(kText),
               FK::Int<&F::m_maskReturnMode>("MaskReturnMode").Range(0, 1),
               FK::Int<&F::m_readOrder>("ReadOrder").Uses(kUseGet | kUseNew),
               FK::Int<&F::m_readOrder>("ReadOrder").Uses(kUseSet).SetBy(SetReadOrder).Marks(kWindow),
               FK::Flag<&F::m_readOrder>("ReadOrderBoolean").Uses(kUseGet),
               FK::Colour<&F::m_backgroundColor>("BackgroundColor").SetBy(SetBackground).Marks(kRedrawNow)});

int ReadNewInput(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  return ReadNewObjectSharedKeys(object, L, table, offset, kInputLibrary, kInputProperties);
}

int Input_GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, kInputProperties); }

// The walk; then the text goes into the window again after "text" keys, and "window" keys
// have the window made again at the redraw.
int Input_SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    auto& f = static_cast<CLumivexEditFieldObject&>(writer.Object());
    writer.HandPositionToMove();
    writer.Walk(kInputProperties);
    const unsigned marks = writer.Marks();
    if (marks & kRedrawNow) writer.ForceRedraw();
    if (marks & kText) f.PutTextIntoWindow();
    if (marks & kWindow) writer.ReleaseWindowOnRedraw();
  });
}

const ScriptAction kInputActions[] = {
    {"Copy", FieldOperation<&ui::EditControl::Copy>, 1},
    {"Cut", FieldOperation<&ui::EditControl::Cut>, 1},
    {"Delete", Input_Delete, 1},
    {"GetProperties", Input_GetProperties},
    {"GetSelection", Input_GetSelection, 1},
    {"GetText", Input_GetText, 1},
    {"Paste", FieldOperation<&ui::EditControl::Paste>, 1},
    {"ScrollLines", Input_ScrollLines, 1},
    {"ScrollToLine", Input_ScrollToLine, 1},
    {"SetProperties", Input_SetProperties},
    {"SetSelection", Input_SetSelection, 3},
    {"SetText", Input_SetText, 2},
    {"CanUndo", Input_CanUndo, 1},
    {"Undo", FieldOperation<&ui::EditControl::Undo>, 1},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding InputLibrary() { return {&kInputLibrary, kInputActions, kInputProperties}; }
