#!/usr/bin/env bash
# The link check itself (cmake/LayerLinkCheck.cmake), on two small layers: a lower layer that calls
# only itself links; one that calls the layer above it (through a bare declaration, which the
# include check cannot see) fails to link. Usage: check_layer_link.sh <source root>
set -u
root=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/lumivex-link-check.XXXXXX")
trap 'rm -rf "$work"' EXIT

make_fixture() {  # folder, body of the lower layer's function
  mkdir -p "$1"
  cat >"$1/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(layer_link_fixture CXX)
include("$root/cmake/LayerLinkCheck.cmake")
add_library(low STATIC low.cpp)
add_library(high STATIC high.cpp)
target_link_libraries(high PUBLIC low)
lvx_layer_link_check(low "")
lvx_layer_link_check(high low)
CMAKE
  printf 'int High();\nint Low() { %s }\n' "$2" >"$1/low.cpp"
  printf 'int Low();\nint High() { return Low() + 1; }\n' >"$1/high.cpp"
}

build() { cmake -S "$1" -B "$1/build" >"$1/log" 2>&1 && cmake --build "$1/build" >>"$1/log" 2>&1; }

make_fixture "$work/down" "return 1;"
make_fixture "$work/up" "return High();"
if ! build "$work/down"; then
  echo "FAILED: layers that call only downward did not link"; cat "$work/down/log"; exit 1
fi
if build "$work/up"; then
  echo "FAILED: a lower layer that calls the layer above it linked"; exit 1
fi
if ! grep -q 'High' "$work/up/log"; then
  echo "FAILED: the upward call failed for another reason"; cat "$work/up/log"; exit 1
fi
echo "the link check passes downward calls and stops an upward one"
