#!/usr/bin/env bash
# Checks that scripts/headless-desktop.sh leaves nothing behind, whether its command ends or the
# desktop itself is stopped: inside a desktop of its own the session bus starts the services it
# offers on demand (the keyring, settings, portals where installed), the accessibility bus starts
# its registry, a program leaves the command's process group for init and, where this user may
# mount, a file system is mounted in the runtime folder as a portal mounts one. Once the desktop
# has ended, no process of it may run, nothing may stay mounted and its folder must be gone.
#   check-headless-desktop.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/quillora-desktop-check-XXXXXX")
trap 'rm -rf "$out"' EXIT

# inside <folder> <how it ends>: runs in the desktop; writes the desktop's folder and what it
# started, then ends, or stops the desktop (the script that runs it).
inside() {
  local out=$1 how=$2 name bus pid
  dirname "$XDG_RUNTIME_DIR" >"$out/state"
  # pid_of <bus> <name>: the process that owns the name on the bus, started first when needed.
  pid_of() {
    dbus-send "--bus=$1" --print-reply --dest=org.freedesktop.DBus / \
      org.freedesktop.DBus.StartServiceByName "string:$2" uint32:0 >/dev/null &&
      dbus-send "--bus=$1" --print-reply=literal --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$2" | awk '{ print $2 }'
  }
  for name in $(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.ListActivatableNames | tr -d '[]' | tr ' ' '\n' |
    grep -xE 'org\.freedesktop\.secrets|ca\.desrt\.dconf|org\.freedesktop\.portal\.(Desktop|Documents)'); do
    pid=$(pid_of "$DBUS_SESSION_BUS_ADDRESS" "$name") && echo "session bus: $name ($pid)" >>"$out/started"
  done
  bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress)
  pid=$(pid_of "${bus// /}" org.a11y.atspi.Registry) &&
    echo "accessibility bus: org.a11y.atspi.Registry ($pid)" >>"$out/started"
  setsid -f sh -c 'echo "left for init: sleep ($$)" >>"$1/started"; exec sleep 600' sh "$out"
  for _ in $(seq 100); do
    grep -q '^left for init: ' "$out/started" && break
    sleep 0.1
  done
  mkdir "$XDG_RUNTIME_DIR/doc"
  if mount -t tmpfs quillora-check "$XDG_RUNTIME_DIR/doc" 2>/dev/null; then
    echo "mounted: $XDG_RUNTIME_DIR/doc" >>"$out/started"
  fi
  if [ "$how" = stopped ]; then
    kill -TERM "$PPID"
    sleep 600
  fi
}
export -f inside

failures=0
fault() { echo "headless desktop check: $1" >&2; failures=$((failures + 1)); }
for how in ended stopped; do
  rm -f "$out/started" "$out/state"
  status=0
  "$root/scripts/headless-desktop.sh" bash -c 'inside "$@"' inside "$out" "$how" || status=$?
  case "$how:$status" in ended:0 | stopped:143) ;; *) fault "$how: the desktop ended with status $status" ;; esac
  echo "$how; started in the desktop:"
  sed 's/^/  /' "$out/started"
  grep -q '^session bus: ' "$out/started" || fault "$how: the session bus started no service"
  grep -q '^accessibility bus: ' "$out/started" || fault "$how: the accessibility registry did not start"
  grep -q '^left for init: ' "$out/started" || fault "$how: no program left for init"

  state=$(cat "$out/state")
  for entry in $(grep -lsxzF "XDG_RUNTIME_DIR=$state/runtime" /proc/[0-9]*/environ); do
    pid=${entry#/proc/}
    pid=${pid%/environ}
    fault "$how: left running: $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
  done
  if awk '{ print $2 }' /proc/self/mounts | grep -qF "$state/"; then
    fault "$how: left mounted: $(awk '{ print $2 }' /proc/self/mounts | grep -F "$state/")"
  fi
  [ ! -e "$state" ] || fault "$how: left its folder $state"
done
[ "$failures" -eq 0 ] || exit 1
echo "headless desktop: nothing left behind"
