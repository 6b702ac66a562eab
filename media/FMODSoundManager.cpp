/*
 * Drives the kit's sound channels and keeps a record for each one: file, loop flag, volume and
 * mute. Playback calls pass through Started, which starts the output once and installs the end
 * handler; they then check the channel, call the kit and may report a state code to the audio
 * sink. Load opens a stream, and Play sends the stored volume to it. The end of a stream takes
 * another path: the kit's handler reads shared atomic records and posts a message to the window.
 */
#include "media/FMODSoundManager.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>

#include "platform/sound/sound_kit.h"
#include "platform/ui/windows/window.h"

// Names are compared exactly, case included, and this order is the one in which GetOggTags appends
// the names it did not find. The count 15 is repeated there in the seen array and both loops, so
// it has to change in all of these places together.
const char* const CFMODSoundManager::kKnownTagNames[15] = {
    "TITLE",       "VERSION", "TRACKNUMBER", "ARTIST",   "PERFORMER", "COPYRIGHT", "LICENSE", "ORGANIZATION",
    "DESCRIPTION", "GENRE",   "DATE",        "LOCATION", "CONTACT",   "ISRC",      "ALBUM"};

// The end-notify records, shared with the kit's end handler: the handler may still run on the
// mixing thread while the manager goes, so it holds the records, not the manager. Each record is
// written on the UI thread only; the channel is emptied before the notice is switched off.
struct CFMODSoundManager::EndNotices {
  std::atomic<ui::WindowHandle> window[kChannelCount];
  std::atomic<int> channel[kChannelCount];
  EndNotices() {
    for (int c = 0; c < kChannelCount; ++c) {
      window[c] = 0;
      channel[c] = -1;
    }
  }
  // The channel is read before the window, the reverse of how SetEndCallback writes them, so
  // whoever sees a channel number also sees the window stored for it. In the middle of
  // ClearEndCallback a zero window drops the post.
  void OnStreamEnd(int kitChannel) {
    if (!InRange(kitChannel)) return;
    const int notified = channel[kitChannel].load();
    const ui::WindowHandle target = window[kitChannel].load();
    // Channel 0 (object sounds) never reports; a window that is gone drops the post.
    if (notified <= 0 || target == 0) return;
    ui::PostMessage(target, WM_KT_CHANNELFINISHED, static_cast<ui::WPARAM>(notified), 0);
  }
};

CFMODSoundManager::CFMODSoundManager(lvx::sound::SoundKit* kit, bool soundInitialized)
    : CFMODSoundManager(kit, [soundInitialized] { return soundInitialized; }) {
  // The answer is known already, so resolving it here puts the end handler in place before the
  // first Load.
  Started();
}

CFMODSoundManager::CFMODSoundManager(lvx::sound::SoundKit* kit, std::function<bool()> startSound)
    : m_kit(kit), m_startSound(std::move(startSound)), m_endNotices(std::make_shared<EndNotices>()) {}

CFMODSoundManager::~CFMODSoundManager() {
  UnloadAll();
  // StartedAlready, not Started: destroying a manager that was never used must not start the
  // output.
  if (StartedAlready()) m_kit->SetEndHandler(nullptr);
}

bool CFMODSoundManager::Started() const {
  if (m_resolved) return m_initialized;
  // Set before startSound runs, so a call that comes back in here meanwhile gets false instead of
  // starting the output twice. A failed start is remembered too and not tried again.
  m_resolved = true;
  m_initialized = m_kit != nullptr && m_startSound && m_startSound();
  if (m_initialized) {
    // The weak pointer lets the records die with the manager; lock either holds them for the
    // length of one call or gives nothing.
    std::weak_ptr<EndNotices> notices = m_endNotices;
    m_kit->SetEndHandler([notices](int channel) {
      if (auto n = notices.lock()) n->OnStreamEnd(channel);
    });
  }
  return m_initialized;
}

// Without sound no channel is valid, and merely asking may start the output.
bool CFMODSoundManager::IsValidChannel(int channel, bool allowAll) const {
  if (!Started()) return false;
  return InRange(channel) || (allowAll && channel == kAllChannels);
}

// SetVolume alone would make a muted channel audible, so the silence has to follow it. With a
// stored volume of 200 and mute on, the kit gets 200 and then 0, while 200 stays stored. The
// channel indexes the array unchecked, so callers pass one in range.
void CFMODSoundManager::ApplyVolume(int channel) {
  SetVolume(channel, m_channels[channel].volume);
  if (m_channels[channel].muted) m_kit->SetVolume(channel, 0);
}

