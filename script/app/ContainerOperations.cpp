/*
 * Carries out object operations on one container, a page or a dialog definition, without knowing
 * which script library asked. Most operations look the object up by name, act on it and return a
 * last-error code, leaving it to the caller to store that code. Objects are owned by the
 * container, so pointers found here are borrowed and may die once a script runs or the object is
 * removed. The plug-in look-ups differ: they search the innermost open dialog and then the current
 * page.
 */
#include "script/app/ContainerOperations.h"

#include <algorithm>

#include "core/pages/LumivexMenuDialog.h"
#include "core/pages/LumivexMenuPage.h"
#include "core/document/RuntimeDoc.h"
#include "engine/ScriptConventions.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectRoles.h"
#include "script/objects/ObjectKinds.h"
#include "platform/ui/app/application.h"
#include "platform/ui/shell/tooltip.h"
#include "platform/ui/windows/window.h"

namespace {
// The same failure has two numbers, chosen by container type in GetContainerRadioValue.
constexpr int kResultNoRadioCheckedOnPage = 1302;
constexpr int kResultNoRadioCheckedInDialog = 5002;

// Null before an application exists or while it has no main window; callers have to test for it.
ui::Window* MainWindow() {
  const ui::Application* app = ui::Application::Get();
  return app ? app->GetMainWindow() : nullptr;
}
}  // namespace

CLumivexBaseObject* FindContainerObject(const CLumivexMenuPage& container, const std::string& name) {
  // The empty name too: the factory allows it, so it must be found to be deleted again.
  const std::size_t count = container.GetObjectCount();
  // Stops at the first match, so with two objects of one name the later one is out of reach until
  // the first is deleted or renamed.
  for (std::size_t i = 0; i < count; ++i)
    if (CLumivexBaseObject* object = container.GetObjectAt(i); object->GetName() == name) return object;
  return nullptr;
}

bool EnumerateContainerObjects(const CLumivexMenuPage& container, lua_State* L) {
  const std::vector<CLumivexBaseObject*> objects = container.GetObjectSnapshot();
  if (objects.empty()) return false;
  // Sized in advance for the array part. In the loop the name is on top and the table below it,
  // hence index -2; the counter is raised before use because Lua lists start at 1.
  lua_createtable(L, static_cast<int>(objects.size()), 0);
  lua_Integer i = 0;
  for (const CLumivexBaseObject* object : objects) {
    lua_pushlstring(L, object->GetName().data(), object->GetName().size());
    lua_rawseti(L, -2, ++i);
  }
  return true;
}

int GetContainerObjectType(const CLumivexMenuPage& container, const std::string& name, int& kind) {
  const CLumivexBaseObject* object = FindContainerObject(container, name);
  // The kind is written on failure too, so the caller can push it without looking at the code.
  kind = object ? object->GetKind() : -1;
  return object ? kResultSuccess : kResultObjectNotFound;
}

int ClickContainerObject(CRuntimeDoc& doc, CLumivexMenuPage& container, const std::string& name) {
  const CLumivexBaseObject* object = FindContainerObject(container, name);
  if (object == nullptr) return kResultObjectNotFound;
  // Copies: the script may change or delete the object while it runs.
  const std::string script = object->GetEventScript("On Click");
  // Must live for the whole run of the script. It marks the container as busy, which puts off
  // destroying an object that its own script deletes. `object` is not touched after this point.
  CObjectDispatchScope dispatch(&container);
  doc.RunScript(script, ObjectChunk(container, name, "On Click"), ThisPrefix(name));
  // Reports that the object was found and its script started; an error inside the script does not
  // show in this code.
  return kResultSuccess;
}

int DeleteContainerObject(CLumivexMenuPage& container, const std::string& name, ui::Window* window) {
  CLumivexBaseObject* object = FindContainerObject(container, name);
  if (object == nullptr) return kResultObjectNotFound;
  // Copied before the removal, because the object may already be destroyed when the rectangle is
  // needed for the redraw.
  const lvx::base::Rect rect = object->GetRect();
  // Out of the list now; destroyed now, or once the events of the container that run have
  // returned (the object whose event asked for this may still be on the stack).
  container.RemoveObject(object);
  // Painted with the next turn of the loop, with whatever else the script changes meanwhile.
  if (window != nullptr && window->IsWindow()) window->InvalidateRect(rect);
  return kResultSuccess;
}

