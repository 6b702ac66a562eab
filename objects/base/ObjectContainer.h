#pragma once
// The holder of a page's or a dialog's objects. The list is private: others walk a snapshot
// (ForEachObject, GetObjectSnapshot) or find objects by name or identity, so that a script run
// from inside a walk may delete or create objects without the walk reading freed memory.
//
// Deletion rule: while any event of the container or of its objects runs (a dispatch; they
// nest), a deleted object leaves the list at once, so no look-up finds it any more, but it is
// destroyed only when the outermost dispatch returns. Outside a dispatch it is destroyed at once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ScriptChunk.h"

class CLumivexBaseObject;
class IObjectHost;
struct ObjectNotice;

using ObjectList = std::vector<std::unique_ptr<CLumivexBaseObject>>;

// What an object knows of the container that holds it.
class IObjectContainer {
 public:
  virtual ~IObjectContainer() = default;
  // Events of its objects are named after it.
  virtual const std::string& GetContainerName() const = 0;
  // The host its objects reach the document through; null while it belongs to no document.
  virtual IObjectHost* GetObjectHost() const = 0;
  // An event of the container or of one of its objects starts and ends (see the deletion rule).
  virtual void BeginObjectDispatch() {}
  virtual void EndObjectDispatch() {}
  // The one road of an object's notices (objects/base/ObjectNotice.h): handed to the host, where core
  // answers them; kNoNoticeAnswer without a host.
  virtual std::intptr_t OnObjectNotice(const ObjectNotice& notice);
};

// The owners of the chunks a container runs: "<container> -> <event>" and
// "<container> -> <object> -> <event>", with the container itself as their scope, so that code
// of a page finds that page's objects even while a dialog of the same name is open.
const void* ContainerScope(const IObjectContainer& container);
ChunkOwner ContainerChunk(const IObjectContainer& container, std::string event);
ChunkOwner ObjectChunk(const IObjectContainer& container, std::string object, std::string event);

// Holds a container's dispatch open for its lifetime; nothing for a null container.
class CObjectDispatchScope {
 public:
  explicit CObjectDispatchScope(IObjectContainer* container) : m_container(container) {
    if (m_container) m_container->BeginObjectDispatch();
  }
  ~CObjectDispatchScope() {
    if (m_container) m_container->EndObjectDispatch();
  }
  CObjectDispatchScope(const CObjectDispatchScope&) = delete;
  CObjectDispatchScope& operator=(const CObjectDispatchScope&) = delete;

 private:
  IObjectContainer* m_container;
};

class CObjectContainer : public IObjectContainer {
 public:
  CObjectContainer();
  ~CObjectContainer() override;
  CObjectContainer(const CObjectContainer&) = delete;
  CObjectContainer& operator=(const CObjectContainer&) = delete;

  std::size_t GetObjectCount() const { return m_objects.size(); }
  bool HasObjects() const { return !m_objects.empty(); }
  // Null past the end.
  CLumivexBaseObject* GetObjectAt(std::size_t index) const;
  // The objects in list order (head first: drawn first, lowest).
  std::vector<CLumivexBaseObject*> GetObjectSnapshot() const;
  // Whether the object is in the list now (by address; never dereferenced).
  bool HoldsObject(const CLumivexBaseObject* object) const;
  // The object of that identity (CLumivexBaseObject::GetObjectId) in the list now.
  CLumivexBaseObject* FindObjectById(std::uint64_t id) const;
  // The list position of the object; -1 when it is not in the list.
  int GetObjectPosition(const CLumivexBaseObject* object) const;

  // Tab order of the objects (-1: not in the order).
  CLumivexBaseObject* FindObjectByTabIndex(int index) const;
  int GetMaxTabIndex() const;
  int GetMinTabIndex() const;
  // Moves the focus from the focused object to the next (or previous) enabled, visible object
  // with a control window in tab-index order, wrapping; nothing when none can take it.
  void MoveFocusByTabOrder(bool forward);

  // Appends the object (the tail: drawn last, in front) and makes this its container.
  CLumivexBaseObject* AddObject(std::unique_ptr<CLumivexBaseObject> object);
  // Takes the object out of the list and destroys it by the deletion rule; false when the
  // object is not in the list.
  bool RemoveObject(CLumivexBaseObject* object);
  // Every object leaves, by the same rule.
  void ClearObjects();

  // Walks a snapshot of the list under a dispatch, head to tail (or tail to head), skipping
  // objects that left the list meanwhile. The callback answers false to stop the walk.
  template <class F>
  void ForEachObject(F&& f, bool fromTail = false) {
    CObjectDispatchScope scope(this);
    const std::vector<CLumivexBaseObject*> objects = GetObjectSnapshot();
    const std::uint64_t changes = m_listChanges;
    const std::size_t n = objects.size();
    for (std::size_t k = 0; k < n; ++k) {
      CLumivexBaseObject* object = objects[fromTail ? n - 1 - k : k];
      // The list is searched only once it may have lost an object: a walk that changes
      // nothing stays linear however many objects the page holds.
      if (m_listChanges != changes && !HoldsObject(object)) continue;
      if (!f(*object)) break;
    }
  }

  // The document hands its host to every page and dialog it holds; the objects then reach it.
  IObjectHost* GetObjectHost() const override { return m_pHost; }
  void SetObjectHost(IObjectHost* host);

  void BeginObjectDispatch() override { ++m_dispatchDepth; }
  void EndObjectDispatch() override;
  bool IsDispatching() const { return m_dispatchDepth > 0; }
  // Objects taken out of the list and waiting for the outermost dispatch to return.
  std::size_t GetPendingDeletionCount() const { return m_pendingDeletion.size(); }

 protected:
  // The list itself, for the record's stream and the container's own services (none of which
  // runs a script while it holds the reference).
  ObjectList& ObjectListRef() {
    ++m_listChanges;
    return m_objects;
  }
  const ObjectList& ObjectListRef() const { return m_objects; }
  // Objects read or added take this container as theirs.
  void AdoptObjects();

 private:
  IObjectHost* m_pHost = nullptr;
  ObjectList m_objects;
  ObjectList m_pendingDeletion;
  int m_dispatchDepth = 0;
  // Counts the changes that may take objects out of the list (removals, and every hand-out of
  // the list for change), so that walks know when to check what they hold.
  std::uint64_t m_listChanges = 0;
};
