#!/usr/bin/env bash
# Takes the pictures of the program in docs/screenshots/: builds
# merla-screenshots, copies the demonstration data directory (examples/, the
# full layout of 6 situations and 17 dimensions) into a private folder,
# registers it in a private settings store (HOME and XDG_CONFIG_HOME point
# there, so the user's own settings are never touched) and opens each main
# window of the program on a virtual screen (Xvfb with openbox). The pre/post
# panel compares the case with the later measurement of the same person.
#
#   scripts/screenshots.sh [CASE_FILE [OTHER_CASE_FILE]]   (default 001mpre.itm 001mpost.itm)
#
# Run it again whenever a window changes, and look at every picture.
set -euo pipefail
cd "$(dirname "$0")/.."
case_file=${1:-001mpre.itm}
other_case_file=${2:-001mpost.itm}
scripts/setup-deps.sh xvfb x11-utils imagemagick openbox
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERLA_BUILD_SCREENSHOTS=ON >/dev/null
cmake --build "$BUILD_DIR" --target merla-screenshots >/dev/null

work=$(mktemp -d)
display=70; while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
cleanup() {
    [[ -n ${wm_pid:-} ]] && kill "$wm_pid" 2>/dev/null
    [[ -n ${x_pid:-} ]] && kill "$x_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/home/.config/MERLA" "$work/xdg" "$work/raw"
cp -r examples "$work/data"
printf '[General]\nDir=%s/\n' "$work/data" >"$work/home/.config/MERLA/Merla_Data.ini"

Xvfb ":$display" -screen 0 1280x860x24 -nolisten tcp >/dev/null 2>&1 & x_pid=$!
for _ in $(seq 50); do DISPLAY=":$display" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=":$display" openbox >/dev/null 2>&1 & wm_pid=$!
sleep 0.5

env -i PATH="$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CONFIG_DIRS="$work/xdg" \
    XDG_RUNTIME_DIR="$work" LANG=C.UTF-8 TZ=Europe/Berlin DISPLAY=":$display" QT_QPA_PLATFORM=xcb \
    "$BUILD_DIR/merla-screenshots" "$work/raw" "$case_file" "$other_case_file" td_demo.mea

# 8-bit palette pictures keep the repository small; screen pictures lose nothing visible.
mkdir -p docs/screenshots
for picture in "$work"/raw/*.png; do
    convert "$picture" -strip +dither -colors 256 PNG8:"docs/screenshots/$(basename "$picture")"
done
ls -l docs/screenshots
