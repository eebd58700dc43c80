#!/usr/bin/env bash
# Runs every libFuzzer target of a build folder for a bounded time each,
# starting from its committed seed corpus, as many at once as there are
# processors (each still has its full time on a processor of its own). Any
# crash or sanitizer report fails.
#
#   run-fuzzers.sh <build folder> [seconds each] [at once]
set -euo pipefail
build=${1:?build folder}
seconds=${2:-30}
jobs=${3:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fuzz() { # target
  local name corpus seeds
  name=$(basename "$1")
  corpus=$work/$name
  mkdir "$corpus"
  seeds="$root/tests/fuzz/corpus/${name#fuzz_}"
  [[ -d $seeds ]] && cp -r "$seeds"/. "$corpus"/
  "$1" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 "$corpus" >"$work/$name.log" 2>&1
}

report() { # name status
  echo "== $1 for ${seconds}s"
  tail -n 12 "$work/$1.log"
  [[ $2 -eq 0 ]] || echo "$1 failed" >&2
}

shopt -s nullglob
declare -A running=() # pid -> name
failed=0
finish_one() {
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  report "${running[$pid]}" "$status"
  ((status == 0)) || failed=1
  unset "running[$pid]"
}
for target in "$build"/tests/fuzz/fuzz_*; do
  [[ -x $target ]] || continue
  ((${#running[@]} < jobs)) || finish_one
  fuzz "$target" &
  running[$!]=$(basename "$target")
done
while ((${#running[@]})); do finish_one; done
exit "$failed"
