#!/usr/bin/env bash
# Runs the whole-game test program (e2e_whole_game) in the end-to-end prefix on a display of its
# own, then checks that nothing it started is left running.
source "$(dirname "$0")/e2e-common.sh"
start_display
prepare_e2e_prefix >/dev/null
(
    source "$ROOT/scripts/wine-env.sh"
    export WINEPREFIX="$E2E_PREFIX"
    prepare_run_prefix
    cd "$BUILD_DIR"
    wine64 "$BUILD_DIR/testbin/e2e_whole_game.exe.so" "$@"
    rc=$?
    stop_wineserver
    exit "$rc"
)
check "the whole game is played with the mouse" test $? -eq 0
check "nothing is left running" nothing_left
finish
