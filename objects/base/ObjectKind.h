#pragma once
// What the runtime knows of one object kind, in one place. Every kind fills one ObjectKind in its
// own files; the kind list above this layer (script/objects/ObjectKinds.cpp) pairs it with the
// kind's script library and enters it once at start-up. The page view, the dialog window, the
// containers, the archive reader, the release on a page change and the object factory ask this
// description; none of them names a kind by its number.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/types.h"

struct CRuntimeClass;
class CLumivexBaseObject;

// The host windows paint in two passes: first the kinds that draw into the window's paint
// context (head of the object list to its tail), then the kinds with control windows (tail to
// head).
enum class ObjectPaintPass { kWindowless, kWindowed };

// What the project's object-release mode 1 does with a kind when its page is left: release it
// too (the kinds with control windows, the slide show and plug-ins), or keep it until a release
// of every object (mode 0).
enum class ObjectReleaseRule { kOnlyWhenAllReleased, kAlsoInWindowedMode };

// Roles: what containers and host windows ask of a kind beyond the base object. Bits.
enum ObjectKindRole : std::uint32_t {
  kRoleNone = 0,
  // The control window can hold the keyboard focus (focus actions, Tab order).
  kRoleTakesFocus = 1u << 0,
  // The control window holds the focus in a child of its own (a combo box's edit field).
  kRoleFocusInChild = 1u << 1,
  // Hit by its control window's rectangle, which may reach past the object's (a drop-down list).
  kRoleHitByControlWindow = 1u << 2,
  // Answers hit tests itself, hidden or disabled or not.
  kRoleOwnHitTest = 1u << 3,
  // A media window: raised over its siblings after the object order changes.
  kRoleMediaWindow = 1u << 4,
  // A left release or a move over its control window is not the page's: the control hands
  // them on itself (the video player does, outside its control panel).
  kRoleKeepsChildRelease = 1u << 5,
  // Visible and enabled flags reach the control window through the object's own setters.
  kRoleFlagsReachWindow = 1u << 6,
  // The control window stays where it is when a script moves the object (it follows a resize).
  kRoleWindowIgnoresMove = 1u << 7,
  // Resources are made again at the new size after a script resizes the object.
  kRoleRebuildOnResize = 1u << 8,
  // "GetText" of the shared object services reads the control window's text.
  kRoleTextFromControl = 1u << 9,
  // On a page change the visual state follows the enabled flag (normal or disabled) instead of
  // going back to normal.
  kRoleLookFollowsEnabled = 1u << 10,
  // Role interfaces (objects/base/ObjectRoles.h) the kind's class implements.
  kRoleRadioButton = 1u << 11,  // IRadioButtonRole
  kRoleSlideShow = 1u << 12,    // ISlideShowRole
  kRoleScrollBars = 1u << 13,   // IObjectScrollBars
  // The factory redraws a new object's rectangle on the window that shows it before the usual
  // redraw (a rich-text control paints late otherwise).
  kRoleFactoryRedrawsFirst = 1u << 14,
};

// The object factory's first step ("Page.CreateObject", "DialogEx.CreateObject"): a new object
// of the kind with its constructor's defaults. The reading of the properties table that follows
// belongs to the kind's library (script/objects/ObjectKinds.h).
using CreateObjectFunction = std::unique_ptr<CLumivexBaseObject> (*)();

// The child-window ids a windowed kind draws from (objects/base/UniqueWindowIDMgr.h): [first, last];
// none while last is below first. `freedOnPageChange`: a page change frees the whole pool (the
// kinds whose objects do not give their ids back one by one).
struct ControlIdRange {
  int first = 0;
  int last = -1;
  bool freedOnPageChange = false;

  bool Empty() const { return last < first; }
};

struct ObjectKind {
  // The kind code the object records store (and "GetObjectType" answers).
  int code = -1;
  // The class the project file names for the kind; null while the kind has no class of its own.
  const CRuntimeClass* archiveClass = nullptr;
  ObjectPaintPass paintPass = ObjectPaintPass::kWindowless;
  ObjectReleaseRule releaseRule = ObjectReleaseRule::kOnlyWhenAllReleased;
  std::uint32_t roles = kRoleNone;
  // Record classes the kind's records hold besides its own (list items and the like), entered
  // in the archive's class registry with the kind.
  std::vector<const CRuntimeClass*> recordClasses;
  // Its control windows' ids; the document's pools are built from these.
  ControlIdRange controlIds;
  // Scripts may name the kind in "CreateObject" (else the factory answers 1123, as for a code
  // nobody entered).
  bool scriptCreatable = false;
  // The factory's first step. A creatable kind without it, or without the reading its line in
  // the kind list gives, is one the runtime cannot make yet (1126).
  CreateObjectFunction create = nullptr;

  bool Has(std::uint32_t role) const { return (roles & role) == role && role != kRoleNone; }
};

// The two usual shapes of a kind that scripts may create: windowless (drawn into the page in the
// first pass, kept until every object is released) and windowed (control windows with ids from
// `ids`, drawn in the second pass, released on a page change too).
inline ObjectKind WindowlessKind(int code, std::uint32_t roles = kRoleNone) {
  ObjectKind kind;
  kind.code = code;
  kind.roles = roles;
  kind.scriptCreatable = true;
  return kind;
}
inline ObjectKind WindowedKind(int code, std::uint32_t roles, ControlIdRange ids = {}) {
  ObjectKind kind = WindowlessKind(code, roles);
  kind.paintPass = ObjectPaintPass::kWindowed;
  kind.releaseRule = ObjectReleaseRule::kAlsoInWindowedMode;
  kind.controlIds = ids;
  return kind;
}

// The description of a kind class: `kind` as the kind's file fills it, with the class the project
// file names and the factory's first step (an object with the class's defaults) from the class.
template <class Kind>
ObjectKind DescribeKindClass(ObjectKind kind) {
  kind.archiveClass = Kind::GetThisClass();
  kind.create = [] { return std::unique_ptr<CLumivexBaseObject>(std::make_unique<Kind>()); };
  return kind;
}

// Enters a kind (replacing an earlier entry with the same code) and its archive class in the
// archive's class registry. The kind list enters every kind of the runtime once at start-up,
// before the first project is read; tests enter their own kinds the same way.
void RegisterObjectKind(const ObjectKind& kind);

// Look-ups; null for a code or class nobody registered.
const ObjectKind* FindObjectKind(int code);
const ObjectKind* FindObjectKindByClass(const CRuntimeClass* archiveClass);
const ObjectKind* KindOf(const CLumivexBaseObject& object);
// False for an object whose kind nobody registered.
bool HasKindRole(const CLumivexBaseObject& object, std::uint32_t role);
bool KindHasRole(int code, std::uint32_t role);

// Every registered kind, by code.
std::vector<const ObjectKind*> GetObjectKinds();
// The codes of the kinds painted in a pass, by code (what `NeedsRedraw` is asked with).
std::vector<int> GetPaintPassKinds(ObjectPaintPass pass);
