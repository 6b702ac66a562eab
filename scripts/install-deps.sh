#!/usr/bin/env bash
# Installs every Debian package the runtime, its tests and its benchmarks need.
# Nothing is fetched from anywhere but Debian's archive.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache clang lld libclang-rt-14-dev python3
  # the house checks (tests/check_format.sh, tests/check_tidy.sh)
  clang-format clang-tidy
  # tests and benchmarks; the package test (cpack's dpkg-shlibdeps, readelf, objcopy)
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth zip unzip dpkg-dev binutils
  # the example's tour on a real X display: keys and clicks through the X server, window hints;
  # Mesa's OpenGL there, which the web view's page window is composed through; a window manager,
  # the tour taken once more under one
  xdotool x11-utils libgl1-mesa-dri libglx-mesa0 openbox
  # scripts
  liblua5.3-dev
  # windows, drawing, fonts
  qt6-base-dev qt6-qpa-plugins libgl-dev fonts-liberation2 fonts-dejavu-core
  # PDF documents (the pdf module: poppler's Qt 6 binding; the tests read printed pages back with
  # Qt PDF, a second reader) and web pages (the web module: Qt WebEngine with its helper process);
  # the PDF benchmark's reference renderer and its prototype's headers (poppler's core library);
  # the web tests' self-signed certificate
  libpoppler-qt6-dev qt6-pdf-dev qt6-webengine-dev poppler-utils libpoppler-private-dev openssl
  # pictures
  libpng-dev libjpeg62-turbo-dev libtiff-dev libgif-dev libwmf-dev libemf2svg-dev qt6-svg-dev fonts-urw-base35
  # sound output, sound files (Ogg Vorbis, MP3, WAV/AIFF/FLAC); the tests encode Ogg and MP3
  # fixtures; the benchmark compares with the reference command-line decoders
  libsdl2-dev libvorbis-dev libmpg123-dev libsndfile1-dev libmp3lame-dev vorbis-tools mpg123
  # video and movies: GStreamer (the media module builds on its headers) with the plugins for the
  # common formats; the tests make their clips with gst-launch-1.0
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav gstreamer1.0-tools
  # zip archives
  libzip-dev zlib1g-dev
  # registry store, dynamic calls, file permissions, shell verbs
  libsqlite3-dev libffi-dev libacl1-dev xdg-utils
  # restart and services over D-Bus (logind, systemd); the services tests' private bus
  libsystemd-dev dbus
  # HTTP and FTP; the FTP tests' loopback server
  libcurl4-openssl-dev python3-pyftpdlib
  # other programs' windows on X11; the service tests' systemd stand-in
  libx11-dev python3-dbus python3-gi
  # a decimal-comma locale for the number-formatting tests; the XML reference parser for benchmarks
  locales libxml2-utils
  # the RTF benchmark's reference converter
  unrtf
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
else
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The number-formatting tests run under a decimal-comma locale too.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "install-deps: generating de_DE.UTF-8"
  $SUDO sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen 2>/dev/null || true
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
