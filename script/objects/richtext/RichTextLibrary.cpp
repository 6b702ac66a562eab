// "RichText": the rich text objects of the current page or dialog. Nearly every action needs the
// object's window and answers 1100 without it; the text actions and the property table also work
// on the stored text before the first drawing. Script positions are 1-based, End after the last
// character; lines are 1-based.

#include "script/objects/richtext/RichTextLibrary.h"

#include <algorithm>
#include <array>

#include "engine/ScriptConventions.h"
#include "objects/base/ControlWindows.h"
#include "objects/base/ObjectKinds.h"
#include "objects/richtext/RichTextObject.h"
#include "platform/base/atomic_file.h"
#include "platform/base/path.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/ListControlArgs.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"

namespace {

int ReadNewRichText(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kRichTextLibrary = {
    .kind = kKindRichText,
    .setVisibleNilShows = true,
    .setPropertiesNeedsDocument = true,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyWindowHandle,
    .readNew = ReadNewRichText,
};

// The window of argument 1 (its action declares one argument).
CKTRichEditCtrl* WindowOfName(lua_State* L) {
  return FindRichTextWindow(L, LuaCheckString(L, 1));
}

// An optional number: left out or nil gives def; another type raises.
int OptIntArg(lua_State* L, int index, int def) { return LuaArgPresent(L, index) ? CheckIntArg(L, index) : def; }

// 1-based script positions to the window's 0-based ones; -1 stays.
int ToWindowPosition(int position) { return position == -1 ? -1 : lvx::base::SaturatingSub(position, 1); }

void PushRange(lua_State* L, int start, int end) {
  lua_createtable(L, 0, 2);
  lua_pushinteger(L, static_cast<lua_Integer>(start) + 1);
  lua_setfield(L, -2, "Start");
  lua_pushinteger(L, static_cast<lua_Integer>(end) + 1);
  lua_setfield(L, -2, "End");
}

void PushString(lua_State* L, const std::string& text) { lua_pushlstring(L, text.data(), text.size()); }

// ---- edit commands ----

template <void (ui::RichEditControl::*Command)()>
int WindowCommand(lua_State* L) {
  if (CKTRichEditCtrl* window = WindowOfName(L)) (window->*Command)();
  return 0;
}

template <bool (ui::RichEditControl::*Query)() const>
int WindowQuery(lua_State* L) {
  CKTRichEditCtrl* window = WindowOfName(L);
  lua_pushboolean(L, window != nullptr && (window->*Query)());
  return 1;
}

// ---- text and selection ----

int RichText_GetText(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const bool rtf = LuaOptBoolean(L, 2, true);
  std::string text;
  if (rtf) {
    if (CLumivexRichTextObject* object = FindRichText(L, name)) text = object->GetDocumentRTF();
  } else if (CKTRichEditCtrl* window = FindRichTextWindow(L, name)) {
    text = window->GetText();
  }
  PushString(L, text);
  return 1;
}

int RichText_SetText(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const std::string text = LuaCheckString(L, 2);
  const bool rtf = LuaOptBoolean(L, 3, true);
  // A document the window cannot lay out is refused as "LoadFromFile" refuses it: the content
  // stays.
  if (CLumivexRichTextObject* object = FindRichText(L, name); object && !object->SetContent(text, rtf))
    SetScriptLastError(L, kRichTextCannotOpen);
  return 0;
}

int RichText_GetTextLength(lua_State* L) {
  CKTRichEditCtrl* window = WindowOfName(L);
  lua_pushinteger(L, window ? window->GetTextLength() : -1);
  return 1;
}

int RichText_GetSelection(lua_State* L) {
  CKTRichEditCtrl* window = WindowOfName(L);
  if (window == nullptr) {
    lua_pushnil(L);
    return 1;
  }
  int start = 0, end = 0;
  window->GetSel(start, end);
  PushRange(L, start, end);
  return 1;
}

int RichText_SetSelection(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  // Start 0 becomes -1, which removes the selection, as the window takes it.
  const int start = lvx::base::SaturatingSub(CheckIntArg(L, 2), 1);
  const int end = ToWindowPosition(CheckIntArg(L, 3));
  if (CKTRichEditCtrl* window = FindRichTextWindow(L, name)) {
    const ui::WindowHandle self = window->GetHandle();
    window->SetFocus();
    // The focus change may have run a script that released the window.
    if (ui::Window::FromHandle(self) == window) window->SetSel(start, end);
  }
  return 0;
}

// ---- find ----

int RichText_FindText(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const std::string text = LuaCheckString(L, 2);
  const int startArg = OptIntArg(L, 3, 1);
  const int endArg = OptIntArg(L, 4, -1);
  const bool matchCase = LuaOptBoolean(L, 5, false);
  const bool wholeWord = LuaOptBoolean(L, 6, false);
  CKTRichEditCtrl* window = FindRichTextWindow(L, name);
  if (window == nullptr) {
    lua_pushnil(L);
    return 1;
  }
  // Start -1 is the end of the text; End -1 the end of the document in the search direction.
  const int start = startArg < 0 ? -1 : startArg == 0 ? 0 : startArg - 1;
  const int end = endArg < 0 ? -1 : endArg == 0 ? 0 : endArg - 1;
  const bool forward = start != -1 && (end == -1 || end >= start);
  const ui::RichEditControl::FindResult found =
      forward ? window->FindText(text, start, end, matchCase, wholeWord, false)
              : window->FindText(text, end == -1 ? 0 : end, start, matchCase, wholeWord, true);
  if (found.start < 0) lua_pushnil(L);
  else PushRange(L, found.start, found.end);
  return 1;
}

// ---- lines and scrolling ----

int RichText_GetLine(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const int line = CheckIntArg(L, 2);
  std::string text;
  if (CKTRichEditCtrl* window = FindRichTextWindow(L, name)) {
    const int count = window->GetLineCount();
    const int index = line == -1 ? count - 1 : line - 1;
    if (line == 0 || index < 0 || index >= count) SetScriptLastError(L, kRichTextNoSuchLine);
    else text = window->GetLine(index);
  }
  PushString(L, text);
  return 1;
}

int RichText_ScrollLines(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const int lines = OptIntArg(L, 2, 0);
  if (CKTRichEditCtrl* window = FindRichTextWindow(L, name)) window->LineScroll(lines);
  return 0;
}

int RichText_ScrollToLine(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const int line = OptIntArg(L, 2, 0);
  if (CKTRichEditCtrl* window = FindRichTextWindow(L, name)) {
    // -1: the last line but one becomes the first visible line, as scripts have always had it.
    const int target = line == -1 ? window->GetLineCount() - 2 : lvx::base::SaturatingSub(line, 1);
    window->ScrollToLine(std::max(target, 0));
  }
  return 0;
}

// ---- files ----

int RichText_LoadFromFile(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const std::string path = LuaCheckString(L, 2);
  CKTRichEditCtrl* window = FindRichTextWindow(L, name);
  if (window == nullptr) return 0;
  const std::string file = lvx::base::NativePath(ResolvePath(L, path));
  // A file that is no regular file (a folder, a pipe, a device), is too large, or holds a
  // document the window cannot lay out cannot be opened: the content stays.
  switch (window->GetOwner()->LoadFile(file)) {
    case CKTRichEditCtrl::StreamIn::kLoaded: break;
    case CKTRichEditCtrl::StreamIn::kMissing:
      SetScriptLastError(L, kRichTextFileMissing);
      break;
    case CKTRichEditCtrl::StreamIn::kRefused:
      SetScriptLastError(L, kRichTextCannotOpen);
      break;
  }
  return 0;
}

int RichText_SaveToFile(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const std::string path = LuaCheckString(L, 2);
  CKTRichEditCtrl* window = FindRichTextWindow(L, name);
  if (window == nullptr) return 0;
  const std::string file = lvx::base::NativePath(ResolvePath(L, path));
  // Written beside the target and renamed over it at the end: a failure keeps the old file.
  lvx::base::AtomicFile out;
  if (lvx::base::NamesNoFile(file) || out.Open(file) != 0 || window->StreamOutToFile(out) != 0 || out.Commit() != 0)
    SetScriptLastError(L, kRichTextCannotCreate);
  return 0;
}

// ---- properties ----

// "Text" is the window's plain text (empty before the window is made); "RawRTF" the window's
// document, or the stored one before the window is made.
void GetPlainText(const PropertyReport& report, const PropertyEntry&) {
  PushString(report.L, static_cast<CLumivexRichTextObject&>(report.object).GetPlainText());
}
void GetRawRTF(const PropertyReport& report, const PropertyEntry&) {
  PushString(report.L, static_cast<CLumivexRichTextObject&>(report.object).GetDocumentRTF());
}

// The keys the window is made from mark kRebuild; "RawRTF" marks kRawTaken, after which "Text"
// (looked up after it) is passed over.
enum : unsigned { kRebuild = 1u << 0, kRawTaken = 1u << 1 };
bool SetRawRTF(CPropertyApplier& applier, int index, const PropertyEntry&) {
  std::string text;
  if (!ReadPropertyString(applier.State(), index, text)) return false;
  static_cast<CLumivexRichTextObject&>(applier.Object()).SetContent(text, true);
  return true;
}
bool SetPlainText(CPropertyApplier& applier, int index, const PropertyEntry&) {
  std::string text;
  if ((applier.Marks() & kRawTaken) || !ReadPropertyString(applier.State(), index, text)) return false;
  static_cast<CLumivexRichTextObject&>(applier.Object()).SetContent(text, false);
  return true;
}

using O = CLumivexRichTextObject;
using OK = KindProperties<O>;
// Both the factory and "SetProperties" look the keys up one by one in this order ("RawRTF" before
// "Text", which it overrides).
constexpr PropertyEntry kRichTextProperties[] = {
    PropertyEntry{"RawRTF", GetRawRTF, SetRawRTF}.Marks(kRawTaken),
    {"Text", GetPlainText, SetPlainText},
    OK::Flag<&O::m_vScrollbar>("VScrollbar").Marks(kRebuild),
    OK::Flag<&O::m_hScrollbar>("HScrollbar").Marks(kRebuild),
    OK::Flag<&O::m_transparent>("Transparent").Marks(kRebuild),
    OK::Colour<&O::m_backgroundColor>("BackgroundColor").Marks(kRebuild),
    OK::Int<&O::m_border>("Border").Range(0, 2).Marks(kRebuild),
    OK::Int<&O::m_readOrder>("ReadOrder").Marks(kRebuild),
    // Reaches a live window at once; no new window.
    OK::Flag<&O::m_readOnly>("ReadOnly").SetBy(property_rules::SetFlagByAccessor<O, &O::SetReadOnly>),
    OK::Flag<&O::m_autoDetectURL>("AutoDetectURL").Marks(kRebuild),
    OK::Flag<&O::m_showContextMenu>("ShowContextMenu"),
};

int RichText_GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, kRichTextProperties); }

