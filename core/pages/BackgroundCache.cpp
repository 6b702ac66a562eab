/*
 * Keeps a running byte count of the prepared pictures and discards the least recently used when it
 * passes the budget. The two classes call each other: an owner reports its picture through Set and
 * Use, and Trim calls back into an owner's Clear, which leaves the list through Drop.
 */
#include "core/pages/BackgroundCache.h"

#include <utility>

CBackgroundCache::~CBackgroundCache() {
  // Owners outliving their cache keep their pictures but leave the list.
  for (CPreparedBackground* entry : m_lru) entry->m_listed = false;
}

CBackgroundCache& CBackgroundCache::Shared() {
  static auto* cache = new CBackgroundCache;  // never destroyed: pages may outlive statics
  return *cache;
}

void CBackgroundCache::SetBudget(std::size_t budgetBytes) {
  m_budget = budgetBytes;
  Trim();
}

void CBackgroundCache::Use(CPreparedBackground& entry) {
  if (entry.m_listed) {
    m_lru.splice(m_lru.begin(), m_lru, entry.m_position);
    return;
  }
  m_lru.push_front(&entry);
  entry.m_position = m_lru.begin();
  entry.m_listed = true;
  m_bytes += entry.m_bytes;
  Trim();
}

void CBackgroundCache::Drop(CPreparedBackground& entry) {
  if (!entry.m_listed) return;
  m_lru.erase(entry.m_position);
  entry.m_listed = false;
  m_bytes -= entry.m_bytes;
}

// Clear takes the last entry off the list and its bytes off m_bytes, so each round makes progress.
void CBackgroundCache::Trim() {
  while (m_bytes > m_budget && m_lru.size() > 1) m_lru.back()->Clear();
}

void CPreparedBackground::Set(lvx::image::Bitmap picture, bool opaque) {
  // The old size must leave the cache's total before m_bytes is overwritten.
  Clear();
  m_picture = std::move(picture);
  m_opaque = opaque;
  m_prepared = true;
  m_bytes = static_cast<std::size_t>(m_picture.StrideBytes()) * static_cast<std::size_t>(m_picture.Height());
  // An empty picture counts as prepared but is not listed.
  if (m_bytes) m_cache->Use(*this);
}

void CPreparedBackground::Clear() {
  if (m_listed) m_cache->Drop(*this);
  m_picture = lvx::image::Bitmap();
  m_bytes = 0;
  m_prepared = false;
  m_opaque = false;
}

const lvx::image::Bitmap& CPreparedBackground::Use() {
  if (m_listed) m_cache->Use(*this);
  return m_picture;
}