// The old sound is unloaded before the new one is opened. If the open fails, the channel stays
// held without a stream: GetFilename gives the new path, but Play answers 2.
int CFMODSoundManager::Load(int channel, const std::string& file, bool loop) {
  if (!Started()) return kKitFailed;
  if (channel == kAllChannels) return kAllRefused;
  if (!InRange(channel)) return kInvalidChannel;
  SoundChannelInfo& info = m_channels[channel];
  const int keptVolume = info.volume;
  const bool keptMuted = info.muted;
  // Taken before UnloadChannel, which clears holder and would make each object sound look like the
  // first.
  const bool firstObjectSound = channel == kObjectSoundChannel && !info.holder;
  UnloadChannel(channel);
  info.holder = true;
  info.loop = loop;
  info.file = file;
  if (!m_kit->Open(channel, file, loop)) {
    // The error_code form does not throw; if the file system cannot tell, the file counts as
    // missing and the answer is 2.
    std::error_code ec;
    return std::filesystem::exists(file, ec) ? kKitFailed : kNothingLoaded;
  }
  // Must be set before SetEndCallback and SetVolume, which both turn away a channel that is not
  // Loaded.
  info.stream = true;
  SetEndCallback(channel);
  info.volume = keptVolume;
  info.muted = keptMuted;
  if (firstObjectSound) SetVolume(kObjectSoundChannel, m_objectSoundVolume ? m_objectSoundVolume() : 255);
  return kDone;
}

// Volume and mute are left as they are, so the next sound on the channel inherits them.
void CFMODSoundManager::UnloadChannel(int channel) {
  if (!InRange(channel)) return;
  SoundChannelInfo& info = m_channels[channel];
  if (!info.holder) return;
  // Comes before Close, so that closing the stream is not announced as a finished sound.
  ClearEndCallback(channel);
  info.loop = false;
  if (StartedAlready()) m_kit->Close(channel);
  info.holder = false;
  info.stream = false;
  info.file.clear();
}

void CFMODSoundManager::UnloadAll() {
  for (int c = 0; c < kChannelCount; ++c) UnloadChannel(c);
}

// With -3, channels already running are left alone, while a single running channel starts over.
// The first refusal ends the loop, and channels started before it keep playing.
int CFMODSoundManager::Play(int channel) {
  if (!Started()) return kKitFailed;
  if (!IsValidChannel(channel, true)) return kInvalidChannel;
  if (channel == kAllChannels) {
    for (int c = 0; c < kChannelCount; ++c) {
      if (!Loaded(c)) continue;
      if (!m_kit->IsPlaying(c)) {
        if (!m_kit->Start(c)) return kKitFailed;
      } else if (m_kit->IsPaused(c)) {
        m_kit->SetPaused(c, false);
      } else {
        continue;
      }
      // A muted channel stays silent however it is started.
      ApplyVolume(c);
      NotifyAudioEvent(c, "Play");
    }
    return kDone;
  }
  if (!Loaded(channel)) return kNothingLoaded;
  if (!m_kit->IsPlaying(channel)) {
    if (!m_kit->Start(channel)) return kKitFailed;
  } else if (m_kit->IsPaused(channel)) {
    // No notice from Pause here, because the Play notice follows below.
    Pause(channel, false, false);
  } else {
    // Already playing: from the start again. A refusal is reported, not taken for success.
    if (!m_kit->SetTime(channel, 0)) return kKitFailed;
    if (!m_kit->Start(channel)) return kKitFailed;
  }
  ApplyVolume(channel);
  NotifyAudioEvent(channel, "Play");
  return kDone;
}

int CFMODSoundManager::Stop(int channel) {
  if (!Started()) return kKitFailed;
  if (!IsValidChannel(channel, true)) return kInvalidChannel;
  if (channel == kAllChannels) {
    for (int c = 0; c < kChannelCount; ++c)
      if (Loaded(c)) m_kit->Stop(c);
    return kDone;
  }
  if (!Loaded(channel)) return kNothingLoaded;
  if (!m_kit->Stop(channel)) return kKitFailed;
  NotifyAudioEvent(channel, "Stop");
  return kDone;
}

