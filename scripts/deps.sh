#!/usr/bin/env bash
# The one list of Debian packages the game, its content builder and its tests need.
# Idempotent: run as root on a fresh Debian 12 machine (or again at any time).
set -euo pipefail

packages=(
  # build tools and test frameworks
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev locales
  # window, input, message boxes; OpenGL 3.3 core on Mesa (llvmpipe where there is no GPU)
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 xvfb xauth x11-utils imagemagick
  # the driven journey through the whole game: X input, its script
  xdotool python3
  # audio
  libopenal-dev libalut-dev libvorbis-dev libogg-dev
  # physics, meshes, images
  libbullet-dev libassimp-dev libstb-dev libnvtt-dev libtinyobjloader-dev
  # fonts
  libfreetype-dev libfontconfig-dev fontconfig fonts-dejavu-core fonts-liberation2
  # movies
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev libswresample-dev
  # crash reports
  libbackward-cpp-dev libdw-dev libunwind-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
