/*
 * Owns the objects of a page or dialog and decides when a removed one is really destroyed. A
 * removed object leaves the list at once; while a dispatch is open it is parked in a pending list,
 * which the end of the outermost dispatch empties. Look-ups hand out plain pointers to objects the
 * list still owns. Nothing stores the tab order: each focus move works it out again from the
 * objects' own tab indexes.
 */
#include "objects/base/ObjectContainer.h"

#include <algorithm>

#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectHost.h"
#include "objects/base/ObjectKind.h"
#include "platform/ui/app/application.h"
#include "platform/ui/windows/window.h"

const void* ContainerScope(const IObjectContainer& container) { return &container; }

ChunkOwner ContainerChunk(const IObjectContainer& container, std::string event) {
  ChunkOwner owner = ChunkOwner::ContainerEvent(container.GetContainerName(), std::move(event));
  owner.scope = ContainerScope(container);
  return owner;
}

ChunkOwner ObjectChunk(const IObjectContainer& container, std::string object, std::string event) {
  ChunkOwner owner = ChunkOwner::ObjectEvent(container.GetContainerName(), std::move(object), std::move(event));
  owner.scope = ContainerScope(container);
  return owner;
}

CObjectContainer::CObjectContainer() = default;

CObjectContainer::~CObjectContainer() {
  // Controls go before whatever window they sit on; the list is emptied first so that nothing
  // an object's destructor reaches finds a half-destroyed list.
  ObjectList objects = std::move(m_objects);
  objects.clear();
  m_pendingDeletion.clear();
}

CLumivexBaseObject* CObjectContainer::GetObjectAt(std::size_t index) const {
  return index < m_objects.size() ? m_objects[index].get() : nullptr;
}

// The pointers do not keep the objects alive, so a caller that may run scripts while it holds them
// needs an open dispatch, as ForEachObject has.
std::vector<CLumivexBaseObject*> CObjectContainer::GetObjectSnapshot() const {
  std::vector<CLumivexBaseObject*> out;
  out.reserve(m_objects.size());
  for (const auto& object : m_objects)
    if (object) out.push_back(object.get());
  return out;
}

bool CObjectContainer::HoldsObject(const CLumivexBaseObject* object) const { return GetObjectPosition(object) >= 0; }

int CObjectContainer::GetObjectPosition(const CLumivexBaseObject* object) const {
  if (object == nullptr) return -1;
  for (std::size_t i = 0; i < m_objects.size(); ++i)
    if (m_objects[i].get() == object) return static_cast<int>(i);
  return -1;
}

CLumivexBaseObject* CObjectContainer::FindObjectById(std::uint64_t id) const {
  for (const auto& object : m_objects)
    if (object && object->GetObjectId() == id) return object.get();
  return nullptr;
}

// Takes ownership and returns a plain pointer, null for null input. m_listChanges stays as it is,
// because an append takes no object away from a running walk; that walk keeps to its earlier
// snapshot and does not visit the new object.
CLumivexBaseObject* CObjectContainer::AddObject(std::unique_ptr<CLumivexBaseObject> object) {
  if (!object) return nullptr;
  object->SetContainer(this);
  m_objects.push_back(std::move(object));
  return m_objects.back().get();
}

bool CObjectContainer::RemoveObject(CLumivexBaseObject* object) {
  const int i = GetObjectPosition(object);
  if (i < 0) return false;
  // Ownership moves out before the erase, so the erase drops only an empty slot and the destructor
  // runs once the list is whole again.
  std::unique_ptr<CLumivexBaseObject> owned = std::move(m_objects[static_cast<std::size_t>(i)]);
  m_objects.erase(m_objects.begin() + i);
  // Tells a running ForEachObject to check each remaining snapshot entry against the list before
  // using it.
  ++m_listChanges;
  if (m_dispatchDepth > 0)
    m_pendingDeletion.push_back(std::move(owned));
  // else: destroyed here, outside any event of the container
  return true;
}

