#!/usr/bin/env bash
# The house checks catch what they are for, on a scratch repository: an unformatted changed line,
# a commit without a body (and the hook refusing one), a use after move; and they leave alone old
# lines, merges, commits and lines of branches older than the rules, and skip or narrow in shallow
# clones.
# Usage: tests/check_house_test.sh <source-dir>
set -u
root=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/lvx-house.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
# expect <exit code> <what> <command...>: runs the command in the scratch repository.
expect() {
  local want=$1 what=$2; shift 2
  local out rc
  out=$(cd "$repo" && "$@" 2>&1); rc=$?
  if [ "$rc" -ne "$want" ]; then
    echo "FAIL: $what: exit $rc, expected $want"; echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}
commit() { git commit -q --no-verify "$@"; }

repo=$work/repo
git init -q -b main "$repo" && cd "$repo" || exit 2
git config user.name House; git config user.email house@example.invalid; git config commit.gpgsign false
mkdir tests
cp "$root/.clang-format" "$root/.clang-tidy" .
cp "$root"/tests/{house_range.sh,check_format.sh,check_commit_bodies.sh,check_commit_message.sh,check_tidy.sh} tests/
printf 'int  old( ){return 1;}\nint  older( ){return 2;}\n' > old.cpp
git add -A && commit -m "Old code, unformatted"
git rev-parse HEAD > tests/house-base
mkdir .githooks && cp "$root/.githooks/commit-msg" .githooks/
git add -A && commit -m "The rules start" -m "Why: the base and the hook."
base=$(cat tests/house-base)

# Format: only the lines changed since the base are held to the format.
sed -i 's/^int  old.*/int old() { return 10; }/' old.cpp && git add old.cpp && commit -m "Old changed" -m "Why."
expect 0 "a formatted change beside old unformatted code passes" bash tests/check_format.sh .
printf 'int  added( ){return 3;}\n' >> old.cpp
expect 1 "an unformatted line in the working tree fails" bash tests/check_format.sh .
git add old.cpp && commit -m "Unformatted" -m "Why."
expect 1 "an unformatted committed line fails" bash tests/check_format.sh .
git clang-format -q "$base" >/dev/null; git add old.cpp && commit -m "Formatted" -m "Why."
expect 0 "git clang-format on the base fixes it" bash tests/check_format.sh .

# Commit bodies: merges and commits of branches begun before the hook are let through.
git checkout -q -b early "$base"; echo 'int  e=1;' > early.cpp; git add early.cpp && commit -m "Early, no body"
git checkout -q main; git merge -q --no-ff --no-verify -m "Merge early" early
expect 0 "merges and commits older than the hook pass" bash tests/check_commit_bodies.sh .
expect 0 "unformatted lines of a branch older than the rules pass" bash tests/check_format.sh .
echo 'int  e2=2;' >> early.cpp; git add early.cpp && commit -m "Early touched" -m "Why."
expect 1 "a line added to that file under the rules is held to the format" bash tests/check_format.sh .
git reset -q --hard HEAD^
echo 'int n = 1;' > n.cpp; git add n.cpp && commit -m "No body"
expect 1 "a commit without a body fails" bash tests/check_commit_bodies.sh .
git commit -q --amend --no-verify -m "No body" -m "Now with one."
expect 0 "the same commit with a body passes" bash tests/check_commit_bodies.sh .

# The hook refuses a commit without a body and lets a merge through.
git config core.hooksPath .githooks
echo 'int h = 1;' > h.cpp; git add h.cpp
expect 1 "the hook refuses a subject alone" git commit -q -m "Subject only"
expect 0 "the hook takes a subject and a body" git commit -q -m "Subject" -m "Body."
git checkout -q -b side; echo 'int s = 1;' > s.cpp; git add s.cpp; git commit -q -m "Side" -m "Why."
git checkout -q main
expect 0 "the hook lets a merge without a body through" git merge -q --no-ff -m "Merge side" side

# Shallow clones: the last commit only, or nothing to compare with.
git clone -q --depth 2 "file://$repo" "$work/depth2"; git clone -q --depth 1 "file://$repo" "$work/depth1"
for check in check_format.sh check_commit_bodies.sh; do
  expect 0 "$check looks at the last commit of a clone of depth 2" \
    bash -c "bash $work/depth2/tests/$check $work/depth2 | grep -q 'last commit only'"
  expect 77 "$check skips in a clone of depth 1" bash "$work/depth1/tests/$check" "$work/depth1"
done

# Tidy: a use after move in a changed file fails; without it the file passes.
if command -v clang-tidy >/dev/null && command -v clang++ >/dev/null; then
  mkdir -p build
  printf '[{"directory": "%s", "file": "%s/moved.cpp", "command": "clang++ -std=c++20 -c moved.cpp"}]\n' \
    "$repo" "$repo" > build/compile_commands.json
  printf '#include <string>\n#include <utility>\nstd::size_t F(std::string s) {\n  std::string t = std::move(s);\n  return s.size() + t.size();\n}\n' > moved.cpp
  git add moved.cpp && git commit -q -m "Moved" -m "Why."
  expect 1 "clang-tidy finds a use after move" bash tests/check_tidy.sh . build
  sed -i 's/return s.size() + t.size();/return t.size();/' moved.cpp
  expect 0 "the file without it passes" bash tests/check_tidy.sh . build
else
  echo "clang-tidy or clang++ missing: the tidy case is not run"
fi

[ "$failures" -eq 0 ] || { echo "$failures house check case(s) failed"; exit 1; }
echo "the house checks catch what they should"
