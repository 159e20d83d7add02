#!/usr/bin/env bash
# Builds the text recognition library from the distribution's own sources of the installed version,
# with the distribution's patches, but without its legacy engine, and installs it under its own
# prefix (QV_TESSERACT_PREFIX, /opt/quillora/tesseract by default), which the build links against.
# The distribution's build makes the legacy classifier's tables for every language loaded, although
# the program reads with the LSTM engine only: some 30 MB for Chinese or Japanese, held while a
# capture is read. Run by install-deps.sh; does nothing when that version is installed already.
set -euo pipefail
prefix=${QV_TESSERACT_PREFIX:-/opt/quillora/tesseract}
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

version=$(dpkg-query -W -f='${Version}' libtesseract-dev)
# The language data stays the distribution's: the library looks for it where those packages put it.
data=$(dirname "$(dirname "$(dpkg -L tesseract-ocr-eng | grep '/tessdata/eng.traineddata$')")")
wanted="$version LSTM only, data in $data"
if [ "$(cat "$prefix/built-from" 2>/dev/null)" = "$wanted" ]; then
  echo "Tesseract $version (LSTM only) is installed in $prefix."
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The source entries of the distribution's own suites, in a list of our own: the system's apt
# configuration is left as it is.
mkdir -p "$work/apt/sources" "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] && sed -n 's/^deb \(.*\)/deb-src \1/p' "$file"
done > "$work/apt/sources/binary.list"
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] && sed 's/^Types:.*/Types: deb-src/' "$file" && echo
done > "$work/apt/sources/binary.sources"
apt_options=(-o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$work/apt/sources"
  -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" -o Debug::NoLocking=1)
apt-get "${apt_options[@]}" update -q
(cd "$work" && apt-get "${apt_options[@]}" source -q "tesseract=$version")

source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'tesseract-*')
# OpenMP as the distribution builds it: the program keeps its parallel loops on one thread.
cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DDISABLED_LEGACY_ENGINE=ON -DOPENMP_BUILD=ON -DBUILD_TRAINING_TOOLS=OFF -DGRAPHICS_DISABLED=ON \
  -DSW_BUILD=OFF -DDISABLE_ARCHIVE=ON -DDISABLE_CURL=ON -DINSTALL_CONFIGS=OFF \
  "-DCMAKE_CXX_FLAGS=-DTESSDATA_PREFIX='\"$data\"'" -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$work/build" --parallel "${QV_BUILD_JOBS:-$(nproc)}"
"${sudo[@]}" rm -rf "$prefix"
"${sudo[@]}" cmake --install "$work/build" >/dev/null
echo "$wanted" | "${sudo[@]}" tee "$prefix/built-from" >/dev/null
echo "Tesseract $version (LSTM only) is installed in $prefix."
