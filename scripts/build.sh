#!/usr/bin/env bash
# Configures and builds into ./build (or $BUILD_DIR). Used by run.sh and test.sh.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
JOBS="${JOBS:-$(nproc)}"
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
# TARGETS (space-separated) limits the build to some targets, e.g. one folder's tests.
if [ -n "${TARGETS:-}" ]; then
    # shellcheck disable=SC2086
    cmake --build "$BUILD_DIR" -j "$JOBS" --target $TARGETS
else
    cmake --build "$BUILD_DIR" -j "$JOBS"
fi
