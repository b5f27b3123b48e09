#!/usr/bin/env bash
# The history viewer started with a file says it is loaded and asks for Play: the first click on Play
# by the X server's mouse, made while that notice is still up, starts the replay.
source "$(dirname "$0")/e2e-common.sh"
RUN="$ROOT/scripts/run.sh"
command -v xdotool >/dev/null || { echo "FAILED: xdotool is missing (scripts/setup.sh installs it)"; finish_now; }

start_display
prepare_e2e_prefix >/dev/null || finish_now

"$RUN" --replay >"$WORK/run.out" 2>&1 &
run_pid=$!
check "the viewer starts" wait_for_line "$WORK/run.out" "run: replaying"
check "the viewer shows Play with the loaded file's notice up" probe play "复盘" 120
at="$(LC_ALL=C sed -n 's/.*Play at \([0-9-]*\) \([0-9-]*\)$/\1 \2/p' "$probe_out")"
if [ -n "$at" ]; then
    # shellcheck disable=SC2086
    xdotool mousemove $at click 1
    check "the first click on Play starts the replay" probe playing "复盘" 30
else
    check "the Play button was found" false
fi
check "the viewer is asked to close" close_windows "复盘" 20
end_within 20 "$run_pid"; rc=$?
cat "$WORK/run.out"
check "the run ends well ($rc)" test "$rc" -eq 0
check "nothing is left running" nothing_left

finish
