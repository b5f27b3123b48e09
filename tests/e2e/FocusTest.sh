#!/usr/bin/env bash
# Two windows on a display without a window manager, each of a run of its own: a replay, then a
# table beside it. The table's window, which has the keyboard, is closed by Alt+F4 and the exit
# dialog; the viewer left on the screen then takes the keyboard: Alt+F4 with the pointer over it,
# nothing clicked, closes it.
source "$(dirname "$0")/e2e-common.sh"
RUN="$ROOT/scripts/run.sh"
command -v xdotool >/dev/null || { echo "FAILED: xdotool is missing (scripts/setup.sh installs it)"; finish_now; }
start_display
data="$(prepare_e2e_prefix)" || finish_now
rm -rf "$data/Quon复盘" "$E2E_PREFIX.work/示例对局.Quonh"
second="$E2E_PREFIX-2"
prepare_e2e_prefix "$second" >/dev/null || finish_now

"$RUN" --replay >"$WORK/run1.out" 2>&1 &
run1=$!
check "the first run starts its replay" wait_for_line "$WORK/run1.out" "run: replaying"
check "the viewer is up at the left" probe window "复盘" 60 0
check "the viewer has started" probe play "复盘" 60
"$RUN" >"$WORK/run2.out" 2>&1 &
run2=$!
check "the second run opens its table" table_opens "$WORK/run2.out" "$run2"
check "the table's window is up at the right" in_prefix "$second" probe table player1 120 1300
[ "$failures" -eq 0 ] || finish_now

# focused NAME: the window with the keyboard has NAME in its name within 10 s.
focused() {
    local _
    for _ in $(seq 50); do
        [[ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" == *"$1"* ]] && return 0
        sleep 0.2
    done
    return 1
}
read -r X1 Y1 W1 H1 <<<"$(widest_window 复盘)"
read -r X2 Y2 W2 H2 <<<"$(widest_window player1)"
echo "viewer at $X1,$Y1 ${W1}x$H1; table at $X2,$Y2 ${W2}x$H2"

# The table, the newest window, has the keyboard; Alt+F4 with the pointer over it and the exit
# dialog close it.
xdotool mousemove $((X2 + W2 / 3)) $((Y2 + H2 / 3))
check "the table has the keyboard" focused player1
xdotool key --clearmodifiers alt+F4
check "Alt+F4 over the table brings the exit dialog, answered" in_prefix "$second" probe answer "确定要离开牌桌" 30
end_within 30 "$run2"; rc=$?
check "the table's run ends well ($rc)" test "$rc" -eq 0
echo "the keyboard after the table went: $(xdotool getwindowfocus getwindowname 2>&1)"

# Alt+F4 with the pointer over the viewer, nothing clicked: the viewer closes.
xdotool mousemove $((X1 + W1 / 2)) $((Y1 + H1 / 2))
sleep 1
echo "the keyboard with the pointer over the viewer: $(xdotool getwindowfocus getwindowname 2>&1)"
xdotool key --clearmodifiers alt+F4
end_within 30 "$run1"; rc=$?
cat "$WORK/run1.out"
check "Alt+F4 over the viewer left on the screen closes it ($rc)" test "$rc" -ne 124
check "the viewer's run ends well ($rc)" test "$rc" -eq 0
check "nothing of the viewer's run is left running" nothing_left
check "nothing of the table's run is left running" in_prefix "$second" nothing_left
finish
