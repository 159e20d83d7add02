#!/usr/bin/env bash
# The soak of a long capture (not run in CI): builds Quillora in Release with its tests, then, inside a
# private headless desktop, starts the program with a fresh home, captures gtk3-widget-factory while
# clicking through it for the given minutes (default 30), samples the program's resident memory and
# the bytes its heap holds in use every half minute, and checks that they grow by no more than the
# guide's steps account for. The samples and the verdict are printed at the end.
#   scripts/capture-soak.sh [minutes]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --tests
build="$root/build/soak"
cmake -S "$root" -B "$build" -G Ninja ${QV_TESSERACT_ROOT:+"-DQV_TESSERACT_ROOT=$QV_TESSERACT_ROOT"} -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=ON >/dev/null
cmake --build "$build" --parallel "${QV_BUILD_JOBS:-$(nproc)}" --target QVJourneyDesktopTests quillora
export QV_SOAK_MINUTES="${1:-30}"
cd "$build"
"$root/scripts/headless-desktop.sh" "$build/bin/QVJourneyDesktopTests" --gtest_also_run_disabled_tests \
  --gtest_filter='FirstGuideJourney.DISABLED_ALongCaptureKeepsTheProgramsMemoryFlat'
