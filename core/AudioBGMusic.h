#pragma once
// The background-music record embedded in the project settings. Playing it belongs to the sound
// manager; this is the stored record and its working play list.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/serial/archive.h"

class CAudioBGMusic : public CObject {
 public:
  // Stream: int version (1), random order, loop, music volume, object-sound volume, then a
  // string list of track files. Reading rebuilds the play list.
  void Serialize(CArchive& ar) override;

  // The play order as indexes into m_tracks: in stored order, or shuffled for random order.
  void RebuildPlayList();
  const std::vector<int>& GetPlayList() const { return m_playList; }

  std::int32_t m_randomOrder = 0;  // 0 sequential
  std::int32_t m_loop = 1;         // 1: start again after the last track
  std::int32_t m_musicVolume = 255;
  std::int32_t m_objectSoundVolume = 255;
  std::vector<std::string> m_tracks;

 private:
  std::vector<int> m_playList;
};