int CreateContainerObject(lua_State* L, CLumivexMenuPage& container, const std::string& name, int kind,
                          const ObjectFactoryPlace& place) {
  if (L == nullptr) return kResultSuccess;
  const std::size_t count = container.GetObjectCount();
  // The name is tested before the kind, so a taken name with a bad kind reports 1120.
  for (std::size_t i = 0; i < count; ++i)
    if (container.GetObjectAt(i)->GetName() == name) return kResultNameTaken;
  const ScriptObjectKind* line = FindScriptObjectKind(StateObjectKinds(L), kind);
  // An unknown kind and a known one closed to scripts both give 1123. A kind that is open to
  // scripts but lacks a create or read function gives 1126 below.
  if (line == nullptr || !line->description.scriptCreatable) return kResultBadObjectKind;
  const ObjectKind* description = &line->description;
  if (description->create == nullptr || line->read == nullptr) return kResultCannotCreate;
  // Owned here until AddObject takes it. A return before that, for example when the reading fails,
  // destroys the object, and the container has not seen it.
  std::unique_ptr<CLumivexBaseObject> object = description->create();
  if (object == nullptr) return kResultCannotCreate;
  object->SetName(name);
  const int code = line->read(*object, L, 3, place.offset);
  if (code != kResultSuccess) return code;
  // Ownership passes to the container and `object` is empty from here on; the code below works
  // with the borrowed pointer.
  CLumivexBaseObject* added = container.AddObject(std::move(object));
  // The layout reference for anchored resizing, taken once the object knows its host.
  added->CaptureLayout();
  const lvx::base::Rect rect = added->GetRect();
  if (place.tooltips != nullptr) {
    // The next number after those the window gave its objects; the text comes on demand.
    int last = 0;
    // The largest number in use plus one: objects with 1, 4 and 2 lead to 5. Counting the objects
    // instead would give 4 here, which is taken.
    for (std::size_t i = 0; i < container.GetObjectCount(); ++i)
      last = std::max(last, container.GetObjectAt(i)->GetToolId());
    place.tooltips->AddTool(last + 1, rect);
    added->SetToolId(last + 1);
  }
  if (place.redraw && place.window != nullptr && place.window->IsWindow()) {
    // Kinds with this role are painted twice in a row, the others once.
    if (description->Has(kRoleFactoryRedrawsFirst)) place.window->RedrawNow(&rect);
    place.window->RedrawNow(&rect);
  }
  return kResultSuccess;
}

namespace {

// The innermost open dialog, then the current page, as the plug-in look-ups search them.
std::vector<CLumivexMenuPage*> CurrentContainers(const CRuntimeDoc& doc) {
  // At most two entries, and their order decides which container wins when both hold a match.
  std::vector<CLumivexMenuPage*> where;
  if (CLumivexMenuDialog* dialog = doc.GetInnermostOpenDialog()) where.push_back(dialog);
  if (CLumivexMenuPage* page = doc.GetCurrentPage()) where.push_back(page);
  return where;
}

}  // namespace

CLumivexBaseObject* FindPluginObjectOnCurrent(const CRuntimeDoc& doc, std::uint64_t handle,
                                              CLumivexMenuPage** where) {
  // Zero stands for no instance. Without this test an object whose handle is still 0 would match.
  if (handle == 0) return nullptr;
  for (CLumivexMenuPage* container : CurrentContainers(doc)) {
    for (CLumivexBaseObject* object : container->GetObjectSnapshot()) {
      const auto* plugin = dynamic_cast<const IPluginObjectRole*>(object);
      if (plugin && plugin->GetPluginInstanceHandle() == handle) {
        // Written on success only, so a caller must set its variable beforehand if it reads it
        // after a null result.
        if (where) *where = container;
        return object;
      }
    }
  }
  return nullptr;
}

CLumivexBaseObject* FindPluginObjectByNameOnCurrent(const CRuntimeDoc& doc, const std::string& name) {
  // Objects of that name that are not plug-ins are passed over and the search goes on, unlike
  // FindContainerObject, which stops at the first name.
  for (CLumivexMenuPage* container : CurrentContainers(doc))
    for (CLumivexBaseObject* object : container->GetObjectSnapshot())
      if (object->GetName() == name && dynamic_cast<const IPluginObjectRole*>(object)) return object;
  return nullptr;
}

