#!/usr/bin/env bash
# Builds everything and runs every test, phase by phase: the dev build and its
# tests (unit, differential, SDK, end-to-end under Xvfb), the package check,
# the unit tests again under ASan + UBSan, and each fuzzer for a bounded time.
# Prints at its end a table of the phases, their seconds and what ran in them;
# stops at the first phase that fails and names it.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds=${PAVO_FUZZ_SECONDS:-30}
processors=$(nproc)
# The end-to-end modules keep every processor busy; twice as many tests as
# processors was measured as fast as any larger number (each module in
# namespaces of its own; where the machine allows none, CTest runs them one at
# a time anyway).
test_jobs=$((2 * processors))

phases=() # "name<TAB>seconds<TAB>what ran"
print_table() {
  local row name seconds what total=0
  printf '\n%-16s %7s  %s\n' phase seconds "what ran"
  for row in "${phases[@]}"; do
    IFS=$'\t' read -r name seconds what <<<"$row"
    printf '%-16s %7s  %s\n' "$name" "$seconds" "$what"
    total=$((total + seconds))
  done
  printf '%-16s %7s\n' total "$total"
}

# phase <name> <what ran> <command...>
phase() {
  local name=$1 what=$2 start=$SECONDS status=0
  shift 2
  echo "=== $name: $what"
  "$@" || status=$?
  phases+=("$name"$'\t'"$((SECONDS - start))"$'\t'"$what")
  if ((status)); then
    print_table
    echo "test.sh: the phase \"$name\" failed (exit status $status)" >&2
    exit "$status"
  fi
}

count_tests() { # preset [ctest options]
  ctest --preset "$@" -N 2>/dev/null | sed -n 's/^Total Tests: //p'
}

# Counted by name: asking CTest for the label would count the fixtures they need too.
count_e2e_modules() {
  ctest --preset dev -N -L e2e 2>/dev/null | grep -c ': e2e_test_'
}

build() { # preset
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1"
}

phase deps "Debian packages (scripts/install-deps.sh)" scripts/install-deps.sh

phase dev-build "configure and build the dev preset: shell, echo shell, unit tests, benchmarks" build dev
phase dev-tests "$(count_tests dev -LE package) tests: unit, differential, SDK, $(count_e2e_modules) end-to-end modules; $test_jobs at once" \
  ctest --preset dev --parallel "$test_jobs" -LE package
phase package-check "the install tree and the Debian package, built from build/package-check" \
  ctest --preset dev -L package

phase sanitize-build "configure and build the native unit tests under ASan + UBSan" build sanitize
phase sanitize-tests "$(count_tests sanitize) native unit tests under ASan + UBSan" \
  ctest --preset sanitize --parallel "$processors"

phase fuzz-build "configure and build the fuzzers (clang, libFuzzer)" build fuzz
phase fuzz-run "each fuzzer for ${fuzz_seconds} s, $processors at once" \
  scripts/run-fuzzers.sh build/fuzz "$fuzz_seconds" "$processors"

print_table
