# Sourced by the house checks (needs `root`, the source folder). Sets `from`, the commit they look
# from, and `scope`, words saying so: the recorded base (tests/house-base) when the clone holds it;
# else, in a shallow clone, the last commit's parent, so that only the last commit is looked at;
# with neither, `from` stays empty and the check skips. `under_rules <commit>` says whether a
# commit was made under the house rules: not a merge, and its tree holds .githooks/commit-msg (a
# branch begun before the rules lands as it is; a merge's reasons are in the commits it brings).
# `house_changed_files` lists the files such commits changed and those changed but not committed.
root=$(cd "$root" && pwd)
from=
house_base=$(grep -v '^#' "$root/tests/house-base" | head -1)
if git -C "$root" merge-base --is-ancestor "$house_base" HEAD 2>/dev/null; then
  from=$house_base; scope="since ${house_base:0:12} (tests/house-base)"
elif from=$(git -C "$root" rev-parse -q --verify 'HEAD^' 2>/dev/null); then
  scope="in the last commit only: this clone lacks ${house_base:0:12} (tests/house-base); a shallow one?"
else
  from=; scope="this clone lacks both ${house_base:0:12} (tests/house-base) and the last commit's parent"
fi

# The commits under the rules, found at once (one cat-file for all) on first use.
declare -A house_ruled=()
house_ruled_read=
under_rules() {
  if [ -z "$house_ruled_read" ]; then
    house_ruled_read=1
    local revs c
    revs=$(git -C "$root" rev-list --no-merges "$from..HEAD")
    if [ -n "$revs" ]; then
      for c in $(paste -d' ' <(echo "$revs") \
        <(sed 's|$|:.githooks/commit-msg|' <<<"$revs" | git -C "$root" cat-file --batch-check) |
        awk '$3 != "missing" { print $1 }'); do
        house_ruled[$c]=1
      done
    fi
  fi
  [ -n "${house_ruled[$1]+x}" ]
}

house_changed_files() {
  local c
  under_rules HEAD || true
  for c in "${!house_ruled[@]}"; do git -C "$root" diff-tree --no-commit-id --name-only -r "$c"; done
  git -C "$root" diff --name-only HEAD
}
