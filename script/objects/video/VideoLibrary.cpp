// "Video": the video objects (kind 5) of the current page or open dialog: loading, playing,
// seeking, the volume in 0..100 (the player's hundredths of a decibel beneath) and their
// settings as a properties table. Without a player window an action does nothing and answers
// its neutral result with code 0; an object that is not found gives 1100.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/ScriptConventions.h"
#include "objects/base/ObjectKinds.h"
#include "objects/media/VideoObject.h"
#include "platform/lua/lua.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"
#include "script/objects/video/VideoVolume.h"

namespace {

constexpr int kVideoLoadFailed = 1001;
constexpr int kVideoFullScreenFailed = 1032;
constexpr int kVideoPlayFailed = 1101;
constexpr int kVideoPauseFailed = 1102;
constexpr int kVideoCannotSeek = 1103;
constexpr int kVideoSeekFailed = 1104;
constexpr int kVideoStopFailed = 1105;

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

int Load(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const std::string file = LuaCheckString(L, 2);
  const bool startNow = OmittableBoolean(L, 3, false);
  const bool loop = OmittableBoolean(L, 4, false);
  CLumivexVideoObject* o = VideoArg(L);
  if (o == nullptr) return 0;
  o->m_videoFile = ResolvePath(L, file);
  CDirectShowPlayerWnd* player = o->GetPlayer();
  if (player == nullptr) return 0;
  o->m_loop = loop;
  player->SetLoop(loop);
  if (!o->LoadIntoPlayer(o->m_videoFile)) SetScriptLastError(L, kVideoLoadFailed);
  else if (startNow && !player->Play()) SetScriptLastError(L, kVideoPlayFailed);
  return 0;
}

// Play, Pause and Stop: the player's answer, its failure code when it refused.
int PlayerStep(lua_State* L, int (CDirectShowPlayerWnd::*step)(), int failure) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  CLumivexVideoObject* o = VideoArg(L);
  if (o == nullptr) return 0;
  if (CDirectShowPlayerWnd* player = o->GetPlayer(); player != nullptr && !(player->*step)())
    SetScriptLastError(L, failure);
  return 0;
}

int Play(lua_State* L) { return PlayerStep(L, &CDirectShowPlayerWnd::Play, kVideoPlayFailed); }
int Pause(lua_State* L) { return PlayerStep(L, &CDirectShowPlayerWnd::Pause, kVideoPauseFailed); }
int Stop(lua_State* L) { return PlayerStep(L, &CDirectShowPlayerWnd::Stop, kVideoStopFailed); }

int Seek(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const int type = ObjectNumberArg(L, 2);
  const double seconds = LuaGetNumber(L, 3);
  CLumivexVideoObject* o = VideoArg(L);
  if (o == nullptr) return 0;
  CDirectShowPlayerWnd* player = o->GetPlayer();
  if (player == nullptr) return 0;
  if (!player->CanSeek()) {
    SetScriptLastError(L, kVideoCannotSeek);
    return 0;
  }
  const double length = player->GetLength(), position = player->GetCurrentPos();
  const std::optional<double> target = VideoSeekTarget(type, seconds, position, length);
  if (!target || !player->Seek(*target)) SetScriptLastError(L, kVideoSeekFailed);
  return 0;
}

// Reads of the player: `none` without a player window (and for a missing object).
template <typename Read>
int PlayerRead(lua_State* L, double none, Read read) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  CLumivexVideoObject* o = VideoArg(L);
  CDirectShowPlayerWnd* player = o ? o->GetPlayer() : nullptr;
  lua_pushnumber(L, player ? read(*player) : none);
  return 1;
}

int GetState(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  CLumivexVideoObject* o = VideoArg(L);
  CDirectShowPlayerWnd* player = o ? o->GetPlayer() : nullptr;
  lua_pushinteger(L, player ? player->GetState() : 0);
  return 1;
}

int GetFilename(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  CLumivexVideoObject* o = VideoArg(L);
  const std::string file = o ? ResolvePath(L, o->m_videoFile) : std::string();
  lua_pushlstring(L, file.data(), file.size());
  return 1;
}

int GetLength(lua_State* L) {
  return PlayerRead(L, 0, [](CDirectShowPlayerWnd& p) { return p.GetLength(); });
}

