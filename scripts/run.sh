#!/usr/bin/env bash
# Builds the shell for the bundled demo application (demo/, served on
# localhost:3000 with the @pavo/desktop package under /sdk/) and runs it. Without a display it runs under Xvfb instead,
# saves a screenshot to build/demo-screenshot.png and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev -j2 --target pavo-desktop pavo-sdk-package

# The demo as served: its own files, and the @pavo/desktop package under /sdk/.
site=build/dev/demo-site
rm -rf "$site"
mkdir -p "$site"
for file in demo/*; do ln -s "$PWD/$file" "$site/"; done
ln -s "$PWD/build/dev/demo-sdk/dist" "$site/sdk"

shell=build/dev/src/shell/pavo-desktop
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

python3 -m http.server 3000 --bind 127.0.0.1 --directory "$site" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  python3 -c 'import socket; socket.create_connection(("127.0.0.1", 3000), 1)' 2>/dev/null && break
  sleep 0.1
done

if [[ -n ${DISPLAY:-} ]]; then
  "$shell"
  exit
fi

# No display: a virtual one, and a screenshot once the page has settled.
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1400x960x24 -nolisten tcp 2>/dev/null; }
pids+=("$XVFB_PID")
read -r -t 30 -u "${XVFB[0]}" number
export DISPLAY=":$number"
screenshot=build/demo-screenshot.png

# The shell gets a private session bus; it ends with the shell.
dbus-run-session -- "$shell" >/dev/null 2>&1 &
session=$!
pids+=("$session")

window=
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^Pavo$' 2>/dev/null | head -n 1 || true)
  [[ -n $window ]] && break
  sleep 0.2
done
[[ -n $window ]] || { echo "the window did not appear" >&2; exit 1; }

# The page has painted once the web view's area holds more than one colour (it
# may come from the cache, unseen by the server), and has settled when two
# screenshots in a row are the same.
previous=$(mktemp --suffix=.png)
current=$(mktemp --suffix=.png)
for _ in $(seq 240); do
  sleep 0.5
  import -window "$window" "$current"
  colours=$(convert "$current" -crop 1280x800+0+40 +repage -format '%k' info: 2>/dev/null || echo 1)
  if ((colours > 1)) && cmp -s "$previous" "$current"; then break; fi
  cp "$current" "$previous"
done
mv "$current" "$screenshot"
rm -f "$previous"

# Close the window as a user would: the shell exits and its session bus with it.
kill "$(xdotool getwindowpid "$window")" 2>/dev/null || true
wait "$session" || true
echo "No display: ran under Xvfb and saved a screenshot to $screenshot"