int GetContainerObjectScript(const CLumivexMenuPage& container, const std::string& object,
                             const std::string& event, std::string& script) {
  // Cleared first, so that both failures leave an empty script for the caller to push.
  script.clear();
  const CLumivexBaseObject* found = FindContainerObject(container, object);
  if (found == nullptr) return kResultObjectNotFound;
  const CKTEvent* e = found->FindEvent(event);
  if (e == nullptr) return kResultEventNotFound;
  script = e->GetScript();
  return kResultSuccess;
}

int SetContainerObjectScript(CLumivexMenuPage& container, const std::string& object, const std::string& event,
                             const std::string& script) {
  const CLumivexBaseObject* found = FindContainerObject(container, object);
  if (found == nullptr) return kResultObjectNotFound;
  // Looks up an existing event; a name the object does not have gives 1128 and changes nothing.
  CKTEvent* e = found->FindEvent(event);
  if (e == nullptr) return kResultEventNotFound;
  e->SetScript(script);
  return kResultSuccess;
}

int SetContainerObjectZOrder(CLumivexMenuPage& container, const std::string& name, int mode,
                             const std::string& other) {
  // A refused move becomes 1100 whatever its cause, so in modes 4 and 5 the code does not say
  // which of the two names was at fault. An unknown mode such as 6 gives 1130 before either name
  // is looked up.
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

ui::Window* GetObjectFocusWnd(CLumivexBaseObject& object, bool onlyIfValid) {
  // Kinds without the role are not asked for their control, even if they have one.
  return HasKindRole(object, kRoleTakesFocus) ? object.GetControlWnd(onlyIfValid) : nullptr;
}

void SetContainerObjectFocus(const CLumivexMenuPage& container, const std::string& name) {
  ui::Window* target = nullptr;
  for (CLumivexBaseObject* object : container.GetObjectSnapshot()) {
    // Hidden objects are skipped, but the first visible match ends the search even when it cannot
    // take the focus. A later object of the same name is not tried; the main window gets the focus
    // instead. An empty name can match a visible unnamed object.
    if (!object->IsVisible() || object->GetName() != name) continue;
    target = GetObjectFocusWnd(*object, true);
    break;
  }
  if (target == nullptr) target = MainWindow();
  if (target != nullptr) target->SetFocus();
}

std::string GetContainerFocusObject(const CLumivexMenuPage& container) {
  // A page answers while the main window exists, a dialog definition while a dialog is open.
  const IObjectLayoutHost* host = container.GetObjectHost();
  // Container type 2 is the dialog definition, here and in GetContainerRadioValue.
  const bool canAnswer = container.GetContainerType() == 2 ? host && host->GetOpenDialogSize().has_value()
                                                           : MainWindow() != nullptr;
  ui::Window* focus = canAnswer ? ui::Window::GetFocus() : nullptr;
  if (focus == nullptr) return {};
  // The window must be the object's control itself; focus in a child of that control does not
  // match. `focus` is not null here, so objects without a control cannot match by accident.
  for (CLumivexBaseObject* object : container.GetObjectSnapshot())
    if (object->IsVisible() && GetObjectFocusWnd(*object, true) == focus) return object->GetName();
  return {};
}

int GetContainerRadioValue(const CLumivexMenuPage& container, const std::string& group, int type,
                           std::string& text) {
  text.clear();
  CLumivexBaseObject* checked = container.GetCheckedRadioButton(group);
  // A cast of null gives null, so one test covers both a group without a checked button and an
  // object that lacks the role.
  const auto* radio = dynamic_cast<const IRadioButtonRole*>(checked);
  if (radio == nullptr)
    return container.GetContainerType() == 2 ? kResultNoRadioCheckedInDialog : kResultNoRadioCheckedOnPage;
  switch (type) {
    case 1:
      text = checked->GetName();
      break;
    case 2:
      text = radio->GetText();
      break;
    // Type 0 and unknown types end here and give the value.
    default:
      text = radio->GetValue();
      break;
  }
  return kResultSuccess;
}

void SetContainerRadioValue(CLumivexMenuPage& container, const std::string& group, const std::string& key,
                            int matchBy) {
  // A matchBy of 1 or 2 passes through; 7 or -1 becomes 0, so the key is then compared with the
  // values.
  container.SetRadioGroupValue(group, key, matchBy >= 0 && matchBy <= 2 ? matchBy : 0);
}