int GetCurrentPos(lua_State* L) {
  return PlayerRead(L, -1, [](CDirectShowPlayerWnd& p) { return p.GetCurrentPos(); });
}

int GetVolume(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  CLumivexVideoObject* o = VideoArg(L);
  CDirectShowPlayerWnd* player = o ? o->GetPlayer() : nullptr;
  lua_pushinteger(L, player ? VolumeToPercent(player->GetVolume()) : -1);
  return 1;
}

int SetVolume(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 2);
  const double volume = LuaGetNumber(L, 2);
  CLumivexVideoObject* o = VideoArg(L);
  if (CDirectShowPlayerWnd* player = o ? o->GetPlayer() : nullptr) player->SetVolume(PercentToVolume(volume));
  return 0;
}

int SetFullScreen(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const bool on = OmittableBoolean(L, 2, true);
  CLumivexVideoObject* o = VideoArg(L);
  CDirectShowPlayerWnd* player = o ? o->GetPlayer() : nullptr;
  if (player != nullptr && !player->SetFullScreen(on)) SetScriptLastError(L, kVideoFullScreenFailed);
  return 0;
}

int IsFullScreen(lua_State* L) {
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  CLumivexVideoObject* o = VideoArg(L);
  CDirectShowPlayerWnd* player = o ? o->GetPlayer() : nullptr;
  lua_pushboolean(L, player != nullptr && player->IsFullScreen());
  return 1;
}

// ---- the properties table ----

std::array<ColourPropertyKey, 3> ColourKeys(CLumivexVideoObject& o) {
  return {{{"StageColor", &o.m_stageColor}, {"PanelColor", &o.m_panelColor}, {"TextColor", &o.m_textColor}}};
}
std::array<IntPropertyKey, 2> IntKeys(CLumivexVideoObject& o) {
  return {{{"ScalingMode", &o.m_scalingMode, 0, 1}, {"CPStyle", &o.m_cpStyle, 0, 2}}};
}
// The flags the player is made from.
std::array<FlagPropertyKey, 3> PlayerFlagKeys(CLumivexVideoObject& o) {
  return {{{"ControlButtons", &o.m_controlButtons}, {"Slider", &o.m_slider}, {"Border", &o.m_border}}};
}
std::array<FlagPropertyKey, 3> StoredFlagKeys(CLumivexVideoObject& o) {
  return {{{"AutoStart", &o.m_autoStart}, {"ApplyCustomMask", &o.m_applyCustomMask}, {"FitToObject", &o.m_fitToObject}}};
}

// "CPTime": any value, a value that is no number counting as 0; only 0 to 3 are taken.
bool ApplyTimeKey(lua_State* L, const std::string& key, int index, int& time) {
  if (key != "CPTime") return false;
  int value = 0;
  if (!ReadPropertyNumber(L, index, value)) value = 0;
  if (value >= 0 && value <= 3) time = value;
  return true;
}

int GetProperties(lua_State* L) {
  return GetObjectPropertiesAction(L, [](lua_State* L, CLumivexBaseObject& object) {
    auto& o = static_cast<CLumivexVideoObject&>(object);
    SetStringField(L, "VideoFile", ResolvePath(L, o.m_videoFile));
    PushColourProperties(L, ColourKeys(o));
    PushIntProperties(L, IntKeys(o));
    SetIntegerField(L, "CPTime", o.m_cpTime);
    SetStringField(L, "SkinFile", o.m_skinFile);
    PushFlagProperties(L, PlayerFlagKeys(o));
    PushFlagProperties(L, StoredFlagKeys(o));
    SetBooleanField(L, "Loop", o.m_loop != 0);
    SetStringField(L, "MaskFile", o.m_maskFile);
  });
}

int SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    auto& o = static_cast<CLumivexVideoObject&>(writer.Object());
    lua_State* L = writer.State();
    writer.HandPositionToMove();
    const std::string oldMask = o.m_maskFile;
    const int oldApply = o.m_applyCustomMask, oldFit = o.m_fitToObject;
    bool playerSetting = false, fileGiven = false, skinGiven = false;
    std::string skin;
    writer.Walk([&](const std::string& key, int index) {
      if (key == "VideoFile") {
        fileGiven = ReadPropertyString(L, index, o.m_videoFile) || fileGiven;
        return true;
      }
      if (key == "SkinFile") {
        if (ReadPropertyString(L, index, skin)) skinGiven = playerSetting = true;
        return true;
      }
      if (key == "MaskFile") {
        ReadPropertyString(L, index, o.m_maskFile);
        return true;
      }
      if (key == "Loop") {
        // Kept also before the player exists, which takes it when it is made.
        bool loop = false;
        if (ReadPropertyBoolean(L, index, loop)) {
          o.m_loop = loop;
          if (CDirectShowPlayerWnd* player = o.GetPlayer()) player->SetLoop(loop);
        }
        return true;
      }
      if (ApplyTimeKey(L, key, index, o.m_cpTime)) {
        playerSetting = true;
        return true;
      }
      return ApplyColourKey(L, key, index, ColourKeys(o), &playerSetting) ||
             ApplyIntKey(L, key, index, IntKeys(o), &playerSetting) ||
             ApplyFlagKey(L, key, index, PlayerFlagKeys(o), &playerSetting) ||
             ApplyFlagKey(L, key, index, StoredFlagKeys(o));
    });
    if (skinGiven && o.m_cpStyle == 2) o.m_skinFile = ResolvePath(L, skin);
    CDirectShowPlayerWnd* player = o.GetPlayer();
    if (fileGiven && player != nullptr) {
      player->SetLoop(o.m_loop != 0);
      if (!o.LoadIntoPlayer(ResolvePath(L, o.m_videoFile))) writer.SetLateCode(kVideoLoadFailed);
      else if (o.m_autoStart && !player->Play()) writer.SetLateCode(kVideoPlayFailed);
    }
    const bool maskChanged = o.m_applyCustomMask != oldApply || o.m_fitToObject != oldFit || o.m_maskFile != oldMask;
    if (maskChanged && player != nullptr) {
      if (o.m_applyCustomMask) o.ApplyMask();
      o.SetPlayerMask(o.m_applyCustomMask != 0);
    }
    if (playerSetting) writer.ReleaseWindowOnRedraw();
  });
}

// ---- the factory ----

int ReadNewVideo(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kVideoLibrary = {
    .kind = kKindVideo,
    .keys = kKeyVisible | kKeyHeight | kKeyCursor | kKeySounds | kKeyWindowHandle,
    .sounds = KindSoundFields<CLumivexVideoObject>,
    .readNew = ReadNewVideo,
};

int ReadNewVideo(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  auto& o = static_cast<CLumivexVideoObject&>(object);
  CNewObjectReader reader(L, kVideoLibrary, object, table, offset);
  bool skinGiven = false;
  std::string skin;
  const FlagPropertyKey loop[] = {{"Loop", &o.m_loop}};
  reader.Walk([&](const std::string& key, int index) {
    if (key == "VideoFile" || key == "MaskFile") {
      ReadPropertyString(L, index, key == "VideoFile" ? o.m_videoFile : o.m_maskFile);
      return true;
    }
    if (key == "SkinFile") {
      skinGiven = ReadPropertyString(L, index, skin) || skinGiven;
      return true;
    }
    return ApplyTimeKey(L, key, index, o.m_cpTime) || ApplyColourKey(L, key, index, ColourKeys(o)) ||
           ApplyIntKey(L, key, index, IntKeys(o)) || ApplyFlagKey(L, key, index, PlayerFlagKeys(o)) ||
           ApplyFlagKey(L, key, index, StoredFlagKeys(o)) || ApplyFlagKey(L, key, index, loop);
  });
  reader.Finish();
  if (skinGiven && o.m_cpStyle == 2) o.m_skinFile = ResolvePath(L, skin);
  return kResultSuccess;
}

const ScriptAction kVideoActions[] = {
    {"GetCurrentPos", GetCurrentPos},
    {"GetFilename", GetFilename},
    {"GetLength", GetLength},
    {"GetProperties", GetProperties},
    {"GetState", GetState},
    {"GetVolume", GetVolume},
    {"IsFullScreen", IsFullScreen},
    {"Load", Load},
    {"Pause", Pause},
    {"Play", Play},
    {"Seek", Seek},
    {"SetFullScreen", SetFullScreen},
    {"SetProperties", SetProperties},
    {"SetVolume", SetVolume},
    {"Stop", Stop},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding VideoLibrary() { return {&kVideoLibrary, kVideoActions}; }
