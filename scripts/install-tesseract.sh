#!/usr/bin/env bash
# Builds the text recognition library from the distribution's own sources of the installed version,
# with the distribution's patches, but without its legacy engine, and installs it in
# /opt/quillora/tesseract, which the build links against (and the program, installed, loads from).
# The distribution's build makes the legacy classifier's tables for every language loaded, although
# the program reads with the LSTM engine only: some 30 MB for Chinese or Japanese, held while a
# capture is read. Run by install-deps.sh; does nothing when this recipe built that version already.
set -euo pipefail
prefix=/opt/quillora/tesseract
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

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
trap 'rm -rf "$work"' EXIT
# Readable by apt's own download user when run as root.
chmod 755 "$work"
# The source entries of the distribution's own suites, in a list of our own: the system's apt
# configuration is left as it is.
mkdir -p "$work/apt/sources" "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] && sed -n 's/^[[:space:]]*deb[[:space:]]\+\(.*\)/deb-src \1/p' "$file"
done > "$work/apt/sources/binary.list"
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] && sed 's/^Types:.*/Types: deb-src/' "$file" && echo
done > "$work/apt/sources/binary.sources"
apt_options=(-o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$work/apt/sources"
  -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" -o Debug::NoLocking=1)
# A list that cannot be read (a repository without sources) leaves the others usable.
apt-get "${apt_options[@]}" update -q || echo "Some source lists could not be read." >&2
if ! (cd "$work" && apt-get "${apt_options[@]}" source -q "$source_version"); then
  echo "The sources of $source_version could not be fetched: upgrade libtesseract-dev and try again." >&2
  exit 1
fi

tree=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'tesseract-*')
# OpenMP as the distribution builds it: the program keeps its parallel loops on one thread.
cmake -S "$tree" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DDISABLED_LEGACY_ENGINE=ON -DOPENMP_BUILD=ON -DBUILD_TRAINING_TOOLS=OFF -DGRAPHICS_DISABLED=ON \
  -DSW_BUILD=OFF -DDISABLE_ARCHIVE=ON -DDISABLE_CURL=ON -DINSTALL_CONFIGS=OFF \
  "-DCMAKE_CXX_FLAGS=-DTESSDATA_PREFIX='\"$data\"'" -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$work/build" --parallel "${QV_BUILD_JOBS:-$(nproc)}"
# Stamped before anything is removed or installed, so that a run cut short is built again by the
# next one, not refused.
"${sudo[@]}" mkdir -p "$prefix"
echo "incomplete" | "${sudo[@]}" tee "$prefix/built-from" >/dev/null
"${sudo[@]}" find "$prefix" -mindepth 1 -maxdepth 1 ! -name built-from -exec rm -rf {} +
"${sudo[@]}" cmake --install "$work/build" >/dev/null
echo "$wanted" | "${sudo[@]}" tee "$prefix/built-from" >/dev/null
echo "Tesseract $source_version (LSTM only) is installed in $prefix."
