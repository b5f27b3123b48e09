# Sourced by the end-to-end tests: a display of their own, the run script without set-up and
# build, the wine environment for the probe, and checks of what is left behind.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
: "${BUILD_DIR:?}" "${QUON_PROBE:?}"
export QUON_NO_BUILD=1
# A prefix of the end-to-end tests (never the unit tests' one): the test worker's, when
# scripts/test.sh made workers ready (tests run side by side then), else the build folder's one.
source "$ROOT/scripts/test-workers.sh"
if take_test_worker "$BUILD_DIR" "$0" "$@"; then
    E2E_PREFIX="$BUILD_DIR/wineprefix-e2e-w$TEST_WORKER"
    export QUON_TEST_WORK="$BUILD_DIR/testwork/w$TEST_WORKER"
else
    E2E_PREFIX="$BUILD_DIR/wineprefix-e2e"
    export QUON_TEST_WORK="$BUILD_DIR/testwork"
fi
export QUON_RUN_PREFIX="$E2E_PREFIX"
# The prefixes the test made ready (a second run takes one of its own), and the one the checks
# look into: E2E_PREFIX unless a check is made by in_prefix.
e2e_prefixes=("$E2E_PREFIX")
check_prefix=""
WORK="$QUON_TEST_WORK/$(basename "$0" .sh)"
rm -rf "$WORK"
mkdir -p "$WORK"