int CFMODSoundManager::Pause(int channel, bool pause, bool notify) {
  if (!Started()) return kKitFailed;
  if (!IsValidChannel(channel, true)) return kInvalidChannel;
  if (channel != kAllChannels && !Loaded(channel)) return kNothingLoaded;
  // The manager's own -3 is translated to the kit's value for all channels; the notice still
  // carries the manager's number.
  if (!m_kit->SetPaused(channel == kAllChannels ? lvx::sound::kAllKitChannels : channel, pause)) return kKitFailed;
  if (notify) NotifyAudioEvent(channel, "Pause");
  return kDone;
}

int CFMODSoundManager::TogglePlayChannel(int channel) {
  if (!Started()) return kKitFailed;
  if (!m_kit->IsPlaying(channel)) {
    // An empty channel counts as done, otherwise TogglePlay for all channels would end at the
    // first empty one.
    if (!Loaded(channel)) return kDone;
    if (!m_kit->Start(channel)) return kKitFailed;
    NotifyAudioEvent(channel, "Play");
    return kDone;
  }
  const bool paused = m_kit->IsPaused(channel);
  if (m_kit->SetPaused(channel, !paused)) {
    NotifyAudioEvent(channel, paused ? "Play" : "Pause");
    return kDone;
  }
  // The pause could not be flipped: start over, and report a refusal.
  if (!m_kit->SetTime(channel, 0)) return kKitFailed;
  if (Loaded(channel)) {
    if (!m_kit->Start(channel)) return kKitFailed;
    NotifyAudioEvent(channel, "Play");
  }
  return kDone;
}

int CFMODSoundManager::TogglePlay(int channel) {
  if (!Started()) return kKitFailed;
  if (!IsValidChannel(channel, true)) return kInvalidChannel;
  if (channel != kAllChannels) return TogglePlayChannel(channel);
  for (int c = 0; c < kChannelCount; ++c)
    if (const int rc = TogglePlayChannel(c); rc != kDone) return rc;
  return kDone;
}

// Flips each channel by itself, so with -3 a mix of muted and audible channels stays a mix. The
// stored volume is not touched: at 180, muting sends 0 and unmuting sends 180 again.
int CFMODSoundManager::ToggleMute(int channel) {
  if (!IsValidChannel(channel, true)) return kInvalidChannel;
  for (int c = 0; c < kChannelCount; ++c) {
    if (channel != kAllChannels && c != channel) continue;
    SoundChannelInfo& info = m_channels[c];
    m_kit->SetVolume(c, info.muted ? info.volume : 0);
    info.muted = !info.muted;
  }
  return kDone;
}

int CFMODSoundManager::SetVolume(int channel, int volume) {
  if (!Started()) return kKitFailed;
  if (!IsValidChannel(channel, true)) return kInvalidChannel;
  // 300 becomes 255 and -5 becomes 0.
  volume = std::clamp(volume, 0, 255);
  if (channel == kAllChannels) {
    m_kit->SetVolume(lvx::sound::kAllKitChannels, volume);
    // Empty channels are included, so a sound loaded later plays at this volume.
    for (SoundChannelInfo& info : m_channels) info.volume = volume;
    return kDone;
  }
  if (!Loaded(channel)) return kNothingLoaded;
  if (!m_kit->SetVolume(channel, volume)) return kKitFailed;
  m_channels[channel].volume = volume;
  return kDone;
}

int CFMODSoundManager::GetVolume(int channel, int* volume) {
  if (!Started()) return kKitFailed;
  if (channel == kAllChannels) return kAllRefused;
  if (!IsValidChannel(channel, false)) return kInvalidChannel;
  if (!Loaded(channel)) return kNothingLoaded;
  const int v = m_kit->GetVolume(channel);
  if (v < 0) return kKitFailed;
  *volume = v;
  return kDone;
}

int CFMODSoundManager::Seek(int channel, int ms) {
  if (!Started()) return kKitFailed;
  if (!IsValidChannel(channel, false)) return kInvalidChannel;
  if (!Loaded(channel)) return kNothingLoaded;
  return m_kit->SetTime(channel, ms) ? kDone : kKitFailed;
}

