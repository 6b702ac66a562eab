#!/usr/bin/env bash
# Layers run one way: a folder includes only its own headers and those of the folders below it.
#   platform <- classlib <- engine <- media <- objects <- core <- script <- app
# tests/, bench/ and example/ may include anything. Fails with every include that runs upward.
set -u
root=${1:-.}
cd "$root" || exit 2
layers=(platform classlib engine media objects core script app)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

bad=""
for layer in "${layers[@]}"; do
  [ -d "$layer" ] || continue
  while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    target=$(printf '%s\n' "$hit" | sed -E 's/^[^:]*:[0-9]+:\s*#\s*include\s*"([^/"]+)\/.*/\1/')
    [ -n "${rank[$target]+x}" ] || continue
    if [ "${rank[$target]}" -gt "${rank[$layer]}" ]; then bad+="$hit"$'\n'; fi
  done < <(grep -rnE '^\s*#\s*include\s*"[^"/]+/' "$layer" \
             --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.inc' 2>/dev/null)
done
if [ -n "$bad" ]; then
  echo "includes that run upward (order: ${layers[*]}):"
  printf '%s' "$bad"
  exit 1
fi
echo "layers run one way"