int RichText_SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    auto& o = static_cast<CLumivexRichTextObject&>(writer.Object());
    writer.InSchemaOrder(kRichTextProperties);
    if (writer.Marks() & kRebuild) {
      // The window is made again from the new settings by the redraw, before the action returns.
      writer.ReleaseWindowOnRedraw(true);
    } else if (CKTRichEditCtrl* window = o.GetRichEditWindow(); window && (writer.Moved() || writer.Resized())) {
      KeepControlOnRect(window, o.GetRect());
    }
  });
}

int ReadNewRichText(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  return ReadNewObjectInSchemaOrder(object, L, table, offset, kRichTextLibrary, kRichTextProperties);
}

const ScriptAction kRichTextActions[] = {
    {"CanPaste", WindowQuery<&ui::RichEditControl::CanPaste>, 1},
    {"CanUndo", WindowQuery<&ui::RichEditControl::CanUndo>, 1},
    {"Copy", WindowCommand<&ui::RichEditControl::Copy>, 1},
    {"Cut", WindowCommand<&ui::RichEditControl::Cut>, 1},
    {"Delete", WindowCommand<&ui::RichEditControl::PressDelete>, 1},
    {"EmptyUndoBuffer", WindowCommand<&ui::RichEditControl::EmptyUndoBuffer>, 1},
    {"FindText", RichText_FindText, 2},
    {"GetLine", RichText_GetLine, 2},
    {"GetParagraphFormat", RichText_GetParagraphFormat, 1},
    {"GetProperties", RichText_GetProperties},
    {"GetSelection", RichText_GetSelection, 1},
    {"GetSelectionFormat", RichText_GetSelectionFormat, 1},
    {"GetText", RichText_GetText, 1},
    {"GetTextLength", RichText_GetTextLength, 1},
    {"LoadFromFile", RichText_LoadFromFile, 2},
    {"Paste", WindowCommand<&ui::RichEditControl::Paste>, 1},
    {"SaveToFile", RichText_SaveToFile, 2},
    {"ScrollLines", RichText_ScrollLines, 1},
    {"ScrollToLine", RichText_ScrollToLine, 1},
    {"SetParagraphFormat", RichText_SetParagraphFormat, 2},
    {"SetProperties", RichText_SetProperties},
    {"SetSelection", RichText_SetSelection, 3},
    {"SetSelectionFormat", RichText_SetSelectionFormat, 2},
    {"SetText", RichText_SetText, 2},
    {"Undo", WindowCommand<&ui::RichEditControl::Undo>, 1},
    {nullptr, nullptr},
};

}  // namespace

CLumivexRichTextObject* FindRichText(lua_State* L, const std::string& name) {
  auto* object = FindScriptObjectAs<CLumivexRichTextObject>(L, name, kKindRichText);
  SetScriptLastError(L, object ? kResultSuccess : kResultObjectNotFound);
  return object;
}

CKTRichEditCtrl* FindRichTextWindow(lua_State* L, const std::string& name) {
  CLumivexRichTextObject* object = FindScriptObjectAs<CLumivexRichTextObject>(L, name, kKindRichText);
  CKTRichEditCtrl* window = object ? object->GetRichEditWindow() : nullptr;
  SetScriptLastError(L, window ? kResultSuccess : kResultObjectNotFound);
  return window;
}

ObjectLibraryBinding RichTextLibrary() { return {&kRichTextLibrary, kRichTextActions, kRichTextProperties}; }
