#!/usr/bin/env bash
# Sets up the machine, builds, and opens a table of the game: a local table host on 127.0.0.1
# (tools/tablehost, the table's own players take every seat no window takes) and Quon.exe joined to it
# with a launch record, as the lobby would start it. Runs on the current display, or under Xvfb
# when there is none. Closing the window ends the table; nothing is left running.
#
#   scripts/run.sh [--players N] [--port P] [--screenshot FILE [--after S]]
#   scripts/run.sh --replay [FILE] [--screenshot FILE [--after S]]
#
#   --players N     N windows (1-4) at the one table, seats 1 to N; default 1
#   --port P        the table's port (default: a free one)
#   --replay [FILE] replays a history file (.Quonh): FILE, else the newest saved game, else a
#                   sample game (one fixed deal, made by tools/samplegame the first time)
#   --screenshot F  saves the screen to F (PNG) after S seconds (--after, default 5), then ends
#                   everything
#
# QUON_NO_BUILD=1 skips set-up and build (the tests run it after their own build).
# QUON_RUN_PREFIX names the wine prefix (default build/wineprefix-run, apart from the tests').
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

fail() {
    echo "run: $*" >&2
    exit 2
}

usage() {
    sed -n '7,8p' "$0" | sed 's/^#  */usage: /'
}

is_number() {
    [[ "$1" =~ ^[0-9]+$ ]]
}

players=1
port=""
replay=0
replay_file=""
shot=""
after=5
while [ $# -gt 0 ]; do
    case "$1" in
        --players)
            [ $# -ge 2 ] && is_number "$2" && [ "$2" -ge 1 ] && [ "$2" -le 4 ] \
                || fail "--players needs a number from 1 to 4"
            players="$2"; shift 2 ;;
        --port)
            [ $# -ge 2 ] && is_number "$2" && [ "$2" -ge 1 ] && [ "$2" -le 65535 ] \
                || fail "--port needs a port number from 1 to 65535"
            port="$2"; shift 2 ;;
        --replay)
            replay=1; shift
            if [ $# -gt 0 ] && [[ "$1" != --* ]]; then
                [ -f "$1" ] || fail "no history file $1"
                replay_file="$(realpath "$1")"; shift
            fi ;;
        --screenshot)
            [ $# -ge 2 ] && [ -n "$2" ] || fail "--screenshot needs a file name"
            shot="$(realpath -m "$2")"; shift 2 ;;
        --after)
            [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+(\.[0-9]+)?$ ]] || fail "--after needs a number of seconds"
            after="$2"; shift 2 ;;
        -h|--help)
            usage; sed -n '10,15p' "$0" | sed 's/^# //'; exit 0 ;;
        *)
            usage >&2; fail "unknown option $1" ;;
    esac
done
if [ "$replay" = 1 ] && [ "$players" != 1 ]; then fail "--replay opens one window: leave out --players"; fi
if [ -n "$shot" ] && [ ! -d "$(dirname "$shot")" ]; then fail "no folder for the screenshot $shot"; fi

