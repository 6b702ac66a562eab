/*
 * Hands out window ids by a first-free scan over a slot vector: a slot's position plus the base id
 * is the id, and a non-null pointer marks it taken. A plain pool stores a marker there, an object
 * pool the holder itself, so an id leads back to its object. The document's set of pools keys them
 * by kind code and notes which ones a page change empties.
 */
#include "objects/base/UniqueWindowIDMgr.h"

#include "objects/base/ObjectKind.h"

namespace {
// Marks a slot of a plain pool as used; any non-null address would do.
const char kUsedMarker = 1;
}  // namespace

void CUniqueWindowIDMgr::SetRange(int first, int last) {
  m_baseId = first;
  m_lastId = last;
  // Both ends count: 3000 to 3199 gives 200 slots. With no slots, every later Take returns -1.
  m_slots.assign(last >= first ? static_cast<std::size_t>(last - first) + 1 : 0, nullptr);
}

int CUniqueWindowIDMgr::Take(const void* owner) {
  for (std::size_t i = 0; i < m_slots.size(); ++i) {
    if (m_slots[i] == nullptr) {
      m_slots[i] = owner;
      // Slot 2 of a pool based at 5000 is id 5002.
      return m_baseId + static_cast<int>(i);
    }
  }
  return -1;
}

int CUniqueWindowIDMgr::Allocate() { return Take(&kUsedMarker); }

void CUniqueWindowIDMgr::Release(int id) {
  if (IsInRange(id)) m_slots[Index(id)] = nullptr;
}

void CUniqueWindowIDMgr::Reset() {
  for (auto& slot : m_slots) slot = nullptr;
}

int CUniqueWindowIDMgr::GetUsedCount() const {
  int used = 0;
  for (const void* slot : m_slots) used += slot != nullptr;
  return used;
}

int CActiveXWindowIDMgr::Assign(CLumivexBaseObject* pObject) {
  if (pObject == nullptr) return -1;
  return Take(pObject);
}

CLumivexBaseObject* CActiveXWindowIDMgr::GetObject(int id) const {
  if (!IsInRange(id)) return nullptr;
  // Slots of this pool only ever hold objects handed to Assign.
  return static_cast<CLumivexBaseObject*>(const_cast<void*>(m_slots[Index(id)]));
}

CControlIdPools::CControlIdPools() : CControlIdPools(GetObjectKinds()) {}

CControlIdPools::CControlIdPools(const std::vector<const ObjectKind*>& kinds) {
  for (const ObjectKind* kind : kinds) {
    if (kind->controlIds.Empty()) continue;
    m_pools[kind->code].SetRange(kind->controlIds.first, kind->controlIds.last);
    if (kind->controlIds.freedOnPageChange) m_freedOnPageChange.push_back(kind->code);
  }
}

CActiveXWindowIDMgr* CControlIdPools::ForKind(int kind) {
  auto it = m_pools.find(kind);
  return it == m_pools.end() ? nullptr : &it->second;
}

const CActiveXWindowIDMgr* CControlIdPools::ForKind(int kind) const {
  auto it = m_pools.find(kind);
  return it == m_pools.end() ? nullptr : &it->second;
}

void CControlIdPools::ResetOnPageChange() {
  // The lookup adds no pool, since the constructor made one for each code in this list.
  for (int kind : m_freedOnPageChange) m_pools[kind].Reset();
}
