#pragma once
// Prepared page backgrounds under a memory budget. A page or dialog keeps its prepared picture in
// a CPreparedBackground; every one of them is listed in a cache, most recently used first. When
// what is held passes the budget, the least recently used pictures are dropped, and their owners
// prepare them again at their next paint. The picture in use is never dropped, so what any page
// shows stays the same.

#include <cstddef>
#include <list>

#include "platform/image/bitmap.h"

class CPreparedBackground;

class CBackgroundCache {
 public:
  // About 140 pages of 800x600.
  static constexpr std::size_t kDefaultBudget = std::size_t{256} << 20;

  explicit CBackgroundCache(std::size_t budgetBytes = kDefaultBudget) : m_budget(budgetBytes) {}
  CBackgroundCache(const CBackgroundCache&) = delete;
  CBackgroundCache& operator=(const CBackgroundCache&) = delete;
  ~CBackgroundCache();

  // The cache of the runtime's pages and dialogs.
  static CBackgroundCache& Shared();

  std::size_t GetBudget() const { return m_budget; }
  // A smaller budget drops what no longer fits at once.
  void SetBudget(std::size_t budgetBytes);
  std::size_t GetBytesHeld() const { return m_bytes; }
  std::size_t GetPreparedCount() const { return m_lru.size(); }

 private:
  friend class CPreparedBackground;
  void Use(CPreparedBackground& entry);  // first in line
  void Drop(CPreparedBackground& entry);
  // Drops the least recently used until the budget holds (the most recent always stays).
  void Trim();

  std::size_t m_budget;
  std::size_t m_bytes = 0;
  std::list<CPreparedBackground*> m_lru;  // most recently used first
};

// One owner's prepared picture.
class CPreparedBackground {
 public:
  explicit CPreparedBackground(CBackgroundCache& cache = CBackgroundCache::Shared()) : m_cache(&cache) {}
  CPreparedBackground(const CPreparedBackground&) = delete;
  CPreparedBackground& operator=(const CPreparedBackground&) = delete;
  ~CPreparedBackground() { Clear(); }

  bool IsPrepared() const { return m_prepared; }
  // Takes the picture as prepared; may drop other owners' pictures.
  void Set(lvx::image::Bitmap picture, bool opaque);
  void Clear();
  // The picture, marked as just used. Empty when not prepared.
  const lvx::image::Bitmap& Use();
  const lvx::image::Bitmap& Peek() const { return m_picture; }
  bool IsOpaque() const { return m_opaque; }

 private:
  friend class CBackgroundCache;
  CBackgroundCache* m_cache;
  lvx::image::Bitmap m_picture;
  bool m_prepared = false;
  bool m_opaque = false;
  bool m_listed = false;
  std::size_t m_bytes = 0;
  std::list<CPreparedBackground*>::iterator m_position;
};
