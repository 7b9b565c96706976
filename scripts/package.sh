#!/usr/bin/env bash
# Builds the Debian package of merla and merla-cli and checks it: the
# programs, the desktop entry and the icons are where a desktop finds them,
# the desktop entry is valid and the package depends on the Qt 6 run-time.
#
#   scripts/package.sh [--install]
#
# --install also installs the package on this machine with apt-get (which
# pulls in its dependencies), runs the installed merla-cli and removes the
# package again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh dpkg-dev desktop-file-utils
BUILD_DIR=${BUILD_DIR:-build-release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} >/dev/null
cmake --build "$BUILD_DIR" --target merla merla-cli >/dev/null
(cd "$BUILD_DIR" && rm -f merla_*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$BUILD_DIR"/merla_*.deb)
echo "package: $deb"

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for path in ./usr/bin/merla ./usr/bin/merla-cli ./usr/share/applications/merla.desktop \
            ./usr/share/icons/hicolor/scalable/apps/merla.svg ./usr/share/icons/hicolor/48x48/apps/merla.png; do
    grep -qx "$path" <<<"$contents" || { echo "missing in the package: $path" >&2; exit 1; }
done
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for library in libqt6widgets6 libqt6core5compat6 qt6-qpa-plugins; do
    grep -q "$library" <<<"$depends" || { echo "the package does not depend on $library" >&2; exit 1; }
done
desktop-file-validate packaging/merla.desktop
echo "contents, dependencies and desktop entry: fine"

if [[ ${1:-} == --install ]]; then
    SUDO=""
    [[ $(id -u) -ne 0 ]] && SUDO="sudo"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "$(realpath "$deb")" >/dev/null
    home=$(mktemp -d)
    trap 'DEBIAN_FRONTEND=noninteractive $SUDO apt-get remove -y -qq merla >/dev/null; rm -rf "$home"' EXIT
    # A private settings store: the check never touches this user's registration.
    out=$(HOME="$home" XDG_CONFIG_HOME="$home/.config" /usr/bin/merla-cli options show --data-dir "$PWD/tests/fixtures/cli")
    grep -q '"SituationCount"\|"Situationenzahl"\|{' <<<"$out" || { echo "the installed merla-cli gave no JSON" >&2; exit 1; }
    desktop-file-validate /usr/share/applications/merla.desktop
    echo "installed, merla-cli answers, removed again"
fi
