// "QuickTime": the movie objects (kind 19) of the current page or open dialog, driven through
// the object's movie operations, each of which reports 0, 7000 (no control window) or 7001 (no
// movie loaded). The properties table is read by one applier in a fixed order, for
// "SetProperties" and for the object factory alike.

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/ScriptConventions.h"
#include "objects/base/ObjectKinds.h"
#include "objects/media/QuickTimeObject.h"
#include "platform/lua/lua.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"

namespace {

using QT = CLumivexQuickTimeObject;

CLumivexQuickTimeObject* MovieArg(lua_State* L) {
  QT* o = FindScriptObjectAs<QT>(L, LuaCheckString(L, 1), kKindQuickTime);
  if (o == nullptr) SetScriptLastError(L, kResultObjectNotFound);
  return o;
}

// Optional arguments may be omitted or nil.
double OptNumber(lua_State* L, int index, double def) { return LuaArgPresent(L, index) ? LuaGetNumber(L, index) : def; }

// An action answering a boolean from a movie operation with its code.
template <typename Step>
int BooleanStep(lua_State* L, int args, Step step) {
  ResetScriptLastError(L);
  CheckArgCount(L, args);
  QT* o = MovieArg(L);
  bool ok = false;
  if (o != nullptr) {
    int code = 0;
    ok = step(*o, &code);
    SetScriptLastError(L, code);
  }
  lua_pushboolean(L, ok);
  return 1;
}

// An action answering a number read from the movie with its code.
template <typename Read>
int NumberRead(lua_State* L, Read read) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  QT* o = MovieArg(L);
  double value = 0;
  if (o != nullptr) {
    int code = 0;
    value = read(*o, &code);
    SetScriptLastError(L, code);
  }
  lua_pushnumber(L, value);
  return 1;
}

int Play(lua_State* L) {
  const double rate = OptNumber(L, 2, 1.0);
  return BooleanStep(L, 1, [rate](QT& o, int* code) { return o.Play(rate, code); });
}

int Pause(lua_State* L) {
  return BooleanStep(L, 1, [](QT& o, int* code) { return o.Pause(code); });
}

int GetVolume(lua_State* L) {
  return NumberRead(L, [](QT& o, int* code) { return o.GetVolume(code); });
}

int SetVolume(lua_State* L) {
  const double volume = LuaGetNumber(L, 2);
  return BooleanStep(L, 2, [volume](QT& o, int* code) { return o.SetVolume(volume, code); });
}

int SetMute(lua_State* L) {
  CheckArgCount(L, 2);
  const bool mute = LuaCheckBoolean(L, 2);
  return BooleanStep(L, 2, [mute](QT& o, int* code) { return o.SetMute(mute, code); });
}

int GetMute(lua_State* L) {
  return BooleanStep(L, 1, [](QT& o, int* code) { return o.GetMute(code); });
}

int GetLength(lua_State* L) {
  return NumberRead(L, [](QT& o, int* code) { return o.GetLength(code); });
}

int GetCurrentPos(lua_State* L) {
  return NumberRead(L, [](QT& o, int* code) { return o.GetCurrentPos(code); });
}

int LoadFile(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string file = LuaCheckString(L, 2);
  const bool startNow = LuaOptBoolean(L, 3, false);
  const bool loop = LuaOptBoolean(L, 4, false);
  QT* o = MovieArg(L);
  bool loaded = false;
  if (o != nullptr) {
    int code = 0;
    loaded = o->LoadFile(ResolvePath(L, file), startNow, loop, &code);
    // A movie that did not load is a failure: no control, or no movie.
    if (!loaded) code = o->CheckMovie();
    SetScriptLastError(L, code);
  }
  lua_pushboolean(L, loaded);
  return 1;
}

int GetFile(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  QT* o = MovieArg(L);
  const std::string file = o ? ResolvePath(L, o->m_movieFile) : std::string();
  lua_pushlstring(L, file.data(), file.size());
  return 1;
}

int Seek(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const int type = ObjectNumberArg(L, 2);
  double seconds = OptNumber(L, 3, 0);
  if (std::isnan(seconds)) seconds = 0;
  QT* o = MovieArg(L);
  if (o == nullptr) {
    lua_pushboolean(L, false);
    return 1;
  }
  const double length = o->GetLength(), position = o->GetCurrentPos();
  double target = 0;
  switch (type) {
    case 0:
      target = 0;
      break;
    case 1:
      target = length;
      break;
    case 2:
      target = std::min(position + seconds, length);
      break;
    case 3:
      target = std::max(position - seconds, 0.0);
      break;
    case 4:
      target = std::clamp(seconds, 0.0, std::max(length, 0.0));
      break;
    default:
      lua_pushboolean(L, false);
      return 1;
  }
  int code = 0;
  const bool ok = o->Seek(target, &code);
  SetScriptLastError(L, code);
  lua_pushboolean(L, ok);
  return 1;
}

int GetFullScreen(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  QT* o = MovieArg(L);
  lua_pushboolean(L, o != nullptr && o->GetFullScreen());
  return 1;
}

int SetFullScreen(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const bool on = LuaCheckBoolean(L, 2);
  const bool escapeEnds = LuaOptBoolean(L, 3, true);
  const int sizing = LuaArgPresent(L, 4) ? ObjectNumberArg(L, 4) : 2;
  const int monitor = LuaArgPresent(L, 5) ? ObjectNumberArg(L, 5) : 0;
  QT* o = MovieArg(L);
  if (o == nullptr) return 0;
  o->SetFullScreenFlags(escapeEnds ? 7 : 6);
  o->SetFullScreenSizing(sizing);
  o->SetFullScreenMonitor(monitor);
  o->SetFullScreen(on);
  return 0;
}

