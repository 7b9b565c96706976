#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (lld: faster
# links of the many test programs; chromium: the
# browser tests of the reports and the tablet page; Qt's HTTP server,
# libqrencode and OpenSSL: the questionnaire on a second device; NSS's tools:
# the page test trusts the installation's authority), but only those that are
# missing,
# so a prepared machine is not slowed down by apt on every run.
set -euo pipefail

packages=(cmake ninja-build g++ lld ccache pkg-config qt6-base-dev qt6-5compat-dev libgl-dev libfontconfig-dev
          libgtest-dev libgmock-dev libboost-math-dev qt6-translations-l10n chromium
          qt6-httpserver-dev qt6-websockets-dev libqrencode-dev libssl-dev libnss3-tools "$@")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [[ $(id -u) -ne 0 ]] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
