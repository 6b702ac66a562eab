# What `cmake --install` puts under its prefix, and the Debian package made from it by
# `cpack -G DEB` (README, "Install"):
#   bin/lumivex                         the runtime
#   lib/lumivex/liblvxmod_<name>.so     its modules (app/, platform/modules/)
#   share/lumivex/example/              the example project and its link to bin/lumivex (example/)
#   share/doc/lumivex/README.md
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/lumivex)

set(CPACK_PACKAGE_NAME lumivex)
set(CPACK_PACKAGE_VENDOR "Lumivex")
set(CPACK_PACKAGE_CONTACT "Lumivex developers <lumivex@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for Lumivex projects")
set(CPACK_PACKAGE_DESCRIPTION
    "Opens a project data file (.cdd), shows its pages and dialogs with their objects and runs their Lua event scripts.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Installed under /usr through DESTDIR (the example's link is relative, so it holds wherever the
# files are unpacked).
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the runtime and its modules link come from dpkg-shlibdeps; what they load while
# they run is named here: GStreamer's plug-ins for the video players (WebM, Ogg, Matroska in
# base and good; H.264 and the rest in bad and libav) and the fonts that stand in for "Arial",
# "Times New Roman" and "Courier New" with the same metrics, so that text keeps its layout.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-liberation2, fonts-dejavu-core")
# Shell verbs ("open", mail and web addresses) go through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-plugins-bad, gstreamer1.0-libav, xdg-utils")
include(CPack)
