// "Grid": the grid objects (kind 17) of the current page or dialog. One table joins the common
// object actions and the actions of the library's themes, each theme in its own file.

#include <vector>

#include "objects/base/ObjectKinds.h"
#include "script/ScriptLibraries.h"
#include "script/objects/ObjectLibraryCommon.h"
#include "script/objects/grid/GridLibraryCommon.h"
#include "script/objects/grid/GridProperties.h"

namespace {

const ObjectLibrary kGridLibrary = {
    .kind = kKindGrid,
    .setVisibleNilShows = true,
    .setPropertiesNeedsDocument = true,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyCursor | kKeyWindowHandle,
    .readNew = ReadNewGrid,
};

// The themes' tables joined, built once.
const luaL_Reg* GridActions() {
  static const std::vector<luaL_Reg> all = [] {
    std::vector<luaL_Reg> joined;
    for (const luaL_Reg* theme :
         {kGridStructureActions, kGridPropertyActions, kGridLookActions, kGridSelectionActions})
      for (const luaL_Reg* r = theme; r->name != nullptr; ++r) joined.push_back(*r);
    joined.push_back({nullptr, nullptr});
    return joined;
  }();
  return all.data();
}

}  // namespace

void RegisterGridLibrary(lua_State* L) { RegisterObjectLibrary(L, kGridLibrary, GridActions()); }
