/*
 * Stores the music settings and derives the play order from them.
 */
#include "core/AudioBGMusic.h"

#include <algorithm>
#include <numeric>
#include <random>

void CAudioBGMusic::Serialize(CArchive& ar) {
  std::int32_t version = 1;
  ar.Io(version);
  ar.Io(m_randomOrder);
  ar.Io(m_loop);
  ar.Io(m_musicVolume);
  ar.Io(m_objectSoundVolume);
  lvx::serial::SerializeStringList(ar, m_tracks);
  // The play order is not in the stream, so it is derived from the tracks just read.
  if (ar.IsLoading()) RebuildPlayList();
}

void CAudioBGMusic::RebuildPlayList() {
  m_playList.resize(m_tracks.size());
  // Three tracks give 0, 1, 2, so even a shuffled list holds each index once.
  std::iota(m_playList.begin(), m_playList.end(), 0);
  if (m_randomOrder) {
    std::mt19937 engine{std::random_device{}()};
    std::shuffle(m_playList.begin(), m_playList.end(), engine);
  }
}