int CFMODSoundManager::GetCurrentPos(int channel, int* ms) {
  if (!Started()) return kKitFailed;
  if (channel == kAllChannels) return kAllRefused;
  if (!IsValidChannel(channel, false)) return kInvalidChannel;
  if (!Loaded(channel)) return kNothingLoaded;
  std::int64_t position = 0;
  // A sound at its start is at 0 ms, not in error: only the kit's refusal fails.
  if (!m_kit->GetTime(channel, &position)) return kKitFailed;
  *ms = static_cast<int>(std::min<std::int64_t>(position, INT32_MAX));
  return kDone;
}

int CFMODSoundManager::GetLength(int channel) {
  if (!IsValidChannel(channel, false) || !Loaded(channel)) return 0;
  // Milliseconds are capped at 2147483647, about 24.8 days, rather than wrapping in the cast.
  return static_cast<int>(std::min<std::int64_t>(m_kit->GetLength(channel), INT32_MAX));
}

// True if at least one loaded channel was changed; empty channels keep their flag.
bool CFMODSoundManager::SetLooping(int channel, bool loop) {
  if (!IsValidChannel(channel, true)) return false;
  bool any = false;
  for (int c = 0; c < kChannelCount; ++c) {
    if ((channel != kAllChannels && c != channel) || !Loaded(c)) continue;
    m_channels[c].loop = loop;
    m_kit->SetLoop(c, loop);
    any = true;
  }
  return any;
}

bool CFMODSoundManager::IsLooping(int channel) const {
  return IsValidChannel(channel, false) && m_channels[channel].loop;
}

std::string CFMODSoundManager::GetFilename(int channel) const {
  return IsValidChannel(channel, false) ? m_channels[channel].file : std::string();
}

// A field of another type turns the answer into 2, yet the list is still filled. TITLE=A and
// ARTIST=B give those two entries, then the 13 other names with empty values, then RAWTAGS with
// "TITLE=A,ARTIST=B".
int CFMODSoundManager::GetOggTags(int channel, std::vector<COggTag>* tags) {
  if (!Started()) return kKitFailed;
  if (!IsValidChannel(channel, true)) return kInvalidChannel;
  if (channel == kAllChannels) return kAllRefused;
  if (!Loaded(channel)) return kNoStreamForTags;
  tags->clear();
  int result = kDone;
  bool seen[15] = {};
  std::string raw;
  for (const lvx::sound::TagField& field : m_kit->GetTags(channel)) {
    if (field.type != 0) {
      result = kNothingLoaded;  // a tag that is not a Vorbis comment
      continue;
    }
    raw += field.name + "=" + field.value + ",";
    for (int i = 0; i < 15; ++i) {
      if (field.name == kKnownTagNames[i]) {
        seen[i] = true;
        tags->emplace_back(field.name, field.value);
        break;
      }
    }
  }
  for (int i = 0; i < 15; ++i)
    if (!seen[i]) tags->emplace_back(kKnownTagNames[i], "");
  if (!raw.empty()) {
    while (!raw.empty() && raw.back() == ',') raw.pop_back();
    tags->emplace_back("RAWTAGS", raw);
  }
  return result;
}

void CFMODSoundManager::SetEndCallback(int channel) {
  if (!StartedAlready() || !Loaded(channel)) return;
  // The window is copied at this moment, so SetMainWindow has to come before Load to take effect
  // for that stream.
  m_endNotices->window[channel] = m_mainWindow;
  m_endNotices->channel[channel] = channel;
  m_kit->SetEndNotify(channel, true);
}

void CFMODSoundManager::ClearEndCallback(int channel) {
  if (!StartedAlready() || !InRange(channel)) return;
  m_endNotices->channel[channel] = -1;
  m_endNotices->window[channel] = 0;
  m_kit->SetEndNotify(channel, false);
}

// Channel 0 is never reported; -3 is passed on as it is.
void CFMODSoundManager::NotifyAudioEvent(int channel, const std::string& state) {
  if (channel == kObjectSoundChannel || !m_audioEventSink) return;
  int code = 0;  // "Finish", and any text the table does not know
  if (state == "Pause") code = 1;
  else if (state == "Play") code = 2;
  else if (state == "Stop") code = 3;
  m_audioEventSink(code, channel);
}

// Reads the record without asking Started, so it never starts the output.
int CFMODSoundManager::GetStoredVolume(int channel) const { return InRange(channel) ? m_channels[channel].volume : 255; }

bool CFMODSoundManager::IsMuted(int channel) const { return InRange(channel) && m_channels[channel].muted; }
