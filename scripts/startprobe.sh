#!/usr/bin/env bash
# Measures the program's start, idle load and memory against the smallest window program of the
# toolchain (StartAnchor), side by side in one run, on an Xvfb display of its own without a window
# manager, in a prefix of its own:
#   - start: from launch until the window (at least 1000x700) is complete (tools/startprobe/PaintWatch.c:
#     the last change of its picture but animations such as the lanterns and the caret, then 1.5 s
#     without one), the same measure for the program and every anchor, median of runs; also when it
#     was first mapped and painted. Each ratio names its anchor: the minimal window (StartAnchor, the
#     yardstick of the start), the anchor that makes the table's window tree first (StartAnchor tree:
#     the system's own share of a start with the program's windows, the chat pane's web browser made
#     once the window has painted, as the table makes it), the same tree without the browser
#     (StartAnchor tree bare, "tree-bare": the tree anchor as measured before it had the browser),
#     and, as a diagnostic only, the anchor that first loads the program's libraries and reads its
#     settings as the program does and then makes that tree (StartAnchor libs: it copies the
#     program's own start-up choices); and the anchor that makes all of the program's calls at its
#     start and nothing of its own (StartAnchor calls: the libraries and settings of "libs", the
#     pictures the table reads, each decoded once into its section, the tree, the room composed once
#     at the first paint): the program against it shows what the program adds to its calls, and it
#     against the minimal window what those calls cost by themselves;
#   - viewer: the history viewer opened on a saved game (the sample game), until complete, against
#     the minimal window, against the anchor that makes the viewer's window tree with its browser
#     (StartAnchor viewer, "viewer-tree") and against the anchor that makes the viewer's calls
#     (StartAnchor viewer calls, "viewer-calls": its libraries, settings, pictures, tree and notice);
#   - resident size of each start once complete (the tree anchors': what the window tree and the
#     browser cost in Wine, the floor of the memory goal);
#   - idle: CPU of the process and of the prefix's wineserver over an interval at the table before
#     Start (Quon) or at rest (the anchor);
#   - memory: resident size at rest, after the idle interval's start;
#   - requests: wineserver requests of the process until its window is complete and quiet (wine's +server
#     channel), by thread and by request, also for the anchors with the table's window tree and with
#     the program's libraries and settings before it;
#   - idle requests: wineserver requests per second of the process at rest, by thread and by request
#     (--idle-requests, the anchor with its 500 ms timer and the rest anchor beside it).
# The anchor is measured at rest four times: painted once and left alone, with a 500 ms timer that
# repaints a small area (what the table's lanterns need at the least), and as the rest anchor
# (StartAnchor rest: the table's window tree with the chat pane's browser, focused input line,
# one-second idle clock and lantern thread made of the same system calls as the program's, nothing of
# the program's own; "rest-bare" without the browser, as measured before it). The ratios of the
# program's idle load and requests to the anchor with its timer and to the rest anchors close the
# block. An anchor whose browser could not be made says so. --runs 0 measures no start.
# Needs a build (scripts/build.sh). Prints one block of figures.
#
#   scripts/startprobe.sh [--managed N|Y] [--runs N] [--idle SECONDS] [--requests] [--idle-requests]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

managed=Y
runs=5
idle=60
requests=0
idle_requests=0
while [ $# -gt 0 ]; do
    case "$1" in
        --managed) managed="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --idle) idle="$2"; shift 2 ;;
        --requests) requests=1; shift ;;
        --idle-requests) idle_requests=1; shift ;;
        *) echo "usage: scripts/startprobe.sh [--managed N|Y] [--runs N] [--idle SECONDS] [--requests] [--idle-requests]" >&2; exit 2 ;;
    esac
done

BIN="$BUILD_DIR/bin"
for f in Quon.exe.so TableHost.exe.so StartAnchor.exe.so; do
    [ -e "$BIN/$f" ] || { echo "startprobe: $BIN/$f is missing: build first" >&2; exit 2; }
done
source "$ROOT/scripts/wine-env.sh"
export WINEPREFIX="$BUILD_DIR/wineprefix-probe"
WORK="$WINEPREFIX.work"
mkdir -p "$WORK"
cc -O2 -o "$WORK/PaintWatch" "$ROOT/tools/startprobe/PaintWatch.c" -lX11

pids=()
xvfb_pid=""
server_pid=""
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

Xvfb -displayfd 4 -screen 0 1280x800x24 -nolisten tcp 4>"$WORK/xvfb.display" >"$WORK/xvfb.log" 2>&1 </dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$WORK/xvfb.display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$WORK/xvfb.display")"

