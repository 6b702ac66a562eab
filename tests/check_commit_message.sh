#!/usr/bin/env bash
# A commit message needs a body: after the subject's paragraph, at least one line that says why.
# git's comment lines, everything below a "--- >8 ---" scissors line and trailers such as
# "Signed-off-by:" do not count. fixup!/squash! commits pass, since they are folded away.
# Usage: tests/check_commit_message.sh <message file>
set -u
awk '
  /^# -+ >8 -+$/ { exit }
  /^#/ { next }
  !started && /^[[:space:]]*$/ { next }
  !started { started = 1; if ($0 ~ /^(fixup|squash|amend)! /) folded = 1; next }
  !inbody && /^[[:space:]]*$/ { if (started) inbody = 1; next }
  inbody && /[^[:space:]]/ && !/^[A-Z][A-Za-z-]*-by: / { body = 1 }
  END { exit (folded || body) ? 0 : 1 }
' "$1" && exit 0
echo "commit message without a body: after the subject, leave a blank line and say why the change is made." >&2
exit 1
