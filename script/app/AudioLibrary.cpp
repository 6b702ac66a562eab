// "Audio": scripts load sound files onto the seven channels of the sound manager and control
// them. Each action is a thin layer over the manager; failures are result codes.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/document/RuntimeDoc.h"
#include "engine/ScriptActions.h"
#include "engine/ScriptConventions.h"
#include "media/FMODSoundManager.h"
#include "script/LibraryServices.h"
#include "script/ScriptLibraries.h"

namespace {

// Scripts see these numbers as the last error, so changing one changes what an existing script
// tests for.
constexpr int kAudioFileMissing = 1000;
constexpr int kAudioFileUnreadable = 1001;
constexpr int kAudioPlayFailed = 1101;
constexpr int kAudioPauseFailed = 1102;
constexpr int kAudioSeekFailed = 1104;
constexpr int kAudioStopFailed = 1105;
constexpr int kAudioBadChannel = 1200;
constexpr int kAudioNothingLoaded = 1201;
constexpr int kAudioSetVolumeFailed = 1202;
constexpr int kAudioLoadAllChannels = 1204;
constexpr int kAudioGetVolumeFailed = 1205;
constexpr int kAudioGetPosFailed = 1206;
constexpr int kAudioSeekAllChannels = 1207;
constexpr int kAudioSeekNoLength = 1208;
constexpr int kAudioTagsAllChannels = 1210;
constexpr int kAudioTagsNoSound = 1211;
constexpr int kAudioTagsNotVorbis = 1212;

// The script's "all channels".
constexpr int kScriptAllChannels = -1;

// The one road to the sound manager. Without a running project there is no sound.
CFMODSoundManager& Sound(lua_State* L) {
  if (CRuntimeDoc* doc = LibraryDocument(L)) return doc->GetSoundManager();
  // Built at the first call without a document and shared by later such calls. The actions
  // therefore need no null check and go through their usual result codes.
  static CFMODSoundManager silent(nullptr, false);
  return silent;
}

// Valid are 0 up to kChannelCount - 1 and both spellings of "all channels", the manager's own and
// the script's -1. Passing this test does not mean that an action accepts all channels: Load and
// GetOggTags still have codes for that refusal.
bool IsScriptChannel(int channel) {
  return (channel >= 0 && channel < CFMODSoundManager::kChannelCount) || channel == CFMODSoundManager::kAllChannels ||
         channel == kScriptAllChannels;
}

// -1 addresses every channel in the actions that accept all channels.
int AllChannelsMapped(int channel) { return channel == kScriptAllChannels ? CFMODSoundManager::kAllChannels : channel; }

// Milliseconds as seconds: whole seconds stay integers, so that 0 and 2 read as such.
void PushSeconds(lua_State* L, std::int64_t ms) {
  // 2000 ms is pushed as the integer 2, 1500 ms as the number 1.5.
  if (ms % 1000 == 0) lua_pushinteger(L, ms / 1000);
  else lua_pushnumber(L, static_cast<double>(ms) / 1000.0);
}

// Stores the last error and hands Lua the number of results. The caller must already have pushed
// that many values, on its failure paths too.
int Done(lua_State* L, int code, int results) {
  SetScriptLastError(L, code);
  return results;
}

// The actions that read one value of one channel: -1 and the manager's refusal as an error code
// (`failed` when the kit refused), else the value as `push` gives it.
int GetChannelValue(lua_State* L, int (CFMODSoundManager::*get)(int, int*), int failed,
                    void (*push)(lua_State*, int)) {
  // The old error is cleared and the argument count checked before the argument is read.
  ResetScriptLastError(L);
  CheckArgCount(L, 1);
  const int channel = LuaGetInt(L, 1);
  if (!IsScriptChannel(channel)) {
    lua_pushinteger(L, -1);
    return Done(L, kAudioBadChannel, 1);
  }
  int value = 0;
  // The getter comes in as a member pointer, so position and volume share one set of checks and
  // differ in the `failed` code and the `push` step.
  const int rc = (Sound(L).*get)(channel, &value);
  if (rc != CFMODSoundManager::kDone) {
    lua_pushinteger(L, -1);
    // The manager's 1 and 2 have codes of their own, 1200 and 1201. Other refusals take the
    // caller's code: a 3 gives 1205 for the volume and 1206 for the position.
    return Done(L, rc == 1 ? kAudioBadChannel : rc == 2 ? kAudioNothingLoaded : failed, 1);
  }
  push(L, value);
  return Done(L, 0, 1);
}

int GetCurrentPos(lua_State* L) {
  return GetChannelValue(L, &CFMODSoundManager::GetCurrentPos, kAudioGetPosFailed,
                         [](lua_State* state, int ms) { PushSeconds(state, ms); });
}

int Load(lua_State* L) {
  const int channel = LuaGetInt(L, 1);
  const std::string file = LuaCheckString(L, 2);
  // A sound starts at once and does not loop unless the script says otherwise.
  const bool play = LuaOptBoolean(L, 3, true);
  const bool loop = LuaOptBoolean(L, 4, false);
  if (!IsScriptChannel(channel)) return Done(L, kAudioBadChannel, 0);
  CFMODSoundManager& sound = Sound(L);
  // The manager's result is translated case by case; 4 means that all channels were addressed, and
  // a result without a case here, such as 3, reads as an unreadable file.
  switch (sound.Load(channel, ResolvePath(L, file), loop)) {
    case 0:
      break;
    case 1:
      return Done(L, kAudioBadChannel, 0);
    case 2:
      return Done(L, kAudioFileMissing, 0);
    case 4:
      return Done(L, kAudioLoadAllChannels, 0);
    default:
      return Done(L, kAudioFileUnreadable, 0);
  }
  // Reached after a successful load only. When the start fails, the script gets 1101 and the sound
  // is not unloaded here, so 1101 differs from the load errors above.
  if (play && sound.Play(channel) != CFMODSoundManager::kDone) return Done(L, kAudioPlayFailed, 0);
  return Done(L, 0, 0);
}

// The ending of Play, Stop and Pause: invalid channel, a refusal, or done (nothing loaded too).
int ChannelActionDone(lua_State* L, int rc, int failure) {
  // With Play, a 1 gives 1200, a 3 gives 1101 and a 2 gives 0, so a script cannot tell an empty
  // channel from a started one by the last error.
  return Done(L, rc == 1 ? kAudioBadChannel : rc == 3 ? failure : 0, 0);
}

int Pause(lua_State* L) {
  const int channel = LuaGetInt(L, 1);
  if (!IsScriptChannel(channel)) return Done(L, kAudioBadChannel, 0);
  return ChannelActionDone(L, Sound(L).Pause(AllChannelsMapped(channel), true, true), kAudioPauseFailed);
}

int Play(lua_State* L) {
  const int channel = LuaGetInt(L, 1);
  if (!IsScriptChannel(channel)) return Done(L, kAudioBadChannel, 0);
  return ChannelActionDone(L, Sound(L).Play(AllChannelsMapped(channel)), kAudioPlayFailed);
}

int Stop(lua_State* L) {
  const int channel = LuaGetInt(L, 1);
  if (!IsScriptChannel(channel)) return Done(L, kAudioBadChannel, 0);
  return ChannelActionDone(L, Sound(L).Stop(AllChannelsMapped(channel)), kAudioStopFailed);
}

int Seek(lua_State* L) {
  const int channel = LuaGetInt(L, 1);
  const int mode = LuaGetInt(L, 2);
  // Widened before the multiplication: 3000000 seconds are 3000000000 ms, more than a 32-bit int
  // holds. An absent third argument counts as 0.
  const std::int64_t ms = LuaArgPresent(L, 3) ? std::int64_t{LuaGetInt(L, 3)} * 1000 : 0;
  if (!IsScriptChannel(channel)) return Done(L, kAudioBadChannel, 0);
  CFMODSoundManager& sound = Sound(L);
  const std::int64_t length = sound.GetLength(channel);
  // Comes before the mode is looked at, so an unknown mode on a channel without length reports the
  // length code and not 1104. It also keeps `last` from becoming -1.
  if (length == 0) return Done(L, channel == CFMODSoundManager::kAllChannels ? kAudioSeekAllChannels : kAudioSeekNoLength, 0);
  const std::int64_t last = length - 1;
  std::int64_t target = 0;
  switch (mode) {
    case 0:  // beginning
      target = 1;
      break;
    case 1:  // end
      target = last;
      break;
    case 2:
    case 3: {
      // The result of the query is not checked; if the manager leaves the variable alone, the jump
      // counts from 0.
      int position = 0;
      sound.GetCurrentPos(channel, &position);
      // Relative jumps stay inside the sound. With a length of 10000 ms, 5 seconds forward from
      // 8000 gives min(13000, 9999) = 9999, and 5 seconds back from 3000 gives max(-2000, 0) = 0.
      target = mode == 2 ? std::min(position + ms, last) : std::max<std::int64_t>(position - ms, 0);
      break;
    }
    case 4:
      target = ms;
      break;
    default:
      return Done(L, kAudioSeekFailed, 0);
  }
  // Mode 4 takes the script's value without comparing it with the length, so it may exceed an int.
  // The clamp makes the cast below keep its meaning: 3000000000 becomes 2147483647.
  target = std::clamp<std::int64_t>(target, INT32_MIN, INT32_MAX);
  const int rc = sound.Seek(channel, static_cast<int>(target));
  return Done(L, rc == 1 ? kAudioBadChannel : rc == 3 ? kAudioSeekFailed : 0, 0);
}

int SetVolume(lua_State* L) {
  const int channel = LuaGetInt(L, 1);
  // Out-of-range volumes are pulled to the nearest limit and raise no error: 300 is set as 255 and
  // -5 as 0.
  const int volume = std::clamp(LuaGetInt(L, 2), 0, 255);
  if (!IsScriptChannel(channel)) return Done(L, kAudioBadChannel, 0);
  const int rc = Sound(L).SetVolume(AllChannelsMapped(channel), volume);
  return Done(L, rc == 1 ? kAudioBadChannel : rc == 3 ? kAudioSetVolumeFailed : 0, 0);
}

int GetVolume(lua_State* L) {
  return GetChannelValue(L, &CFMODSoundManager::GetVolume, kAudioGetVolumeFailed,
                         [](lua_State* state, int volume) { lua_pushinteger(state, volume); });
}

int SetLooping(lua_State* L) {
  const int channel = LuaGetInt(L, 1);
  const bool loop = LuaOptBoolean(L, 2, true);
  if (!IsScriptChannel(channel)) return Done(L, kAudioBadChannel, 0);
  Sound(L).SetLooping(channel, loop);
  return Done(L, 0, 0);
}

int GetLength(lua_State* L) {
  const int channel = LuaGetInt(L, 1);
  if (!IsScriptChannel(channel)) {
    // A result is pushed on failure as well, because the action promises one value; -1 cannot be
    // mistaken for a length of 0.
    lua_pushinteger(L, -1);
    return Done(L, kAudioBadChannel, 1);
  }
  PushSeconds(L, Sound(L).GetLength(channel));
  return Done(L, 0, 1);
}

int GetFilename(lua_State* L) {
  const int channel = LuaGetInt(L, 1);
  if (!IsScriptChannel(channel)) {
    lua_pushstring(L, "");
    return Done(L, kAudioBadChannel, 1);
  }
  const std::string file = Sound(L).GetFilename(channel);
  // Pushed with its length, so the text does not depend on a terminating zero.
  lua_pushlstring(L, file.data(), file.size());
  return Done(L, 0, 1);
}

int IsLooping(lua_State* L) {
  const int channel = LuaGetInt(L, 1);
  if (!IsScriptChannel(channel)) {
    lua_pushboolean(L, 0);
    return Done(L, kAudioBadChannel, 1);
  }
  lua_pushboolean(L, Sound(L).IsLooping(channel));
  return Done(L, 0, 1);
}

int ToggleMute(lua_State* L) {
  const int channel = LuaGetInt(L, 1);
  if (!IsScriptChannel(channel)) return Done(L, kAudioBadChannel, 0);
  // Unlike in Play and Stop, the manager's return value becomes the last error as it stands, so
  // scripts see any change to those values directly. TogglePlay works the same way.
  return Done(L, Sound(L).ToggleMute(channel), 0);
}

int TogglePlay(lua_State* L) {
  const int channel = LuaGetInt(L, 1);
  if (!IsScriptChannel(channel)) return Done(L, kAudioBadChannel, 0);
  return Done(L, Sound(L).TogglePlay(channel), 0);
}

int GetOggTags(lua_State* L) {
  const int channel = LuaGetInt(L, 1);
  if (!IsScriptChannel(channel)) {
    lua_pushnil(L);
    return Done(L, kAudioBadChannel, 1);
  }
  std::vector<COggTag> tags;
  const int rc = Sound(L).GetOggTags(channel, &tags);
  if (rc != CFMODSoundManager::kDone) {
    // Indexed by the manager's result, so the order matters: 2 gives 1212, 3 gives 1211, 5 gives
    // 1201. Entry 0 only fills its place, since the look-up below requires rc > 0; results outside
    // 1..5 fall back to 1211.
    static const int kCodes[] = {0, kAudioBadChannel, kAudioTagsNotVorbis, kAudioTagsNoSound, kAudioTagsAllChannels,
                                 kAudioNothingLoaded};
    lua_pushnil(L);
    return Done(L, rc > 0 && rc <= 5 ? kCodes[rc] : kAudioTagsNoSound, 1);
  }
  lua_createtable(L, 0, static_cast<int>(tags.size()));
  // In list order, so that a name that comes twice keeps the later value.
  for (const COggTag& tag : tags) {
    // Name and value lie above the table, which is therefore at -3; lua_settable pops both, so
    // each turn starts with the table on top.
    lua_pushlstring(L, tag.m_name.data(), tag.m_name.size());
    lua_pushlstring(L, tag.m_value.data(), tag.m_value.size());
    lua_settable(L, -3);
  }
  return Done(L, 0, 1);
}

// The entries without a third value are the two that run through GetChannelValue, which calls
// CheckArgCount itself. The null entry ends the list.
const ScriptAction kAudioActions[] = {
    {"GetCurrentPos", GetCurrentPos},
    {"Load", Load, 2},
    {"Pause", Pause, 1},
    {"Play", Play, 1},
    {"Stop", Stop, 1},
    {"Seek", Seek, 2},
    {"SetVolume", SetVolume, 2},
    {"GetVolume", GetVolume},
    {"SetLooping", SetLooping, 1},
    {"GetLength", GetLength, 1},
    {"GetFilename", GetFilename, 1},
    {"IsLooping", IsLooping, 1},
    {"ToggleMute", ToggleMute, 1},
    {"TogglePlay", TogglePlay, 1},
    {"GetOggTags", GetOggTags, 1},
    {nullptr, nullptr},
};

}  // namespace

void RegisterAudioLibrary(lua_State* L) { RegisterScriptLibrary(L, "Audio", kAudioActions); }
