#!/usr/bin/env bash
# Installs the desktop integration of a build into a scratch prefix and checks it as a desktop
# would read it: the entry and the metadata validate (offline), and the file types are known.
#   check-desktop-integration.sh <build folder>
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/quillora-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --component desktop --prefix "$prefix" >/dev/null
share=$prefix/share
desktop-file-validate "$share/applications/app.quillora.Quillora.desktop"
appstreamcli validate --no-net "$share/metainfo/app.quillora.Quillora.metainfo.xml" >/dev/null
test -s "$share/icons/hicolor/scalable/apps/app.quillora.Quillora.svg"

# The install step built the type database; every pattern must name our types.
for entry in "application/x-quillora-project:\*.quillora" "application/x-quillora-project:\*.vantrell" \
  "application/x-quillora-brand-preset:\*.qvbrand"; do
  if ! grep -q "^[0-9]*:${entry}$" "$share/mime/globs2"; then
    echo "missing from the type database: ${entry//\\/}" >&2
    exit 1
  fi
done
grep -q "application/x-quillora-project;application/x-quillora-brand-preset;" \
  "$share/applications/app.quillora.Quillora.desktop"
echo "desktop integration: valid"
