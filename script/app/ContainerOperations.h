#pragma once
// The object actions that "Page" and "DialogEx" share, on one container: a page or a dialog
// definition. Object names match exactly (the first in list order wins, whatever its kind),
// event names without regard to case. Results are last-error codes.

#include <string>

#include "platform/lua/lua.h"

class CLumivexMenuPage;
class CRuntimeDoc;

constexpr int kResultEventNotFound = 1128;  // the object has no event of that name
constexpr int kResultBadZOrderMode = 1130;  // a z-order mode outside 0..5

// Pushes {1 = name, 2 = name, ...} in list order when the container holds an object; false
// (nothing pushed) for an empty container.
bool EnumerateContainerObjects(const CLumivexMenuPage& container, lua_State* L);
// Kind code of the first object of that name; -1 and 1100 when there is none.
int GetContainerObjectType(const CLumivexMenuPage& container, const std::string& name, int& kind);
// Runs the object's "On Click" (hidden or disabled objects too) as
// "<container> -> <object> -> On Click"; 1100 when there is no such object.
int ClickContainerObject(CRuntimeDoc& doc, const CLumivexMenuPage& container, const std::string& name);
int GetContainerObjectScript(const CLumivexMenuPage& container, const std::string& object,
                             const std::string& event, std::string& script);
// Replaces the script of an event the object has; no event is created.
int SetContainerObjectScript(CLumivexMenuPage& container, const std::string& object, const std::string& event,
                             const std::string& script);
// Modes: 0 to the front, 1 to the back, 2 forward, 3 backward, 4 in front of other, 5 behind other.
int SetContainerObjectZOrder(CLumivexMenuPage& container, const std::string& name, int mode,
                             const std::string& other);
