// "Grid" actions of rows, columns, cells, modified flags, redraw and the grid text file.

#include "script/objects/grid/GridLibraryCommon.h"

const luaL_Reg kGridStructureActions[] = {
    {nullptr, nullptr},
};
