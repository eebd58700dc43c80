#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config clang-16 libclang-rt-16-dev ccache
  libgtk-3-dev libwebkit2gtk-4.1-dev libicu-dev libbrotli-dev
  nlohmann-json3-dev libnotify-dev libpng-dev
  # the shell's translations (msgfmt) and the locales the tests run it under
  gettext locales
  # spelling dictionaries of the languages the product speaks
  hunspell-fr hunspell-en-us
  libgtest-dev libbenchmark-dev
  # web content sandbox
  bubblewrap xdg-dbus-proxy
  # headless display, window manager and desktop plumbing for the demo and the tests
  xvfb xauth openbox xdotool wmctrl x11-utils imagemagick dbus dbus-x11 at-spi2-core
  # a network namespace of its own for each end-to-end module, with loopback up
  iproute2
  # the Debian package and the checks distributions run on it
  dpkg-dev file desktop-file-utils appstream lintian
  # test harness and the URL oracle; the recording notification server uses GIO's D-Bus through introspection; menus and dialogs are read over the accessibility bus
  python3 python3-gi gir1.2-glib-2.0 gir1.2-atspi-2.0 ca-certificates
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node.js may come from another repository (with npm inside); only fall back to Debian's.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The end-to-end tests read the shell's texts under a French and an English locale.
for loc in fr_FR.UTF-8 en_US.UTF-8; do
  if ! locale -a 2>/dev/null | grep -qix "${loc/UTF-8/utf8}"; then
    if [[ $(id -u) -ne 0 ]]; then
      echo "missing locale: $loc (run as root to generate it)" >&2
      exit 1
    fi
    sed -i "s/^# *\($loc UTF-8\)/\1/" /etc/locale.gen
    locale-gen >/dev/null
  fi
done
