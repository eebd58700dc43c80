#!/usr/bin/env bash
# Installs the packed @pavo/desktop into a fresh project, as a team would, and
# type-checks the typing cases against it under --strict. No network: the
# package has no dependencies.
# Usage: check_consumer.sh <typescript package folder> <built package folder> <work folder>
set -euo pipefail
typescript=${1:?typescript folder}
package=${2:?built package folder}
work=${3:?work folder}
here=$(cd "$(dirname "$0")" && pwd)
tarball=$(ls "$package"/pavo-desktop-*.tgz)
rm -rf "$work"
mkdir -p "$work"
cp "$here/consumer/tsconfig.json" "$here/consumer/typing_cases.ts" "$work/"
echo '{ "name": "consumer", "private": true }' > "$work/package.json"
(cd "$work" && npm install --offline --ignore-scripts --no-audit --no-fund --loglevel=error "$tarball")
node "$typescript/bin/tsc" -p "$work/tsconfig.json"
