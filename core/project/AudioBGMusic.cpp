/*
 * Keeps the music settings and picks the track to play next. PlayNext works on m_workingArray, a
 * copy of m_tracks: list order steps m_index through it and leaves it whole, while random order
 * erases each drawn entry until a refill starts a new round.
 */
#include "core/project/AudioBGMusic.h"

#include "classlib/foundation/text/StringUtilities.h"
#include "engine/ScriptConventions.h"
#include "media/FMODSoundManager.h"

void CAudioBGMusic::Serialize(CArchive& ar) {
  std::int32_t version = 1;
  ar.Io(version);
  ar.Io(m_randomOrder);
  ar.Io(m_loop);
  ar.Io(m_musicVolume);
  ar.Io(m_objectSoundVolume);
  lvx::serial::SerializeStringList(ar, m_tracks);
  // PlayNext reads the working array, so without this copy it would ignore the tracks just loaded.
  if (ar.IsLoading()) RefillPlayList();
}

void CAudioBGMusic::SetDefaults() {
  m_tracks.clear();
  m_randomOrder = 0;
  m_loop = 1;
  m_musicVolume = 255;
  m_objectSoundVolume = 255;
  m_currentFile.clear();
  m_workingArray.clear();
  m_index = -1;
}

void CAudioBGMusic::RefillPlayList() { m_workingArray = m_tracks; }

void CAudioBGMusic::PlayNext(CFMODSoundManager& sound, bool restart, const std::string& executableFolder) {
  constexpr int kChannel = CFMODSoundManager::kMusicChannel;
  std::string track;
  if (m_randomOrder == 0) {
    if (m_workingArray.empty()) return;
    ++m_index;
    // With three tracks the index runs 0, 1, 2; at 3 it returns to 0 when looping.
    if (m_index >= static_cast<int>(m_workingArray.size()) || m_index < 0) {
      if (!m_loop) {
        sound.UnloadChannel(kChannel);
        return;
      }
      m_index = 0;
    }
    track = m_workingArray[static_cast<std::size_t>(m_index)];
  } else {
    if (!m_loop && m_workingArray.empty()) {
      sound.UnloadChannel(kChannel);
      return;
    }
    if (m_workingArray.empty()) RefillPlayList();
    // Still empty after the refill means there are no tracks, and the draw below would get the
    // range 0 to -1.
    if (m_workingArray.empty()) {
      sound.UnloadChannel(kChannel);
      return;
    }
    CRandomValueMaker random;
    const int r = random.GetRandomValue(0, static_cast<int>(m_workingArray.size()) - 1);
    track = m_workingArray[static_cast<std::size_t>(r)];
    m_workingArray.erase(m_workingArray.begin() + r);
  }
  if (track.empty()) return;
  const std::string path = ResolvePath(track, executableFolder);
  // The same track again plays what channel 5 holds only when channel 5 still holds that track:
  // a script may have loaded its own sound there, or the channel was emptied.
  if (track == m_currentFile && sound.GetFilename(kChannel) == path) {
    sound.Play(kChannel);
    return;
  }
  if (sound.Load(kChannel, path, false) != CFMODSoundManager::kDone) return;
  sound.Play(kChannel);
  // Set only after a successful load, so a failed one leaves the earlier entry in place.
  m_currentFile = track;
  if (restart) sound.SetVolume(kChannel, m_musicVolume);
}
