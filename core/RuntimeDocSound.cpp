// The document's sound: the sound manager it owns, the background music and object sounds.

#include "core/AudioBGMusic.h"
#include "core/LumivexProjectInfo.h"
#include "core/RuntimeApp.h"
#include "core/RuntimeDoc.h"
#include "media/FMODSoundManager.h"

// Drops the manager built on the previous kit, so the next GetSoundManager builds one on the new
// kit. References obtained earlier are invalid after this call.
void CRuntimeDoc::SetSoundKit(lvx::sound::SoundKit* kit) {
  m_sound.reset();
  m_soundKit = kit;
}

CFMODSoundManager& CRuntimeDoc::GetSoundManager() {
  if (!m_sound) {
    CRuntimeApp* app = GetRuntimeApp();
    // Read once, when the manager is built: the application's answer if there is one, else the
    // document's own flag. A later change has no effect until SetSoundKit drops the manager.
    const bool initialized = app ? app->IsSoundAvailable() : m_soundInitialized;
    m_sound = std::make_unique<CFMODSoundManager>(m_soundKit, initialized);
    // Reads the volume from the project info at each call, so later changes are picked up.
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
