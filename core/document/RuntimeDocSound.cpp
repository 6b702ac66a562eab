// The document's sound: the sound manager it owns, the background music and object sounds.

#include "core/project/AudioBGMusic.h"
#include "core/project/LumivexProjectInfo.h"
#include "core/project/ProjectData.h"
#include "core/project/ProjectSound.h"
#include "core/document/RuntimeDoc.h"
#include "media/FMODSoundManager.h"

void CRuntimeDoc::SetSoundKit(lvx::sound::SoundKit* kit) {
  m_sound.reset();
  m_soundKit = kit;
}

void CRuntimeDoc::SettleSoundStart() {
  // Everything of the sound start ends here, before scripts may change what it reads; a
  // project that plays sound has it started now.
  if (m_application) m_application->SettleSoundStart(m_project && ProjectMayPlaySound(*m_project));
}

CFMODSoundManager& CRuntimeDoc::GetSoundManager() {
  if (!m_sound) {
    // The output starts at the manager's first operation, if nothing started it before: made
    // by the frame, the manager of a silent project never loads the sound library.
    m_sound = std::make_unique<CFMODSoundManager>(m_soundKit, [this] {
      return m_application ? m_application->IsSoundAvailable() : m_soundInitialized;
    });
    m_sound->SetObjectSoundVolumeSource([this] { return GetProjectInfo().m_bgMusic.m_objectSoundVolume; });
  }
  return *m_sound;
}

void CRuntimeDoc::PlayNextBackgroundTrack(bool restart) {
  GetProjectInfo().m_bgMusic.PlayNext(GetSoundManager(), restart, GetExecutableFolder());
}

void CRuntimeDoc::PlayObjectSound(const std::string& path) {
  CFMODSoundManager& sound = GetSoundManager();
  if (sound.Load(CFMODSoundManager::kObjectSoundChannel, path, false) == CFMODSoundManager::kDone)
    sound.Play(CFMODSoundManager::kObjectSoundChannel);
}

std::string CRuntimeDoc::GetStandardSound(bool click) const {
  const CLumivexProjectInfo& info = GetProjectInfo();
  return click ? info.m_clickSoundFile : info.m_highlightSoundFile;
}
