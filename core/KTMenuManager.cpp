/*
 * Reads and writes the menu bar and its items, the calls in each method fixing the field order of
 * the stream.
 */
#include "core/KTMenuManager.h"

IMPLEMENT_SERIAL(CKTMenuItem, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CKTMenuManager, CObject, VERSIONABLE_SCHEMA | 1)

void CKTMenuItem::Serialize(CArchive& ar) {
  std::int32_t version = 1;
  ar.Io(version);
  ar.Io(m_id);
  ar.Io(m_enabled);
  ar.Io(m_checked);
  ar.Io(m_text);
  ar.Io(m_iconId);
  // Sub-items are CKTMenuItem records too, so submenus are stored by recursion, to whatever depth
  // they have.
  lvx::serial::SerializeObList(ar, m_subItems);
}

void CKTMenuManager::Serialize(CArchive& ar) {
  std::int32_t version = 1;
  ar.Io(version);
  ar.Io(m_hasMenuBar);
  ar.Io(m_showIcons);
  ar.Io(m_iconStripFile);
  ar.Io(m_maskColor);
  lvx::serial::SerializeObList(ar, m_items);
}
