#!/usr/bin/env bash
# Builds everything and runs every test: unit, differential, end-to-end (under
# Xvfb), the unit tests again under ASan + UBSan, and each fuzzer for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake --preset dev
cmake --build --preset dev
ctest --preset dev

cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize

cmake --preset fuzz
cmake --build --preset fuzz
scripts/run-fuzzers.sh build/fuzz "${PAVO_FUZZ_SECONDS:-30}"
