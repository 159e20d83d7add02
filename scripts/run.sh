#!/usr/bin/env bash
# Installs what is missing, builds Quillora (Release) and runs it. Arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja ${QV_TESSERACT_ROOT:+"-DQV_TESSERACT_ROOT=$QV_TESSERACT_ROOT"} -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel
exec "$build/bin/quillora" "$@"
