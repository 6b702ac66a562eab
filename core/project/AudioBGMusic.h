#pragma once
// The background-music record embedded in the project settings, and the choice of the next
// track when channel 5's stream ends: in list order or drawn at random without repeat, starting
// again after the last track when the project loops.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/serial/archive.h"

class CFMODSoundManager;

class CAudioBGMusic : public CObject {
 public:
  // Stream: int version (1), random order, loop, music volume, object-sound volume, then a
  // string list of track files. Reading refills the play list.
  void Serialize(CArchive& ar) override;
  void SetDefaults();

  // The working array becomes the track list, in list order.
  void RefillPlayList();
  const std::vector<std::string>& GetPlayList() const { return m_workingArray; }

  // Plays the next track on the music channel. `restart` (the start of the run) also sets the
  // music volume. Tracks are resolved against the executable's folder when played.
  // Tracks are project paths, found below the executable's folder when they are there.
  void PlayNext(CFMODSoundManager& sound, bool restart, const std::string& executableFolder = {});

  std::int32_t m_randomOrder = 0;  // 0 sequential
  std::int32_t m_loop = 1;         // nonzero: start again after the last track
  std::int32_t m_musicVolume = 255;
  std::int32_t m_objectSoundVolume = 255;
  std::vector<std::string> m_tracks;
  // The track entry now playing.
  std::string m_currentFile;

 private:
  std::vector<std::string> m_workingArray;  // the tracks still to draw from
  int m_index = -1;                         // the last sequential pick
};
