/*
 * Moves the technologies a project needs and the texts of their dialog between memory and an
 * archive, with one call per value for both loading and storing, so the order of calls is the
 * stream layout.
 */
#include "core/project/MissingTechnologyItemRT.h"

IMPLEMENT_SERIAL(CMissingTechnologyItemRT, CObject, VERSIONABLE_SCHEMA | 1)

void CMissingTechnologyItemRT::Serialize(CArchive& ar) {
  std::int32_t version = 1;
  ar.Io(version);
  ar.Io(m_name);
  ar.Io(m_detectionScript);
  ar.Io(m_detectionFunction);
  ar.Io(m_icon);
  ar.Io(m_requiredVersion);
  ar.Io(m_description);
  ar.Io(m_link);
  ar.Io(m_versionVariable);
  ar.Io(m_required);
}

void CDetectFile::Serialize(CArchive& ar) {
  ar.Io(m_title);
  ar.Io(m_message);
  ar.Io(m_abortText);
  ar.Io(m_ignoreText);
  ar.Io(m_helpText);
  ar.Io(m_showHelp);
  ar.Io(m_helpUrl);
  lvx::serial::SerializeObList(ar, m_technologies);
}
