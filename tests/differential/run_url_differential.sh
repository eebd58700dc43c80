#!/usr/bin/env bash
# Installs the pinned oracle into the build folder, writes the corpus, runs our
# driver and the oracle over it and compares the two.
set -euo pipefail
driver=${1:?driver binary}
work=${2:?work folder}
here=$(cd "$(dirname "$0")" && pwd)
# The pinned oracle needs Node.js 20.19 or later; Debian 12's own Node.js is 18.
# There the comparison is reported as skipped, not failed.
if ! node -e 'const [a, b] = process.versions.node.split(".").map(Number); process.exit(a > 20 || (a === 20 && b >= 19) ? 0 : 1)'; then
  echo "skipped: the oracle needs Node.js >= 20.19, this is $(node --version)"
  exit 77
fi
mkdir -p "$work"
if ! cmp -s "$here/package-lock.json" "$work/package-lock.json" || [[ ! -d $work/node_modules/whatwg-url ]]; then
  cp "$here/package.json" "$here/package-lock.json" "$work/"
  (cd "$work" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
node "$here/generate_url_corpus.mjs" > "$work/corpus.jsonl"
"$driver" < "$work/corpus.jsonl" > "$work/ours.jsonl"
node "$here/compare_url_results.mjs" "$work" "$work/corpus.jsonl" "$work/ours.jsonl" "$here/url_known_differences.json"