# A port given by the user must be free (nothing answers there).
if [ -n "$port" ] && (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    fail "port $port is in use: choose another or leave out --port"
fi

if [ "${QUON_NO_BUILD:-0}" != 1 ]; then
    "$ROOT/scripts/setup.sh"
    "$ROOT/scripts/build.sh"
fi
BIN="$BUILD_DIR/bin"
for f in Quon.exe.so TableHost.exe.so Quon_Board.dll; do
    [ -e "$BIN/$f" ] || fail "$BIN/$f is missing: build first (scripts/build.sh)"
done

source "$ROOT/scripts/wine-env.sh"
# A prefix of the run's own: the tests' prefix (and its wineserver) is never touched, nor that of
# another run from this build folder (making a prefix ready ends its server, and a run's end ends
# every process of its prefix: a shared prefix would kill the other run's windows). The run takes
# the first prefix no other run holds: the named one, else the same name with -2, -3, ... after it.
# It holds it by a lock on PREFIX.lock for as long as it, or anything it started, runs. (A process
# of a run that has just ended can still be going for a moment: the named prefix is waited for up
# to 5 s.)
base_prefix="${QUON_RUN_PREFIX:-$BUILD_DIR/wineprefix-run}"
for n in $(seq 9); do
    WINEPREFIX="$base_prefix"
    [ "$n" -eq 1 ] || WINEPREFIX="$base_prefix-$n"
    exec {prefix_lock}>>"$WINEPREFIX.lock" || fail "cannot make the lock file $WINEPREFIX.lock"
    flock -w "$([ "$n" -eq 1 ] && echo 5 || echo 0)" "$prefix_lock" && break
    exec {prefix_lock}>&-
    [ "$n" -lt 9 ] || fail "nine runs use the prefixes of $base_prefix: close one of them first"
done
export WINEPREFIX
[ "$WINEPREFIX" = "$base_prefix" ] || echo "run: another run uses $base_prefix, this one $WINEPREFIX"
WORK="$WINEPREFIX.work"
mkdir -p "$WORK" || fail "cannot make the folder $WORK"

pids=()
xvfb_pid=""
sleep_pid=""
# end_process PID: asks the process to end and waits for it, 10 s at most; then it is killed.
end_process() {
    local n
    kill "$1" 2>/dev/null || true
    for n in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
# Everything the run started ends with it, however it ends (the last window closed, a refusal, or
# a signal from the shell): the windows and the table, then every process of the run's prefix
# (its wineserver and the service processes), then the display it opened. Each step is bounded.
# Only the script's own shell ends the run: a subshell of it (a command started in the background
# still expanding its words when a signal came) has the same traps but must not end anything, and
# the run's code is the one it was ending with.
cleanup() {
    local status=$? pid
    [ "$BASHPID" -eq "$$" ] || return 0
    trap '' INT TERM HUP
    [ -n "$sleep_pid" ] && end_process "$sleep_pid"
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # A process of the prefix that was starting as the server went (a service the window's start
    # asked for) brings up a server of its own: the prefix is ended once more while a process of it
    # still runs, then what is left is killed. Not this script, a shell it runs under or the display
    # it opened (their environment names the prefix too).
    local own=" $xvfb_pid " p=$$ round left
    while [ -n "$p" ] && [ "$p" -gt 1 ] 2>/dev/null; do
        own+="$p "
        p="$(awk '{print $4}' "/proc/$p/stat" 2>/dev/null || true)"
    done
    for round in 1 2 3; do
        if [ "$round" -lt 3 ]; then
            timeout -k 5 30 wineserver -k >/dev/null 2>&1 || true
            timeout -k 5 30 wineserver -w >/dev/null 2>&1 || true
        fi
        left=""
        for pid in $(prefix_processes "$WINEPREFIX"); do [[ "$own" == *" $pid "* ]] || left+="$pid "; done
        [ -z "$left" ] && break
        if [ "$round" -lt 3 ]; then sleep 1; else kill -9 $left 2>/dev/null || true; fi
    done
    for pid in "${pids[@]}"; do end_process "$pid"; done
    [ -n "$xvfb_pid" ] && end_process "$xvfb_pid"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# The display: the current one when it opens, else a fresh Xvfb screen.
if [ -n "${DISPLAY:-}" ]; then
    import -window root -crop 1x1+0+0 png:/dev/null >/dev/null 2>&1 \
        || fail "cannot open the display $DISPLAY (unset DISPLAY to run under Xvfb)"
else
    Xvfb -displayfd 4 -screen 0 1280x800x24 -nolisten tcp 4>"$WORK/xvfb.display" >"$WORK/xvfb.log" 2>&1 </dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$WORK/xvfb.display" ] && break; sleep 0.1; done
    [ -s "$WORK/xvfb.display" ] || fail "Xvfb did not start (see $WORK/xvfb.log)"
    export DISPLAY=":$(head -n1 "$WORK/xvfb.display")"
fi

prepare_run_prefix || fail "the wine prefix $WINEPREFIX could not be made ready"

# wine puts an argument in quotes on the command line only when it holds a space; the history path
# after /shellOpen must be quoted, as the shell's file association passes it. The file is reached
# through a folder whose name holds a space.
quoted_history_path() {
    local link="$WORK/history files"
    mkdir -p "$link"
    ln -sf "$1" "$link/$(basename "$1")"
    windows_path "$link/$(basename "$1")"
}

# The folder of the saved games: "SavePath" of the player's Quon.ini in the game's data folder
# (My Documents\tevarin\Quon), by default the "Quon复盘" folder there.
saved_games_folder() {
    local docs data path
    for docs in "$WINEPREFIX"/drive_c/users/*/Documents; do
        [ "$(basename "$(dirname "$docs")")" = Public ] && continue
        data="$docs/tevarin/Quon"
        path=""
        if [ -f "$data/Quon.ini" ]; then
            path="$(iconv -f GBK -t UTF-8 "$data/Quon.ini" 2>/dev/null | tr -d '\r' | sed -n 's/^SavePath=//p' | head -n1)"
        fi
        if [ -n "$path" ]; then wine64 winepath -u "$path" 2>/dev/null; else echo "$data/Quon复盘"; fi
        return
    done
}

newest_saved_game() {
    local folder
    folder="$(saved_games_folder)"
    if [ -n "$folder" ] && [ -d "$folder" ]; then
        find "$folder" -maxdepth 1 -name '*.Quonh' -type f -printf '%T@ %p\n' | sort -rn | head -n1 | cut -d' ' -f2-
    fi
}

cd "$BIN"
if [ "$replay" = 1 ]; then
    if [ -z "$replay_file" ]; then replay_file="$(newest_saved_game)"; fi
    if [ -z "$replay_file" ]; then
        replay_file="$WORK/示例对局.Quonh"
        if [ ! -f "$replay_file" ]; then
            wine64 ./SampleGame.exe.so "$(windows_path "$replay_file")" >"$WORK/sample.log" 2>&1 </dev/null \
                || fail "cannot make the sample game (see $WORK/sample.log)"
        fi
    fi
    echo "run: replaying $replay_file"
    history_arg="$(quoted_history_path "$replay_file")"
    wine64 ./Quon.exe.so /shellOpen "$history_arg" >"$WORK/quon-1.log" 2>&1 </dev/null &
    pids+=($!)
    windows=("${pids[@]}")
else
    # The table: the player's seats and the rest played by the rules library.
    host_out="$WORK/tablehost.out"
    : >"$host_out"
    wine64 ./TableHost.exe.so --port "${port:-0}" --clients "$players" >"$host_out" 2>&1 </dev/null &
    host_pid=$!
    pids+=("$host_pid")
    table_port=""
    for _ in $(seq 300); do
        table_port="$(sed -n 's/^TableHost: listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$host_out")"
        [ -n "$table_port" ] && break
        kill -0 "$host_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$table_port" ]; then
        if [ -n "$port" ]; then fail "cannot open the table on 127.0.0.1:$port (is the port in use?)"; fi
        fail "the table host did not start (see $host_out)"
    fi
    echo "run: table on 127.0.0.1:$table_port, $players window(s)"
    windows=()
    for seat in $(seq "$players"); do
        # The launch record, 13 arguments as the lobby gives them: seat (1-based), account,
        # nickname, enter text, enter number, room text, server address and port, pass text,
        # chat text, chat number, own-row column text, chat value.
        wine64 ./Quon.exe.so "$seat" "player$seat" "玩家$seat" "quon" 1 "本地牌桌" 127.0.0.1 "$table_port" \
            local 127.0.0.1 0 "-" 0 >"$WORK/quon-$seat.log" 2>&1 </dev/null &
        pids+=($!)
        windows+=($!)
        # One window after the other: each enters the table before the next starts (the seats
        # follow the windows' order), on a busy machine too.
        for _ in $(seq 600); do
            [ "$seat" -lt "$players" ] || break
            grep -q "^TableHost: player$seat sits" "$host_out" && break
            kill -0 "${windows[-1]}" 2>/dev/null || break
            sleep 0.1
        done
    done
fi

if [ -n "$shot" ]; then
    # In the background, so that a signal ends the run at once rather than after the wait.
    sleep "$after" &
    sleep_pid=$!
    wait "$sleep_pid" || true
    sleep_pid=""
    for pid in "${windows[@]}"; do
        if ! kill -0 "$pid" 2>/dev/null; then
            rc=0; wait "$pid" || rc=$?
            fail "Quon.exe ended early (code $rc), see $WORK/quon-*.log"
        fi
    done
    import -window root "$shot"
    echo "run: screenshot saved to $shot"
else
    # The table stays open while any window is open; closing the last one ends it. The run ends
    # with the code of the first window that ended with an error (1: its start failed, 2: the
    # connection was lost; see README), else 0.
    code=0
    for i in "${!windows[@]}"; do
        rc=0
        wait "${windows[$i]}" || rc=$?
        if [ "$rc" -ne 0 ]; then
            echo "run: Quon.exe (window $((i + 1))) ended with code $rc, see $WORK/quon-$((i + 1)).log" >&2
            if [ "$code" -eq 0 ]; then code=$rc; fi
        fi
    done
    exit "$code"
fi
