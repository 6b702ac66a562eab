#!/usr/bin/env bash
# Installs a Debian package of the runtime (cpack -G DEB) into a fresh Debian 12 system made with
# debootstrap (minbase: Debian's essential packages and apt, nothing else), lets apt resolve its
# dependencies (not its recommendations) from Debian's archive, and runs the installed example there offscreen: through its
# link, and by the data file's path. It proves the package's dependencies are all it needs.
# Needs root (debootstrap, chroot, mounting /proc) and Debian's archive (the mirror this machine's
# apt uses, unless one is given); it downloads a few hundred MB and takes some minutes, so CI checks
# the package's files and dependencies instead (tests/check_install.sh) and this runs by hand.
# Usage: scripts/check-package-clean.sh <lumivex_*.deb> [mirror]
#   LUMIVEX_CLEAN_BASE=<folder>: start from a copy of a bookworm system debootstrap made earlier
#   (nothing installed in it since) instead of making one, which takes about ten minutes.
set -euo pipefail
[ $# -ge 1 ] && [ -f "$1" ] || { echo "usage: $0 <lumivex_*.deb> [mirror]" >&2; exit 2; }
deb=$(realpath "$1")
mirror=${2:-}
if [ -z "$mirror" ]; then
  mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | grep -v security | head -1)
  [ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' /etc/apt/sources.list 2>/dev/null)
fi
[ -n "$mirror" ] || { echo "check-package-clean: name a Debian mirror" >&2; exit 2; }
if ! command -v debootstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap
fi
root=$(mktemp -d "${TMPDIR:-/tmp}/lumivex-clean.XXXXXX")
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
start=$SECONDS
if [ -n "${LUMIVEX_CLEAN_BASE:-}" ]; then
  echo "check-package-clean: a copy of $LUMIVEX_CLEAN_BASE in $root"
  cp -a "$LUMIVEX_CLEAN_BASE/." "$root/"
else
  echo "check-package-clean: debootstrap bookworm (minbase) from $mirror into $root"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
    { tail -20 "$root.debootstrap.log"; exit 1; }
  rm -f "$root.debootstrap.log"
fi
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/"
name=$(basename "$deb")
echo "check-package-clean: apt install ./$name ($((SECONDS - start)) s so far)"
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
# Without the recommended packages: the dependencies alone must be enough.
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "/tmp/$name" \
  >"$root/tmp/apt.log" 2>&1 ||
  { tail -30 "$root/tmp/apt.log"; exit 1; }
grep -E '^[0-9]+ upgraded' "$root/tmp/apt.log" || true

# Runs the example until it has moved on from its first page, then ends it with SIGTERM: 143, the
# shutdown's "Goodbye", and nothing on standard error.
cat >"$root/tmp/run-example.sh" <<'EOF'
set -u
out=/tmp/$1.out err=/tmp/$1.err; shift
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$@" >"$out" 2>"$err" &
pid=$! i=0
while [ $i -lt 1800 ] && kill -0 $pid 2>/dev/null && ! grep -q '^Page Sunset' "$out"; do sleep 0.1; i=$((i + 1)); done
grep -q '^Page Sunset' "$out" || { echo "the example did not reach its second page"; cat "$out" "$err"; kill -9 $pid; exit 1; }
kill -TERM $pid; rc=0; wait $pid || rc=$?
[ $rc = 143 ] || { echo "SIGTERM ended the run with $rc"; cat "$err"; exit 1; }
grep -q '^Goodbye' "$out" || { echo "no shutdown"; exit 1; }
[ ! -s "$err" ] || { echo "standard error:"; cat "$err"; exit 1; }
echo "ok: $*"
EOF
chroot "$root" bash -c 'cd /usr/share/lumivex/example && bash /tmp/run-example.sh link ./Example'
chroot "$root" bash /tmp/run-example.sh path /usr/bin/lumivex /usr/share/lumivex/example/Lumivex/Example.cdd
echo "check-package-clean: $name installs on a clean Debian 12 and runs the example ($((SECONDS - start)) s)"
