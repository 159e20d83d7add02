#!/usr/bin/env bash
# Fetches and unpacks a source package of the distribution, with its patches, into a folder. The
# source entries of the distribution's own suites are written into package lists of the folder's
# own: the system's apt configuration is left as it is.
#   scripts/fetch-source.sh FOLDER PACKAGE[=VERSION] [SUITE]
# SUITE (such as a newer release's name) is looked up in the same archives besides the system's own
# suites. Prints the folder the sources were unpacked in.
set -euo pipefail
folder=${1:?usage: fetch-source.sh FOLDER PACKAGE[=VERSION] [SUITE]}
package=${2:?usage: fetch-source.sh FOLDER PACKAGE[=VERSION] [SUITE]}
suite=${3-}

apt="$folder/apt"
mkdir -p "$apt/sources" "$apt/lists/partial" "$apt/cache/archives/partial"
# Readable by apt's own download user when run as root.
chmod 755 "$folder"
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]\+\(.*\)/deb-src \1/p' "$file"
  # The same archive's other suite: its address and components, that suite's name.
  [ -z "$suite" ] || sed -n "s/^[[:space:]]*deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\)[[:space:]]\+[^[:space:]]\+/deb-src \1\2 $suite/p" "$file"
done > "$apt/sources/binary.list"
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] || continue
  sed 's/^Types:.*/Types: deb-src/' "$file"
  echo
  [ -z "$suite" ] || { sed "s/^Types:.*/Types: deb-src/; s/^Suites:.*/Suites: $suite/" "$file"; echo; }
done > "$apt/sources/binary.sources"
options=(-o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$apt/sources"
  -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o Debug::NoLocking=1)
# A list that cannot be read (a repository without sources) leaves the others usable.
apt-get "${options[@]}" update -q >&2 || echo "Some source lists could not be read." >&2
name=${package%%=*}
(cd "$folder" && apt-get "${options[@]}" source --download-only -q "$package" >&2) ||
  echo "Not every file of $package could be fetched." >&2
# apt checked what it fetched against the package lists; dpkg-source unpacks and patches it.
dsc=$(find "$folder" -maxdepth 1 -name "${name}_*.dsc" | head -n 1)
if [ -n "$dsc" ] && (cd "$folder" && dpkg-source -x "$(basename "$dsc")" >&2); then
  find "$folder" -mindepth 1 -maxdepth 1 -type d -name "$name-*"
  exit 0
fi
# A mirror may lack the description (.dsc) while it holds the archives themselves: they are unpacked
# and patched as dpkg-source does with a package of the "3.0 (quilt)" format.
orig=$(find "$folder" -maxdepth 1 -name "${name}_*.orig.tar.*" ! -name '*.asc' | head -n 1)
debian=$(find "$folder" -maxdepth 1 -name "${name}_*.debian.tar.*" | head -n 1)
if [ -z "$orig" ] || [ -z "$debian" ]; then
  echo "The sources of $package could not be fetched." >&2
  exit 1
fi
upstream=${orig##*/"${name}"_}
tree="$folder/$name-${upstream%.orig.tar.*}"
mkdir "$tree"
tar -xf "$orig" -C "$tree" --strip-components=1
tar -xf "$debian" -C "$tree"
if [ -f "$tree/debian/patches/series" ]; then
  # One patch a line, perhaps with its options; comments and blank lines aside.
  sed -e 's/#.*//' "$tree/debian/patches/series" | while read -r patch options; do
    [ -n "$patch" ] || continue
    # shellcheck disable=SC2086 # the options are words
    patch -d "$tree" -s ${options:--p1} < "$tree/debian/patches/$patch" >&2
  done
fi
echo "$tree"
