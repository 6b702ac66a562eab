find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# Debian's C++ build of Lua: a Lua error unwinds C++ frames, so destructors run.
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.3-c++)
# Linked statically by default: calls into Lua are then direct calls, without the shared
# library's indirection, which is a good part of what a cheap action costs beyond a bare call.
# The programs export Lua's API, so that action plug-ins and C modules built against the shared
# library bind to the one copy inside the program (Lua refuses a second copy on the same state).
option(LUMIVEX_STATIC_LUA "Link Lua statically into the programs" ON)
add_library(lvx_lua INTERFACE)
target_include_directories(lvx_lua INTERFACE ${LUA_INCLUDE_DIRS})
if(LUMIVEX_STATIC_LUA)
  find_library(LUA_STATIC_ARCHIVE NAMES liblua5.3-c++.a HINTS ${LUA_LIBRARY_DIRS} REQUIRED)
  target_link_libraries(lvx_lua INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${LUA_STATIC_ARCHIVE}>" m ${CMAKE_DL_LIBS})
  target_link_options(lvx_lua INTERFACE "LINKER:--export-dynamic-symbol=lua_*"
                      "LINKER:--export-dynamic-symbol=luaL_*" "LINKER:--export-dynamic-symbol=luaopen_*")
else()
  target_link_libraries(lvx_lua INTERFACE PkgConfig::LUA)
endif()
# Where this Lua's modules live (the system's part of LUA_PATH and LUA_CPATH): the native
# folder carries the architecture's multiarch name, so it is asked of the build, not written.
pkg_get_variable(LVX_LUA_LMOD_DIR lua5.3-c++ INSTALL_LMOD)
pkg_get_variable(LVX_LUA_CMOD_DIR lua5.3-c++ INSTALL_CMOD)
pkg_get_variable(LVX_LUA_VERSION lua5.3-c++ major_version)
if(NOT LVX_LUA_VERSION)
  set(LVX_LUA_VERSION 5.3)
endif()
if(NOT LVX_LUA_LMOD_DIR)
  set(LVX_LUA_LMOD_DIR /usr/share/lua/${LVX_LUA_VERSION})
endif()
if(NOT LVX_LUA_CMOD_DIR)
  if(CMAKE_LIBRARY_ARCHITECTURE)
    set(LVX_LUA_CMOD_DIR /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/lua/${LVX_LUA_VERSION})
  else()
    set(LVX_LUA_CMOD_DIR /usr/lib/lua/${LVX_LUA_VERSION})
  endif()
endif()
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(SQLITE REQUIRED IMPORTED_TARGET sqlite3)
# libffi: for calls into foreign libraries; link it into a module (platform/modules), not the program.
pkg_check_modules(FFI REQUIRED IMPORTED_TARGET libffi)
find_package(ZLIB REQUIRED)
find_package(GIF REQUIRED)
# Metafiles: EMF through libemf2svg (no pkg-config file), WMF through libwmf; both become SVG
# that Qt SVG draws.
pkg_check_modules(WMF REQUIRED IMPORTED_TARGET libwmf)
find_library(EMF2SVG_LIBRARY emf2svg REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Svg)
# Printing of pages and dialogs.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
# PDF documents and web pages: Qt PDF and Qt WebEngine, linked by their modules only.
find_package(Qt6 REQUIRED COMPONENTS Pdf WebEngineWidgets QuickWidgets)
pkg_check_modules(ACL REQUIRED IMPORTED_TARGET libacl)
# Sound output: SDL2's audio drivers (their order gives the fallback outputs).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# Sound files: Ogg Vorbis, MP3 and WAV/AIFF/FLAC readers under the sound kit.
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
# Restart and services: systemd's D-Bus library.
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
# HTTP, HTTPS and FTP (only platform/net uses it).
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
# Other programs' windows on an X11 display.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
