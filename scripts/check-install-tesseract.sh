#!/usr/bin/env bash
# Checks that scripts/install-tesseract.sh installs nothing through a symbolic link in the place of
# its folder or of its stamp, nor below a folder that others may change: each is refused, before
# anything is fetched or built.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
failed=0

# refused <what> <expected message> <prefix>: the script ends with an error that says why.
refused() {
  local output status=0
  output=$("$here/install-tesseract.sh" "$3" 2>&1) || status=$?
  if [ "$status" -eq 0 ] || ! grep -qF -- "$2" <<<"$output"; then
    echo "FAIL: $1: exit $status: $output"
    failed=1
  else
    echo "ok: $1"
  fi
}

mkdir "$tmp/elsewhere"
ln -s "$tmp/elsewhere" "$tmp/linked"
refused "a link as the folder" "is a symbolic link" "$tmp/linked"

mkdir -m 755 "$tmp/stamped"
ln -s "$tmp/elsewhere/stamp" "$tmp/stamped/built-from"
refused "a link as the stamp" "is a symbolic link" "$tmp/stamped"
[ ! -e "$tmp/elsewhere/stamp" ] || { echo "FAIL: written through the stamp's link"; failed=1; }

mkdir -m 777 "$tmp/open"
refused "a folder above that others may change" "is not root's alone" "$tmp/open/tesseract"

refused "a folder not given from the root" "must be given from the root" "relative/tesseract"

[ "$(find "$tmp" -mindepth 1 | wc -l)" -eq 5 ] || { echo "FAIL: something was made"; find "$tmp"; failed=1; }
exit "$failed"
