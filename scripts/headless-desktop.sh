#!/usr/bin/env bash
# Runs a command inside a private headless desktop: an Xvfb display, a session D-Bus, the
# accessibility bus (enabled) and the evilwm window manager. Every wait has a deadline, and every
# process of the desktop is stopped when the command ends, however it ends: also the services its
# buses start on demand (the accessibility registry, the keyring, portals) and whatever left the
# command's process group, and file systems mounted in the desktop's runtime folder are unmounted.
#   scripts/headless-desktop.sh <command> [arguments...]
# The command sees DISPLAY, DBUS_SESSION_BUS_ADDRESS and XDG_RUNTIME_DIR of the new desktop; its exit
# status is returned. QV_SCREEN_SIZE (WIDTHxHEIGHT, default 1920x1080) sets the screen's size, so that
# windows can be tried on a laptop's or a small screen.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 <command> [arguments...]" >&2
  exit 2
fi

for tool in Xvfb dbus-daemon dbus-send evilwm xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "headless desktop: $tool is missing (run scripts/install-deps.sh --tests)" >&2
    exit 2
  fi
done
screen_size=${QV_SCREEN_SIZE:-1920x1080}
if ! [[ "$screen_size" =~ ^[1-9][0-9]{2,4}x[1-9][0-9]{2,4}$ ]]; then
  echo "headless desktop: QV_SCREEN_SIZE must be WIDTHxHEIGHT, such as 1366x768 (got '$screen_size')" >&2
  exit 2
fi
launcher=/usr/libexec/at-spi-bus-launcher
if [ ! -x "$launcher" ]; then
  echo "headless desktop: $launcher is missing (package at-spi2-core)" >&2
  exit 2
fi

state=$(mktemp -d "${TMPDIR:-/tmp}/quillora-desktop-XXXXXX")
# The desktop's runtime files (the accessibility bus socket among them) stay inside it.
mkdir -m 700 "$state/runtime"
export XDG_RUNTIME_DIR="$state/runtime"
# Every process of this desktop inherits this mark, the services a bus starts on demand too (they
# get the bus's environment), also once they have left its process groups and been handed to init.
export QV_HEADLESS_DESKTOP="$state"
mark="QV_HEADLESS_DESKTOP=$state"
pids=()
command_pid=

# marked_processes [pid...]: the processes that carry the mark, except the ones given. grep runs
# without the mark, so that it does not find itself; the rest are builtins, since this script's
# subshells were not started with the mark but every program it starts is. Processes that end
# while grep reads make it fail, which says nothing about the others.
marked_processes() {
  local path pid
  { env -u QV_HEADLESS_DESKTOP grep -lsxzF "$mark" /proc/[0-9]*/environ || true; } | while IFS= read -r path; do
    pid=${path#/proc/}
    pid=${pid%/environ}
    case " $* " in *" $pid "*) ;; *) echo "$pid" ;; esac
  done
}

# stop_marked [pid...]: asks every process that carries the mark, except the ones given, to end,
# waits up to 5 s, then kills the rest.
stop_marked() {
  local left
  left=$(marked_processes "$@")
  [ -n "$left" ] || return 0
  kill -TERM $left 2>/dev/null || true
  for _ in $(seq 50); do
    sleep 0.1
    left=$(marked_processes "$@")
    [ -n "$left" ] || return 0
  done
  kill -KILL $left 2>/dev/null || true
}

# unmount_leftovers: a service stopped before it could unmount (a portal's FUSE file system) leaves
# its mount in the runtime folder, which would keep the folder from being removed.
unmount_leftovers() {
  local target
  # Deepest first; the kernel writes a space in a path as \040.
  awk '{ print $2 }' /proc/self/mounts | tac | while IFS= read -r target; do
    target=$(printf '%b' "$target")
    case "$target" in
      "$state"/*)
        fusermount3 -u -z "$target" 2>/dev/null || fusermount -u -z "$target" 2>/dev/null ||
          umount -l "$target" 2>/dev/null || echo "headless desktop: could not unmount $target" >&2
        ;;
    esac
  done
}

# stop_group <process group>: asks every process of the group to end, waits up to 5 s for its
# leader, then kills whatever is left.
stop_group() {
  kill -TERM -- "-$1" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL -- "-$1" 2>/dev/null || true
}

stop_all() {
  local status=$?
  # A step that fails must not cut the rest of the clean-up short.
  set +e
  # The command first, with everything it started (test programs, the applications they drive),
  # also when the script itself is stopped while the command runs.
  if [ -n "$command_pid" ]; then
    stop_group "$command_pid"
    wait "$command_pid" 2>/dev/null || true
  fi
  # Then what the buses started and what left the command's group, while the display and the
  # buses still run.
  stop_marked "${pids[@]}"
  # Newest first: the window manager and the buses go before the display they live on.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill -TERM "${pids[i]}" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  # Whatever was started meanwhile, or forked off by the buses as they ended.
  stop_marked
  unmount_leftovers
  rm -rf "$state"
  exit "$status"
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "headless desktop: $1" >&2
  for log in "$state"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; }
  done
  exit 2
}

# wait_for <seconds> <description> <command...>: polls the command every 0.1 s until it succeeds.
wait_for() {
  local deadline=$(($(date +%s%N) + $1 * 1000000000)) what=$2
  shift 2
  until "$@" >/dev/null 2>&1; do
    if [ "$(date +%s%N)" -gt "$deadline" ]; then
      fail "timed out waiting for $what"
    fi
    sleep 0.1
  done
}

# The display: Xvfb picks a free number and writes it to descriptor 3.
Xvfb -displayfd 3 -screen 0 "${screen_size}x24" -nolisten tcp -noreset \
  3>"$state/display" >"$state/xvfb.log" 2>&1 &
pids+=($!)
wait_for 20 "the X display" grep -q '^[0-9]\+$' "$state/display"
export DISPLAY=":$(head -n 1 "$state/display")"
wait_for 20 "the X display to answer" xprop -root -display "$DISPLAY" _XROOTPMAP_ID

# A private session bus.
dbus-daemon --session --nofork --nopidfile --print-address=1 >"$state/bus-address" 2>"$state/dbus.log" &
pids+=($!)
wait_for 20 "the session bus" grep -q . "$state/bus-address"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$state/bus-address")

# The accessibility bus, switched on so that toolkits expose their widgets.
unset AT_SPI_BUS_ADDRESS
"$launcher" --launch-immediately --a11y=1 >"$state/at-spi.log" 2>&1 &
pids+=($!)
wait_for 20 "the accessibility bus" dbus-send --session --dest=org.a11y.Bus --print-reply \
  /org/a11y/bus org.a11y.Bus.GetAddress
dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus \
  org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true \
  >/dev/null || fail "could not enable the accessibility bus"
wait_for 20 "accessibility to report enabled" bash -c \
  "dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus \
     org.freedesktop.DBus.Properties.Get string:org.a11y.Status string:IsEnabled | grep -q 'boolean true'"

# A small window manager for the window tests; its modifier moves its own key bindings off the
# program's hot keys.
evilwm -fn fixed --mask1 super+shift+control >"$state/evilwm.log" 2>&1 &
pids+=($!)
wait_for 20 "the window manager" bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"

# The command runs in the background, in a process group of its own, so that a signal reaches the
# traps at once and stopping the group ends everything the command started. It reads nothing, as
# before job control.
set -m
"$@" </dev/null &
command_pid=$!
set +m
set +e
wait "$command_pid"
status=$?
set -e
exit "$status"
