#pragma once
// Pools of child-window ids for the controls of windowed page objects. Each windowed kind draws
// its ids from a fixed range, so an id also tells the kind of the object behind it.

#include <vector>

class CLumivexBaseObject;

class CUniqueWindowIDMgr {
public:
  CUniqueWindowIDMgr() = default;
  virtual ~CUniqueWindowIDMgr() = default;

  // Stores the range [first, last], sizes the slots and frees every one. A range with last
  // below first holds no id.
  void SetRange(int first, int last);
  // The lowest free id, which becomes used; -1 when every id is in use.
  int Allocate();
  // Frees an id of the range; any other id (-1 included) and a free id change nothing.
  void Release(int id);
  // Frees every id.
  void Reset();

  int GetBaseId() const { return m_baseId; }
  int GetLastId() const { return m_lastId; }
  bool IsInRange(int id) const { return id >= m_baseId && id <= m_lastId && !m_slots.empty(); }
  bool IsInUse(int id) const { return IsInRange(id) && m_slots[Index(id)] != nullptr; }
  int GetUsedCount() const;

protected:
  std::size_t Index(int id) const { return static_cast<std::size_t>(id - m_baseId); }
  int Take(const void* owner);

  int m_baseId = 0;
  int m_lastId = 0;
  // One slot per id: null when free, else the holder (a marker for plain pools).
  std::vector<const void*> m_slots = std::vector<const void*>(1, nullptr);
};

// The QuickTime pool: each id also remembers the object that holds it, so that the events of
// the hosted control find their way back to the object.
class CActiveXWindowIDMgr : public CUniqueWindowIDMgr {
public:
  // -1 for a null object or a full pool; else the lowest free id, now held by the object.
  int Assign(CLumivexBaseObject* pObject);
  // The object holding id; null for a free id or one outside the range.
  CLumivexBaseObject* GetObject(int id) const;
};

// The document's pools, one per windowed kind, with the ranges they are built with.
struct CControlIdPools {
  CControlIdPools();

  CUniqueWindowIDMgr m_flash;      // 3000-3199
  CUniqueWindowIDMgr m_web;        // 3200-3399
  CUniqueWindowIDMgr m_video;      // 3400-3599 (also the intro video)
  CUniqueWindowIDMgr m_input;      // 3800-3999
  CUniqueWindowIDMgr m_listBox;    // 3600-3799
  CUniqueWindowIDMgr m_comboBox;   // 4000-4199
  CUniqueWindowIDMgr m_progress;   // 4200-4399
  CUniqueWindowIDMgr m_tree;       // 4400-4599
  CUniqueWindowIDMgr m_radioButton;// 4600-4799
  CUniqueWindowIDMgr m_richText;   // 4800-4999
  CUniqueWindowIDMgr m_checkBox;   // 5000-5199
  CUniqueWindowIDMgr m_grid;       // 5200-5399
  CUniqueWindowIDMgr m_pdf;        // 7000-7199
  CActiveXWindowIDMgr m_activeX;   // 5600-5799 (QuickTime)

  // A page change frees the ten pools of ids 3000-4999. The check box, grid, PDF and QuickTime
  // pools are not reset: their objects give their ids back when they release their controls.
  void ResetOnPageChange();
};
