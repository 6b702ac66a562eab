// "PDF": the PDF objects (kind 18) of the current page or dialog: load a document, turn pages,
// zoom and scroll, print, and the property table, whose applier the object factory shares. Every
// action that talks to the viewer answers 8000 while the object has none (before its first draw,
// after its page was left) and 1115 when the viewer refuses.

#include <filesystem>

#include "core/document/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "objects/base/ObjectKinds.h"
#include "objects/media/PDFObject.h"
#include "platform/lua/lua.h"
#include "script/LibraryServices.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/ObjectLibraryCommon.h"
#include "script/objects/pdf/PDFProperties.h"

using lvx::base::Point;
using lvx::base::Rect;

namespace {

constexpr int kPdfFileMissing = 1000;

CLumivexPDFObject* PDFArg(lua_State* L) {
  auto* o = FindScriptObjectAs<CLumivexPDFObject>(L, LuaCheckStringView(L, 1), kKindPDF);
  if (o == nullptr) SetScriptLastError(L, kResultObjectNotFound);
  return o;
}

int LoadFile(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string file = LuaCheckString(L, 2);
  CLumivexPDFObject* o = PDFArg(L);
  if (o == nullptr) return 0;
  const std::string path = ResolvePath(L, file);
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) {
    SetScriptLastError(L, kPdfFileMissing);
    return 0;
  }
  int result = 0;
  o->LoadFile(path, result, true);
  SetScriptLastError(L, result);
  return 0;
}

int GetFile(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  CLumivexPDFObject* o = PDFArg(L);
  lua_pushstring(L, o ? ResolvePath(L, o->GetFile()).c_str() : "");
  return 1;
}

// The actions that run one viewer operation and store its result.
template <typename Operation>
int ViewerAction(lua_State* L, Operation operation) {
  CLumivexPDFObject* o = PDFArg(L);
  if (o == nullptr) return 0;
  int result = 0;
  operation(*o, result);
  SetScriptLastError(L, result);
  return 0;
}

int GoToPage(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const int page = ObjectNumberArg(L, 2);
  return ViewerAction(L, [&](CLumivexPDFObject& o, int& result) { o.GoToPage(page, result); });
}

int Navigate(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const int type = ObjectNumberArg(L, 2);
  return ViewerAction(L, [&](CLumivexPDFObject& o, int& result) { o.Navigate(type, result); });
}

int SetZoomScroll(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 4);
  // Whole numbers, handed on as floats.
  const double zoom = ObjectNumberArg(L, 2), left = ObjectNumberArg(L, 3), top = ObjectNumberArg(L, 4);
  return ViewerAction(L,
                      [&](CLumivexPDFObject& o, int& result) { o.SetZoomScroll(zoom, left, top, result); });
}

int SetNamedDest(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string destination = LuaCheckString(L, 2);
  return ViewerAction(L, [&](CLumivexPDFObject& o, int& result) { o.SetNamedDest(destination, result); });
}

int PrintWithDialog(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  return ViewerAction(L, [&](CLumivexPDFObject& o, int& result) { o.PrintWithDialog(result); });
}

int Print(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 4);
  const int first = ObjectNumberArg(L, 2), last = ObjectNumberArg(L, 3);
  const bool shrink = LuaCheckBoolean(L, 4);
  return ViewerAction(L, [&](CLumivexPDFObject& o, int& result) { o.Print(first, last, shrink, result); });
}

int GetProperties(lua_State* L) {
  return GetObjectPropertiesAction(L, [](lua_State* L, CLumivexBaseObject& object) {
    auto& o = static_cast<CLumivexPDFObject&>(object);
    SetStringField(L, "File", ResolvePath(L, o.GetFile()));
    SetBooleanField(L, "ShowScrollbars", o.GetShowScrollbars());
    SetBooleanField(L, "ShowToolbar", o.GetShowToolbar());
    SetBooleanField(L, "ShowBorder", o.GetShowBorder());
    SetStringField(L, "Layout", o.GetLayout());
    SetStringField(L, "Page", o.GetPageMode());
    SetStringField(L, "View", o.GetView());
    SetIntegerField(L, "ViewOffset", o.GetViewOffset());
  });
}

int SetProperties(lua_State* L) {
  ResetScriptLastError(L);
  CRuntimeDoc* doc = LibraryDocument(L);
  if (doc == nullptr) {
    SetScriptLastError(L, kResultGenericFailure);
    return 0;
  }
  CheckArgCount(L, 2);
  LuaCheckString(L, 1);
  LuaCheckTable(L, 2);
  CLumivexPDFObject* o = PDFArg(L);
  if (o == nullptr) return 0;
  const Rect old = o->GetRect();
  PDFPropertyChanges changes;
  const int code = ApplyPDFProperties(o, L, 2, true, ScriptPageOffset(L), changes, true);
  // Redrawn whatever the redraw switch says: the draw puts the viewer at the new rectangle and
  // makes a released one anew.
  if (changes.moved || changes.resized) doc->RedrawCurrentContainer(old, true);
  if (changes.redraw || changes.moved || changes.resized) doc->RedrawCurrentContainer(o->GetRect(), true);
  if (changes.layoutChanged) o->CaptureLayout();
  SetScriptLastError(L, code);
  return 0;
}

}  // namespace

