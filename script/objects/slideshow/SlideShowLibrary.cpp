// "SlideShow": the slide lists, navigation, play and pause and the property tables of the slide
// shows (kind 16) of the current page or dialog. Slide numbers are 1-based for scripts and
// 0-based in the engine; -1 means no slide in results, and all slides or the end of the list in
// arguments. The property applier reads its keys in a fixed order and is shared with the object
// factory.

#include <cstdint>
#include <string>
#include <vector>

#include "core/document/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "objects/base/ObjectKinds.h"
#include "objects/slideshow/SlideShowObject.h"
#include "platform/lua/lua.h"
#include "script/LibraryServices.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/ObjectLibraryCommon.h"
#include "script/objects/slideshow/SlideShowProperties.h"

using lvx::base::Point;
using lvx::base::Rect;

namespace {

constexpr int kResultSlideNotAdded = 4400;
constexpr int kResultNoDocument = 9999;

// Script numbers to the engine's: n - 1, with -1 (and so 0) meaning all slides or the end.
int ScriptToEngine(int n) { return n == -1 || n == 0 ? -1 : n - 1; }
// The engine's numbers to the script's: i + 1, with -1 (no slide) kept.
int EngineToScript(int i) { return i == -1 ? -1 : i + 1; }

CLumivexSlideShowObject* ShowArg(lua_State* L) {
  auto* o = FindScriptObjectAs<CLumivexSlideShowObject>(L, LuaCheckStringView(L, 1), kKindSlideShow);
  if (o == nullptr) SetScriptLastError(L, kResultObjectNotFound);
  return o;
}

int GetSlideCount(lua_State* L) {
  CLumivexSlideShowObject* o = ShowArg(L);
  lua_pushinteger(L, o ? o->GetSlideCount() : 0);
  return 1;
}

int AddSlide(lua_State* L) {
  const std::string file = ResolvePath(L, LuaCheckString(L, 2));
  // Omitted or nil appends, like 0 and -1.
  const int index = LuaArgPresent(L, 3) ? ScriptToEngine(ObjectNumberArg(L, 3)) : -1;
  CLumivexSlideShowObject* o = ShowArg(L);
  if (o == nullptr) {
    lua_pushinteger(L, index);
    return 1;
  }
  const int added = o->AddSlide(file, index);
  if (added < 0) SetScriptLastError(L, kResultSlideNotAdded);
  lua_pushinteger(L, EngineToScript(added));
  return 1;
}

int DeleteSlide(lua_State* L) {
  const int index = ScriptToEngine(ObjectNumberArg(L, 2));
  if (CLumivexSlideShowObject* o = ShowArg(L)) o->DeleteSlide(index);
  return 0;
}

int GetCurrentSlide(lua_State* L) {
  CLumivexSlideShowObject* o = ShowArg(L);
  lua_pushinteger(L, o ? EngineToScript(o->GetCurrentSlide()) : -1);
  return 1;
}

int GetImagePath(lua_State* L) {
  const int index = ScriptToEngine(ObjectNumberArg(L, 2));
  CLumivexSlideShowObject* o = ShowArg(L);
  const std::string path = o ? o->GetImagePath(index) : std::string();
  lua_pushlstring(L, path.data(), path.size());
  return 1;
}

int Navigate(lua_State* L) {
  const int direction = ObjectNumberArg(L, 2);
  CLumivexSlideShowObject* o = ShowArg(L);
  if (o == nullptr) return 0;
  // 0 first, 1 last, 3 previous, 4 random; every other value the next slide.
  o->Navigate(direction == 0 || direction == 1 || direction == 3 || direction == 4 ? direction : 2);
  return 0;
}

int GoToSlide(lua_State* L) {
  const int index = ScriptToEngine(ObjectNumberArg(L, 2));
  CLumivexSlideShowObject* o = ShowArg(L);
  lua_pushboolean(L, o != nullptr && o->GoToSlide(index));
  return 1;
}

int FillFromFolder(lua_State* L) {
  const std::string folder = ResolvePath(L, LuaCheckString(L, 2));
  const bool clearFirst = LuaArgPresent(L, 3) ? LuaCheckBoolean(L, 3) : false;
  const bool recurse = LuaArgPresent(L, 4) ? LuaCheckBoolean(L, 4) : false;
  if (CLumivexSlideShowObject* o = ShowArg(L)) o->FillFromFolder(folder, clearFirst, recurse);
  return 0;
}

int Pause(lua_State* L) {
  if (CLumivexSlideShowObject* o = ShowArg(L)) o->Pause();
  return 0;
}

int Play(lua_State* L) {
  if (CLumivexSlideShowObject* o = ShowArg(L)) o->Play();
  return 0;
}

// The entries 1, 2, 3, ... of the table at `index` while each is a string or a number.
std::vector<std::string> ReadFileList(lua_State* L, int index) {
  std::vector<std::string> files;
  for (lua_Integer i = 1;; ++i) {
    const int type = lua_rawgeti(L, index, i);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
      lua_pop(L, 1);
      break;
    }
    std::size_t length = 0;
    // The value is a copy on the stack: turning a number into text there changes nothing else.
    const char* text = lua_tolstring(L, -1, &length);
    files.emplace_back(text, length);
    lua_pop(L, 1);
  }
  return files;
}

}  // namespace

