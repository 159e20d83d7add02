#!/usr/bin/env bash
# Runs the capture's desktop tests against the accessibility library (libatspi) built from the
# distribution's source package with -Bsymbolic-functions added to its link flags, as Ubuntu links
# its packages: the library's calls to its own functions are then bound inside it, so that no
# function of the program can stand in for one of them. The library is built once into
# QV_SYMBOLIC_ATSPI (default build/symbolic-atspi of the source tree), never installed, and put
# first on LD_LIBRARY_PATH for the test command (scripts/test.sh), which runs the tests given or by
# default those of a million-cell window, a program that stops answering, a busy machine, the GTK 4
# programs, and of how the library is linked and kept off the window thread.
#   scripts/test-with-symbolic-atspi.sh [ctest arguments]
# QV_ATSPI_SUITE names another suite of the distribution to take the source package from (its
# newest version there) when the installed version's sources cannot be fetched.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${QV_SYMBOLIC_ATSPI:-$root/build/symbolic-atspi}
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

if [ ! -f "$folder/lib/built" ]; then
  # What the library is built with beyond the program's own packages.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    meson ninja-build pkg-config libglib2.0-dev libdbus-1-dev libxml2-dev libx11-dev libxtst-dev libxi-dev
  rm -rf "$folder"
  mkdir -p "$folder/source" "$folder/lib"
  if [ -n "${QV_ATSPI_SUITE-}" ]; then
    tree=$("$root/scripts/fetch-source.sh" "$folder/source" at-spi2-core "$QV_ATSPI_SUITE")
  else
    tree=$("$root/scripts/fetch-source.sh" "$folder/source" \
      "$(dpkg-query -W -f='${source:Package}=${source:Version}' libatspi2.0-dev)")
  fi
  # The distribution's own compiler and linker flags, and the one Ubuntu adds to the linker's.
  CFLAGS=$(dpkg-buildflags --get CFLAGS) LDFLAGS="$(dpkg-buildflags --get LDFLAGS) -Wl,-Bsymbolic-functions" \
    meson setup "$folder/build" "$tree" --buildtype=plain -Dintrospection=disabled -Ddocs=false \
    -Duse_systemd=false -Dgtk2_atk_adaptor=false >/dev/null
  ninja -C "$folder/build" >/dev/null
  cp -P "$folder/build/atspi/libatspi.so.0" "$(realpath "$folder/build/atspi/libatspi.so.0")" "$folder/lib/"
  # Bound inside: the library asks the dynamic linker for none of its own connection set-up.
  if readelf -rW "$folder/lib/libatspi.so.0" | grep -q atspi_dbus_connection_setup_with_g_main; then
    echo "The library built still calls its own functions through the dynamic linker." >&2
    exit 1
  fi
  echo "$tree" > "$folder/lib/built"
fi
echo "Testing with $(cat "$folder/lib/built")'s libatspi, linked with -Bsymbolic-functions."
if [ $# -eq 0 ]; then
  set -- -R 'MillionCells|StopsAnswering|BusyMachine|Gtk4|AtspiLinkage|WindowThreadServesNone'
fi
export QV_SYMBOLIC_ATSPI=$folder
LD_LIBRARY_PATH="$folder/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" exec "$root/scripts/test.sh" "$@"
