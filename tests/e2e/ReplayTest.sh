#!/usr/bin/env bash
# The run command's replay: with no saved game it makes the sample game and the history viewer plays
# it to the result panel; a saved game, when there is one, is replayed instead.
source "$(dirname "$0")/e2e-common.sh"
RUN="$ROOT/scripts/run.sh"
start_display
data="$(prepare_e2e_prefix)" || finish_now
saved="$data/Quon复盘"
rm -rf "$saved" "$E2E_PREFIX.work/示例对局.Quonh"
# Replay steps of 20 ms instead of a second ("SpeedPlay" of the player's Quon.ini).
mkdir -p "$data"
printf '[Setting]\r\nSpeedPlay=20\r\n' >"$data/Quon.ini"

"$RUN" --replay >"$WORK/run1.out" 2>&1 &
run_pid=$!
check "the viewer starts" wait_for_line "$WORK/run1.out" "run: replaying"
check "the history viewer replays the sample to the result panel" probe replay "复盘" 120
check "the viewer is asked to close" close_windows "复盘" 20
end_within 20 "$run_pid"; rc=$?
cat "$WORK/run1.out"
check "the replay run ends well ($rc)" test "$rc" -eq 0
check "the sample game was made and replayed" grep -q "replaying .*示例对局.Quonh" "$WORK/run1.out"
check "nothing is left running after the replay" nothing_left

# A saved game of the player comes before the sample.
mkdir -p "$saved"
cp "$E2E_PREFIX.work/示例对局.Quonh" "$saved/saved game.Quonh"
"$RUN" --replay --screenshot "$WORK/replay.png" --after 4 >"$WORK/run2.out" 2>&1 &
run_pid=$!
end_within 120 "$run_pid"; rc=$?
cat "$WORK/run2.out"
check "the saved game is replayed ($rc)" grep -qF "replaying $saved/saved game.Quonh" "$WORK/run2.out"
check "nothing is left running after the second replay" nothing_left

finish
