#!/usr/bin/env bash
# clang-tidy (.clang-tidy) over the C and C++ files changed under the house rules since the house
# base (tests/house_range.sh); a changed header brings its own .cpp. Each file costs about a
# compile, so only those are looked at; moving the base forward keeps the set small. Needs the
# build's compile_commands.json and the files it generates. LUMIVEX_TIDY_JOBS: files at once.
# Usage: tests/check_tidy.sh <source-dir> <build-dir>
set -u
root=$1; build=$2
. "$root/tests/house_range.sh"
if [ -z "$from" ]; then echo "tidy check skipped: $scope"; exit 77; fi
command -v clang-tidy >/dev/null || { echo "tidy check skipped: no clang-tidy (scripts/install-deps.sh)"; exit 77; }
files=$(house_changed_files | grep -E '\.(c|cpp|h)$' | sort -u | python3 -c '
import json, os, sys
root, build = sys.argv[1], sys.argv[2]
compiled = {os.path.realpath(e["file"]) for e in json.load(open(os.path.join(build, "compile_commands.json")))}
wanted = set()
for name in sys.stdin.read().split():
    path = os.path.realpath(os.path.join(root, name))
    if not os.path.exists(path):
        continue
    if path.endswith(".h"):
        path = path[:-2] + ".cpp"
    if path in compiled:
        wanted.add(path)
print("\n".join(sorted(wanted)))
' "$root" "$build")
if [ -z "$files" ]; then echo "no compiled file changed ($scope)"; exit 0; fi
echo "$files" | xargs -P "${LUMIVEX_TIDY_JOBS:-$(nproc)}" -n 4 clang-tidy -p "$build" --quiet 2>&1 | grep -v 'warnings\? generated\.$'
status=${PIPESTATUS[1]}
if [ "$status" -ne 0 ]; then echo "clang-tidy found the faults above ($scope)"; exit 1; fi
echo "$(echo "$files" | wc -l) changed file(s) pass clang-tidy ($scope)"
