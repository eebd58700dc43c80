#!/usr/bin/env bash
# Builds the shell for the bundled demo application and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev --target pavo-desktop
exec build/dev/src/shell/pavo-desktop
