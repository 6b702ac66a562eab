#!/usr/bin/env bash
# The C and C++ lines written under the house rules are formatted as .clang-format says. A line is
# held to it when `git blame` gives it to a commit after the house base made under the rules
# (tests/house_range.sh, `under_rules`), or when it is not committed yet. Older
# lines, lines of branches begun before the rules and lines a merge wrote are left alone until a
# change touches them: the code base is not reformatted, and a branch that predates the rules lands
# as it is.
# Usage: tests/check_format.sh <source-dir>
set -u
root=$1
. "$root/tests/house_range.sh"
if [ -z "$from" ]; then echo "format check skipped: $scope"; exit 77; fi
command -v clang-format >/dev/null || { echo "format check skipped: no clang-format (scripts/install-deps.sh)"; exit 77; }
cd "$root" || exit 2

bad=0 files=0 lines=0
while IFS= read -r file; do
  [ -f "$file" ] || continue
  ranges=()
  start=0 last=0
  # -s -l: "<full hash> <line>) <text>"; a boundary (older) line's hash starts with "^".
  while read -r hash line; do
    line=${line%%)*}
    # A moved file's lines carry the path they were written under before their number.
    line=${line##* }
    case $hash in
      ^*) continue ;;
      0000000000000000000000000000000000000000) ;;
      *) under_rules "$hash" || continue ;;
    esac
    lines=$((lines + 1))
    if [ "$line" -eq $((last + 1)) ] && [ "$start" -ne 0 ]; then
      last=$line
    else
      [ "$start" -ne 0 ] && ranges+=("--lines=$start:$last")
      start=$line last=$line
    fi
  done < <(git blame -s -l "^$from" -- "$file" | cut -d')' -f1)
  [ "$start" -ne 0 ] && ranges+=("--lines=$start:$last")
  [ ${#ranges[@]} -eq 0 ] && continue
  files=$((files + 1))
  if ! out=$(clang-format --dry-run -Werror "${ranges[@]}" "$file" 2>&1); then
    # One finding per line is enough to point at it.
    grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$out" | cut -d: -f1,2 | sort -t: -k2,2n -u | sed 's/$/: not formatted/'
    bad=1
  fi
done < <(house_changed_files | grep -E '\.(c|cpp|h)$' | sort -u)

if [ $bad -ne 0 ]; then
  echo "lines written under the house rules are not formatted ($scope): 'git clang-format' formats"
  echo "what is not committed yet; 'clang-format -i --lines=N:M <file>' formats committed lines"
  exit 1
fi
echo "$lines line(s) in $files file(s) written under the house rules are formatted ($scope)"
