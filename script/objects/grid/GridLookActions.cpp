// "Grid" actions of colours, fonts, grid lines and sizing.

#include "script/objects/grid/GridLibraryCommon.h"

const luaL_Reg kGridLookActions[] = {
    {nullptr, nullptr},
};
