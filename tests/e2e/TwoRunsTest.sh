#!/usr/bin/env bash
# Two runs from one build folder at once: a table, then a replay while the table's window is up.
# The second run takes a prefix of its own; neither run ends the other's window, and each ends well
# when its own window is closed.
source "$(dirname "$0")/e2e-common.sh"
RUN="$ROOT/scripts/run.sh"
start_display
prepare_e2e_prefix >/dev/null || finish_now
# The prefix the second run takes, made ready beforehand with a data folder of its own.
second="$E2E_PREFIX-2"
data2="$(prepare_e2e_prefix "$second")" || finish_now
rm -rf "$data2/Quon复盘" "$second.work/示例对局.Quonh"
mkdir -p "$data2"
# Replay steps of 20 ms instead of a second ("SpeedPlay" of the player's Quon.ini).
printf '[Setting]\r\nSpeedPlay=20\r\n' >"$data2/Quon.ini"

"$RUN" >"$WORK/run1.out" 2>&1 &
run1=$!
check "the first run opens its table" table_opens "$WORK/run1.out" "$run1"
# The table's window up, before Start, at the right half of the screen (the viewer's at the left).
check "the table's window is up" probe window player1 60 1300

"$RUN" --replay >"$WORK/run2.out" 2>&1 &
run2=$!
check "the second run starts its replay" wait_for_line "$WORK/run2.out" "run: replaying"
check "the second run takes a prefix of its own" grep -qF "this one $second" "$WORK/run2.out"
check "the second run's viewer replays to the result panel" in_prefix "$second" probe replay "复盘" 120
check "the first run goes on beside the second" kill -0 "$run1"
check "the table's window lives beside the viewer" probe window player1 30
check "the viewer is asked to close" in_prefix "$second" close_windows "复盘" 20
end_within 20 "$run2"; rc=$?
cat "$WORK/run2.out"
check "the second run ends well ($rc)" test "$rc" -eq 0
check "nothing of the second run is left running" in_prefix "$second" nothing_left

check "the first run goes on after the second ended" kill -0 "$run1"
check "the table's window lives after the second run ended" probe window player1 30
check "the table's window is asked to close" close_windows player1 20
end_within 20 "$run1"; rc=$?
cat "$WORK/run1.out"
check "the first run ends well ($rc)" test "$rc" -eq 0
check "nothing of the first run is left running" nothing_left
finish