prepare_run_prefix || { echo "startprobe: the prefix could not be made ready" >&2; exit 2; }
if [ "$managed" = N ]; then
    wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
else
    wine64 reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1 || true
fi
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
wineserver -f -p >"$WORK/wineserver.log" 2>&1 </dev/null &
server_pid=$!
wine64 cmd /c exit >/dev/null 2>&1 </dev/null || true

# cpu_ns PID: the time a process's threads have run, in nanoseconds (the scheduler's own count: the
# clock ticks of /proc/PID/stat are 10 ms, too coarse for a table at rest).
cpu_ns() {
    cat "/proc/$1/task/"*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%.0f\n", n}'
}

rss_mib() {
    awk '/^VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$1/status" 2>/dev/null || echo 0
}

# The median of the numbers read, a run that never mapped or painted (-1) left out ("-" when none is
# left).
median() {
    awk '$1 >= 0' | sort -n | awk '{a[NR] = $1} END {print NR == 0 ? "-" : (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'
}

host_pid=""
start_host() {
    local out="$WORK/tablehost.out"
    : >"$out"
    wine64 ./TableHost.exe.so --port 0 --clients 1 >"$out" 2>&1 </dev/null &
    host_pid=$!
    pids+=("$host_pid")
    table_port=""
    for _ in $(seq 300); do
        table_port="$(sed -n 's/^TableHost: listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$out")"
        [ -n "$table_port" ] && break
        sleep 0.05
    done
    [ -n "$table_port" ] || { echo "startprobe: the table host did not start" >&2; exit 1; }
}

stop_pid() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# stop_table: the table's window ($watched_pid), then its host once the window is gone and the host
# has closed its side of their connection. Wine's server fails (and every process of the prefix
# with it) when a host is ended while the server tells it of its peer's close. The window is the
# watcher's child, not this script's: its end is waited for here.
stop_table() {
    stop_pid "$watched_pid"
    local _
    for _ in $(seq 200); do [ -d "/proc/$watched_pid" ] || break; sleep 0.05; done
    for _ in $(seq 200); do
        [ -z "$(ss -Htn state close-wait "( sport = :$table_port )" 2>/dev/null)" ] && break
        sleep 0.05
    done
    stop_pid "$host_pid"
}

quon_command() {
    echo wine64 ./Quon.exe.so 1 player1 玩家1 quon 1 本地牌桌 127.0.0.1 "$table_port" local 127.0.0.1 0 - 0
}

# watch NAME COMMAND...: one start; appends "mapped painted complete resident-MiB" to $WORK/NAME.times
# (resident once complete), leaves the pid in $watched_pid.
watch_start() {
    local name="$1"; shift
    local line
    line="$("$WORK/PaintWatch" 1000 700 60000 "$@" </dev/null 2>"$WORK/$name.watch.err")" || true
    watched_pid="$(echo "$line" | awk '{print $8}')"
    [ -n "$watched_pid" ] && pids+=("$watched_pid")
    local rss=-1
    [ -n "$watched_pid" ] && rss="$(rss_mib "$watched_pid")"
    echo "$line" | awk -v rss="$rss" '{print $2, $4, $6, rss}' >>"$WORK/$name.times"
}

viewer_command() {
    echo wine64 ./Quon.exe.so /shellOpen "$(windows_path "$WORK/sample.Quonh")"
}

