#!/usr/bin/env bash
# The product as a user installs and ships it, from a build made by scripts/build.sh:
#  1. `cmake --install` into a temporary prefix puts the runtime in bin/, its modules in
#     lib/lumivex/ and the example under share/lumivex/example with a relative link of its own
#     to the installed runtime; no installed file names the build folder. The installed runtime
#     runs the installed example offscreen through its link, through the link after the whole
#     prefix was moved, and by the data file's path; its modules come from the prefix, a normal
#     run writes nothing on standard error, and SIGTERM or SIGINT ends it through its shutdown
#     with 128 + the signal's number.
#  2. `cpack -G DEB` makes the Debian package: its files, its dependencies (every library a file
#     of the package needs comes from a package it depends on, with the plug-ins and fonts
#     loaded at run time), and the runtime run from the unpacked package.
# Usage: tests/check_install.sh <build-dir> [install|package]...   (both by default)
set -u
build=$(cd "$1" && pwd) || exit 2
shift
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(install package)
work=$(mktemp -d "${TMPDIR:-/tmp}/lumivex-install.XXXXXX")
trap 'kill -KILL $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
failures=0 checks=0
ok() { checks=$((checks + 1)); echo "ok: $*"; }
fail() { checks=$((checks + 1)); failures=$((failures + 1)); echo "FAILED: $*"; }
check() {  # check <description> <command...>
  local what=$1; shift
  if "$@"; then ok "$what"; else fail "$what"; fi
}

modules=(metafile tiff ffi net sound registry print media pdf web)

