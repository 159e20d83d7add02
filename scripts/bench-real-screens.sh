#!/usr/bin/env bash
# Runs the benchmarks of what users wait on, with real screens' pictures, each inside its own
# headless desktop, and prints the load average beside every figure. With a second folder of
# binaries (a copy of another Release build's bin/), each benchmark runs for both builds in turn,
# A B A B, so that the two are compared under the same load:
#   scripts/bench-real-screens.sh build/release/bin [other/bin] [rounds]
# Release builds only; nothing else should be built or measured meanwhile. The in-process benchmark
# of the work after a 150-step capture takes some ten minutes a build; QV_BENCH_ENRICHMENT=0 leaves
# it out.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
first=${1:?usage: bench-real-screens.sh BIN [OTHER_BIN] [ROUNDS]}
second=${2:-}
rounds=${3:-2}
builds=("$first")
[ -n "$second" ] && builds+=("$second")

load() { cut -d' ' -f1-3 /proc/loadavg; }

# One benchmark of one build: an in-process one runs as that build made it; a program one is the
# last build's driver starting that build's quillora, so that both builds are driven alike.
run() {
  local bin=$1 program=$2 driver=$1
  shift 2
  case $program in Program*|CaptureWork*|RedactionRecall*) driver=${builds[-1]} ;; esac
  echo "== $bin: $program $* (load $(load))"
  QV_QUILLORA_EXECUTABLE="$(realpath "$bin")/quillora" "$here/headless-desktop.sh" "$driver/$program" "$@" \
    || echo "(failed: $?)"
  echo "   load after: $(load)"
}

for round in $(seq "$rounds"); do
  echo "#### round $round"
  for bin in "${builds[@]}"; do run "$bin" ExportBenchmark --benchmark_filter='htmlExport|pdfExport/' --benchmark_counters_tabular=true; done
  for bin in "${builds[@]}"; do run "$bin" ProgramWorkBenchmark 40; done
  for bin in "${builds[@]}"; do run "$bin" ProgramBenchmark 1; done
  # As the desktop's default user, and as a user whose system languages add Chinese and Japanese,
  # which the text recognition then reads too.
  for kind in widgets web; do
    for languages in "" en:zh_CN:ja; do
      for bin in "${builds[@]}"; do run "$bin" CaptureWorkBenchmark "$kind" 1 $languages; done
    done
  done
  # Redaction proposals on screens with secrets and on the same screens without them, for both kinds
  # of user.
  for words in secrets plain; do
    for languages in "" en:zh_CN:ja; do
      for bin in "${builds[@]}"; do run "$bin" RedactionRecallBenchmark "$words" $languages; done
    done
  done
  if [ "${QV_BENCH_ENRICHMENT:-1}" != 0 ]; then
    for bin in "${builds[@]}"; do run "$bin" EnrichmentBenchmark --benchmark_counters_tabular=true; done
  fi
done
