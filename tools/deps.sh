#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing the game need.
set -euo pipefail
packages=(
  build-essential cmake pkg-config clang
  libsdl1.2-dev libopenal-dev libopenal1 libjpeg62-turbo-dev libpng-dev zlib1g-dev
  libgl1-mesa-dev libgl1-mesa-dri
  libfreetype-dev fonts-dejavu-core
  libgtest-dev googletest
  xvfb xauth xdotool
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
