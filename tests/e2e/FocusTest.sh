#!/usr/bin/env bash
# Two windows on a display without a window manager, each of a run of its own: a table, then a
# replay beside it. The table's window, clicked, is closed by Alt+F4 and the exit dialog; the
# viewer left on the screen then takes the keyboard: Alt+F4 with the pointer over it closes it.
source "$(dirname "$0")/e2e-common.sh"
RUN="$ROOT/scripts/run.sh"
command -v xdotool >/dev/null || { echo "FAILED: xdotool is missing (scripts/setup.sh installs it)"; finish_now; }
start_display
prepare_e2e_prefix >/dev/null || finish_now
second="$E2E_PREFIX-2"
data2="$(prepare_e2e_prefix "$second")" || finish_now
rm -rf "$data2/Quon复盘" "$second.work/示例对局.Quonh"

"$RUN" >"$WORK/run1.out" 2>&1 &
run1=$!
check "the first run opens its table" table_opens "$WORK/run1.out" "$run1"
check "the table's window is up at the right" probe window player1 60 1300
"$RUN" --replay >"$WORK/run2.out" 2>&1 &
run2=$!
check "the second run starts its replay" wait_for_line "$WORK/run2.out" "run: replaying"
check "the viewer is up at the left" in_prefix "$second" probe window "复盘" 60 0
# Its start is over: the loaded file's notice is up and Play is ready.
check "the viewer has started" in_prefix "$second" probe play "复盘" 60
[ "$failures" -eq 0 ] || finish_now

# widest_window NAME: the geometry (X Y WIDTH HEIGHT) of the widest X window with NAME in its name.
widest_window() {
    local w best=0 G_X G_Y G_WIDTH G_HEIGHT
    for w in $(xdotool search --name "$1" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w" | sed 's/^/G_/')"
        if [ "${G_WIDTH:-0}" -gt "$best" ]; then best=$G_WIDTH; echo "$G_X $G_Y $G_WIDTH $G_HEIGHT"; fi
    done | tail -n1
}
read -r X1 Y1 W1 H1 <<<"$(widest_window player1)"
read -r X2 Y2 W2 H2 <<<"$(widest_window 复盘)"
echo "table at $X1,$Y1 ${W1}x$H1; viewer at $X2,$Y2 ${W2}x$H2"

# The table's window is clicked (it has the keyboard) and closed by Alt+F4 and the exit dialog.
xdotool mousemove $((X1 + W1 / 3)) $((Y1 + H1 / 3))
sleep 0.5
xdotool click 1
sleep 1
echo "focus after the click on the table: $(xdotool getwindowfocus getwindowname 2>&1)"
xdotool key --clearmodifiers alt+F4
check "Alt+F4 over the table brings the exit dialog, answered" probe answer "确定要离开牌桌" 30
end_within 30 "$run1"; rc=$?
check "the first run ends well ($rc)" test "$rc" -eq 0
echo "focus after the table went: $(xdotool getwindowfocus getwindowname 2>&1)"

# Alt+F4 with the pointer over the viewer, nothing clicked: the viewer closes.
xdotool mousemove $((X2 + W2 / 2)) $((Y2 + H2 / 2))
sleep 1
echo "focus with the pointer over the viewer: $(xdotool getwindowfocus getwindowname 2>&1)"
xdotool key --clearmodifiers alt+F4
end_within 30 "$run2"; rc=$?
cat "$WORK/run2.out"
check "Alt+F4 over the viewer left on the screen closes it ($rc)" test "$rc" -ne 124
check "the second run ends well ($rc)" test "$rc" -eq 0
check "nothing of the first run is left running" nothing_left
check "nothing of the second run is left running" in_prefix "$second" nothing_left
finish
