// "Grid": the grid objects (kind 17) of the current page or dialog. One table joins the common
// object actions and the actions of the library's themes, each theme in its own file.

#include <vector>

#include "objects/base/ObjectKinds.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/ObjectLibraryCommon.h"
#include "script/objects/grid/GridLibraryCommon.h"
#include "script/objects/grid/GridProperties.h"

const ObjectLibrary kGridLibrary = {
    .kind = kKindGrid,
    .setVisibleNilShows = true,
    .setPropertiesNeedsDocument = true,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyCursor | kKeyWindowHandle,
    .readNew = ReadNewGrid,
};

namespace {

// The themes' tables joined, built once.
const ScriptAction* GridActions() {
  static const std::vector<ScriptAction> all = [] {
    std::vector<ScriptAction> joined;
    for (const ScriptAction* theme :
         {kGridStructureActions, kGridPropertyActions, kGridLookActions, kGridSelectionActions})
      for (const ScriptAction* r = theme; r->name != nullptr; ++r) joined.push_back(*r);
    joined.push_back({nullptr, nullptr});
    return joined;
  }();
  return all.data();
}

}  // namespace

ObjectLibraryBinding GridLibrary() { return {&kGridLibrary, GridActions(), GridPropertySchema()}; }
