#pragma once
// The tables of Lua cases live with the other shared helpers; the library tests include them
// from here.
#include "tests/support/ScriptCases.h"
