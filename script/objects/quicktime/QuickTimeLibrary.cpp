// "QuickTime": the movie objects (kind 19) of the current page or open dialog, driven through
// the object's movie operations, each of which reports 0, 7000 (no control window) or 7001 (no
// movie loaded). The properties table is read by one applier in a fixed order, for
// "SetProperties" and for the object factory alike.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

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
int BooleanStep(lua_State* L, Step step) {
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
  return BooleanStep(L, [rate](QT& o, int* code) { return o.Play(rate, code); });
}

int Pause(lua_State* L) {
  return BooleanStep(L, [](QT& o, int* code) { return o.Pause(code); });
}

int GetVolume(lua_State* L) {
  return NumberRead(L, [](QT& o, int* code) { return o.GetVolume(code); });
}

int SetVolume(lua_State* L) {
  const double volume = LuaGetNumber(L, 2);
  return BooleanStep(L, [volume](QT& o, int* code) { return o.SetVolume(volume, code); });
}

int SetMute(lua_State* L) {
  const bool mute = LuaCheckBoolean(L, 2);
  return BooleanStep(L, [mute](QT& o, int* code) { return o.SetMute(mute, code); });
}

int GetMute(lua_State* L) {
  return BooleanStep(L, [](QT& o, int* code) { return o.GetMute(code); });
}

int GetLength(lua_State* L) {
  return NumberRead(L, [](QT& o, int* code) { return o.GetLength(code); });
}

int GetCurrentPos(lua_State* L) {
  return NumberRead(L, [](QT& o, int* code) { return o.GetCurrentPos(code); });
}

int LoadFile(lua_State* L) {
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
  QT* o = MovieArg(L);
  const std::string file = o ? ResolvePath(L, o->m_movieFile) : std::string();
  lua_pushlstring(L, file.data(), file.size());
  return 1;
}

int Seek(lua_State* L) {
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
  QT* o = MovieArg(L);
  lua_pushboolean(L, o != nullptr && o->GetFullScreen());
  return 1;
}

int SetFullScreen(lua_State* L) {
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

// What the keys changed: a new movie, something the control shows.
enum : unsigned { kMovie = 1u << 0, kRedraw = 1u << 1 };
using QA = KindAccessors<QT>;
using QK = KindProperties<QT>;

bool SetMovie(CPropertyApplier& a, int index, const PropertyEntry&) {
  std::string text;
  if (!ReadPropertyString(a.State(), index, text)) return false;
  static_cast<QT&>(a.Object()).SetMovieFile(text, true);
  return true;
}

constexpr std::array kQuickTimeProperties = {
    QK::Path<&QT::m_movieFile>("MovieFile").SetBy(SetMovie).Marks(kMovie | kRedraw),
    QA::Int<&QT::GetSizingMode, &QT::SetSizingMode>("SizingMode").Range(0, 4).Marks(kRedraw),
    QA::Int<&QT::GetBorderStyle, &QT::SetBorderStyle>("BorderStyle").Range(0, 2).Marks(kRedraw),
    QK::Flag<&QT::m_autostart>("Autostart"),
    QK::Flag<&QT::m_loop>("Loop"),
    QA::Flag<&QT::GetShowControls, &QT::SetShowControls>("ShowControls").Marks(kRedraw),
    QK::Flag<&QT::m_useBackgroundColor>("UseBackgroundColor").Marks(kRedraw),
    QK::Colour<&QT::m_backgroundColor>("BackgroundColor").Marks(kRedraw),
    // The shared keys at their place in the fixed order; showing or hiding also redraws.
    PropertyEntry{"Enabled", nullptr, property_rules::SetSharedBoolean}.Uses(kUseSet | kUseNew),
    PropertyEntry{"Visible", nullptr, property_rules::SetSharedBoolean}.Uses(kUseSet | kUseNew).Marks(kRedraw),
};
// The table is read in this order by both roads.
constexpr auto kApplierKeys =
    KeysInOrder(kQuickTimeProperties,
                std::array{"X", "Y", "Width", "Height", "TooltipText", "HighlightSound", "HighlightSoundFile",
                           "ClickSound", "ClickSoundFile", "ResizeLeft", "ResizeRight", "ResizeTop", "ResizeBottom"});

int GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, kQuickTimeProperties); }

int SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    auto& o = static_cast<QT&>(writer.Object());
    const bool wasPlaying = o.IsPlaying();
    const double rate = o.GetRate();
    const bool autostart = o.m_autostart != 0;
    writer.InOrder(kApplierKeys, kQuickTimeProperties);
    const unsigned marks = writer.Marks();
    // A new movie takes up the play state when it starts by itself, before and after the keys.
    if ((marks & kMovie) && autostart && o.m_autostart) {
      if (wasPlaying) o.Play(rate);
      else o.Pause();
    }
    // The redraws follow what the keys changed, whatever the redraw switch says.
    const bool redraw = (marks & kRedraw) != 0;
    writer.SetRedrawUnchanged(redraw);
    if (redraw || writer.Moved() || writer.Resized()) writer.ForceRedraw();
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
    .readNew = ReadNewQuickTime,
};

int ReadNewQuickTime(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  if (dynamic_cast<QT*>(&object) == nullptr || L == nullptr || !lua_istable(L, table)) return kResultNoApplierTarget;
  CNewObjectReader reader(L, kQuickTimeLibrary, object, table, offset);
  reader.InOrder(kApplierKeys, kQuickTimeProperties);
  reader.Finish();
  return kResultSuccess;
}

const ScriptAction kQuickTimeActions[] = {
    {"GetCurrentPos", GetCurrentPos, 1},
    {"GetFile", GetFile, 1},
    {"GetFullScreen", GetFullScreen, 1},
    {"GetLength", GetLength, 1},
    {"GetMute", GetMute, 1},
    {"GetProperties", GetProperties},
    {"GetVolume", GetVolume, 1},
    {"LoadFile", LoadFile, 2},
    {"Pause", Pause, 1},
    {"Play", Play, 1},
    {"Seek", Seek, 2},
    {"SetFullScreen", SetFullScreen, 2},
    {"SetMute", SetMute, 2},
    {"SetProperties", SetProperties},
    {"SetVolume", SetVolume, 2},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding QuickTimeLibrary() { return {&kQuickTimeLibrary, kQuickTimeActions, kQuickTimeProperties}; }
