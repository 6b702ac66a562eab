// "Grid" actions of selection, editing, sorting, clipboard, printing and behaviour switches.

#include "script/objects/grid/GridLibraryCommon.h"

const luaL_Reg kGridSelectionActions[] = {
    {nullptr, nullptr},
};
