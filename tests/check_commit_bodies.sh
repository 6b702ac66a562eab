#!/usr/bin/env bash
# Every commit since the house base (tests/house_range.sh) has a message body saying why
# (tests/check_commit_message.sh). Merges are not held to it: their reasons are in the commits they
# bring. Nor is a commit whose tree lacks .githooks/commit-msg: its branch began before the rule.
# Usage: tests/check_commit_bodies.sh <source-dir>
set -u
root=$1
. "$root/tests/house_range.sh"
if [ -z "$from" ]; then echo "commit message check skipped: $scope"; exit 77; fi
cd "$root" || exit 2
bad=0 checked=0
for c in $(git rev-list --no-merges "$from..HEAD"); do
  under_rules "$c" || continue
  checked=$((checked + 1))
  if ! git log -1 --format=%B "$c" | bash tests/check_commit_message.sh /dev/stdin 2>/dev/null; then
    echo "no body: $(git log -1 --format='%h %s' "$c")"
    bad=1
  fi
done
if [ $bad -ne 0 ]; then
  echo "commits without a body ($scope): reword them (git rebase -i, 'reword') to say why"
  exit 1
fi
echo "$checked commit(s) looked at, each with a body ($scope)"
