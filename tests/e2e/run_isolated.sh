#!/usr/bin/env bash
# Runs a command in a network and mount namespace of its own: loopback up and
# an empty /tmp. Inside, the page server's port 3000, the single-instance
# guard socket under /tmp and the X displays belong to that command alone, so
# that end-to-end modules can run side by side.
#
#   run_isolated.sh --probe                 exits 0 when this machine allows it
#   run_isolated.sh [KEEP ...] -- COMMAND   runs COMMAND isolated
#
# Folders named as KEEP that lie under /tmp (a clone or a build folder there)
# stay visible at the same paths. Needs root (or the capabilities to make
# namespaces and mount); without it CTest runs the modules one at a time.
set -euo pipefail

if [[ ${1:-} == --probe ]]; then
  exec unshare --mount --net --propagation private sh -c 'ip link set lo up && mount -t tmpfs tmpfs /tmp' 2>/dev/null
fi

keep=()
while (($#)) && [[ $1 != -- ]]; do
  keep+=("$(realpath -m "$1")")
  shift
done
[[ ${1:-} == -- ]] || { echo "usage: $0 [KEEP ...] -- COMMAND..." >&2; exit 2; }
shift

# The real /tmp stays reachable through a descriptor opened before the new,
# empty /tmp covers it, so that the kept folders can be bound back from it.
inner='set -e
ip link set lo up
exec 3</tmp
mount -t tmpfs -o mode=1777 tmpfs /tmp
while IFS= read -r folder; do
  case $folder in
    /tmp/?*)
      mkdir -p "$folder"
      mount --no-canonicalize --bind "/proc/self/fd/3/${folder#/tmp/}" "$folder"
      ;;
  esac
done <<<"$PAVO_KEEP"
exec 3<&-
unset PAVO_KEEP TMPDIR
exec "$@"'
PAVO_KEEP=$(printf '%s\n' "${keep[@]}") exec unshare --mount --net --propagation private bash -c "$inner" run_isolated "$@"
