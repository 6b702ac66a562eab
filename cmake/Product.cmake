# The product: one static library per layer, each linked against the layers below it only.
#   platform <- classlib <- engine <- media <- objects <- core <- script
# (platform/CMakeLists.txt makes lvx_platform; app/ links lvx_product, all of them.) The link
# check below holds each layer to that order at link time too.
set(LVX_LAYERS classlib engine media objects core script)
set(LVX_LAYER_FOLDERS_classlib classlib/foundation classlib/services)
set(LVX_LAYER_FOLDERS_engine engine)
set(LVX_LAYER_FOLDERS_media media)
set(LVX_LAYER_FOLDERS_objects objects)
set(LVX_LAYER_FOLDERS_core core)
set(LVX_LAYER_FOLDERS_script script)

set(lvx_below lvx_platform)
foreach(layer IN LISTS LVX_LAYERS)
  lvx_collect_sources(sources ${LVX_LAYER_FOLDERS_${layer}})
  add_library(lvx_${layer} STATIC ${sources})
  target_include_directories(lvx_${layer} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(lvx_${layer} PUBLIC ${lvx_below})
  # One precompiled header serves every layer (same flags).
  if(layer STREQUAL "classlib")
    lvx_precompile(lvx_${layer})
  elseif(LUMIVEX_PCH)
    target_precompile_headers(lvx_${layer} REUSE_FROM lvx_classlib)
  endif()
  lvx_unity(lvx_${layer})
  set(lvx_below lvx_${layer})
endforeach()
# The archive password reaches the core's start-up and open only.
target_sources(lvx_core PRIVATE ${PROJECT_BINARY_DIR}/generated/ArchivePasswordData.cpp)
lvx_embed_lua(lvx_core core)
lvx_embed_lua(lvx_script script)

add_library(lvx_product INTERFACE)
target_link_libraries(lvx_product INTERFACE lvx_script)

include(${CMAKE_CURRENT_LIST_DIR}/LayerLinkCheck.cmake)
lvx_layer_link_check(lvx_platform "")
set(lvx_below lvx_platform)
foreach(layer IN LISTS LVX_LAYERS)
  lvx_layer_link_check(lvx_${layer} "${lvx_below}")
  set(lvx_below lvx_${layer})
endforeach()
