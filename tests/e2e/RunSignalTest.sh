#!/usr/bin/env bash
# The run command ended from the shell (a TERM or a HUP to its process) ends everything it started,
# as closing the window does: the windows, the table host, the prefix's wineserver and its service
# processes, and the display it opened itself. Only the processes of this run's prefix are looked at.
source "$(dirname "$0")/e2e-common.sh"
RUN="$ROOT/scripts/run.sh"

start_display
prepare_e2e_prefix >/dev/null || finish_now
HOST_OUT="$E2E_PREFIX.work/tablehost.out"

# signalled NAME SIGNAL CODE SEATED ARGS...: runs the command, waits until the windows sit at the
# table (SEATED: the last player's account) or, without one, until the run is under way, sends the
# signal and expects the run to end with CODE within 60 s, leaving nothing behind.
signalled() {
    local name="$1" signal="$2" code="$3" seated="$4"; shift 4
    local out="$WORK/$name.out" rc=0
    rm -f "$HOST_OUT"
    "$@" >"$out" 2>&1 </dev/null &
    local run_pid=$!
    if [ -n "$seated" ]; then
        if ! wait_for_line "$HOST_OUT" "TableHost: $seated sits"; then
            # What the table saw and what of the run was running, for a start that did not come through.
            echo "FAILED: $name: the window of $seated sits at the table"; failures=$((failures + 1))
            echo "--- the table host's output:"; cat "$HOST_OUT"
            local running; running="$(e2e_processes)"
            [ -z "$running" ] || ps -o pid,stat,etime,args -p "$(echo $running | tr ' ' ',')"
        else
            echo "ok: $name: the window of $seated sits at the table"
        fi
    else
        check "$name: the run is under way" wait_for_line "$out" "run: "
    fi
    kill "-$signal" "$run_pid"
    end_within 60 "$run_pid" || rc=$?
    cat "$out"
    check "$name: the run ends with code $code (got $rc)" test "$rc" -eq "$code"
    check "$name: nothing of the run is left running" nothing_left
    check "$name: nothing of the run holds its prefix" prefix_released "$E2E_PREFIX"
}

# A healthy window before Start, on the display of the test.
signalled term-one TERM 143 player1 "$RUN"
# Two windows, on a display the run opens itself (Xvfb of its own).
signalled hup-two HUP 129 player2 env -u DISPLAY "$RUN" --players 2
# Waiting to take a screenshot: ended at once, not once the wait is over.
signalled term-screenshot TERM 143 player1 "$RUN" --screenshot "$WORK/never.png" --after 300
check "the screenshot that was not due is not taken" test ! -e "$WORK/never.png"
# The viewer.
signalled hup-replay HUP 129 "" "$RUN" --replay

finish
