#!/usr/bin/env bash
# Installs the pinned TypeScript (and jsdom) into the build folder; again only when the
# lock file changed, so that a later run needs no network.
set -euo pipefail
work=${1:?work folder}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
if ! cmp -s "$here/package-lock.json" "$work/package-lock.json" || [[ ! -f $work/node_modules/typescript/package.json ]]; then
  cp "$here/package.json" "$here/package-lock.json" "$work/"
  (cd "$work" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