int ApplySlideShowProperties(CLumivexSlideShowObject* o, lua_State* L, int table, bool onPage, Point offset,
                             bool* redraw, bool* moved, bool* resized, bool* layoutChanged, bool* slidesReplaced) {
  if (o == nullptr || L == nullptr || lua_type(L, table) != LUA_TTABLE) return kResultNoApplierTarget;
  *redraw = *moved = *resized = *layoutChanged = *slidesReplaced = false;
  table = lua_absindex(L, table);
  int code = kResultSuccess;
  CRuntimeDoc* doc = onPage ? LibraryDocument(L) : nullptr;
  // Raw look-ups: no metamethod of the table runs while the keys are applied. Each look-up
  // leaves its value on the stack for the next line, which pops it.
  auto field = [&](const char* key) {
    lua_pushstring(L, key);
    return lua_rawget(L, table);
  };
  auto number = [&] { return LuaNumberToInteger<std::int64_t>(lua_tonumber(L, -1)); };
  auto integer = [&] { return ObjectNumber(lua_tonumber(L, -1)); };
  auto colour = [&] { return static_cast<COLORREF>(static_cast<std::uint32_t>(number())); };
  auto boolean = [&] { return lua_toboolean(L, -1) != 0; };

  if (field("BackgroundStyle") == LUA_TNUMBER) o->SetBackgroundStyle(integer()), *redraw = true;
  lua_pop(L, 1);
  if (field("BackgroundColor") == LUA_TNUMBER) o->SetBackgroundColor(colour()), *redraw = true;
  lua_pop(L, 1);
  if (field("BorderStyle") == LUA_TNUMBER) o->SetBorderStyle(integer()), *redraw = true;
  lua_pop(L, 1);
  if (field("BorderColor") == LUA_TNUMBER) o->SetBorderColor(colour()), *redraw = true;
  lua_pop(L, 1);
  if (field("Interval") == LUA_TNUMBER) o->SetInterval(integer());
  lua_pop(L, 1);
  if (field("AutoStart") == LUA_TBOOLEAN) o->m_autoStart = boolean() ? 1 : 0;
  lua_pop(L, 1);
  if (field("ResizeMode") == LUA_TNUMBER) o->SetResizeMode(integer()), *redraw = true;
  lua_pop(L, 1);
  if (field("Loop") == LUA_TBOOLEAN) o->SetLoop(boolean());
  lua_pop(L, 1);
  if (field("Shuffle") == LUA_TBOOLEAN) o->SetShuffle(boolean());
  lua_pop(L, 1);
  if (field("Transitions") == LUA_TBOOLEAN) o->SetTransitions(boolean());
  lua_pop(L, 1);
  if (field("NoEnlarge") == LUA_TBOOLEAN) o->SetNoEnlarge(boolean());
  lua_pop(L, 1);
  ApplyStateAndPlaceKeys(L, table, doc, kKindSlideShow, *o, offset, &code, redraw, moved, resized, layoutChanged);
  if (field("Cursor") == LUA_TNUMBER) o->SetCursor(integer());
  lua_pop(L, 1);
  ApplySoundAndAnchorKeys(L, table, *o,
                          {o->m_highlightSoundMode, o->m_highlightSoundFile, o->m_clickSoundMode, o->m_clickSoundFile});
  if (field("ImageFiles") == LUA_TTABLE) {
    o->SetImageFiles(ReadFileList(L, lua_gettop(L)));
    *slidesReplaced = true;
  }
  lua_pop(L, 1);
  return code;
}

