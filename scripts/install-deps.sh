#!/usr/bin/env bash
# Installs every Debian package Velto needs to build, run and test.
# Idempotent and quick when everything is present: dpkg is asked first and
# apt-get runs only for what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6opengl6-dev libx11-dev
  qt6-webengine-dev
  qt6-translations-l10n
  breeze-icon-theme libqt6svg6
  libcurl4-openssl-dev
  7zip
  xvfb xauth
  libreoffice-writer-nogui
  openbox trayer x11-xkb-utils xdotool xclip x11-utils imagemagick dbus at-spi2-core python3-pyatspi
  python3 python3-aiosmtpd
  libgtest-dev libbenchmark-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
