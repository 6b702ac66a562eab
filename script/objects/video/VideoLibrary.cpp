// "Video": the video objects (kind 5) of the current page or open dialog: loading, playing,
// seeking, the volume in 0..100 (the player's hundredths of a decibel beneath) and their
// settings as a properties table. Without a player window an action does nothing and answers
// its neutral result with code 0; an object that is not found gives 1100.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/ScriptConventions.h"
#include "objects/base/ObjectKinds.h"
#include "objects/media/VideoObject.h"
#include "platform/lua/lua.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"
#include "script/objects/video/VideoVolume.h"

namespace {

// The object named by argument 1; stores 1100 when it is missing.
CLumivexVideoObject* VideoArg(lua_State* L) {
  CLumivexVideoObject* o = FindScriptObjectAs<CLumivexVideoObject>(L, LuaCheckString(L, 1), kKindVideo);
  if (o == nullptr) SetScriptLastError(L, kResultObjectNotFound);
  return o;
}

// An argument that may be omitted: read when it is on the stack, so an explicit nil is an
// argument error like any other wrong type.
bool OmittableBoolean(lua_State* L, int index, bool def) {
  return lua_gettop(L) >= index ? LuaCheckBoolean(L, index) : def;
}

// Stores the code of an operation that failed (a success keeps the code the call began with).
void Keep(lua_State* L, int code) {
  if (code != 0) SetScriptLastError(L, code);
}

int Load(lua_State* L) {
  const std::string file = LuaCheckString(L, 2);
  const bool startNow = OmittableBoolean(L, 3, false);
  const bool loop = OmittableBoolean(L, 4, false);
  if (CLumivexVideoObject* o = VideoArg(L)) Keep(L, o->LoadVideo(ResolvePath(L, file), startNow, loop));
  return 0;
}

// Play, Pause and Stop: the object's answer.
int PlayerStep(lua_State* L, int (CLumivexVideoObject::*step)()) {
  if (CLumivexVideoObject* o = VideoArg(L)) Keep(L, (o->*step)());
  return 0;
}

int Play(lua_State* L) { return PlayerStep(L, &CLumivexVideoObject::PlayVideo); }
int Pause(lua_State* L) { return PlayerStep(L, &CLumivexVideoObject::PauseVideo); }
int Stop(lua_State* L) { return PlayerStep(L, &CLumivexVideoObject::StopVideo); }

int Seek(lua_State* L) {
  const int type = ObjectNumberArg(L, 2);
  const double seconds = LuaGetNumber(L, 3);
  if (CLumivexVideoObject* o = VideoArg(L)) Keep(L, o->SeekVideo(type, seconds));
  return 0;
}

// Reads of the player: `none` without a player window (and for a missing object).
template <typename Read>
int PlayerRead(lua_State* L, double none, Read read) {
  CLumivexVideoObject* o = VideoArg(L);
  lua_pushnumber(L, o != nullptr && o->GetPlayer() != nullptr ? read(*o) : none);
  return 1;
}

int GetState(lua_State* L) {
  CLumivexVideoObject* o = VideoArg(L);
  lua_pushinteger(L, o ? o->GetVideoState() : 0);
  return 1;
}

int GetFilename(lua_State* L) {
  CLumivexVideoObject* o = VideoArg(L);
  const std::string file = o ? ResolvePath(L, o->m_videoFile) : std::string();
  lua_pushlstring(L, file.data(), file.size());
  return 1;
}

int GetLength(lua_State* L) {
  return PlayerRead(L, 0, [](CLumivexVideoObject& v) { return v.GetVideoLength(); });
}

int GetCurrentPos(lua_State* L) {
  return PlayerRead(L, -1, [](CLumivexVideoObject& v) { return v.GetVideoPosition(); });
}

int GetVolume(lua_State* L) {
  CLumivexVideoObject* o = VideoArg(L);
  lua_pushinteger(L, o != nullptr && o->GetPlayer() != nullptr ? VolumeToPercent(o->GetVideoVolume()) : -1);
  return 1;
}

int SetVolume(lua_State* L) {
  const double volume = LuaGetNumber(L, 2);
  if (CLumivexVideoObject* o = VideoArg(L)) o->SetVideoVolume(PercentToVolume(volume));
  return 0;
}

int SetFullScreen(lua_State* L) {
  const bool on = OmittableBoolean(L, 2, true);
  if (CLumivexVideoObject* o = VideoArg(L)) Keep(L, o->SetVideoFullScreen(on));
  return 0;
}

int IsFullScreen(lua_State* L) {
  CLumivexVideoObject* o = VideoArg(L);
  lua_pushboolean(L, o != nullptr && o->IsVideoFullScreen());
  return 1;
}

// ---- the properties table ----

// What the keys changed: the file to load, a setting the player window is made from.
enum : unsigned { kLoad = 1u << 0, kPlayerSetting = 1u << 1 };
using V = CLumivexVideoObject;
using VK = KindProperties<V>;

// "CPTime": any value, a value that is no number counting as 0; only 0 to 3 are taken, but any
// value asks for a new player.
bool SetTime(CPropertyApplier& a, int index, const PropertyEntry&) {
  int value = 0;
  if (!ReadPropertyNumber(a.State(), index, value)) value = 0;
  if (value >= 0 && value <= 3) static_cast<V&>(a.Object()).m_cpTime = value;
  return true;
}

// "SkinFile": taken, resolved, only when the panel is the skinned one once every key is read.
bool SetSkin(CPropertyApplier& a, int index, const PropertyEntry&) {
  std::string skin;
  if (!ReadPropertyString(a.State(), index, skin)) return false;
  a.Later([&a, skin] {
    auto& o = static_cast<V&>(a.Object());
    if (o.m_cpStyle == 2) o.m_skinFile = ResolvePath(a.State(), skin);
  });
  return true;
}

// "Loop": kept also before the player exists, which takes it when it is made.
bool SetLoop(CPropertyApplier& a, int index, const PropertyEntry& e) {
  if (!property_rules::SetFlag<V, &V::m_loop>(a, index, e)) return false;
  auto& o = static_cast<V&>(a.Object());
  o.SetVideoLoop(o.m_loop != 0);
  return true;
}

constexpr auto kVideoProperties = JoinProperties(
    std::array{VK::Path<&V::m_videoFile>("VideoFile").Marks(kLoad)},
    MarkAll(std::array{VK::Colour<&V::m_stageColor>("StageColor"), VK::Colour<&V::m_panelColor>("PanelColor"),
                       VK::Colour<&V::m_textColor>("TextColor"), VK::Int<&V::m_scalingMode>("ScalingMode").Range(0, 1),
                       VK::Int<&V::m_cpStyle>("CPStyle").Range(0, 2), VK::Int<&V::m_cpTime>("CPTime").SetBy(SetTime),
                       VK::String<&V::m_skinFile>("SkinFile").SetBy(SetSkin),
                       VK::Flag<&V::m_controlButtons>("ControlButtons"), VK::Flag<&V::m_slider>("Slider"),
                       VK::Flag<&V::m_border>("Border")},
            kPlayerSetting),
    std::array{VK::Flag<&V::m_autoStart>("AutoStart"), VK::Flag<&V::m_applyCustomMask>("ApplyCustomMask"),
               VK::Flag<&V::m_fitToObject>("FitToObject"), VK::Flag<&V::m_loop>("Loop").SetBy(SetLoop),
               VK::String<&V::m_maskFile>("MaskFile")});

int GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, kVideoProperties); }

int SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    auto& o = static_cast<V&>(writer.Object());
    lua_State* L = writer.State();
    writer.HandPositionToMove();
    const std::string oldMask = o.m_maskFile;
    const int oldApply = o.m_applyCustomMask, oldFit = o.m_fitToObject;
    writer.Walk(kVideoProperties);
    if (writer.Marks() & kLoad)
      if (const int code = o.ReloadVideo(ResolvePath(L, o.m_videoFile)); code != 0) writer.SetLateCode(code);
    const bool maskChanged = o.m_applyCustomMask != oldApply || o.m_fitToObject != oldFit || o.m_maskFile != oldMask;
    if (maskChanged && o.GetPlayer() != nullptr) {
      if (o.m_applyCustomMask) o.ApplyMask();
      o.SetPlayerMask(o.m_applyCustomMask != 0);
    }
    if (writer.Marks() & kPlayerSetting) writer.ReleaseWindowOnRedraw();
  });
}

// ---- the factory ----

int ReadNewVideo(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kVideoLibrary = {
    .kind = kKindVideo,
    .keys = kKeyVisible | kKeyHeight | kKeyCursor | kKeySounds | kKeyWindowHandle,
    .readNew = ReadNewVideo,
};

// The factory's walk: the keys of "SetProperties"; the player is made from them when first drawn.
int ReadNewVideo(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  return ReadNewObjectSharedKeys(object, L, table, offset, kVideoLibrary, kVideoProperties);
}

const ScriptAction kVideoActions[] = {
    {"GetCurrentPos", GetCurrentPos, 1},
    {"GetFilename", GetFilename, 1},
    {"GetLength", GetLength, 1},
    {"GetProperties", GetProperties},
    {"GetState", GetState, 1},
    {"GetVolume", GetVolume, 1},
    {"IsFullScreen", IsFullScreen, 1},
    {"Load", Load, 2},
    {"Pause", Pause, 1},
    {"Play", Play, 1},
    {"Seek", Seek, 2},
    {"SetFullScreen", SetFullScreen, 1},
    {"SetProperties", SetProperties},
    {"SetVolume", SetVolume, 2},
    {"Stop", Stop, 1},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding VideoLibrary() { return {&kVideoLibrary, kVideoActions, kVideoProperties}; }