namespace {

int GetProperties(lua_State* L) {
  return GetObjectPropertiesAction(L, [](lua_State* L, CLumivexBaseObject& object) {
    auto& o = static_cast<CLumivexSlideShowObject&>(object);
    SetIntegerField(L, "BackgroundStyle", o.m_backgroundStyle == 0 ? 0 : 1);
    SetColourField(L, "BackgroundColor", o.m_backgroundColor);
    SetIntegerField(L, "BorderStyle", o.m_borderStyle == 0 ? 0 : 1);
    SetColourField(L, "BorderColor", o.m_borderColor);
    SetIntegerField(L, "Interval", o.m_interval);
    SetBooleanField(L, "AutoStart", o.m_autoStart != 0);
    SetIntegerField(L, "ResizeMode", o.m_resizeMode);
    SetBooleanField(L, "Loop", o.m_loop != 0);
    SetBooleanField(L, "Shuffle", o.m_shuffle != 0);
    SetBooleanField(L, "Transitions", o.m_transitions != 0);
    SetBooleanField(L, "NoEnlarge", o.m_noEnlarge != 0);
    // The slides under 1, 2, 3, ...; no key at all for a show without slides.
    const std::vector<std::string>& files = o.GetImageFiles();
    if (!files.empty()) {
      lua_createtable(L, static_cast<int>(files.size()), 0);
      lua_Integer i = 0;
      for (const std::string& file : files) {
        lua_pushlstring(L, file.data(), file.size());
        lua_rawseti(L, -2, ++i);
      }
      lua_setfield(L, -2, "ImageFiles");
    }
  });
}

int SetProperties(lua_State* L) {
  LuaCheckTable(L, 2);
  if (LibraryDocument(L) == nullptr) {
    SetScriptLastError(L, kResultNoDocument);
    return 0;
  }
  CLumivexSlideShowObject* o = ShowArg(L);
  if (o == nullptr) return 0;
  const Rect old = o->GetRect();
  const bool wasPlaying = o->IsPlaying();
  bool redraw = false, moved = false, resized = false, layout = false, replaced = false;
  const int code =
      ApplySlideShowProperties(o, L, 2, true, ScriptPageOffset(L), &redraw, &moved, &resized, &layout, &replaced);
  // New slides play on when the show was playing, else they wait paused.
  if (replaced) {
    if (wasPlaying)
      o->Play();
    else
      o->Pause();
  }
  IObjectDisplayHost* host = o->DisplayHost();
  if ((moved || resized) && host) host->InvalidateCurrentContainer(old);
  if ((redraw || moved || resized) && host) host->InvalidateCurrentContainer(o->GetRect());
  if (layout) o->CaptureLayout();
  SetScriptLastError(L, code);
  return 0;
}

// The factory hands the table to the applier (the object is not on its page yet: the flags go
// to it directly; the flags out are not needed) and stops with its code.
int ReadNewSlideShow(CLumivexBaseObject& object, lua_State* L, int table, Point offset) {
  bool redraw = false, moved = false, resized = false, layout = false, replaced = false;
  return ApplySlideShowProperties(dynamic_cast<CLumivexSlideShowObject*>(&object), L, table, false, offset, &redraw,
                                  &moved, &resized, &layout, &replaced);
}

const ObjectLibrary kSlideShowLibrary = {
    .kind = kKindSlideShow,
    .setVisibleNilShows = true,
    .setPropertiesNeedsDocument = true,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyCursor | kKeySounds,
    .sounds = KindSoundFields<CLumivexSlideShowObject>,
    .readNew = ReadNewSlideShow,
};

// The twelve own actions; the eight common ones come from the shared object module.
const ScriptAction kSlideShowActions[] = {
    {"GetSlideCount", GetSlideCount, 1},
    {"AddSlide", AddSlide, 2},
    {"DeleteSlide", DeleteSlide, 2},
    {"GetCurrentSlide", GetCurrentSlide, 1},
    {"GetImagePath", GetImagePath, 2},
    {"Navigate", Navigate, 2},
    {"GoToSlide", GoToSlide, 2},
    {"FillFromFolder", FillFromFolder, 2},
    {"Pause", Pause, 1},
    {"Play", Play, 1},
    {"GetProperties", GetProperties},
    {"SetProperties", SetProperties, 2},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding SlideShowLibrary() { return {&kSlideShowLibrary, kSlideShowActions}; }
