/*
 * Reads or writes one language record: a version, then its fields in fixed order.
 */
#include "core/project/LumivexLanguageSetting.h"

IMPLEMENT_SERIAL(CLumivexLanguageSetting, CObject, VERSIONABLE_SCHEMA | 1)

void CLumivexLanguageSetting::Serialize(CArchive& ar) {
  std::int32_t version = 1;
  ar.Io(version);
  ar.Io(m_languageId);
  ar.Io(m_name);
  ar.Io(m_value);
}
