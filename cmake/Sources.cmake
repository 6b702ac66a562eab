# Sources are collected by folder so that adding a file never needs a build-file edit.
function(lvx_collect_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# Small fixed Lua chunks live in .lua files and are compiled into the binary.
# Each foo.lua becomes a generated foo.lua.cpp defining `const char* <symbol>`.
function(lvx_embed_lua target)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE chunks CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.lua)
    foreach(chunk IN LISTS chunks)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${chunk})
      string(MAKE_C_IDENTIFIER "lvx_chunk_${rel}" sym)
      set(outfile ${PROJECT_BINARY_DIR}/embedded/${rel}.cpp)
      add_custom_command(OUTPUT ${outfile}
        COMMAND ${CMAKE_COMMAND} -DIN=${chunk} -DOUT=${outfile} -DSYM=${sym}
                -P ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
        DEPENDS ${chunk} ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake)
      target_sources(${target} PRIVATE ${outfile})
    endforeach()
  endforeach()
endfunction()

# Unity builds (LUMIVEX_UNITY): a target's sources are compiled in batches; the files matched by
# cmake/unity-skip.txt (helpers of the same name in anonymous namespaces) compile alone. Each line
# there is a path or a glob below the source root; a glob reaches into subfolders too. On in the
# product's builds, where the optimiser then works through each shared header's inline code once
# per batch (a third less compile time with gcc at -O3); off in the checking builds, where clang at
# -O1 gains less (about 8% of that build) and a file rebuilds alone after a change.
if(LUMIVEX_SANITIZE OR LUMIVEX_FUZZ OR LUMIVEX_TSAN)
  set(lvx_unity_default OFF)
else()
  set(lvx_unity_default ON)
endif()
option(LUMIVEX_UNITY "Compile the libraries' sources in batches" ${lvx_unity_default})
set(LUMIVEX_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")
function(lvx_unity target)
  if(NOT LUMIVEX_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${LUMIVEX_UNITY_BATCH})
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/unity-skip.txt patterns REGEX "^[^#]")
  set(skipped)
  foreach(pattern IN LISTS patterns)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${pattern})
    list(APPEND skipped ${found})
  endforeach()
  if(skipped)
    set_source_files_properties(${skipped} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
