#!/usr/bin/env bash
# Sets up, builds the release preset and plays the bundled content headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target alleyway
exec build/release/alleyway "$@"
