#!/usr/bin/env bash
# Minimise on a display without a window manager (the run script's own Xvfb), driven by the mouse and
# keyboard of the X server: the caption's minimise button, then a click on the window brings back a
# table that goes on painting, and Alt+F4 reaches the exit dialog, whose answer ends the run.
source "$(dirname "$0")/e2e-common.sh"
RUN="$ROOT/scripts/run.sh"
command -v xdotool >/dev/null || { echo "FAILED: xdotool is missing (scripts/setup.sh installs it)"; finish_now; }

start_display
prepare_e2e_prefix >/dev/null || finish_now

"$RUN" >"$WORK/run.out" 2>&1 &
run_pid=$!
check "the table opens" table_opens "$WORK/run.out" "$run_pid"
check "the window shows the table" probe table player1 120
[ "$failures" -eq 0 ] || finish_now

# The window on the X screen: the widest X window named after the player.
read -r X Y WIDTH HEIGHT <<<"$(widest_window player1)"
X=${X:-0}; Y=${Y:-0}; WIDTH=${WIDTH:-0}; HEIGHT=${HEIGHT:-0}
echo "window at $X,$Y ${WIDTH}x$HEIGHT"
check "the window is on the X screen" test "$WIDTH" -gt 600
[ "$failures" -eq 0 ] || finish_now

# shot FILE [BAND]: the window's place on the screen; with BAND only the lower band of the table
# part, where the own hand lies (played from as the table plays on), apart from the notices that
# stand in the middle as windows of their own.
shot() {
    local geometry="${WIDTH}x${HEIGHT}+$X+$Y"
    [ -n "${2:-}" ] && geometry="$((WIDTH * 2 / 3))x$((HEIGHT / 5))+$X+$((Y + HEIGHT * 3 / 4))"
    import -window root -crop "$geometry" +repage "$1" 2>/dev/null
}
# paints_on SECONDS: the hand's band of the window changes within SECONDS (the table plays on: the
# seat's clock counts, its cards are played for it). A window that stands with its last picture
# never changes.
paints_on() {
    local i
    shot "$WORK/before.png" band || return 1
    for i in $(seq "$1"); do
        sleep 1
        shot "$WORK/after.png" band || return 1
        [ "$(compare -metric AE "$WORK/before.png" "$WORK/after.png" null: 2>&1)" != 0 ] && return 0
    done
    return 1
}

# The caption's minimise button: the third from the right (min,RT,(68,6,96,28) of the game
# window's layout).
xdotool mousemove $((X + WIDTH - 82)) $((Y + 17)) click 1
sleep 2
# A click on the table, away from its buttons, brings the window back (or finds it live).
xdotool mousemove $((X + WIDTH / 3)) $((Y + HEIGHT / 3)) click 1
check "after minimise and a click the window shows the table again" probe table player1 30
check "the table paints on" paints_on 90
shot "$WORK/restored.png"

# Alt+F4 on the window reaches the exit dialog; leaving ends the run.
xdotool mousemove $((X + WIDTH / 3)) $((Y + HEIGHT / 3)) click 1
xdotool key --clearmodifiers alt+F4
check "Alt+F4 brings the exit dialog, whose answer leaves the table" probe answer "确定要离开牌桌" 30
end_within 30 "$run_pid"; rc=$?
cat "$WORK/run.out"
check "the run ends well after leaving ($rc)" test "$rc" -eq 0
check "nothing is left running" nothing_left

finish
