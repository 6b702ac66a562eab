/*
 * Loads and stores both records through the same calls, so the order of the fields here is the
 * stream format.
 */
#include "classlib/foundation/fonts/FontManager.h"

IMPLEMENT_SERIAL(CFontManagerInfo, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CFontManager, CObject, VERSIONABLE_SCHEMA | 1)

void CFontManagerInfo::Serialize(CArchive& ar) {
  ar.Io(m_value1);
  ar.Io(m_value2);
  ar.Io(m_value3);
}

void CFontManager::Serialize(CArchive& ar) { lvx::serial::SerializeObList(ar, m_fonts); }