int ApplyPDFProperties(CLumivexPDFObject* o, lua_State* L, int table, bool onPage, Point offset,
                       PDFPropertyChanges& changes, bool applyToControl) {
  changes = {};
  if (o == nullptr || L == nullptr) return kResultNoApplierTarget;
  LuaCheckTable(L, table);
  table = lua_absindex(L, table);
  CRuntimeDoc* doc = onPage ? LibraryDocument(L) : nullptr;
  // A later success never hides an earlier failure: the first failing step's code is kept.
  int code = 0;
  auto report = [&](int result) {
    if (code == 0) code = result;
  };
  // Raw look-ups: no metamethod of the table runs while the keys are applied.
  auto field = [&](const char* key) {
    lua_pushstring(L, key);
    return lua_rawget(L, table);
  };
  auto isString = [](int type) { return type == LUA_TSTRING || type == LUA_TNUMBER; };
  // A number key takes a number or a numeric string (the field at the top of the stack).
  auto isNumber = [&](int) { return lua_isnumber(L, -1) != 0; };
  auto place = [&] { return ObjectNumber(lua_tonumber(L, -1), ScriptNumberUse::kPlace); };
  bool viewChanged = false;
  int result = 0;

  if (isString(field("File"))) {
    o->LoadFile(ResolvePath(L, lua_tostring(L, -1)), result, applyToControl);
    report(result);
    changes.redraw = true;
  }
  lua_pop(L, 1);
  using FlagSetter = bool (CLumivexPDFObject::*)(bool, int&, bool);
  const std::pair<const char*, FlagSetter> flags[] = {
      {"ShowScrollbars", &CLumivexPDFObject::SetShowScrollbars},
      {"ShowToolbar", &CLumivexPDFObject::SetShowToolbar},
      {"ShowBorder", &CLumivexPDFObject::SetShowBorder}};
  for (const auto& [key, set] : flags) {
    if (field(key) == LUA_TBOOLEAN) {
      (o->*set)(lua_toboolean(L, -1) != 0, result, applyToControl);
      report(result);
      if (set == &CLumivexPDFObject::SetShowBorder) changes.redraw = true;
    }
    lua_pop(L, 1);
  }
  using TextSetter = bool (CLumivexPDFObject::*)(const std::string&, int&, bool);
  const std::pair<const char*, TextSetter> texts[] = {{"Layout", &CLumivexPDFObject::SetLayout},
                                                      {"Page", &CLumivexPDFObject::SetPageMode}};
  for (const auto& [key, set] : texts) {
    if (isString(field(key))) {
      (o->*set)(lua_tostring(L, -1), result, applyToControl);
      report(result);
    }
    lua_pop(L, 1);
  }
  if (isString(field("View")) && o->SetView(lua_tostring(L, -1))) viewChanged = true;
  lua_pop(L, 1);
  if (isNumber(field("ViewOffset")) && o->SetViewOffset(ObjectNumber(lua_tonumber(L, -1))))
    viewChanged = true;
  lua_pop(L, 1);
  for (const char* key : {"Enabled", "Visible"}) {
    if (field(key) == LUA_TBOOLEAN) {
      const bool on = lua_toboolean(L, -1) != 0;
      const bool enabled = std::string(key) == "Enabled";
      if (doc) {
        report(enabled ? doc->GetObjectServices().SetObjectEnabled(o->GetName(), kKindPDF, on, false, L)
                       : doc->GetObjectServices().SetObjectVisible(o->GetName(), kKindPDF, on, false, L));
      } else if (enabled) {
        o->SetEnabled(on);
      } else {
        o->SetVisible(on);
      }
      if (!enabled) changes.redraw = true;
    }
    lua_pop(L, 1);
  }
  Rect r = o->GetRect();
  for (const bool horizontal : {true, false}) {
    if (isNumber(field(horizontal ? "X" : "Y"))) {
      const Rect to = MoveRectTo(r, horizontal, place(), horizontal ? offset.x : offset.y);
      if (to != r) changes.moved = changes.layoutChanged = true;
      r = to;
    }
    lua_pop(L, 1);
  }
  for (const bool horizontal : {true, false}) {
    if (isNumber(field(horizontal ? "Width" : "Height")) && place() >= 0) {
      const Rect to = SizeRectTo(r, horizontal, place());
      if (to != r) changes.resized = changes.layoutChanged = true;
      r = to;
    }
    lua_pop(L, 1);
  }
  o->SetRect(r);
  ApplyAnchorKeys(L, table, *o);
  // A new object has no viewer yet: its view waits for the viewer, which the draw makes with
  // it, instead of failing the object.
  if (viewChanged && applyToControl) {
    o->ApplyView(result);
    report(result);
  }
  return code;
}

namespace {

// The factory hands the table to the applier: the flags go to the new object directly, and
// nothing is sent to a viewer it does not have yet.
int ReadNewPDF(CLumivexBaseObject& object, lua_State* L, int table, Point offset) {
  PDFPropertyChanges changes;
  return ApplyPDFProperties(dynamic_cast<CLumivexPDFObject*>(&object), L, table, false, offset, changes,
                            false);
}

const ObjectLibrary kPDFLibrary = {
    .kind = kKindPDF,
    .keys = kKeyVisible | kKeyHeight | kKeyWindowHandle,
    .readNew = ReadNewPDF,
};

// With the eight common actions: GetFile, GetPos, GetProperties, GetSize, GoToPage, IsEnabled,
// IsVisible, LoadFile, Navigate, Print, PrintWithDialog, SetEnabled, SetNamedDest, SetPos,
// SetProperties, SetSize, SetVisible, SetZoomScroll.
const ScriptAction kPDFActions[] = {
    {"GetFile", GetFile},
    {"GetProperties", GetProperties},
    {"GoToPage", GoToPage},
    {"LoadFile", LoadFile},
    {"Navigate", Navigate},
    {"Print", Print},
    {"PrintWithDialog", PrintWithDialog},
    {"SetNamedDest", SetNamedDest},
    {"SetProperties", SetProperties},
    {"SetZoomScroll", SetZoomScroll},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding PDFLibrary() { return {&kPDFLibrary, kPDFActions}; }