failures=0
check() {  # check DESCRIPTION COMMAND...
    local what="$1"; shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

xvfb_pid=""
start_display() {
    # Wide enough for two windows side by side.
    Xvfb -displayfd 4 -screen 0 2600x820x24 -nolisten tcp 4>"$WORK/display" >"$WORK/xvfb.log" 2>&1 </dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
    [ -s "$WORK/display" ] || { echo "FAILED: Xvfb did not start (see $WORK/xvfb.log)"; finish_now; }
    export DISPLAY=":$(head -n1 "$WORK/display")"
}

# start_window_manager: twm on the test's display, placing each window where it asks to be (no
# placement by hand) and with the core fonts every X server has; waits until it manages the display.
wm_pid=""
start_window_manager() {
    command -v twm >/dev/null || { echo "FAILED: twm is missing (scripts/setup.sh installs it)"; finish_now; }
    printf '%s\n' 'TitleFont "fixed"' 'ResizeFont "fixed"' 'MenuFont "fixed"' 'IconFont "fixed"' \
        'IconManagerFont "fixed"' 'RandomPlacement' 'UsePPosition "on"' 'NoGrabServer' >"$WORK/twmrc"
    twm -f "$WORK/twmrc" >"$WORK/twm.log" 2>&1 </dev/null &
    wm_pid=$!
    local _
    for _ in $(seq 100); do
        (source "$ROOT/scripts/wine-env.sh" && window_manager_runs) && return 0
        sleep 0.1
    done
    echo "FAILED: twm does not manage the display (see $WORK/twm.log)"
    finish_now
}

# prepare_e2e_prefix [PREFIX]: the prefix (E2E_PREFIX when none is named) made ready as the run
# script makes it, with the game's data folder (My Documents) inside the prefix instead of wine's
# link to the home folder: the tests leave the user's files alone. Prints the data folder of the
# game; says why and fails when the prefix could not be made ready.
prepare_e2e_prefix() {
    local rc=0 prefix="${1:-$E2E_PREFIX}"
    [[ " ${e2e_prefixes[*]} " == *" $prefix "* ]] || e2e_prefixes+=("$prefix")
    timeout -k 10 300 bash -c \
        'source "$0/scripts/wine-env.sh" && WINEPREFIX="$1" && prepare_run_prefix && own_documents_folder' \
        "$ROOT" "$prefix" >"$WORK/prefix.out" 2>&1 </dev/null || rc=$?
    if [ "$rc" -ne 0 ]; then
        echo "FAILED: the prefix could not be made ready ($rc): $(cat "$WORK/prefix.out")" >&2
        return 1
    fi
    local docs
    for docs in "$prefix"/drive_c/users/*/Documents; do
        [ "$(basename "$(dirname "$docs")")" = Public ] && continue
        echo "$docs/tevarin/Quon"
        return
    done
}

# in_prefix PREFIX COMMAND...: the check COMMAND (probe, close_windows, nothing_left) made in
# another prefix of the test than E2E_PREFIX.
in_prefix() {
    local check_prefix="$1"
    shift
    "$@"
}

# probe COMMAND TITLE SECONDS [X]: QuonProbe in the run's prefix and on the display; prints what it
# said. Its output goes to a file, never through a pipe: a wine process that starts the prefix's
# server or desktop process hands them its error output, and they outlive it (a reader of that pipe
# would wait for the end of the whole run). The probe keeps to SECONDS; one that does not come back
# is ended 30 s later.
probe_count=0
probe_out=""
probe() {
    local rc=0
    probe_count=$((probe_count + 1))
    probe_out="$WORK/probe-$BASHPID-$probe_count-$1.out"
    timeout -k 5 $(( $3 + 30 )) bash -c \
        'source "$0/scripts/wine-env.sh" && WINEPREFIX="$1" && shift && exec wine64 "$QUON_PROBE" "$@"' \
        "$ROOT" "${check_prefix:-$E2E_PREFIX}" "$@" >"$probe_out" 2>&1 </dev/null || rc=$?
    cat "$probe_out"
    [ "$rc" -eq 124 ] && echo "probe: ended after $(( $3 + 30 )) s"
    [ "$rc" -eq 0 ] && grep -q '^probe: passed' "$probe_out"
}

# not_loaded TITLE SECONDS LIBRARY...: the process of the window with TITLE has loaded none of the
# libraries (names as the system lists them, any case).
not_loaded() {
    local title="$1" seconds="$2" lib
    shift 2
    probe libraries "$title" "$seconds" || return 1
    for lib in "$@"; do
        if grep -qiF "probe: library $lib" "$probe_out"; then echo "  $lib is loaded"; return 1; fi
    done
}

# close_windows TITLE SECONDS: asks the windows to close (answering the exit question). The run
# script ends the prefix's processes, the probe among them, once the last window is gone: that the
# windows went is checked by the run's end, here only that they were asked.
close_windows() {
    probe close "$@"
    grep -q '^probe: asked [1-9]' "$probe_out"
}

# widest_window NAME: the geometry (X Y WIDTH HEIGHT) of the widest X window with NAME in its name;
# nothing when there is none.
widest_window() {
    local w best=0 G_X G_Y G_WIDTH G_HEIGHT
    for w in $(xdotool search --name "$1" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w" | sed 's/^/G_/')"
        if [ "${G_WIDTH:-0}" -gt "$best" ]; then best=$G_WIDTH; echo "$G_X $G_Y $G_WIDTH $G_HEIGHT"; fi
    done | tail -n1
}

# Processes of the prefix still running (their pids), none when all is gone.
source "$ROOT/scripts/prefix-processes.sh"
e2e_processes() {
    prefix_processes "${check_prefix:-$E2E_PREFIX}"
}

# wait_for_line OUTPUT-FILE TEXT: until the run script has written the text (a line starting with it).
wait_for_line() {
    for _ in $(seq 600); do
        grep -q "^$2" "$1" 2>/dev/null && return 0
        sleep 0.2
    done
    return 1
}

# wait_for_table OUTPUT-FILE RUN-PID: until the run script has opened its table (the prefix is ready
# then), or has ended without it; prints the table's port.
wait_for_table() {
    local port="" running=1
    for _ in $(seq 600); do
        [ "$running" = 1 ] || break
        kill -0 "$2" 2>/dev/null || running=0
        # Read after the check: a run that ended had written all it wrote.
        port="$(sed -n 's/^run: table on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$1")"
        [ -n "$port" ] && break
        sleep 0.2
    done
    echo "$port"
    [ -n "$port" ]
}

# table_opens OUTPUT-FILE RUN-PID: the check that the run opened its table; what the run said when it
# did not.
table_opens() {
    wait_for_table "$@" >/dev/null && return 0
    echo "  the run said: $(cat "$1")"
    return 1
}

# end_within SECONDS PID: waits for the process to end; kills it when it does not; its exit code
# (124 when it had to be killed).
end_within() {
    local n=$(( $1 * 5 )) rc=0
    for _ in $(seq "$n"); do kill -0 "$2" 2>/dev/null || break; sleep 0.2; done
    if kill -0 "$2" 2>/dev/null; then
        # Asked to end, it ends what it started; one that does not within 10 s is killed.
        kill "$2" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$2" 2>/dev/null || break; sleep 0.2; done
        kill -9 "$2" 2>/dev/null; wait "$2" 2>/dev/null
        return 124
    fi
    wait "$2" || rc=$?
    return "$rc"
}

nothing_left() {
    local left
    left="$(e2e_processes)"
    [ -z "$left" ] || { echo "left running:"; ps -o pid,args -p "$(echo $left | tr ' ' ',')"; return 1; }
}

# prefix_released PREFIX: nothing a run started holds the run's lock on PREFIX any more (a process
# that outlives the run, even a moment, makes the next run take another prefix); names the holders
# when the lock is still held after 60 s.
prefix_released() {
    local lock="$1.lock" p
    [ -e "$lock" ] || return 0
    flock -w 60 "$lock" true && return 0
    echo "still holding $lock:"
    # Any thread's files: a process whose first thread has ended shows them only under its others.
    for p in /proc/[0-9]*; do
        ls -l "$p"/task/*/fd 2>/dev/null | grep -q " $lock\$" && ps -o pid,stat,args -p "${p#/proc/}" | tail -n +2
    done
    return 1
}

# finish_now: ends the test at once (a step that everything after it needs failed).
finish_now() {
    failures=$((failures + 1))
    finish
}

finish() {
    local pid prefix
    for prefix in "${e2e_prefixes[@]}"; do
        for pid in $(prefix_processes "$prefix"); do kill "$pid" 2>/dev/null; done
    done
    if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
    if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
    echo "all checks passed"
    exit 0
}
