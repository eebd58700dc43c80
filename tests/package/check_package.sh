#!/usr/bin/env bash
# Checks what `cmake --install` lays out and the Debian package CPack makes,
# the way distributions check them: the file list, the desktop entry and the
# AppStream metadata validated and consistent with each other, the package's
# control fields and lintian; then the packaged program, unpacked into a
# scratch folder, is run under Xvfb (test_unpacked.py).
#
#   check_package.sh <source dir> <tree build dir> <scratch dir>
#
# The package is built from a build folder of its own (the package preset,
# with the test build's application address so that the page server can
# stand in for the application): "package-check" beside the tree build, kept
# between runs. At the same depth under the source folder as the tree build,
# its compile commands are the tree build's, so the compiler cache serves it
# every object but the few that the product's settings change.
set -euo pipefail
source_dir=$(realpath "$1")
tree_build=$(realpath "$2")
scratch=$3
mkdir -p "$scratch"
scratch=$(realpath "$scratch")

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

step() { # title; with the seconds the check had taken when it began
  echo "== $1 (at ${SECONDS} s)"
}

app_id=ai.pavo.desktop
# What the install and the package hold, and nothing else (paths under the prefix).
expected_files="bin/pavo-desktop
share/applications/$app_id.desktop
share/doc/pavo-desktop/changelog.gz
share/doc/pavo-desktop/copyright
share/icons/hicolor/128x128/apps/$app_id.png
share/icons/hicolor/256x256/apps/$app_id.png
share/icons/hicolor/32x32/apps/$app_id.png
share/locale/fr/LC_MESSAGES/pavo-desktop.mo
share/metainfo/$app_id.metainfo.xml"

check_file_list() { # what actual
  if [[ $2 != "$expected_files" ]]; then
    diff <(echo "$expected_files") <(echo "$2") >&2 || true
    fail "$1 holds other files than expected"
  fi
}

desktop_key() { # file key
  sed -n "s/^$2=//p" "$1"
}

check_desktop_entry() { # prefix
  local entry=$1/share/applications/$app_id.desktop
  # desktop-file-utils before 0.27 predates SingleMainWindow (Desktop Entry
  # 1.5) and takes it for an unknown key; any other message is a fault.
  local messages
  messages=$(desktop-file-validate "$entry" 2>&1 | grep -v 'key "SingleMainWindow" in group "Desktop Entry", but keys extending the format should start with "X-"' || true)
  [[ -z $messages ]] || fail "desktop-file-validate: $messages"
  [[ $(desktop_key "$entry" Exec) == pavo-desktop && -x $1/bin/pavo-desktop ]] ||
    fail "the desktop entry does not start the installed program"
  [[ -f $1/share/icons/hicolor/32x32/apps/$(desktop_key "$entry" Icon).png ]] ||
    fail "the desktop entry's icon is not installed"
  # The window sets its class to the identifier; test_window checks that side.
  [[ $(desktop_key "$entry" StartupWMClass) == "$app_id" ]] || fail "StartupWMClass is not $app_id"
  [[ $(desktop_key "$entry" SingleMainWindow) == true ]] || fail "SingleMainWindow is not true"
}

check_icons() { # prefix
  local size
  for size in 32 128 256; do
    [[ $(identify -format '%wx%h' "$1/share/icons/hicolor/${size}x$size/apps/$app_id.png") == "${size}x$size" ]] ||
      fail "the ${size}x$size icon has another size"
  done
}

check_metainfo() { # prefix version
  local metainfo=$1/share/metainfo/$app_id.metainfo.xml
  appstreamcli validate --no-net --pedantic "$metainfo" >&2 || fail "appstreamcli validate"
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo launches another desktop entry"
  grep -q "<release version=\"$2\"" "$metainfo" || fail "the metainfo has no release $2"
}

step "install into a temporary prefix"
prefix=$scratch/prefix
rm -rf "$prefix"
cmake --install "$tree_build" --prefix "$prefix" >/dev/null
check_file_list "the install" "$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$tree_build/CMakeCache.txt")
check_desktop_entry "$prefix"
check_icons "$prefix"
check_metainfo "$prefix" "$version"

step "build the Debian package"
product=$(dirname "$tree_build")/package-check
cmake -S "$source_dir" -B "$product" --preset package -DPAVO_APP_URL=http://localhost:3000 >/dev/null
cmake --build "$product"
rm -rf "$scratch/out"
cpack --config "$product/CPackConfig.cmake" -B "$scratch/out" >/dev/null
architecture=$(dpkg --print-architecture)
deb=$scratch/out/pavo-desktop_${version}_$architecture.deb
[[ -f $deb ]] || fail "no $(basename "$deb"): $(ls "$scratch/out")"

step "the package's contents and control fields"
check_file_list "the package" "$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./usr/||' | LC_ALL=C sort)"
[[ $(dpkg-deb -f "$deb" Package) == pavo-desktop ]] || fail "Package is not pavo-desktop"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "Version is not $version"
[[ $(dpkg-deb -f "$deb" Architecture) == "$architecture" ]] || fail "Architecture is not $architecture"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# From the binary's libraries, the sandbox's two programs WebKit starts, and
# the spelling dictionaries of the two languages the product speaks.
for package in libwebkit2gtk-4.1-0 libgtk-3-0 libnotify4 libbrotli1 bubblewrap xdg-dbus-proxy hunspell-fr hunspell-en-us; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package"
done

step "lintian"
# Errors fail; the warnings and information left are printed for the record.
lintian --info --fail-on error "$deb" || fail "lintian reports errors"

step "the unpacked program"
unpacked=$scratch/unpacked
rm -rf "$unpacked"
dpkg-deb -x "$deb" "$unpacked"
PAVO_PACKAGED_DESKTOP=$unpacked/usr/bin/pavo-desktop PYTHONPATH="$source_dir/tests/e2e" PYTHONDONTWRITEBYTECODE=1 \
  python3 -m unittest -v test_unpacked
