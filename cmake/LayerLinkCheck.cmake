# The link check: for a layer's library, a program made of every object of that library (whole
# archive) and the layers below it, nothing else. A call from the layer into a layer above it
# leaves a symbol no library of the program defines, so the program fails to link and the build
# stops there. An include that runs upward is caught earlier by tests/check_layers.py; this
# catches what a bare declaration would slip past it.
option(LUMIVEX_LINK_CHECK "Link each layer with the layers below it only" ON)
set(LVX_LINK_CHECK_MAIN ${CMAKE_CURRENT_LIST_DIR}/link_check_main.cpp)

function(lvx_layer_link_check library below)
  if(NOT LUMIVEX_LINK_CHECK)
    return()
  endif()
  set(probe ${library}_link_check)
  add_executable(${probe} ${LVX_LINK_CHECK_MAIN})
  target_link_libraries(${probe} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>" ${below})
  # Dependencies of the layer itself (third-party libraries) come through its interface.
  get_target_property(deps ${library} INTERFACE_LINK_LIBRARIES)
  if(deps)
    target_link_libraries(${probe} PRIVATE ${deps})
  endif()
endfunction()
