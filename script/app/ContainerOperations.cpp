#include "script/app/ContainerOperations.h"

#include "core/LumivexMenuPage.h"
#include "core/RuntimeDoc.h"
#include "core/ScriptConventions.h"

bool EnumerateContainerObjects(const CLumivexMenuPage& container, lua_State* L) {
  if (container.m_objects.empty()) return false;
  lua_createtable(L, static_cast<int>(container.m_objects.size()), 0);
  lua_Integer i = 0;
  for (const auto& object : container.m_objects) {
    if (!object) continue;
    lua_pushlstring(L, object->GetName().data(), object->GetName().size());
    lua_rawseti(L, -2, ++i);
  }
  return true;
}

int GetContainerObjectType(const CLumivexMenuPage& container, const std::string& name, int& kind) {
  const CLumivexBaseObject* object = container.FindObjectAnyKind(name);
  kind = object ? object->GetKind() : -1;
  return object ? kResultSuccess : kResultObjectNotFound;
}

int ClickContainerObject(CRuntimeDoc& doc, const CLumivexMenuPage& container, const std::string& name) {
  const CLumivexBaseObject* object = container.FindObjectAnyKind(name);
  if (object == nullptr) return kResultObjectNotFound;
  // Copies: the script may change or remove the object while it runs.
  const std::string script = object->GetEventScript("On Click");
  doc.RunScript(script, container.m_name + " -> " + name + " -> On Click", MakeThisPrefix(name));
  return kResultSuccess;
}

int GetContainerObjectScript(const CLumivexMenuPage& container, const std::string& object,
                             const std::string& event, std::string& script) {
  script.clear();
  const CLumivexBaseObject* found = container.FindObjectAnyKind(object);
  if (found == nullptr) return kResultObjectNotFound;
  const CKTEvent* e = found->FindEvent(event);
  if (e == nullptr) return kResultEventNotFound;
  script = e->GetScript();
  return kResultSuccess;
}

int SetContainerObjectScript(CLumivexMenuPage& container, const std::string& object, const std::string& event,
                             const std::string& script) {
  const CLumivexBaseObject* found = container.FindObjectAnyKind(object);
  if (found == nullptr) return kResultObjectNotFound;
  CKTEvent* e = found->FindEvent(event);
  if (e == nullptr) return kResultEventNotFound;
  e->SetScript(script);
  return kResultSuccess;
}

int SetContainerObjectZOrder(CLumivexMenuPage& container, const std::string& name, int mode,
                             const std::string& other) {
  bool moved = false;
  switch (mode) {
    case 0:
      moved = container.BringObjectToFront(name);
      break;
    case 1:
      moved = container.SendObjectToBack(name);
      break;
    case 2:
      moved = container.MoveObjectForward(name);
      break;
    case 3:
      moved = container.MoveObjectBackward(name);
      break;
    case 4:
      moved = container.PlaceObjectInFrontOf(name, other);
      break;
    case 5:
      moved = container.PlaceObjectBehind(name, other);
      break;
    default:
      return kResultBadZOrderMode;
  }
  return moved ? kResultSuccess : kResultObjectNotFound;
}