# Runs a program offscreen in the background from folder `cwd` (stdout, stderr into files named
# after the case), waits until the example has moved on from its first page, checks that the
# modules it mapped are those of `moduleDir`, ends it with `signal` and checks the exit code and
# standard error. A background job of a shell without job control starts with SIGINT ignored, and
# so does everything started under nohup or from such a job (CI may be); the runtime rightly keeps
# a signal it was started with ignored, so it is started with SIGINT's default action.
# Usage: run_example <name> <cwd> <moduleDir> <signal> <command...>
run_example() {
  local name=$1 cwd=$2 moduleDir=$3 signal=$4; shift 4
  local out=$work/$name.out err=$work/$name.err home=$work/$name.home
  mkdir -p "$home"
  : >"$out"
  (cd "$cwd" && exec env --default-signal=INT QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$home" \
    XDG_CONFIG_HOME="$home" LUMIVEX_REGISTRY="$home/registry.sqlite" "$@") >"$out" 2>"$err" &
  local pid=$! i=0
  # The first page moves on by its timer; bounded in minutes, as a loaded machine may be slow.
  while [ $i -lt 1800 ] && kill -0 "$pid" 2>/dev/null && ! grep -q '^Page Sunset' "$out"; do
    sleep 0.1; i=$((i + 1))
  done
  if ! grep -q '^Page Sunset' "$out"; then
    fail "$name: the example did not reach its second page"
    kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    sed 's/^/  out: /' "$out"; sed 's/^/  err: /' "$err"
    return
  fi
  ok "$name: the example runs and moves on to its second page"
  # The background music has started the sound module: it is the one below moduleDir.
  local maps; maps=$(grep -o '/[^ ]*liblvxmod_[a-z]*\.so' "/proc/$pid/maps" 2>/dev/null | sort -u)
  if [ -n "$maps" ] && ! grep -qv "^$moduleDir/" <<<"$maps"; then
    ok "$name: its modules come from $moduleDir"
  else
    fail "$name: modules mapped from elsewhere than $moduleDir: ${maps:-none}"
  fi
  kill "-$signal" "$pid"
  i=0
  while [ $i -lt 1800 ] && kill -0 "$pid" 2>/dev/null && [ "$(ps -o stat= -p "$pid" 2>/dev/null | cut -c1)" != Z ]; do
    sleep 0.1; i=$((i + 1))
  done
  kill -0 "$pid" 2>/dev/null && [ "$(ps -o stat= -p "$pid" | cut -c1)" != Z ] && kill -KILL "$pid"
  local rc=0; wait "$pid" || rc=$?
  local expected=$((128 + $(kill -l "$signal")))
  if [ "$rc" = "$expected" ]; then ok "$name: SIG$signal ends the run with $expected"; else fail "$name: SIG$signal ended the run with $rc, not $expected"; fi
  if grep -q '^Goodbye' "$out"; then ok "$name: the shutdown ran"; else fail "$name: the shutdown did not run"; fi
  if [ ! -s "$err" ]; then ok "$name: nothing on standard error"; else fail "$name: standard error:"; sed 's/^/  err: /' "$err"; fi
}

install_part() {
  local prefix=$work/prefix
  if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    fail "cmake --install"; tail -20 "$work/install.log"; return
  fi
  ok "cmake --install into $prefix"
  check "the runtime is in bin/" test -x "$prefix/bin/lumivex"
  local m missing=""
  for m in "${modules[@]}"; do [ -f "$prefix/lib/lumivex/liblvxmod_$m.so" ] || missing+=" $m"; done
  if [ -z "$missing" ]; then ok "the ${#modules[@]} modules are in lib/lumivex/"; else fail "modules missing from lib/lumivex/:$missing"; fi
  check "the example's data file is in share/lumivex/example/Lumivex/" \
    test -f "$prefix/share/lumivex/example/Lumivex/Example.cdd"
  check "the example's link names the installed runtime, relative to it" \
    test "$(readlink "$prefix/share/lumivex/example/Example")" = ../../../bin/lumivex
  # The modules were once found through the build folder's path compiled in (debug information
  # names the folders it was built in, and is left out of the look).
  local f naming=""
  for f in "$prefix/bin/lumivex" "$prefix"/lib/lumivex/*.so; do
    objcopy --strip-debug "$f" "$work/stripped" && grep -qF "$build" "$work/stripped" && naming+=" ${f#$prefix/}"
  done
  if [ -z "$naming" ]; then ok "no installed program or module names the build folder"; else fail "installed files name the build folder:$naming"; fi
  check "lumivex --version" test "$("$prefix/bin/lumivex" --version)" = "lumivex $(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")"

  run_example "installed example, through its link" "$prefix/share/lumivex/example" "$prefix/lib/lumivex" TERM \
    ./Example
  run_example "the installed runtime given the data file" "$work" "$prefix/lib/lumivex" INT \
    "$prefix/bin/lumivex" "$prefix/share/lumivex/example/Lumivex/Example.cdd"
  # A prefix moved elsewhere (a folder copied to another machine, a renamed install) still runs.
  local moved=$work/moved/prefix
  mkdir -p "$work/moved" && mv "$prefix" "$moved"
  run_example "the installed example after its prefix moved" "$work" "$moved/lib/lumivex" INT \
    "$moved/share/lumivex/example/Example"
}

# The packages that own the libraries named (one a line), as the dynamic loader finds them: "lib
# package" lines, "lib -" for one no package owns. A package may list a library under /lib or
# /usr/lib, by its link or its real name; dpkg is asked once for all of them.
owners_of_libraries() {
  local lib path real c candidates=() pairs=() cache
  cache=$(ldconfig -p)
  while IFS= read -r lib; do
    path=$(awk -v lib="$lib" '$1 == lib { print $NF; exit }' <<<"$cache")
    if [ -z "$path" ]; then pairs+=("$lib -"); continue; fi
    real=$(readlink -f "$path")
    for c in "$path" "$real" "${path#/usr}" "/usr${path#/usr}" "${real#/usr}" "/usr${real#/usr}"; do
      candidates+=("$c"); pairs+=("$lib $c")
    done
  done
  local owned; owned=$(dpkg -S "${candidates[@]}" 2>/dev/null)
  local seen="" pair pkg
  for pair in "${pairs[@]}"; do
    lib=${pair%% *} path=${pair#* }
    case " $seen " in *" $lib "*) continue ;; esac
    if [ "$path" = - ]; then echo "$lib -"; seen+=" $lib"; continue; fi
    pkg=$(awk -v p="$path" '{ f = $NF } f == p { sub(/:.*/, "", $1); sub(/,$/, "", $1); print $1; exit }' <<<"$owned")
    if [ -n "$pkg" ]; then echo "$lib $pkg"; seen+=" $lib"; fi
  done
  for pair in "${pairs[@]}"; do
    lib=${pair%% *}
    case " $seen " in *" $lib "*) ;; *) echo "$lib -"; seen+=" $lib" ;; esac
  done
}

