/*
 * Hands out child-window ids from fixed ranges, with one slot per id: null means free, and the
 * slot's position plus the base gives the id. The plain pools store a shared marker in a used
 * slot, while the pool with owners stores the object itself, so an id leads back to it.
 * CControlIdPools gives each pool its range.
 */
#include "objects/UniqueWindowIDMgr.h"

namespace {
// Marks a slot of a plain pool as used; any non-null address would do.
const char kUsedMarker = 1;
}  // namespace

void CUniqueWindowIDMgr::SetRange(int first, int last) {
  m_baseId = first;
  m_lastId = last;
  // Both ends belong to the range: 3000 to 3199 makes 200 slots. Ids held before the call are
  // forgotten.
  m_slots.assign(last >= first ? static_cast<std::size_t>(last - first) + 1 : 0, nullptr);
}

// Searches from the bottom, so a freed id is soon reused: with 3000 and 3002 held, the next is
// 3001.
int CUniqueWindowIDMgr::Take(const void* owner) {
  for (std::size_t i = 0; i < m_slots.size(); ++i) {
    if (m_slots[i] == nullptr) {
      m_slots[i] = owner;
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

CControlIdPools::CControlIdPools() {
  m_flash.SetRange(3000, 3199);
  m_web.SetRange(3200, 3399);
  m_video.SetRange(3400, 3599);
  m_input.SetRange(3800, 3999);
  m_listBox.SetRange(3600, 3799);
  m_comboBox.SetRange(4000, 4199);
  m_progress.SetRange(4200, 4399);
  m_tree.SetRange(4400, 4599);
  m_radioButton.SetRange(4600, 4799);
  m_richText.SetRange(4800, 4999);
  m_checkBox.SetRange(5000, 5199);
  m_grid.SetRange(5200, 5399);
  m_pdf.SetRange(7000, 7199);
  m_activeX.SetRange(5600, 5799);
}

void CControlIdPools::ResetOnPageChange() {
  for (CUniqueWindowIDMgr* pool : {&m_flash, &m_web, &m_video, &m_listBox, &m_input, &m_comboBox,
                                   &m_progress, &m_tree, &m_radioButton, &m_richText})
    pool->Reset();
}
