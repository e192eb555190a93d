#!/usr/bin/env bash
# Set up a fresh Debian 12 machine (as root), build the game and its content, and start it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release
cmake --build --preset release
exec ./build/release/bin/korvathane "$@"
