#!/usr/bin/env bash
# Builds the text recognition library from the distribution's own sources of the installed version,
# with the distribution's patches, but without its legacy engine, and installs it in
# /opt/quillora/tesseract (or the folder given, for trying this script), which the build links
# against (and the program, installed, loads from). The distribution's build makes the legacy
# classifier's tables for every language loaded, although the program reads with the LSTM engine
# only: some 30 MB for Chinese or Japanese, held while a capture is read. Run by install-deps.sh;
# does nothing when this recipe built that version already.
#   scripts/install-tesseract.sh [PREFIX]
set -euo pipefail
# Every program loads this library: what is installed is root's and writable by nobody else,
# whatever the caller's umask (sudo keeps this one too).
umask 022
prefix=${1:-/opt/quillora/tesseract}
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

case $prefix in
  /*) ;;
  *)
    echo "The folder to install in must be given from the root: $prefix" >&2
    exit 2
    ;;
esac
# A link in the place of the folder or of its stamp would have the install write wherever it
# points.
for path in "$prefix" "$prefix/built-from"; do
  if [ -L "$path" ]; then
    echo "$path is a symbolic link; nothing is installed through it." >&2
    exit 1
  fi
done
# Whoever may change a folder above it may put another library in its place.
above=$(dirname "$prefix")
while [ ! -e "$above" ]; do above=$(dirname "$above"); done
above=$(realpath "$above")
while :; do
  read -r owner mode < <(stat -c '%u %a' "$above")
  if [ "$owner" != 0 ] || { (( 8#$mode & 8#022 )) && ! (( 8#$mode & 8#1000 )); }; then
    echo "$above is not root's alone (owner $owner, mode $mode): $prefix is not installed below it." >&2
    exit 1
  fi
  [ "$above" = / ] && break
  above=$(dirname "$above")
done

source_version=$(dpkg-query -W -f='${source:Package}=${source:Version}' libtesseract-dev)
# The language data stays the distribution's: the library looks for it where those packages put it.
english=$(dpkg -L tesseract-ocr-eng | grep -m1 '/tessdata/eng.traineddata$' || true)
if [ ! -f "$english" ]; then
  echo "The English language data of tesseract-ocr-eng was not found." >&2
  exit 1
fi
data=$(dirname "$(dirname "$english")")
wanted="$source_version, LSTM only, data in $data, recipe $(sha256sum < "$0" | cut -c1-16)"
if [ "$(cat "$prefix/built-from" 2>/dev/null)" = "$wanted" ]; then
  echo "Tesseract $source_version (LSTM only) is installed in $prefix."
  exit 0
fi
if [ -e "$prefix" ] && [ ! -f "$prefix/built-from" ]; then
  echo "$prefix holds something this script did not install; it is left as it is." >&2
  exit 1
fi

work=$(mktemp -d)
# The step running when the script is stopped (Ctrl+C, a signal) is stopped with everything it
# started, before the temporary folder goes: a build left running would write into it again.
child=
clean_up() {
  if [ -n "$child" ]; then
    kill -TERM -- "-$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap clean_up EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
# step <command...>: runs a long step in a process group of its own, which clean_up can stop.
step() {
  local status=0
  set -m
  "$@" </dev/null &
  child=$!
  set +m
  wait "$child" || status=$?
  child=
  return "$status"
}

if ! step "$(dirname "$0")/fetch-source.sh" "$work" "$source_version" > "$work/tree"; then
  echo "The sources of $source_version could not be fetched: upgrade libtesseract-dev and try again." >&2
  exit 1
fi
tree=$(cat "$work/tree")
# Without OpenMP: the engine's parallel sections and loops run in order on the thread that reads, the
# one the program gives it, with no team of threads to start and stop at every step of its network.
step cmake -S "$tree" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DDISABLED_LEGACY_ENGINE=ON -DOPENMP_BUILD=OFF -DBUILD_TRAINING_TOOLS=OFF -DGRAPHICS_DISABLED=ON \
  -DSW_BUILD=OFF -DDISABLE_ARCHIVE=ON -DDISABLE_CURL=ON -DINSTALL_CONFIGS=OFF \
  "-DCMAKE_CXX_FLAGS=-DTESSDATA_PREFIX='\"$data\"'" -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
step ninja -C "$work/build" -j "${QV_BUILD_JOBS:-$(nproc)}"

# stamp <text>: replaces the folder's stamp by a new file, never writing through what is there.
stamp() {
  printf '%s\n' "$1" > "$work/built-from"
  "${sudo[@]}" install -m 644 "$work/built-from" "$prefix/.built-from.new"
  "${sudo[@]}" mv -fT "$prefix/.built-from.new" "$prefix/built-from"
}
# Stamped before anything is removed or installed, so that a run cut short is built again by the
# next one, not refused.
"${sudo[@]}" mkdir -p "$prefix"
"${sudo[@]}" chown 0:0 "$prefix"
"${sudo[@]}" chmod 755 "$prefix"
stamp incomplete
"${sudo[@]}" find "$prefix" -mindepth 1 -maxdepth 1 ! -name built-from -exec rm -rf {} +
"${sudo[@]}" cmake --install "$work/build" >/dev/null
stamp "$wanted"
echo "Tesseract $source_version (LSTM only) is installed in $prefix."
