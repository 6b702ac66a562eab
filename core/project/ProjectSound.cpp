/*
 * Judges by inspection, without running a script, whether a project may play sound: it looks for
 * configured sound files and searches script texts for two names. The head is tested first; pages
 * and dialogs are searched only when it gives no hit, and the first hit ends the search.
 */
#include "core/project/ProjectSound.h"

#include <string_view>

#include "core/project/ProjectData.h"
#include "objects/base/LumivexBaseObject.h"

namespace {

// A case-sensitive substring search: "Audio" inside a comment or a longer word counts too, so it
// leans towards yes.
bool ScriptMayPlaySound(std::string_view script) {
  return script.find("Audio") != std::string_view::npos || script.find("_SoundInitialized") != std::string_view::npos;
}

bool EventsMayPlaySound(const CKTEventList& events) {
  for (const auto& event : events)
    if (event && ScriptMayPlaySound(event->GetScript())) return true;
  return false;
}

bool PageMayPlaySound(const CLumivexMenuPage& page) {
  if (EventsMayPlaySound(page.m_events)) return true;
  for (std::size_t i = 0; i < page.GetObjectCount(); ++i) {
    const CLumivexBaseObject* object = page.GetObjectAt(i);
    if (object && (object->PlaysOwnSound() || EventsMayPlaySound(object->GetEvents()))) return true;
  }
  return false;
}

}  // namespace

bool ProjectHeadMayPlaySound(const CProjectStreamHeader& header, const CLumivexProjectInfo& info) {
  return !info.m_bgMusic.m_tracks.empty() || !info.m_clickSoundFile.empty() || !info.m_highlightSoundFile.empty() ||
         ScriptMayPlaySound(header.m_startupScript) || ScriptMayPlaySound(info.m_globals.m_script) ||
         EventsMayPlaySound(info.m_events);
}

bool ProjectMayPlaySound(const CProjectData& project) {
  if (ProjectHeadMayPlaySound(project.m_header, project.m_info)) return true;
  for (const auto& page : project.m_pages)
    if (page && PageMayPlaySound(*page)) return true;
  // A dialog is passed as a page, so its events and objects get the same test.
  for (const auto& dialog : project.m_dialogs)
    if (dialog && PageMayPlaySound(*dialog)) return true;
  return false;
}
