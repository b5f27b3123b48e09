#!/usr/bin/env bash
# The run command as a person uses it: bad input is refused with a clear message; on a display it
# joins the table, the player presses Start and is dealt a hand, the screenshot shows the table,
# closing the window ends the table, and nothing it started is left running.
source "$(dirname "$0")/e2e-common.sh"
RUN="$ROOT/scripts/run.sh"

# refused EXPECTED-TEXT ARGS...: exit code 2 with the text in the message.
refused() {
    local text="$1"; shift
    local out rc=0
    # Bounded, and read from a file: a run that was not refused would hold the test until its window
    # closed, and the prefix's processes it started would hold a pipe open.
    timeout -k 5 60 "$RUN" "$@" >"$WORK/refused.out" 2>&1 </dev/null || rc=$?
    out="$(cat "$WORK/refused.out")"
    [ "$rc" -eq 2 ] && grep -qF -- "$text" <<<"$out" || { echo "  got ($rc): $out"; return 1; }
}
check "an unknown option is refused" refused "unknown option --bogus" --bogus
check "a missing history file is refused" refused "no history file" --replay "$WORK/none.Quonh"
check "five players are refused" refused "from 1 to 4" --players 5
out="$(DISPLAY=:4095 "$RUN" 2>&1)"; rc=$?
check "a display that cannot be opened is refused" test "$rc" -eq 2 -a -n "$(grep -F 'cannot open the display :4095' <<<"$out")"

start_display
prepare_e2e_prefix >/dev/null || finish_now
# A prefix whose making was cut short (its registry there, its programs not) is made again, not
# used as it is: every later step in it would fail.
rm -f "$E2E_PREFIX/.made" "$E2E_PREFIX/drive_c/windows/system32/reg.exe"
prepare_e2e_prefix >/dev/null || finish_now
check "a prefix whose making was cut short is made again" \
    test -f "$E2E_PREFIX/drive_c/windows/system32/reg.exe" -a -f "$E2E_PREFIX/.made"
# A prefix that cannot be made ready (here a file where its folder should be) is said, not left silent.
touch "$WORK/not-a-folder"
QUON_RUN_PREFIX="$WORK/not-a-folder" check "a prefix that cannot be made ready is refused" \
    refused "could not be made ready"

# The run command with a screenshot: the player joins, presses Start and is dealt a hand.
shot="$WORK/table.png"
"$RUN" --screenshot "$shot" --after 30 >"$WORK/run1.out" 2>&1 &
run_pid=$!
check "the table opens" table_opens "$WORK/run1.out" "$run_pid"
check "the window shows the table with cards in the hand" probe table player1 27
end_within 60 "$run_pid"; rc=$?
cat "$WORK/run1.out"
check "the run with a screenshot ends well" test "$rc" -eq 0
check "the screenshot is saved" test -s "$shot"
colours="$(identify -format '%k' "$shot" 2>/dev/null || echo 0)"
check "the screenshot is a picture of the table ($colours colours)" test "$colours" -gt 200
check "nothing is left running after the screenshot" nothing_left

# Played as a person does: the table stays while the window is open; closing it ends everything.
"$RUN" >"$WORK/run2.out" 2>&1 &
run_pid=$!
table_port="$(wait_for_table "$WORK/run2.out" "$run_pid")"
# The file dialog, printing and sound libraries are loaded when first used, not at the start.
check "the start loads no file dialog, printing or sound library" \
    not_loaded player1 40 comdlg32.dll winspool.drv compstui.dll dsound.dll winmm.dll msacm32.dll
check "the window shows the table again" probe table player1 40
check "a port in use is refused" refused "port $table_port is in use" --port "$table_port"
check "the window is asked to close" close_windows player1 20
end_within 20 "$run_pid"; rc=$?
cat "$WORK/run2.out"
check "closing the window ends the run well ($rc)" test "$rc" -eq 0
check "nothing is left running after the window closed" nothing_left

# Two windows at the one table: both players join, press Start and are dealt a hand; closing both
# ends the table.
"$RUN" --players 2 >"$WORK/run3.out" 2>&1 &
run_pid=$!
check "the table for two opens" table_opens "$WORK/run3.out" "$run_pid"
probe table player1 30 0 >"$WORK/probe1.out" 2>&1 &
probe1=$!
probe table player2 30 1300 >"$WORK/probe2.out" 2>&1 &
probe2=$!
wait "$probe1"; rc1=$?
wait "$probe2"; rc2=$?
cat "$WORK/probe1.out" "$WORK/probe2.out"
check "the first window shows its hand" test "$rc1" -eq 0
check "the second window shows its hand" test "$rc2" -eq 0
check "both windows are asked to close" close_windows player 20
end_within 20 "$run_pid"; rc=$?
cat "$WORK/run3.out"
check "closing both windows ends the run well ($rc)" test "$rc" -eq 0
check "nothing is left running after both windows closed" nothing_left

finish
