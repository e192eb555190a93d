#!/usr/bin/env bash
# Set up a fresh Debian 12 machine (as root), build everything under the sanitizers and run the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci
