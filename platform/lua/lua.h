#pragma once
// The one place that includes Lua's headers. The product links Debian's C++ build of Lua 5.3
// (lua5.3-c++): a Lua error is a C++ exception, so destructors of the frames it leaves run.
// Never catch (...) in code that Lua calls without rethrowing: that would swallow script errors.
#include <lua.hpp>  // IWYU pragma: export
