# Sourced by the house checks (needs `root`, the source folder). Sets `from`, the commit they look
# from, and `scope`, words saying so: the recorded base (tests/house-base) when the clone holds it;
# else, in a shallow clone, the last commit's parent, so that only the last commit is looked at;
# with neither, `from` stays empty and the check skips. `under_rules <commit>` says whether a
# commit was made under the house rules: not a merge, and its tree holds .githooks/commit-msg (a
# branch begun before the rules lands as it is; a merge's reasons are in the commits it brings).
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

declare -A house_ruled=()
under_rules() {
  local c=$1
  if [ -z "${house_ruled[$c]+x}" ]; then
    house_ruled[$c]=0
    if [ "$(git -C "$root" rev-list --parents -n 1 "$c" | wc -w)" -eq 2 ] &&
      git -C "$root" cat-file -e "$c:.githooks/commit-msg" 2>/dev/null; then
      house_ruled[$c]=1
    fi
  fi
  [ "${house_ruled[$c]}" = 1 ]
}
