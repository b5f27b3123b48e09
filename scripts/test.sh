#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test under wine in a fresh, headless prefix.
# Exits non-zero when anything fails.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"

source "$ROOT/scripts/wine-env.sh"
# A fresh prefix each run: no state survives from an earlier run.
wineserver -k >/dev/null 2>&1 || true
rm -rf "$WINEPREFIX" "$BUILD_DIR/testwork"
prepare_prefix null
trap stop_wineserver EXIT
start_wineserver

cd "$BUILD_DIR"
# One test binary at a time by default: binaries share the prefix's desktop (cursor, focus, active
# window), and window tests running side by side would disturb each other.
ctest --output-on-failure -j "${TEST_JOBS:-1}" "$@"
