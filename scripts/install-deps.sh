#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the program needs.
# A fast no-op when everything is present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6sql6-sqlite
  libqt6sql6-psql postgresql
  qt6-charts-dev qt6-multimedia-dev qt6-pdf-dev
  libqt6opengl6-dev libgl-dev libvulkan-dev
  libxlsxwriter-dev libsimpleini-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-liberation2 qt6-translations-l10n
  xvfb xauth imagemagick poppler-utils time
  unzip
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
