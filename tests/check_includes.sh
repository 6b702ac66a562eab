#!/usr/bin/env bash
# Only platform/ may include Qt or other third-party headers. Product code includes
# project headers ("...") and standard C++ headers (<name>, no extension, no folder).
set -u
root=${1:-.}
cd "$root" || exit 2
bad=$(grep -rnE '^\s*#\s*include\s*<' classlib engine core objects media script 2>/dev/null \
      --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
      | grep -vE '#\s*include\s*<[a-z_]+>' ; \
      grep -rnE '^\s*#\s*include\s*<Q' classlib engine core objects media script 2>/dev/null \
      --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc')
if [ -n "$bad" ]; then
  echo "third-party or system headers outside platform/:"
  echo "$bad"
  exit 1
fi
echo "include rule holds"