// ---- the properties table ----

const std::array<const char*, 23> kApplierKeys = {
    "MovieFile", "SizingMode", "BorderStyle", "Autostart", "Loop", "ShowControls", "UseBackgroundColor",
    "BackgroundColor", "Enabled", "Visible", "X", "Y", "Width", "Height", "TooltipText", "HighlightSound",
    "HighlightSoundFile", "ClickSound", "ClickSoundFile", "ResizeLeft", "ResizeRight", "ResizeTop", "ResizeBottom"};

struct ApplierFlags {
  bool redraw = false, restart = false;
};

// The kind's own keys of the applier; false for the shared ones. `onPage`: the object shows on
// its page (the file loads at once).
bool ApplyOwnKey(lua_State* L, QT& o, const std::string& key, int index, ApplierFlags& flags) {
  int number = 0;
  bool flag = false;
  std::string text;
  if (key == "MovieFile") {
    if (ReadPropertyString(L, index, text)) {
      flags.restart = o.m_autostart != 0;
      o.SetMovieFile(text, true);
      flags.redraw = true;
    }
    return true;
  }
  if (key == "SizingMode" || key == "BorderStyle") {
    const bool sizing = key == "SizingMode";
    if (ReadPropertyNumber(L, index, number) && number >= 0 && number <= (sizing ? 4 : 2)) {
      if (sizing) o.SetSizingMode(number);
      else o.SetBorderStyle(number);
      flags.redraw = true;
    }
    return true;
  }
  if (key == "Autostart") {
    if (ReadPropertyBoolean(L, index, flag)) {
      o.m_autostart = flag;
      if (flags.restart) flags.restart = flag;
    }
    return true;
  }
  if (key == "Loop") {
    if (ReadPropertyBoolean(L, index, flag)) o.m_loop = flag;
    return true;
  }
  if (key == "ShowControls" || key == "UseBackgroundColor") {
    if (ReadPropertyBoolean(L, index, flag)) {
      if (key == "ShowControls") o.SetShowControls(flag);
      else o.m_useBackgroundColor = flag;
      flags.redraw = true;
    }
    return true;
  }
  if (key == "BackgroundColor") {
    std::uint32_t colour = 0;
    if (ReadPropertyColour(L, index, colour)) {
      o.m_backgroundColor = colour;
      flags.redraw = true;
    }
    return true;
  }
  if (key == "Visible") {
    if (ReadPropertyBoolean(L, index, flag)) flags.redraw = true;
    return false;  // the shared rule applies it
  }
  return false;
}

int GetProperties(lua_State* L) {
  return GetObjectPropertiesAction(L, [](lua_State* L, CLumivexBaseObject& object) {
    auto& o = static_cast<QT&>(object);
    SetStringField(L, "MovieFile", ResolvePath(L, o.m_movieFile));
    SetIntegerField(L, "SizingMode", o.GetSizingMode());
    SetIntegerField(L, "BorderStyle", o.GetBorderStyle());
    SetBooleanField(L, "Autostart", o.m_autostart != 0);
    SetBooleanField(L, "Loop", o.m_loop != 0);
    SetBooleanField(L, "ShowControls", o.GetShowControls());
    SetBooleanField(L, "UseBackgroundColor", o.m_useBackgroundColor != 0);
    SetColourField(L, "BackgroundColor", o.m_backgroundColor);
  });
}

int SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    auto& o = static_cast<QT&>(writer.Object());
    lua_State* L = writer.State();
    const bool wasPlaying = o.IsPlaying();
    const double rate = o.GetRate();
    ApplierFlags flags;
    writer.InOrder(kApplierKeys, [&](const std::string& key, int index) { return ApplyOwnKey(L, o, key, index, flags); });
    if (flags.restart) {
      if (wasPlaying) o.Play(rate);
      else o.Pause();
    }
    // The redraws follow what the keys changed, whatever the redraw switch says.
    writer.SetRedrawUnchanged(flags.redraw);
    if (flags.redraw || writer.Moved() || writer.Resized()) writer.ForceRedraw();
    else writer.SkipRedraw();
  });
}

// ---- the factory ----

int ReadNewQuickTime(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kQuickTimeLibrary = {
    .kind = kKindQuickTime,
    .setVisibleNilShows = true,
    .setPropertiesNeedsDocument = true,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeySounds | kKeyWindowHandle,
    .sounds = KindSoundFields<QT>,
    .readNew = ReadNewQuickTime,
};

int ReadNewQuickTime(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  auto* o = dynamic_cast<QT*>(&object);
  if (o == nullptr || L == nullptr || !lua_istable(L, table)) return kResultNoApplierTarget;
  CNewObjectReader reader(L, kQuickTimeLibrary, object, table, offset);
  ApplierFlags flags;
  reader.InOrder(kApplierKeys, [&](const std::string& key, int index) { return ApplyOwnKey(L, *o, key, index, flags); });
  reader.Finish();
  return kResultSuccess;
}

const ScriptAction kQuickTimeActions[] = {
    {"GetCurrentPos", GetCurrentPos},
    {"GetFile", GetFile},
    {"GetFullScreen", GetFullScreen},
    {"GetLength", GetLength},
    {"GetMute", GetMute},
    {"GetProperties", GetProperties},
    {"GetVolume", GetVolume},
    {"LoadFile", LoadFile},
    {"Pause", Pause},
    {"Play", Play},
    {"Seek", Seek},
    {"SetFullScreen", SetFullScreen},
    {"SetMute", SetMute},
    {"SetProperties", SetProperties},
    {"SetVolume", SetVolume},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding QuickTimeLibrary() { return {&kQuickTimeLibrary, kQuickTimeActions}; }