void CObjectContainer::ClearObjects() {
  ObjectList objects = std::move(m_objects);
  m_objects.clear();
  ++m_listChanges;
  if (m_dispatchDepth > 0) {
    for (auto& object : objects) m_pendingDeletion.push_back(std::move(object));
    return;
  }
  objects.clear();
}

// With two nested scopes the depth goes from 2 to 1 to 0, and only the step to 0 frees the parked
// objects.
void CObjectContainer::EndObjectDispatch() {
  if (m_dispatchDepth > 0) --m_dispatchDepth;
  if (m_dispatchDepth > 0 || m_pendingDeletion.empty()) return;
  // A destructor could start another dispatch; what it deletes waits for that one.
  ObjectList doomed = std::move(m_pendingDeletion);
  m_pendingDeletion.clear();
  doomed.clear();
}

void CObjectContainer::AdoptObjects() {
  for (auto& object : m_objects)
    if (object) object->SetContainer(this);
}

CLumivexBaseObject* CObjectContainer::FindObjectByTabIndex(int index) const {
  for (const auto& object : m_objects)
    if (object->GetTabIndex() == index) return object.get();
  return nullptr;
}

int CObjectContainer::GetMaxTabIndex() const {
  int max = -1;
  for (const auto& object : m_objects) max = std::max(max, object->GetTabIndex());
  return max;
}

// Objects outside the order are skipped, so indexes -1, 4 and 2 give 2; -1 comes back when no
// object has an index.
int CObjectContainer::GetMinTabIndex() const {
  int min = -1;
  for (const auto& object : m_objects) {
    const int t = object->GetTabIndex();
    if (t != -1 && (min == -1 || t < min)) min = t;
  }
  return min;
}

void CObjectContainer::MoveFocusByTabOrder(bool forward) {
  const int max = GetMaxTabIndex(), min = GetMinTabIndex();
  if (max < 0 || min < 0) return;
  // Steps through index numbers, not objects: it wraps between min and max, and the loop below
  // passes over numbers that no object has.
  auto next = [&](int index) {
    if (forward) return index >= max ? min : index + 1;
    return index <= min ? max : index - 1;
  };

  // Without a focused object in the order the search starts at the lowest index, in either
  // direction.
  int start = min;
  const ui::Application* app = ui::Application::Get();
  ui::Window* focus = ui::Window::GetFocus();
  if (app != nullptr && app->GetMainWindow() != nullptr && focus != nullptr) {
    int focused = -1;
    for (const auto& object : m_objects) {
      if (object->GetTabIndex() == -1 || !object->IsEnabled() || !object->IsVisible()) continue;
      ui::Window* control = object->GetControlWnd(true);
      if (control == nullptr) continue;
      // A combo box holds the focus in its edit field.
      if (control == focus || (HasKindRole(*object, kRoleFocusInChild) && control->IsChild(focus)))
        focused = object->GetTabIndex();
    }
    // With indexes 0, 2 and 5 and the focus on 2, moving forward starts at 3, finds nothing at 3
    // and 4 and focuses 5; from 5 it wraps to 0.
    if (focused != -1) start = next(focused);
  }

  int index = start;
  // Ends after one full round. Starting beside the focused index means that index is tried last.
  do {
    if (index != -1) {
      CLumivexBaseObject* object = FindObjectByTabIndex(index);
      if (object != nullptr && object->IsEnabled() && object->IsVisible()) {
        if (ui::Window* control = object->GetControlWnd(true)) {
          control->SetFocus();
          return;
        }
      }
    }
    index = next(index);
  } while (index != start);
}

std::intptr_t IObjectContainer::OnObjectNotice(const ObjectNotice& notice) {
  IObjectHost* host = GetObjectHost();
  return host ? host->OnObjectNotice(*this, notice) : kNoNoticeAnswer;
}

void CObjectContainer::SetObjectHost(IObjectHost* host) {
  // Must be set before the objects are adopted again: SetContainer lets an object without a layout
  // reference take its page size from this host.
  m_pHost = host;
  AdoptObjects();
}
