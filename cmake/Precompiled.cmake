# Precompiled headers: the standard headers almost every file includes, and the test framework
# for the test programs. On a sample of ten product files they saved about 7% of the compile CPU
# time (parsing; optimisation dominates). The test programs (GoogleTest) were not measured.
option(LUMIVEX_PCH "Precompile the standard headers and the test framework" ON)

set(LVX_PCH_STANDARD <algorithm> <cstdint> <functional> <map> <memory> <optional> <string>
    <string_view> <unordered_map> <utility> <vector>)

function(lvx_precompile target)
  if(LUMIVEX_PCH)
    # The targets hold C++ sources only (a C file would need these wrapped for C++).
    target_precompile_headers(${target} PRIVATE ${LVX_PCH_STANDARD} ${ARGN})
  endif()
endfunction()

# ccache only caches compilations that use a precompiled header when told to accept it.
if(LUMIVEX_PCH AND CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()
