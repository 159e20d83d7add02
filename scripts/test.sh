#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (warnings are errors) and runs every test inside a private headless desktop (display, session bus,
# accessibility bus, window manager: scripts/headless-desktop.sh), which is stopped again at the
# end. Arguments go to ctest (for example -R Json).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --tests
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja ${QV_TESSERACT_ROOT:+"-DQV_TESSERACT_ROOT=$QV_TESSERACT_ROOT"} -DCMAKE_BUILD_TYPE=Debug \
  -DQV_SANITIZE=ON -DQV_WARNINGS_AS_ERRORS=ON -DQV_BUILD_TESTS=ON -DQV_BUILD_BENCHMARKS=ON >/dev/null
# QV_BUILD_JOBS and QV_TEST_JOBS limit the work done at once on a shared machine.
cmake --build "$build" --parallel "${QV_BUILD_JOBS:-$(nproc)}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:suppressions=$root/scripts/sanitizers/asan.supp"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
"$root/scripts/headless-desktop.sh" ctest --output-on-failure --parallel "${QV_TEST_JOBS:-$(nproc)}" --timeout 600 "$@"
