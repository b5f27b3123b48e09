#!/usr/bin/env bash
# Runs the whole-game test program (e2e_whole_game) in the end-to-end prefix on a display of its
# own, then checks that nothing it started is left running. With --twm first the display has a
# window manager (twm); without it none, as the run script's own display.
source "$(dirname "$0")/e2e-common.sh"
start_display
if [ "${1:-}" = --twm ]; then
    shift
    start_window_manager
fi
prepare_e2e_prefix >/dev/null || finish_now
(
    source "$ROOT/scripts/wine-env.sh"
    export WINEPREFIX="$E2E_PREFIX"
    cd "$BUILD_DIR"
    # The prefix's server and desktop process outlive the program that starts them and keep its
    # error output: started here with theirs in files, nothing holds the test's output open.
    wineserver -p >"$WORK/wineserver.log" 2>&1 </dev/null
    wine64 cmd /c exit >/dev/null 2>&1 </dev/null
    # Each step of the program has its own bound; the whole is ended before the test's time-out.
    timeout -k 10 "${QUON_E2E_LIMIT:-540}" wine64 "$BUILD_DIR/testbin/e2e_whole_game.exe.so" "$@" </dev/null
    rc=$?
    stop_wineserver
    exit "$rc"
)
rc=$?
check "the whole game is played with the mouse" test "$rc" -eq 0
# The game log of the last window started, for a failure seen where nothing else is kept.
if [ "$rc" -ne 0 ] && [ -f "$BUILD_DIR/bin/quon.log" ]; then
    echo "the game log (its last lines):"
    iconv -f GBK -t UTF-8 -c "$BUILD_DIR/bin/quon.log" | tail -n 60
fi
check "nothing is left running" nothing_left
finish
