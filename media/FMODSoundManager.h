#pragma once
// The sound manager: seven channels over the sound kit. Channel 0 plays the click and highlight
// sounds of page objects, channel 5 the project's background music; scripts reach every channel
// through the "Audio" library. Manager channel n always plays on the kit's channel n. All calls
// run on the UI thread; only the end of a stream arrives on the kit's thread, and it is turned
// into WM_KT_CHANNELFINISHED posted to the main window.
//
// Answers: 0 done, 1 invalid channel, 2 nothing loaded (Load: the file does not exist), 3 the
// kit refused or sound is not initialised (Load: the file exists but does not open), 4 all
// channels (-3) given where that is refused, 5 (GetOggTags) nothing loaded.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/app/messages.h"

namespace lvx::sound {
class SoundKit;
}

// One Ogg Vorbis comment for "Audio.GetOggTags".
class COggTag {
 public:
  COggTag() = default;
  COggTag(std::string name, std::string value) : m_name(std::move(name)), m_value(std::move(value)) {}
  std::string m_name;
  std::string m_value;
};

class CFMODSoundManager {
 public:
  static constexpr int kChannelCount = 7;
  static constexpr int kAllChannels = -3;
  static constexpr int kObjectSoundChannel = 0;
  static constexpr int kMusicChannel = 5;

  static constexpr int kDone = 0;
  static constexpr int kInvalidChannel = 1;
  static constexpr int kNothingLoaded = 2;
  static constexpr int kKitFailed = 3;
  static constexpr int kAllRefused = 4;
  static constexpr int kNoStreamForTags = 5;

  // The names GetOggTags always answers, in this order.
  static const char* const kKnownTagNames[15];

  // `soundInitialized` is whether the kit's output started; it never changes afterwards. Without
  // it (or without a kit) every operation answers as for no sound and touches nothing.
  CFMODSoundManager(lvx::sound::SoundKit* kit, bool soundInitialized);
  // The same with the output started at the first operation that needs it: `startSound` runs
  // once then and answers whether sound is there. Made and released without an operation, the
  // manager never starts it.
  CFMODSoundManager(lvx::sound::SoundKit* kit, std::function<bool()> startSound);
  ~CFMODSoundManager();
  CFMODSoundManager(const CFMODSoundManager&) = delete;
  CFMODSoundManager& operator=(const CFMODSoundManager&) = delete;

  // ---- what the windows side gives the manager ----
  // Receives the audio notices (state code, channel) on the UI thread; it drops them while no
  // page is current and sends them to the innermost open dialog, else to the page view.
  void SetAudioEventSink(std::function<void(int state, int channel)> sink) { m_audioEventSink = std::move(sink); }
  // The window that the end of a stream is posted to (the main frame); 0 for none.
  void SetMainWindow(ui::WindowHandle window) { m_mainWindow = window; }
  // The project's object-sound volume, given to channel 0 when an object sound loads onto an
  // empty channel 0.
  void SetObjectSoundVolumeSource(std::function<int()> source) { m_objectSoundVolume = std::move(source); }

  bool IsSoundInitialized() const { return Started(); }
  bool IsValidChannel(int channel, bool allowAll) const;

  int Load(int channel, const std::string& file, bool loop);
  int Play(int channel);
  int Stop(int channel);
  int Pause(int channel, bool pause, bool notify);
  int TogglePlay(int channel);
  int TogglePlayChannel(int channel);
  int ToggleMute(int channel);
  int SetVolume(int channel, int volume);
  int GetVolume(int channel, int* volume);
  int Seek(int channel, int ms);
  int GetCurrentPos(int channel, int* ms);
  int GetLength(int channel);
  bool SetLooping(int channel, bool loop);
  bool IsLooping(int channel) const;
  std::string GetFilename(int channel) const;
  int GetOggTags(int channel, std::vector<COggTag>* tags);
  void UnloadChannel(int channel);
  void UnloadAll();
  void SetEndCallback(int channel);
  void ClearEndCallback(int channel);
  void NotifyAudioEvent(int channel, const std::string& state);

  // The stored settings of a channel 0 to 6 (volume 255 and not muted for others).
  int GetStoredVolume(int channel) const;
  bool IsMuted(int channel) const;

 private:
  struct SoundChannelInfo {
    bool holder = false;  // loaded or failed
    bool stream = false;  // the kit holds a stream for it
    std::string file;
    bool loop = false;
    int volume = 255;
    bool muted = false;
  };
  struct EndNotices;

  static bool InRange(int channel) { return channel >= 0 && channel < kChannelCount; }
  bool Loaded(int channel) const { return InRange(channel) && m_channels[channel].stream; }
  // The stored volume on the kit, or silence for a muted channel.
  void ApplyVolume(int channel);

  // Whether sound is there, asked once at the first operation.
  bool Started() const;
  bool StartedAlready() const { return m_resolved && m_initialized; }

  lvx::sound::SoundKit* m_kit;
  std::function<bool()> m_startSound;
  mutable bool m_resolved = false;
  mutable bool m_initialized = false;
  SoundChannelInfo m_channels[kChannelCount];
  std::shared_ptr<EndNotices> m_endNotices;
  ui::WindowHandle m_mainWindow = 0;
  std::function<void(int, int)> m_audioEventSink;
  std::function<int()> m_objectSoundVolume;
};
