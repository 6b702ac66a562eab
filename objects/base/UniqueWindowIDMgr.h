#pragma once
// Pools of child-window ids for the controls of windowed page objects. Each windowed kind draws
// its ids from the range its description names, so an id also tells the kind of the object
// behind it.

#include <map>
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

// A pool whose ids may also remember the object that holds them, so that the events of a hosted
// control find their way back to the object.
class CActiveXWindowIDMgr : public CUniqueWindowIDMgr {
public:
  // -1 for a null object or a full pool; else the lowest free id, now held by the object.
  int Assign(CLumivexBaseObject* pObject);
  // The object holding id; null for a free id or one outside the range.
  CLumivexBaseObject* GetObject(int id) const;
};

// The document's pools, one per kind whose description names a range of control ids
// (ObjectKind::controlIds), built from the entered kinds or from a list the caller gives. Every
// pool can remember the object that holds an id (Assign), which the hosted controls of some kinds
// use to find their object again.
struct ObjectKind;

struct CControlIdPools {
  CControlIdPools();
  explicit CControlIdPools(const std::vector<const ObjectKind*>& kinds);

  // The pool of a kind; null for a kind without control ids (or one nobody entered).
  CActiveXWindowIDMgr* ForKind(int kind);
  const CActiveXWindowIDMgr* ForKind(int kind) const;

  // A page change frees the pools of the kinds whose range says so; the others' objects give
  // their ids back when they release their controls.
  void ResetOnPageChange();

 private:
  std::map<int, CActiveXWindowIDMgr> m_pools;
  std::vector<int> m_freedOnPageChange;
};