cd "$BIN"
rm -f "$WORK"/*.times "$WORK"/*.watch.err
if [ "$runs" -gt 0 ] && [ ! -s "$WORK/sample.Quonh" ]; then
    wine64 ./SampleGame.exe.so "$(windows_path "$WORK/sample.Quonh")" >"$WORK/sample.log" 2>&1 </dev/null ||
        { echo "startprobe: cannot make the sample game (see $WORK/sample.log)" >&2; exit 1; }
fi
for run in $(seq "$runs"); do
    watch_start anchor wine64 ./StartAnchor.exe.so
    stop_pid "$watched_pid"
    watch_start tree wine64 ./StartAnchor.exe.so tree
    stop_pid "$watched_pid"
    watch_start tree-bare wine64 ./StartAnchor.exe.so tree bare
    stop_pid "$watched_pid"
    watch_start libs wine64 ./StartAnchor.exe.so libs
    stop_pid "$watched_pid"
    watch_start calls wine64 ./StartAnchor.exe.so calls
    stop_pid "$watched_pid"
    start_host
    # shellcheck disable=SC2046
    watch_start quon $(quon_command)
    stop_table
    # shellcheck disable=SC2046
    watch_start viewer $(viewer_command)
    stop_pid "$watched_pid"
    watch_start viewer-tree wine64 ./StartAnchor.exe.so viewer
    stop_pid "$watched_pid"
    watch_start viewer-calls wine64 ./StartAnchor.exe.so viewer calls
    stop_pid "$watched_pid"
done

# Idle and memory: one more start of each, left at rest.
measure_idle() {
    local name="$1" pid="$2"
    sleep 5
    local rss c0 s0 c1 s1
    rss="$(rss_mib "$pid")"
    # The prefix's wineserver as it runs now (the one started above, unless it gave way to another).
    local server p
    server="$server_pid"
    for p in /proc/[0-9]*; do
        if [ "$(basename "$(readlink "$p/exe" 2>/dev/null)")" = wineserver64 ] &&
            tr '\0' '\n' 2>/dev/null <"$p/environ" | grep -qx "WINEPREFIX=$WINEPREFIX"; then
            server="${p#/proc/}"
        fi
    done
    c0="$(cpu_ns "$pid")"; s0="$(cpu_ns "$server")"
    sleep "$idle"
    c1="$(cpu_ns "$pid")"; s1="$(cpu_ns "$server")"
    awk -v n="$name" -v r="$rss" -v c="$((c1 - c0))" -v s="$((s1 - s0))" -v t="$idle" \
        'BEGIN {printf "%-13s idle over %ds: process %.3f %%, wineserver %.3f %%; resident %s MiB\n", n, t, c * 100 / 1e9 / t, s * 100 / 1e9 / t, r}'
    # Process and wineserver together, in nanoseconds, for the ratios at the end.
    echo "$name $((c1 - c0 + s1 - s0))" >>"$WORK/idle.figures"
}

# ratio_line WHAT FILE NAME1 NAME2: "WHAT ratio NAME1/NAME2: R x" from the figures of FILE.
ratio_line() {
    awk -v what="$1" -v a="$3" -v b="$4" '$1 == a {x = $2} $1 == b {y = $2}
        END {if (y > 0) printf "%s ratio %s/%s: %.2fx\n", what, a, b, x / y; else printf "%s ratio %s/%s: -\n", what, a, b}' "$2"
}

rm -f "$WORK/idle.figures" "$WORK/requests.figures" "$WORK/start-requests.figures"
watch_start anchor-idle wine64 ./StartAnchor.exe.so
measure_idle anchor "$watched_pid"
stop_pid "$watched_pid"
watch_start anchor-timer wine64 ./StartAnchor.exe.so timer
measure_idle anchor+timer "$watched_pid"
stop_pid "$watched_pid"
watch_start rest-anchor-idle wine64 ./StartAnchor.exe.so rest
measure_idle rest-anchor "$watched_pid"
stop_pid "$watched_pid"
watch_start rest-bare-idle wine64 ./StartAnchor.exe.so rest bare
measure_idle rest-bare "$watched_pid"
stop_pid "$watched_pid"
start_host
# shellcheck disable=SC2046
watch_start quon-idle $(quon_command)
measure_idle quon "$watched_pid"
import -window root "$WORK/idle.png" 2>/dev/null || true
stop_table

if [ "$runs" -gt 0 ]; then
declare -A complete
echo "Managed=$managed, $runs runs, load $(cut -d' ' -f1-3 /proc/loadavg) at the end, medians in ms:"
starts="anchor tree tree-bare libs calls quon viewer viewer-tree viewer-calls"
for name in $starts; do
    complete[$name]="$(awk '{print $3}' "$WORK/$name.times" | median)"
    printf '%-11s  mapped %s painted %s complete %s resident %s MiB   (complete, all: %s)\n' "$name" \
        "$(awk '{print $1}' "$WORK/$name.times" | median)" "$(awk '{print $2}' "$WORK/$name.times" | median)" \
        "${complete[$name]}" "$(awk '{print $4}' "$WORK/$name.times" | median)" \
        "$(awk '{print $3}' "$WORK/$name.times" | tr '\n' ' ')"
done
for name in $starts; do
    never="$(awk '$3 < 0' "$WORK/$name.times" | wc -l)"
    [ "$never" -eq 0 ] || echo "$name: $never of $runs runs never complete (left out of the medians)"
done
# ratio NAME ANCHOR NOTE: the medians of the complete start, and the median of each run's own ratio
# (the two starts of a run follow each other, under the same load).
start_ratio() {
    local paired
    paired="$(awk 'NR == FNR {a[FNR] = $3; next} a[FNR] > 0 && $3 > 0 {print a[FNR] / $3}' "$WORK/$1.times" "$WORK/$2.times" | median)"
    awk -v a="${complete[$2]}" -v q="${complete[$1]}" -v n="$1" -v m="$2" -v note="$3" -v p="$paired" \
        'BEGIN {if (a > 0 && q > 0) printf "start ratio %s/%s (to complete): %.2fx, run by run %.2fx%s\n", n, m, q / a, p, note}'
}
start_ratio quon anchor " (against the minimal window)"
start_ratio quon tree " (against the table's window tree with its browser)"
start_ratio quon tree-bare " (against the table's window tree without the browser, as before)"
start_ratio quon libs " (diagnostic only: the anchor copies the program's start-up choices)"
start_ratio viewer anchor " (history viewer against the minimal window)"
start_ratio viewer viewer-tree " (history viewer against the viewer's window tree with its browser)"
# The program against the least program making its calls, and what those calls cost by themselves.
start_ratio quon calls " (against the anchor making the program's calls: libraries, settings, tree, pictures)"
start_ratio viewer viewer-calls " (history viewer against the anchor making the viewer's calls)"
start_ratio calls anchor " (the program's calls made by the least program, against the minimal window)"
start_ratio viewer-calls anchor " (the viewer's calls made by the least program, against the minimal window)"
fi

if [ "$requests" = 1 ] || [ "$idle_requests" = 1 ]; then
    # The wineserver's own trace (-d1) names every request with the client thread's id; a process's
    # threads are found by their unix pid in init_first_thread/init_thread.
    # A wine process still ending may start a server of its own once the old one is gone; the
    # tracing server then finds the prefix taken and leaves. It is started again until it is the
    # one that serves the prefix (it traced the first process).
    trace="$WORK/server-trace.log"
    for attempt in 1 2 3 4 5; do
        wineserver -k >/dev/null 2>&1 || true
        wineserver -w >/dev/null 2>&1 || true
        wait "$server_pid" 2>/dev/null || true
        wineserver -f -p -d1 >/dev/null 2>"$trace" </dev/null &
        server_pid=$!
        wine64 cmd /c exit >/dev/null 2>&1 </dev/null || true
        kill -0 "$server_pid" 2>/dev/null && grep -q ': init_first_thread(' "$trace" && break
        [ "$attempt" -lt 5 ] || { echo "startprobe: the tracing wineserver did not take the prefix" >&2; exit 1; }
    done
    # PID [NAME]: requests of the process's threads until it was ended, by thread and by kind; with
    # NAME the total is kept for the ratios.
    count_requests() {
        awk -v pid="$1" -v name="${2:-}" -v figures="$WORK/start-requests.figures" '
            /^[0-9a-f]+: init_first_thread\( unix_pid=/ {
                split($0, a, ":"); n = $0; sub(/.*unix_pid=/, "", n); sub(/[^0-9].*/, "", n)
                if (n == pid) { mine[a[1]] = 1; main = a[1]; started = 1 }
            }
            # A thread the process makes in itself (the first thread of a new process is made by
            # its parent too, in the new process).
            /^[0-9a-f]+: new_thread\( process=/ {
                split($0, a, ":"); inself[a[1]] = ($0 ~ /process=ffffffff,/)
            }
            /^[0-9a-f]+: new_thread\(\) = 0 \{ tid=/ {
                split($0, a, ":"); t = $0; sub(/.*tid=/, "", t); sub(/[^0-9a-f].*/, "", t)
                if ((a[1] in mine) && inself[a[1]]) mine[t] = 1
            }
            /^[0-9a-f]+: [a-z_]+\(/ && !/\) = / {
                split($0, a, ":"); if (!started || !(a[1] in mine)) next
                total++; if (a[1] == main) onmain++; else others[a[1]]++
                k = $2; sub(/\(.*/, "", k); kinds[k]++
            }
            END {
                if (name != "") printf "%s %d\n", name, total >> figures
                printf "  total %d, main thread %d", total, onmain
                for (t in others) if (others[t] >= 100) printf ", thread %s %d", t, others[t]
                printf "\n"
                for (k in kinds) printf "%8d %s\n", kinds[k], k | "sort -rn | head -12"
            }' "$trace"
    }
fi
if [ "$requests" = 1 ]; then
    watch_start anchor-trace wine64 ./StartAnchor.exe.so
    stop_pid "$watched_pid"
    echo "anchor requests until complete:"; count_requests "$watched_pid"
    watch_start tree-trace wine64 ./StartAnchor.exe.so tree
    stop_pid "$watched_pid"
    echo "tree anchor requests until complete:"; count_requests "$watched_pid" tree
    watch_start tree-bare-trace wine64 ./StartAnchor.exe.so tree bare
    stop_pid "$watched_pid"
    echo "tree anchor without the browser, requests until complete:"; count_requests "$watched_pid" tree-bare
    watch_start libs-trace wine64 ./StartAnchor.exe.so libs
    stop_pid "$watched_pid"
    echo "libs anchor requests until complete:"; count_requests "$watched_pid" libs
    watch_start calls-trace wine64 ./StartAnchor.exe.so calls
    stop_pid "$watched_pid"
    echo "calls anchor requests until complete:"; count_requests "$watched_pid" calls
    start_host
    # shellcheck disable=SC2046
    watch_start quon-trace $(quon_command)
    stop_table
    echo "quon requests until complete:"; count_requests "$watched_pid" quon
    ratio_line "requests until complete" "$WORK/start-requests.figures" quon tree
    ratio_line "requests until complete" "$WORK/start-requests.figures" quon tree-bare
    ratio_line "requests until complete" "$WORK/start-requests.figures" quon libs
    ratio_line "requests until complete" "$WORK/start-requests.figures" quon calls
fi
if [ "$idle_requests" = 1 ]; then
    # NAME PID: requests per second of the process's threads between two marks of the trace, taken
    # 5 s after the start and $idle s later; by thread (its first request at rest names it) and kind.
    idle_requests_of() {
        local name="$1" pid="$2" from to
        sleep 5
        from="$(wc -l <"$trace")"
        sleep "$idle"
        to="$(wc -l <"$trace")"
        echo "$name requests per second at rest:"
        awk -v pid="$pid" -v from="$from" -v to="$to" -v t="$idle" -v name="$name" -v figures="$WORK/requests.figures" '
            /^[0-9a-f]+: init_first_thread\( unix_pid=/ {
                split($0, a, ":"); n = $0; sub(/.*unix_pid=/, "", n); sub(/[^0-9].*/, "", n)
                if (n == pid) { mine[a[1]] = 1; main = a[1] }
            }
            # A thread the process makes in itself (the first thread of a new process is made by
            # its parent too, in the new process).
            /^[0-9a-f]+: new_thread\( process=/ {
                split($0, a, ":"); inself[a[1]] = ($0 ~ /process=ffffffff,/)
            }
            /^[0-9a-f]+: new_thread\(\) = 0 \{ tid=/ {
                split($0, a, ":"); tid = $0; sub(/.*tid=/, "", tid); sub(/[^0-9a-f].*/, "", tid)
                if ((a[1] in mine) && inself[a[1]]) mine[tid] = 1
            }
            NR > from && NR <= to && /^[0-9a-f]+: [a-z_]+\(/ && !/\) = / {
                split($0, a, ":"); if (!(a[1] in mine)) next
                total++; k = $2; sub(/\(.*/, "", k); kinds[k]++
                th = (a[1] == main) ? "main" : a[1]; threads[th]++
            }
            END {
                printf "%s %.1f\n", name, total / t >> figures
                printf "  total %.1f/s\n", total / t
                for (th in threads) printf "  thread %s %.1f/s\n", th, threads[th] / t
                for (k in kinds) printf "%10.1f/s %s\n", kinds[k] / t, k | "sort -rn | head -15"
            }' "$trace"
    }
    watch_start anchor-rest wine64 ./StartAnchor.exe.so timer
    idle_requests_of anchor+timer "$watched_pid"
    stop_pid "$watched_pid"
    watch_start rest-anchor-rest wine64 ./StartAnchor.exe.so rest
    idle_requests_of rest-anchor "$watched_pid"
    stop_pid "$watched_pid"
    start_host
    # shellcheck disable=SC2046
    watch_start quon-rest $(quon_command)
    idle_requests_of quon "$watched_pid"
    stop_table
fi

echo "idle (process + wineserver) and requests per second at rest, quon against the anchors:"
ratio_line idle "$WORK/idle.figures" quon anchor+timer
ratio_line idle "$WORK/idle.figures" quon rest-anchor
ratio_line idle "$WORK/idle.figures" quon rest-bare
if [ "$idle_requests" = 1 ]; then
    ratio_line requests "$WORK/requests.figures" quon anchor+timer
    ratio_line requests "$WORK/requests.figures" quon rest-anchor
fi
# An anchor that could not make its browser measured less than its name says.
for err in "$WORK"/*.watch.err; do
    [ -e "$err" ] || continue
    if grep -q '^\[MakeBrowser\]' "$err"; then
        echo "$(basename "$err" .watch.err): $(grep -m1 '^\[MakeBrowser\]' "$err") (its figures lack the browser)"
    fi
done
