/*
 * Loads or stores the global script behind a version number.
 */
#include "core/project/ProjectGlobals.h"

IMPLEMENT_SERIAL(CProjectGlobals, CObject, VERSIONABLE_SCHEMA | 1)

void CProjectGlobals::Serialize(CArchive& ar) {
  std::int32_t version = 1;
  ar.Io(version);
  ar.Io(m_script);
}
