#!/usr/bin/env bash
# Sets up the machine, builds, and starts Quon.exe with the given arguments on the current display,
# or under Xvfb when there is none.
#   scripts/run.sh [--screenshot FILE [--after SECONDS]] [Quon arguments...]
# With --screenshot the program is left running for SECONDS (default 5), the screen is saved to
# FILE and the program is ended.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

shot=""
after=5
while [ $# -gt 0 ]; do
    case "$1" in
        --screenshot) shot="$(realpath -m "$2")"; shift 2 ;;
        --after) after="$2"; shift 2 ;;
        *) break ;;
    esac
done

"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"
source "$ROOT/scripts/wine-env.sh"
prepare_prefix x11

xvfb_pid=""
cleanup() {
    stop_wineserver
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    for n in $(seq 99 120); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then break; fi
    done
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >"$BUILD_DIR/xvfb.log" 2>&1 </dev/null &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
fi

cd "$BUILD_DIR/bin"
if [ -n "$shot" ]; then
    wine64 ./Quon.exe.so "$@" >"$BUILD_DIR/quon-run.log" 2>&1 </dev/null &
    app=$!
    sleep "$after"
    import -window root "$shot"
    echo "run: screenshot saved to $shot"
    if ! kill -0 "$app" 2>/dev/null; then
        wait "$app" || { echo "run: Quon.exe ended early with an error, see $BUILD_DIR/quon-run.log"; exit 1; }
    fi
    kill "$app" 2>/dev/null || true
else
    wine64 ./Quon.exe.so "$@"
fi
