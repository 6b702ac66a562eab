// "Grid" property table: "GetProperties", "SetProperties" and the applier the factory shares.

#include "script/objects/grid/GridLibraryCommon.h"
#include "script/objects/grid/GridProperties.h"

const luaL_Reg kGridPropertyActions[] = {
    {nullptr, nullptr},
};