package_part() {
  if ! (cd "$build" && cpack -G DEB) >"$work/cpack.log" 2>&1; then
    fail "cpack -G DEB"; tail -30 "$work/cpack.log"; return
  fi
  local deb; deb=$(ls "$build"/lumivex_*.deb 2>/dev/null | head -1)
  if [ -z "$deb" ]; then fail "cpack made no lumivex_*.deb"; return; fi
  ok "cpack -G DEB made $(basename "$deb")"
  local contents; contents=$(dpkg-deb -c "$deb")
  local m missing=""
  for f in ./usr/bin/lumivex ./usr/share/lumivex/example/Lumivex/Example.cdd ./usr/share/doc/lumivex/README.md; do
    grep -q " $f\$" <<<"$contents" || missing+=" $f"
  done
  for m in "${modules[@]}"; do grep -q " ./usr/lib/lumivex/liblvxmod_$m.so\$" <<<"$contents" || missing+=" $m"; done
  if [ -z "$missing" ]; then ok "the package holds the runtime, its modules, the example and the README"; else fail "missing from the package:$missing"; fi
  check "the package's example links to its runtime, relative to it" \
    grep -q ' ./usr/share/lumivex/example/Example -> ../../../bin/lumivex$' <<<"$contents"

  local depends; depends=$(dpkg-deb -f "$deb" Depends)
  echo "  Depends: $depends"
  local names; names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/:any//; s/ //g' | sort -u)
  # What the runtime loads while it runs, which no linker records.
  local p absent=""
  for p in gstreamer1.0-plugins-base gstreamer1.0-plugins-good fonts-liberation2 fonts-dejavu-core \
           libqt6webenginewidgets6 libpoppler-qt6-3 libgstreamer1.0-0 libgstreamer-plugins-base1.0-0; do
    grep -qx "$p" <<<"$names" || absent+=" $p"
  done
  if [ -z "$absent" ]; then ok "the package depends on the web, PDF and media libraries, GStreamer's plug-ins and the fonts"; else fail "the package does not depend on:$absent"; fi
  # Every library a file of the package needs comes from a package it depends on.
  local root=$work/unpacked unowned=""
  dpkg-deb -x "$deb" "$root"
  local lib owner
  while read -r lib owner; do
    [ "$owner" != - ] && grep -qx "$owner" <<<"$names" || unowned+=" $lib($owner)"
  done < <(find "$root" -type f \( -name lumivex -o -name '*.so' \) -exec readelf -d {} + 2>/dev/null |
           sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u | owners_of_libraries)
  if [ -z "$unowned" ]; then ok "every library the package's files need comes from a package it depends on"; else fail "libraries of no package it depends on:$unowned"; fi
  run_example "the unpacked package's runtime given the data file" "$work" "$root/usr/lib/lumivex" TERM \
    "$root/usr/bin/lumivex" "$root/usr/share/lumivex/example/Lumivex/Example.cdd"
}

for part in "${parts[@]}"; do
  case "$part" in
    install) install_part ;;
    package) package_part ;;
    *) echo "check_install.sh: no part '$part' (install, package)"; exit 2 ;;
  esac
done
echo "$((checks - failures)) passed, $failures failed"
[ "$failures" = 0 ]
